/*
 * Tests the behaviour every TfrmRoot window shares: writing module log lines on open and close,
 * refusing a window the user has no right to, going on when a log line cannot be written, the key
 * handling of Enter, arrows, Esc and developer chords, finding open windows, and what construction
 * sets up. TfrmProbe is a small subclass with four focusable controls and a counter for IniForm.
 * settle, activate and press drive the event loop synchronously, so each key press is handled
 * before the next check. The pure functions rootKeyOutcome and describeControl are also checked
 * without a window, through tables of cases.
 */
#include "appfixture.h"

#include "app/dateformats.h"
#include "app/frmroot.h"
#include "app/frmrootdialog.h"
#include "app/frmrootmdi.h"
#include "app/rootkeys.h"
#include "app/servertime.h"
#include "app/windowlookup.h"
#include "platform/dialect.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

using apptest::AppTest;

namespace {

// Focus moves through its four controls in the order they are created: edit1, edit2, memo, edit3.
class TfrmProbe : public TfrmRoot
{
public:
    explicit TfrmProbe(const QString &name) : TfrmRoot(name)
    {
        setWindowTitle(QStringLiteral("探针窗口"));
        auto *layout = new QVBoxLayout(this);
        for (QWidget *w : {static_cast<QWidget *>(edit1 = new QLineEdit(this)), static_cast<QWidget *>(edit2 = new QLineEdit(this)),
                           static_cast<QWidget *>(memo = new QPlainTextEdit(this)), static_cast<QWidget *>(edit3 = new QLineEdit(this))})
            layout->addWidget(w);
    }
    // Counts calls, so a test can see whether showing the window initialised the form.
    void IniForm() override { ++iniFormCalls; }

    int iniFormCalls = 0;
    QLineEdit *edit1, *edit2, *edit3;
    QPlainTextEdit *memo;
};

// Several passes, so events posted while handling earlier ones are also run.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Key events go to the focus widget, so the window is made active before the control gets focus.
void activate(QWidget &w, QWidget *focus)
{
    w.show();
    QApplication::setActiveWindow(&w);
    focus->setFocus();
    settle();
}

// Sends the press straight to the focus widget and reports whether anything accepted it.
bool press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget();
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(target, &e);
    return e.isAccepted();
}

class RootWindowTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        addModule(QStringLiteral("M01"), QStringLiteral("frmProbe"), QStringLiteral("测试模块"));
        addUser(QStringLiteral("U01"), QStringLiteral("u01"), QStringLiteral("张三"));
    }
};

