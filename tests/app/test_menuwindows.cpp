/*
 * Drives the main window's menus end to end: each test triggers menu actions by object name
 * through the fixture's item() and checks the window, its MDI area, the scripted message boxes and
 * the log. SetUp registers the application's windows, then two TfrmProbeMDI children under
 * TfrmBuyOrder and TfrmSaleOrder, so the order items open real frames. It then logs in the
 * administrator and shows the main window at a fixed size. settle() runs between steps, because
 * closing a frame or popping up a menu takes effect only once the event loop has run.
 */
#include "mainwindowfixture.h"

#include "app/frmabout.h"
#include "app/frmrootmdi.h"
#include "app/registerwindows.h"
#include "app/windowlookup.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>

using apptest::MainWindowFixture;

namespace {

// Runs three rounds, so a deletion or event posted while the previous round was handled is also
// delivered before the test checks anything.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A module window of a later subsystem, as the menu opens it.
class TfrmProbeMDI : public TfrmRootMDI
{
public:
    // Gives each frame a title and a starting size, so the arrange commands have something visible
    // to lay out.
    explicit TfrmProbeMDI(const QString &name) : TfrmRootMDI(name) { setWindowTitle(name); resize(320, 200); }
};

class MenuWindowsTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        app::registerWindows(registry);
        // mid(1) drops the leading T: "TfrmBuyOrder" registers a window named "frmBuyOrder", which
        // is the name the log lines at the end of WindowCommandsWhileAChildWindowExists expect.
        for (const char *key : {"TfrmBuyOrder", "TfrmSaleOrder"}) {
            const QString name = QString::fromLatin1(key).mid(1);
            registry.add(QString::fromLatin1(key), [name](QWidget *) -> QWidget * { return new TfrmProbeMDI(name); },
                         WindowKind::MdiChild, name);
        }
        logInAdministrator();
        main().resize(1280, 720);
        main().show();
        settle();
    }
    QList<QMdiSubWindow *> frames() { return main().mdiArea->subWindowList(); }
};

TEST_P(MenuWindowsTest, ExitAsksFirst)
{
    bool exited = false;
    QObject::connect(&main(), &TfrmMain::exitConfirmed, [&] { exited = true; });
    // The first answer is No: the window stays visible after exactly one confirmation text. The
    // second answer is Yes: the window hides and exitConfirmed is emitted.
    messages.answerNo();
    item(QStringLiteral("N45"))->trigger();
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确实要退出系统吗？")});
    messages.answerYes();
    item(QStringLiteral("N45"))->trigger();
    EXPECT_FALSE(main().isVisible());
    EXPECT_TRUE(exited);
}

TEST_P(MenuWindowsTest, TheAboutBoxOpensModallyAndIsFreed)
{
    QStringList seen;
    QPointer<QWidget> box;
    for (int i = 0; i < 2; ++i) {
        // The single-shot fires inside the modal loop that trigger() enters, so the dialog is
        // inspected and dismissed while trigger() is still running. The loop runs twice to show
        // that each trigger builds a new dialog.
        QTimer::singleShot(0, [&] {
            auto *about = qobject_cast<TfrmAbout *>(QApplication::activeModalWidget());
            ASSERT_NE(about, nullptr);
            EXPECT_NE(about, box.data()); // a fresh one each time
            box = about;
            EXPECT_EQ(about->parentWidget(), &main());
            seen << about->windowTitle() << about->lblTitle->text() << about->lblVersion->text();
            about->btnOk->click();
        });
        item(QStringLiteral("NHelpAbount"))->trigger();
        // By the time trigger() returns, the QPointer is already cleared, so the dialog is freed
        // on close and not merely hidden.
        EXPECT_TRUE(box.isNull());
    }
    // Only the texts of the first pass are compared.
    EXPECT_EQ(seen.mid(0, 3), (QStringList{"关于", "钧岳工厂生产管理软件", "版本：卓程版 V1.05"}));
    EXPECT_FALSE(FormExists(QStringLiteral("frmAbout")));
}

