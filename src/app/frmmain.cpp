/*
 * Builds the MDI main window and runs the start-up. IniMain opens the register connection behind a
 * splash. When that fails it offers a database download. It lets the run go on only when the start
 * dialog reports a login and the upgrade check allows it. Later parts (start dialog, demo account,
 * menu pruning, reports, home window, message poll) are reached through Seams, copied from
 * defaultSeams at construction, so the defaults must be filled before the window is created.
 * IniForm then fills the status panels and menu switches from the login context, and FormShow does
 * its work once per run.
 */
#include "app/frmmain.h"

#include "app/dbconnect.h"
#include "app/dmfm.h"
#include "app/frmlogoimage.h"
#include "app/frmsplash.h"
#include "app/inifile.h"
#include "app/logincontext.h"
#include "app/mainmenu.h"
#include "app/menupruning.h"
#include "app/mrpsettings.h"
#include "app/rights.h"
#include "app/serversettings.h"
#include "app/windowregistry.h"
#include "platform/paths.h"
#include "platform/services.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

// Keeps the background picture stretched over the MDI area.
class StretchedBackground final : public QObject
{
public:
    // Parented to the area, so it is destroyed with it; the filter sees the area's own events.
    StretchedBackground(QMdiArea *area, QPixmap picture) : QObject(area), m_area(area), m_picture(std::move(picture))
    {
        area->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Rescaled on every resize without keeping the aspect ratio, so the picture always covers
        // the viewport; a null picture leaves the background as it is.
        if (event->type() == QEvent::Resize && !m_picture.isNull())
            m_area->setBackground(m_picture.scaled(m_area->viewport()->size(), Qt::IgnoreAspectRatio,
                                                   Qt::SmoothTransformation));
        // Returning false lets the resize reach the area as usual.
        return false;
    }

private:
    QMdiArea *m_area;
    QPixmap m_picture;
};

// The splash stays on screen and keeps painting; input waits.
void waitPainting(int ms)
{
    QElapsedTimer t;
    t.start();
    // Each pass handles pending paint and timer events for at most the remaining time, while
    // keyboard and mouse input stays queued until the wait ends. With ms = 2000 and 1500 elapsed,
    // processEvents gets 500.
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, int(ms - t.elapsed()));
}

const char *const DownloadQuestion =
    "与服务器建立连接失败，是否需要下载Sql Server数据库...........\n\r       \n\r 1、请确认您或您的服务器端是否已经安装"
    "SQL SERVER 2000数据库服务器.\n\r 2、如果您没有安装SQL SERVER 2000数据库请下载本公司提供的SQL Server\n\r     2000"
    "桌面数据库MSDE(点击[是]按扭将自动下载Sql Server桌面数据库).\n\r 3、下载并安装完MSDE后请重启计算机再次登陆本系统。";

} // namespace

TfrmMain::Seams &TfrmMain::defaultSeams()
{
    // One static set shared by every main window built later. Each window copies it at
    // construction, so changes made after that reach only later windows. The default start dialog
    // returns 0, which makes IniMain end the program; the default upgrade check returns 1, which
    // lets it go on.
    static Seams s{
        [] {},
        [](TfrmMain &, int) {
            // Until the start dialog is part of the program there is no login:
            // the start-up ends quietly, as after a cancelled dialog.
            qInfo("The start dialog is not part of this build yet; the program ends.");
            return 0;
        },
        [] { return 1; },
        [](TfrmMain &main, const QStringList &names) { main.mainMenu->pruneAtStart(names); },
        [](TfrmMain &) {},
        [](TfrmMain &) {},
        [](TfrmMain &) {},
    };
    return s;
}

TfrmMain::TfrmMain(QWidget *parent) : TfrmRoot(QStringLiteral("frmMain"), parent, Qt::Window), seams(defaultSeams())
{
    ProgramTitle = QStringLiteral("钧岳工厂生产管理软件");
    // Created without a parent, so the destructor deletes it.
    logoImage = new TfrmLogoImage;

    suiMainMenu1 = new QMenuBar(this);
    suiMainMenu1->setObjectName(QStringLiteral("suiMainMenu1"));
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    suiStatusBar1 = new QStatusBar(this);
    suiStatusBar1->setObjectName(QStringLiteral("suiStatusBar1"));
    suiStatusBar1->setSizeGripEnabled(false);
    const int widths[4] = {180, 200, 150, 50};
    for (int i = 0; i < 4; ++i) {
        statusPanels[i] = new QLabel(suiStatusBar1);
        statusPanels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        statusPanels[i]->setMinimumWidth(widths[i]);
        statusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Only the fourth panel takes stretch 1 and absorbs the spare width.
        suiStatusBar1->addWidget(statusPanels[i], i == 3 ? 1 : 0);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(suiMainMenu1);
    layout->addWidget(mdiArea, 1);
    layout->addWidget(suiStatusBar1);
    mainMenu = new MainMenu(*this, suiMainMenu1, mdiArea, windowRegistry());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);

    // The background filter is installed only when the title contains that mark.
    if (ProgramTitle.contains(QStringLiteral("钧岳")))
        new StretchedBackground(mdiArea, logoImage->imgSolva_Background->pixmap());
    QGuiApplication::setApplicationDisplayName(ProgramTitle);
    setWindowTitle(ProgramTitle);
    resize(1024, 700);
}

TfrmMain::~TfrmMain()
{
    delete logoImage;
}