TEST_P(RootWindowTest, ShowingAndClosingWriteTheModuleLogLines)
{
    // The administrator is never refused, so every window below opens and logs.
    logInAdministrator();
    {
        TfrmProbe w(QStringLiteral("frmProbe"));
        w.show();
        // IniForm runs once per show, and the caption comes from the module row.
        EXPECT_EQ(w.iniFormCalls, 1);
        EXPECT_EQ(w.strModuleCName, QStringLiteral("测试模块"));
        w.close();
    }
    {
        TfrmProbe w(QStringLiteral("frmUnregistered")); // no module row: the caption names it
        w.show();
        w.close();
    }
    // Start-up windows write no log lines.
    for (const char *startup : {"frmSplash", "frmMain", "frmUseAccount", "frmCreateAccount", "frmGuidForm"}) {
        TfrmProbe w(QString::fromLatin1(startup));
        w.show();
        w.close();
    }
    {
        TfrmProbe w(QStringLiteral("frmOpertorLogin")); // exempt from the rights check only
        w.show();
        w.close();
    }
    {
        TfrmRootDialog d(QStringLiteral("frmProbe"));
        d.show();
        d.accept(); // a dialog's OK closes it like any other window: one line
    }
    {
        QMdiArea area;
        area.show();
        auto *child = new TfrmRootMDI(QStringLiteral("frmProbe"));
        QPointer<QMdiSubWindow> frame = child->showIn(&area);
        child->close(); // takes its frame with it
        settle();
        // Deferred deletes are flushed so the QPointer can see that the frame is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(frame.isNull());

        child = new TfrmRootMDI(QStringLiteral("frmProbe"));
        frame = child->showIn(&area);
        frame->showMinimized(); // the frame hides and shows its window: no new opening
        frame->showNormal();
        frame->showMaximized();
        frame->showMinimized();
        frame->close(); // closes the window inside, minimised as it is
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(frame.isNull());
    }
    // A line is a leading blank, the enter or leave word, the caption, then " 模块"; the caption is
    // the module name when a row exists, otherwise the window title.
    const QString in = QStringLiteral(" 进入测试模块 模块"), out = QStringLiteral(" 退出测试模块 模块");
    const QString probeIn = QStringLiteral(" 进入探针窗口 模块"), probeOut = QStringLiteral(" 退出探针窗口 模块");
    // Twelve lines: one enter and one leave each for the registered probe, the unregistered probe,
    // the exempt window, the dialog and the two MDI children; the start-up windows add none.
    EXPECT_EQ(logLines(), (QStringList{in, out, probeIn, probeOut, probeIn, probeOut, in, out, in, out, in, out}));
    SqlCursor c = shared().query(QStringLiteral("SELECT UserNo, Computer, ActionDate FROM XTUserLog"));
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0).toString(), QStringLiteral("系统管理员")); // the user name, not the number
    EXPECT_EQ(c.value(1).toString(), GetLocalComputerName());
    const QDateTime logged = QDateTime::fromString(c.value(2).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The logged time lies within a minute of the server's clock.
    EXPECT_LE(std::abs(logged.secsTo(dialect::serverNow(shared()))), 60);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_P(RootWindowTest, ARefusedWindowLoadsNothingLogsNothingAndCloses)
{
    // An ordinary user with no grants, on a registered module.
    logIn(QStringLiteral("U01"), QStringLiteral("u01"), QStringLiteral("张三"));
    TfrmProbe w(QStringLiteral("frmProbe"));
    w.show();
    // The refusal closes the window only once events have been processed.
    settle();
    EXPECT_TRUE(w.OpNoViewRight);
    EXPECT_EQ(w.iniFormCalls, 0);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("对不起！您没有权限使用该功能，请与系统管理员联系!")});
    EXPECT_EQ(messages.shown().first().caption, QStringLiteral("提示！"));
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_P(RootWindowTest, AFailedLogLineIsShownAndTheWindowGoesOn)
{
    logInAdministrator();
    // Without the table, the enter line cannot be written.
    shared().exec(QStringLiteral("DROP TABLE XTUserLog"));
    TfrmProbe w(QStringLiteral("frmProbe"));
    w.show();
    // The window still shows and initialises, with a single error message.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.iniFormCalls, 1);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().caption, QStringLiteral("错误！"));
    EXPECT_EQ(messages.lastText(), QStringLiteral("日志写入错误，连接服务器失败或日志已满！"));
}

TEST_P(RootWindowTest, DeveloperKeysAreForAdministratorsOnly)
{
    int opened = 0;
    // The hooks add 1 and 10, so the total shows which ones opened.
    TfrmRoot::sqlCatalogueEditor() = [&](QWidget *) { ++opened; };
    TfrmRoot::upgradePackageMaker() = [&](QWidget *) { opened += 10; };
    const Qt::KeyboardModifiers dev = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

    logIn(QStringLiteral("U01"), QStringLiteral("u01"), QStringLiteral("张三"));
    // An unregistered module, so the ordinary user is not refused the window itself.
    TfrmProbe w(QStringLiteral("frmFree"));
    activate(w, w.edit1);
    // The chord is consumed even though it is refused.
    EXPECT_TRUE(press(Qt::Key_A, dev));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("对不起，只有系统管理员才有该权限！")});

    messages.clear();
    logInAdministrator();
    press(Qt::Key_A, dev);
    press(Qt::Key_Z, dev);
    press(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier); // without Shift: nothing
    // 1 for A plus 10 for Z gives 11; the chord without Shift opened nothing.
    EXPECT_EQ(opened, 11);
    EXPECT_TRUE(messages.texts().isEmpty());
    // The hooks are static, so they are reset to keep them out of later tests.
    TfrmRoot::sqlCatalogueEditor() = nullptr;
    TfrmRoot::upgradePackageMaker() = nullptr;
}

JY_BOTH_ENGINES(RootWindowTest);