TEST_P(MenuWindowsTest, WindowCommandsWhileAChildWindowExists)
{
    // These commands are disabled while no frame exists and enabled once one does. aboutToShow is
    // emitted by hand before each check, and the enabled state is read after it.
    const char *const commands[] = {"l1", "C1", "H2", "T1", "C2", "Arrange1"};
    QMenu *windowMenu = main().mainMenu->menu(QStringLiteral("NWindow"));
    Q_EMIT windowMenu->aboutToShow();
    for (const char *c : commands)
        EXPECT_FALSE(item(QString::fromLatin1(c))->isEnabled()) << c;

    item(QStringLiteral("NJHORder"))->trigger();
    item(QStringLiteral("NXSOrder"))->trigger();
    ASSERT_EQ(frames().size(), 2);
    Q_EMIT windowMenu->aboutToShow();
    for (const char *c : commands)
        EXPECT_TRUE(item(QString::fromLatin1(c))->isEnabled()) << c;

    const QList<QMdiSubWindow *> f = frames();
    // f keeps the order the frames were opened in, so f[0] is the purchase order frame throughout
    // the arrange checks.
    item(QStringLiteral("T1"))->trigger(); // side by side
    EXPECT_EQ(f[0]->y(), f[1]->y());
    EXPECT_NE(f[0]->x(), f[1]->x());
    item(QStringLiteral("H2"))->trigger(); // one above the other
    EXPECT_EQ(f[0]->x(), f[1]->x());
    EXPECT_NE(f[0]->y(), f[1]->y());
    item(QStringLiteral("C2"))->trigger();
    EXPECT_TRUE(f[0]->isMinimized() && f[1]->isMinimized());

    // A minimised window comes back in its normal state, no second one opens.
    item(QStringLiteral("NJHORder"))->trigger();
    EXPECT_EQ(frames().size(), 2);
    EXPECT_FALSE(f[0]->isMinimized());
    EXPECT_EQ(main().mdiArea->currentSubWindow(), f[0]);

    // l1 closes the active frame. NJHORder has just made f[0] current, so frmBuyOrder closes first
    // and frmSaleOrder is left; that frame is made active so the second l1 closes it.
    item(QStringLiteral("l1"))->trigger();
    settle();
    ASSERT_EQ(frames().size(), 1);
    EXPECT_EQ(frames()[0]->widget()->objectName(), QStringLiteral("frmSaleOrder"));
    main().mdiArea->setActiveSubWindow(frames()[0]);
    item(QStringLiteral("l1"))->trigger();
    settle();
    EXPECT_TRUE(frames().isEmpty());
    Q_EMIT windowMenu->aboutToShow();
    EXPECT_FALSE(item(QStringLiteral("C1"))->isEnabled());
    // Each open and each close writes one log line, in the order it happened.
    EXPECT_EQ(logLines(), (QStringList{" 进入frmBuyOrder 模块", " 进入frmSaleOrder 模块", " 退出frmBuyOrder 模块",
                                       " 退出frmSaleOrder 模块"}));
}

// Opens a menu of the bar as the operator would, and the submenu of one of its items.
QMenu *popUp(TfrmMain &main, const QString &name)
{
    QMenu *m = main.mainMenu->menu(name);
    QMenuBar *bar = main.suiMainMenu1;
    // A top-level menu pops up under its bar item, at the item's bottom-left corner. A submenu
    // pops up beside its parent item, at that item's top-right corner.
    if (m->menuAction()->parent() == m && bar->actions().contains(m->menuAction()))
        m->popup(bar->mapToGlobal(bar->actionGeometry(m->menuAction()).bottomLeft()));
    else if (auto *parent = qobject_cast<QMenu *>(m->parentWidget()))
        m->popup(parent->mapToGlobal(parent->actionGeometry(m->menuAction()).topRight()));
    // Lets the popup show and lay itself out before callers read action geometry or grab it.
    settle();
    return m;
}

TEST_P(MenuWindowsTest, TheLookOfTheMenu)
{
    QMenu *help = popUp(main(), QStringLiteral("NHelp"));
    QAction *about = item(QStringLiteral("NHelpAbount"));
    // These checks pin down the menu's look: 20 px items, the highlight colour 4 px inside the
    // active item, 12 px separators and the bar background near its right edge.
    EXPECT_EQ(help->actionGeometry(about).height(), 20);
    help->setActiveAction(about);
    const QRect r = help->actionGeometry(about);
    EXPECT_EQ(help->grab().toImage().pixelColor(r.left() + 4, r.center().y()), QColor(0x39, 0x73, 0xC4));
    help->hide();
    QMenu *window = popUp(main(), QStringLiteral("NWindow"));
    EXPECT_EQ(window->actionGeometry(item(QStringLiteral("NWindow_Sep1"))).height(), 12);
    window->hide();
    const QImage bar = main().suiMainMenu1->grab().toImage();
    EXPECT_EQ(bar.pixelColor(bar.width() - 2, bar.height() / 2), QColor(0xE7, 0xE7, 0xE7));

    // Runs only when JY_SCREENSHOT_DIR is set, and writes main-menu.png into that directory.
    if (const QByteArray dir = qgetenv("JY_SCREENSHOT_DIR"); !dir.isEmpty()) {
        // As it looks once every window is there. The popups are windows of
        // their own: paint them over the main window.
        for (const MenuItemDef &s : mainMenuDefs())
            if (s.kind == MenuItemDef::Item && !s.window.isEmpty() && !registry.contains(s.window))
                registry.add(s.window, [](QWidget *) -> QWidget * { return nullptr; }, WindowKind::MdiChild, s.window);
        main().mainMenu->updateAvailability();
        QMenu *m = popUp(main(), QStringLiteral("NJB"));
        QMenu *sub = main().mainMenu->menu(QStringLiteral("N27"));
        m->setActiveAction(sub->menuAction());
        popUp(main(), QStringLiteral("N27"));
        sub->setActiveAction(item(QStringLiteral("NBrand")));
        settle();
        QPixmap picture = main().grab();
        QPainter p(&picture);
        // Maps each popup's global origin into main-window coordinates, so it is painted where it
        // appears on screen.
        for (QMenu *popup : {m, sub})
            p.drawPixmap(main().mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
        p.end();
        picture.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("main-menu.png")));
        sub->hide();
        m->hide();
    }
}

JY_BOTH_ENGINES(MenuWindowsTest);

} // namespace