QString TfrmMain::downloadAddress()
{
    return QStringLiteral("http://www.vornik.com/UploadFile/MSDE.rar");
}

QString TfrmMain::statusText(int panel) const
{
    return statusPanels[panel]->text();
}

int TfrmMain::showStartDialog(int page)
{
    return seams.ShowUseAccount ? seams.ShowUseAccount(*this, page) : 0;
}

bool TfrmMain::IniMain()
{
    LoginContext &ctx = loginContext();
    ctx.ConfigFile = serverconfig::configFile();
    const serverconfig::ServerSettings settings = serverconfig::read(ctx.ConfigFile);

    auto splash = std::make_unique<TfrmSplash>();
    splash->startAnimation();
    splash->show();
    splash->repaint();

    TDMFM *dm = TDMFM::instance();
    int loginFlag = 0;
    // A missing data module is handled the same way as a failed connection.
    if (dm && dm->Register.open(settings.server, settings.user, settings.password)) {
        // The splash stays on screen for splashWaitMs before the dialog replaces it.
        waitPainting(splashWaitMs);
        splash->stopAnimation();
        splash.reset();
        if (seams.CreateDemoAccount)
            seams.CreateDemoAccount();
        // The dialog opens on page 1, the account sets, because the server answered.
        loginFlag = showStartDialog(1);
    } else {
        const QString readMe = QDir(paths::installFolder()).filePath(QStringLiteral("vornikread/vornikreadme.html"));
        if (QFileInfo::exists(readMe))
            services::shell().open(readMe);
        // Yes opens the download address and ends the start-up; No goes on to the server page of
        // the start dialog.
        if (AskQuestion(QString::fromUtf8(DownloadQuestion), QStringLiteral("提示"), MessageIcon::Question)) {
            services::shell().open(downloadAddress());
            return false;
        }
        splash->stopAnimation();
        splash.reset();
        loginFlag = showStartDialog(0);
    }
    if (loginFlag != 1)
        return false;
    // A missing upgrade seam counts as 1; any value other than 0 and 2 lets the program run.
    switch (seams.UpdateOldAccount ? seams.UpdateOldAccount() : 1) {
    case 0:
        ShowHint(QStringLiteral("系统升级失败，请重新登陆！"));
        return false;
    case 2:
        ShowHint(QStringLiteral("系统升级完毕,系统将退出，请重新登陆！"));
        return false;
    default:
        return true;
    }
}

void TfrmMain::setMenuItemVisible(const char *name, bool visible)
{
    mainMenu->setSwitch(QString::fromLatin1(name), visible);
}

void TfrmMain::VersionPrc()
{
    // NFZOA follows the account's office option; NQT and NReportQT are hidden for every account.
    setMenuItemVisible("NFZOA", loginContext().USeOA);
    setMenuItemVisible("NQT", false);
    setMenuItemVisible("NReportQT", false);
}

void TfrmMain::IniForm()
{
    TfrmRoot::IniForm();
    LoginContext &ctx = loginContext();
    Database &db = sharedConnection();
    VersionPrc();
    // System users keep the full menu; other users lose the items that ForbiddenMenuNames lists
    // for their user number.
    if (!IsSystemUser(db, ctx.UserCode)) {
        if (seams.HideMenuItems)
            seams.HideMenuItems(*this, ForbiddenMenuNames(db, ctx.UserNo));
    }
    LoadMrpSettings(db, ctx);
    if (seams.LoadCustomReports)
        seams.LoadCustomReports(*this);
    // NoSCMove is read only after LoadMrpSettings has run on the same context.
    if (ctx.NoSCMove) {
        setMenuItemVisible("N57", false);
        setMenuItemVisible("N227", false);
    }
    // ServerName is read again from the configuration file that IniMain chose.
    ctx.ServerName = ReadIniString(ctx.ConfigFile, serverconfig::section(), serverconfig::keyServer());
    statusPanels[0]->setText(QStringLiteral("服务器名：") + ctx.ServerName);
    statusPanels[1]->setText(QStringLiteral("帐套名：") + ctx.AccountName);
    statusPanels[2]->setText(QStringLiteral("当前用户：") + ctx.UserName);
    statusPanels[3]->setText(QStringLiteral("版本：") + GetVersionName(EditionCode) + QStringLiteral(" V")
                             + GetDBVersion(db));
}

void TfrmMain::FormShow()
{
    // The status bar, the menu switches and the poll are set up once per run.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    TfrmRoot::FormShow();
    if (seams.ShowGuidForm)
        seams.ShowGuidForm(*this);
    // The office-message poll ticks once a second, and only for accounts with the office option.
    if (loginContext().USeOA)
        Timer1->start();
}

void TfrmMain::FormClose(TCloseAction &action)
{
    TfrmRoot::FormClose(action);
    // The base close handler has already run before the question, whatever the answer.
    if (!AskQuestion(QStringLiteral("确实要退出系统吗？"), QStringLiteral("提示"), MessageIcon::Information)) {
        action = caNone; // the office-message poll goes on
        return;
    }
    WriteUserLog(loginContext().UserName, QStringLiteral("退出系统"));
    // The exit is written to the user log first; the program then ends through whatever handles
    // this signal.
    Q_EMIT exitConfirmed();
}

void TfrmMain::Timer1Timer()
{
    if (seams.PollOfficeMessages)
        seams.PollOfficeMessages(*this);
}