TEST(RootKeys, OutcomeTable)
{
    using K = KeyOutcome;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers dev = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    // Builds a FocusedControl from kind, current row, row count, at-beginning flag and
    // dropped-down flag.
    auto ctl = [](ControlKind kind, int row = 0, int rows = 0, bool bof = false, bool open = false) {
        return FocusedControl{kind, row, rows, bof, open};
    };
    struct Case
    {
        const char *label;
        int key;
        Qt::KeyboardModifiers mods;
        FocusedControl control;
        K outcome;
    };
    // Enter moves on except in a memo, tree or data grid. Arrows leave a control only at its edge:
    // a string grid moves back from row 0 and on from row 4 of 5, and a list with no item (-1)
    // moves back. A data grid moves back on Up only when flagged at its beginning, whatever its
    // row. The developer chord needs exactly Ctrl+Shift+Alt; adding Meta falls through.
    const Case cases[] = {
        {"Enter in an edit", Qt::Key_Return, none, ctl(ControlKind::Other), K::NextControl},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, ctl(ControlKind::Other), K::NextControl},
        {"Enter in a memo", Qt::Key_Return, none, ctl(ControlKind::Memo), K::LeaveToControl},
        {"Enter in a tree", Qt::Key_Return, none, ctl(ControlKind::Tree), K::LeaveToControl},
        {"Enter in a data grid", Qt::Key_Return, none, ctl(ControlKind::DataGrid), K::LeaveToControl},
        {"Enter in a list box", Qt::Key_Return, none, ctl(ControlKind::ListBox), K::NextControl},
        {"Esc", Qt::Key_Escape, none, ctl(ControlKind::Memo), K::Close},
        {"Up in an edit", Qt::Key_Up, none, ctl(ControlKind::Other), K::PreviousControl},
        {"Down in an edit", Qt::Key_Down, none, ctl(ControlKind::Other), K::NextControl},
        {"Up in a memo", Qt::Key_Up, none, ctl(ControlKind::Memo), K::LeaveToControl},
        {"Down in a tree", Qt::Key_Down, none, ctl(ControlKind::Tree), K::LeaveToControl},
        {"Down in a combo", Qt::Key_Down, none, ctl(ControlKind::ComboBox), K::NextControl},
        {"Alt+Down in a combo", Qt::Key_Down, Qt::AltModifier, ctl(ControlKind::ComboBox), K::LeaveToControl},
        {"Up in an open combo", Qt::Key_Up, none, ctl(ControlKind::ComboBox, 0, 0, false, true), K::LeaveToControl},
        {"Up in a data-aware combo", Qt::Key_Up, none, ctl(ControlKind::KeepsArrows), K::LeaveToControl},
        {"Down in a data grid", Qt::Key_Down, none, ctl(ControlKind::DataGrid, 0, 5, true), K::LeaveToControl},
        {"Up in a data grid at its beginning", Qt::Key_Up, none, ctl(ControlKind::DataGrid, 0, 5, true), K::PreviousControl},
        {"Up in a data grid on its first row", Qt::Key_Up, none, ctl(ControlKind::DataGrid, 0, 5, false), K::LeaveToControl},
        {"Up in a string grid, first row", Qt::Key_Up, none, ctl(ControlKind::StringGrid, 0, 5), K::PreviousControl},
        {"Up in a string grid, row 2", Qt::Key_Up, none, ctl(ControlKind::StringGrid, 2, 5), K::LeaveToControl},
        {"Down in a string grid, last row", Qt::Key_Down, none, ctl(ControlKind::StringGrid, 4, 5), K::NextControl},
        {"Down in a string grid, row 2", Qt::Key_Down, none, ctl(ControlKind::StringGrid, 2, 5), K::LeaveToControl},
        {"Up in a list, no item", Qt::Key_Up, none, ctl(ControlKind::ListBox, -1, 3), K::PreviousControl},
        {"Down in a list, last item", Qt::Key_Down, none, ctl(ControlKind::ListBox, 2, 3), K::NextControl},
        {"Down in a list, first item", Qt::Key_Down, none, ctl(ControlKind::ListBox, 0, 3), K::LeaveToControl},
        {"Ctrl+Shift+Alt+A", Qt::Key_A, dev, ctl(ControlKind::Other), K::SqlCatalogueEditor},
        {"Ctrl+Shift+Alt+Z", Qt::Key_Z, dev, ctl(ControlKind::Other), K::UpgradePackageMaker},
        {"Ctrl+Alt+A", Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, ctl(ControlKind::Other), K::LeaveToControl},
        {"Ctrl+Shift+Alt+Meta+Z", Qt::Key_Z, dev | Qt::MetaModifier, ctl(ControlKind::Other), K::LeaveToControl},
        {"a letter", Qt::Key_X, none, ctl(ControlKind::Other), K::LeaveToControl},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rootKeyOutcome(c.key, c.mods, c.control), c.outcome) << c.label;
}

TEST(RootKeys, ControlsAreRecognised)
{
    QWidget host;
    QLineEdit edit(&host);
    QPlainTextEdit memo(&host);
    QTreeWidget tree(&host);
    QTableWidget strings(5, 2, &host);
    QListWidget list(&host);
    QComboBox combo(&host);
    QTableView grid(&host);
    // Row 4 is current, and describeControl must report it.
    strings.setCurrentCell(4, 0);
    list.addItems({QStringLiteral("a"), QStringLiteral("b")});
    list.setCurrentRow(1);
    // Editable, so the combo has an inner line edit, which must be recognised as the combo.
    combo.setEditable(true);
    // The "bof" property is what marks a data grid as at its beginning.
    grid.setProperty("bof", true);
    EXPECT_EQ(describeControl(&edit).kind, ControlKind::Other);
    EXPECT_EQ(describeControl(&memo).kind, ControlKind::Memo);
    EXPECT_EQ(describeControl(&tree).kind, ControlKind::Tree);
    EXPECT_EQ(describeControl(&strings).kind, ControlKind::StringGrid);
    EXPECT_EQ(describeControl(&strings).row, 4);
    EXPECT_EQ(describeControl(&list).kind, ControlKind::ListBox);
    EXPECT_EQ(describeControl(&list).rowCount, 2);
    EXPECT_EQ(describeControl(combo.lineEdit()).kind, ControlKind::ComboBox);
    EXPECT_EQ(describeControl(&grid).kind, ControlKind::DataGrid);
    EXPECT_TRUE(describeControl(&grid).atBeginning);
    // The property turns any control into KeepsArrows.
    edit.setProperty("keepsArrowKeys", true);
    EXPECT_EQ(describeControl(&edit).kind, ControlKind::KeepsArrows);
}

TEST(RootKeys, EnterMovesOnAndEscCloses)
{
    TfrmProbe w(QStringLiteral("frmSplash")); // a start-up window: no rights, no log
    activate(w, w.edit1);
    ASSERT_EQ(QApplication::focusWidget(), w.edit1);
    // Enter is accepted and moves focus to the next control.
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_EQ(QApplication::focusWidget(), w.edit2);
    press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), w.memo);
    press(Qt::Key_Return); // a line break in the memo
    press(Qt::Key_Down);   // the memo keeps its arrows
    EXPECT_EQ(QApplication::focusWidget(), w.memo);
    EXPECT_EQ(w.memo->toPlainText(), QStringLiteral("\n"));
    // Focus is set directly, then Up from edit3 goes back to the memo.
    w.edit3->setFocus();
    press(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), w.memo);
    // Esc closes the window.
    press(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST(WindowLookup, FindsOpenWindowsByExactNameAndHint)
{
    QWidget main;
    main.resize(1000, 700);
    TfrmRoot w(QStringLiteral("frmBuyOrder"));
    QMdiArea area;
    auto *child = new TfrmRootMDI(QStringLiteral("frmSaleOrder"));
    area.addSubWindow(child);
    setFormHint(child, QStringLiteral("Z3"));
    EXPECT_TRUE(FormExists(QStringLiteral("frmBuyOrder")));
    // Names match only in exact case.
    EXPECT_FALSE(FormExists(QStringLiteral("frmbuyorder")));
    EXPECT_TRUE(FormExists(QStringLiteral("frmSaleOrder")));
    EXPECT_EQ(FindFormByHint(QStringLiteral("Z3")), child);
    EXPECT_EQ(FindFormByHint(QStringLiteral("Z4")), nullptr);
    // Fits the MDI frame to the main window: 1000 × 700 gives 968 × 520, 32 narrower and 180
    // shorter, placed at y = 0.
    SetMDIChildSize(child, &main);
    EXPECT_EQ(child->parentWidget()->geometry().size(), QSize(968, 520));
    EXPECT_EQ(child->parentWidget()->y(), 0);
}

TEST(RootWindow, CreationSetsTheDateFormatsAndModuleNumber)
{
    // Global formats are reset first so the check sees what the constructor sets.
    dateFormats() = DateFormats{};
    TfrmRoot w(QStringLiteral("frmBuyOrder"));
    EXPECT_EQ(w.objectName(), QStringLiteral("frmBuyOrder"));
    EXPECT_EQ(w.strModuleNo, QStringLiteral("frmBuyOrder"));
    EXPECT_EQ(w.strMDataSQL, QStringLiteral("frmBuyOrder"));
    // The date-time format the constructor sets.
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))), QStringLiteral("2024-05-06 07:08:09"));
    // The base window builds 23 actions.
    EXPECT_EQ(w.misAction.size(), 23);
    EXPECT_EQ(w.bUnCheck->text(), QStringLiteral("反审核"));
    EXPECT_EQ(w.bFirOrder->text(), QStringLiteral("第一单"));
}

} // namespace
