/*
 * Runs start-up configuration as a three-page stack: server, account set, operator login. Page 0
 * tests and saves the server settings, opens the register connection and moves to page 1, where
 * IniForm lists this edition's visible sets and tries to preselect the one saved in the config
 * file. Next saves the chosen database name, copies its register row into the login context and
 * reconnects the shared connection, restoring both on failure. Page 2 checks the operator on the
 * shared connection and fills the login context. Two signal links keep the grid and the data set
 * on the same row.
 */
#include "app/frmuseaccount.h"

#include "app/accountregister.h"
#include "app/accountsets.h"
#include "app/databaseadmin.h"
#include "app/dbconnect.h"
#include "app/dmfm.h"
#include "app/frmcreateaccount.h"
#include "app/frmlogoimage.h"
#include "app/frmopertorlogin.h"
#include "app/inifile.h"
#include "app/logincontext.h"
#include "app/menuextras.h"
#include "app/serversettings.h"
#include "app/startseams.h"
#include "app/userlog.h"
#include "platform/dataset.h"
#include "platform/datasetmodel.h"
#include "platform/services.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableView>

namespace {

// Sets the object name and hands the widget back, so it can wrap a new expression in place.
template<typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Every register call goes through here; with no data module it throws a ConnectionLost DbError
// instead of returning null.
TDMFM &dataModule()
{
    TDMFM *dm = TDMFM::instance();
    if (!dm)
        throw DbError(ErrorClass::ConnectionLost, QStringLiteral("数据库连接未打开"));
    return *dm;
}

// The leading stretch pushes the buttons to the right, in the order given; the layout that adds
// the row takes ownership of it.
QHBoxLayout *buttonRow(std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QWidget *b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace

TfrmUseAccount::TfrmUseAccount(QWidget *parent)
    : TfrmRootSui(QStringLiteral("frmUseAccount"), parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      dtsAccount(std::make_unique<DataSet>())
{
    setWindowTitle(QStringLiteral("系统配置"));
    setModal(true);
    pageControl = named(new QStackedWidget(this), "pageControl");
    tbsConnect = named(new QWidget, "tbsConnect");
    tbsSelectAccount = named(new QWidget, "tbsSelectAccount");
    tbsLogin = named(new QWidget, "tbsLogin");
    // Pages go in at indices 0, 1 and 2 in this order, which setActivePage, IniForm and the
    // buttons rely on.
    pageControl->addWidget(tbsConnect);
    pageControl->addWidget(tbsSelectAccount);
    pageControl->addWidget(tbsLogin);
    buildServerPage();
    buildAccountPage();
    buildLoginPage();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pageControl);
    resize(460, 340);
}

TfrmUseAccount::~TfrmUseAccount()
{
    // The grid's model follows the data set; it goes first.
    delete dbgAccount;
    dbgAccount = nullptr;
    // Deleted by hand because, as a child of this widget, the model would otherwise be destroyed
    // by the base class after the dtsAccount member it refers to is already gone.
    delete accountModel;
    accountModel = nullptr;
}

void TfrmUseAccount::buildServerPage()
{
    // "." is the default server name, which the help text ties to the built-in local database.
    suiSerName = named(new QLineEdit(QStringLiteral(".")), "suiSerName");
    suiSaName = named(new QLineEdit(QStringLiteral("sa")), "suiSaName");
    suiSAPasssword = named(new QLineEdit, "suiSAPasssword");
    suiSAPasssword->setEchoMode(QLineEdit::Password);
    suibtCheckSave = named(new QPushButton(QStringLiteral("测试连接")), "suibtCheckSave");
    suiButton5 = named(new QPushButton(QStringLiteral("下一步")), "suiButton5");
    suiButton6 = named(new QPushButton(QStringLiteral("取消")), "suiButton6");
    // Both links carry a placeholder href; only their linkActivated signal is used.
    Label9 = named(new QLabel(QStringLiteral("<a href=\"#\">远程协助解决问题</a>")), "Label9");
    Image7 = named(new QLabel(QStringLiteral("<a href=\"#\">在线客服</a>")), "Image7");
    auto *help = new QLabel(QStringLiteral("服务器名为\".\"或空时使用本机的内置数据库，无需安装数据库服务器；\n"
                                           "多台电脑共用数据时请填写PostgreSQL服务器的地址、登录名和密码。"));
    help->setWordWrap(true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("服务器名："), suiSerName);
    form->addRow(QStringLiteral("登录名："), suiSaName);
    form->addRow(QStringLiteral("密码："), suiSAPasssword);
    auto *links = new QHBoxLayout;
    links->addWidget(Label9);
    links->addWidget(Image7);
    links->addStretch();
    auto *page = new QVBoxLayout(tbsConnect);
    page->addWidget(help);
    page->addLayout(form);
    page->addLayout(links);
    page->addLayout(buttonRow({suibtCheckSave, suiButton5, suiButton6}));
    connect(suibtCheckSave, &QPushButton::clicked, this, &TfrmUseAccount::suibtCheckSaveClick);
    connect(suiButton5, &QPushButton::clicked, this, &TfrmUseAccount::suiButton5Click);
    // Cancel only closes, leaving Loginflag and SelectAccountFlag as FormShow set them.
    connect(suiButton6, &QPushButton::clicked, this, &QWidget::close);
    connect(Label9, &QLabel::linkActivated, this, &TfrmUseAccount::Label9Click);
    connect(Image7, &QLabel::linkActivated, this, &TfrmUseAccount::Image7Click);
}

void TfrmUseAccount::buildAccountPage()
{
    // The model shows these four fields as columns 0 to 3 in this order; FormShow hides and sizes
    // columns by these indices.
    accountModel = new DataSetModel(*dtsAccount,
                                    {QStringLiteral("AccountNo"), QStringLiteral("AccountName"), QStringLiteral("DBName"),
                                     QStringLiteral("PosFlag")},
                                    this);
    accountModel->setReadOnly(true);
    dbgAccount = named(new QTableView, "dbgAccount");
    dbgAccount->setModel(accountModel);
    dbgAccount->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgAccount->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgAccount->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgAccount->verticalHeader()->setVisible(false);
    // Grid to data set: a new current row in the view moves the data set's cursor, so field reads
    // follow the selection.
    connect(dbgAccount->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    accountModel->setCurrentRow(current.row());
            });
    // Data set to grid: when the cursor moves by itself, as after locate, the view follows; the
    // row check stops the two links from feeding each other. Column 1 is the set name.
    connect(accountModel, &DataSetModel::currentRowChanged, this, [this](int row) {
        if (row >= 0 && dbgAccount->currentIndex().row() != row)
            dbgAccount->setCurrentIndex(accountModel->index(row, 1));
    });
    // A double-click on a set acts like the Next button.
    connect(dbgAccount, &QAbstractItemView::doubleClicked, this, &TfrmUseAccount::suibtNextClick);

    suibtCreateAccount = named(new QPushButton(QStringLiteral("创建帐套")), "suibtCreateAccount");
    suibtDeleteAccount = named(new QPushButton(QStringLiteral("删除帐套")), "suibtDeleteAccount");
    suibtLast = named(new QPushButton(QStringLiteral("上一步")), "suibtLast");
    suibtNext = named(new QPushButton(QStringLiteral("下一步")), "suibtNext");
    suibtCancel = named(new QPushButton(QStringLiteral("取消")), "suibtCancel");
    auto *page = new QVBoxLayout(tbsSelectAccount);
    page->addWidget(dbgAccount);
    page->addLayout(buttonRow({suibtCreateAccount, suibtDeleteAccount, suibtLast, suibtNext, suibtCancel}));
    connect(suibtCreateAccount, &QPushButton::clicked, this, &TfrmUseAccount::suibtCreateAccountClick);
    connect(suibtDeleteAccount, &QPushButton::clicked, this, &TfrmUseAccount::suibtDeleteAccountClick);
    connect(suibtLast, &QPushButton::clicked, this, &TfrmUseAccount::suibtLastClick);
    connect(suibtNext, &QPushButton::clicked, this, &TfrmUseAccount::suibtNextClick);
    connect(suibtCancel, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmUseAccount::buildLoginPage()
{
    // The logo is loaded only when the logo holder exists; otherwise the label stays empty.
    imgLogo = named(new QLabel, "imgLogo");
    if (TfrmLogoImage *logo = TfrmLogoImage::instance())
        logo->LoadImage(ProgramTitle, imgLogo);
    suicmbName = named(new QComboBox, "suicmbName");
    suidbPassWord = named(new QLineEdit, "suidbPassWord");
    suidbPassWord->setEchoMode(QLineEdit::Password);
    suiLgLast = named(new QPushButton(QStringLiteral("上一步")), "suiLgLast");
    suibtLogin = named(new QPushButton(QStringLiteral("确定")), "suibtLogin");
    suiLgCancel = named(new QPushButton(QStringLiteral("取消")), "suiLgCancel");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用户名："), suicmbName);
    form->addRow(QStringLiteral("密  码："), suidbPassWord);
    auto *page = new QVBoxLayout(tbsLogin);
    page->addWidget(imgLogo);
    page->addLayout(form);
    page->addWidget(new QLabel(QStringLiteral("提示：系统管理员初始密码默认为空")));
    page->addLayout(buttonRow({suiLgLast, suibtLogin, suiLgCancel}));
    connect(suiLgLast, &QPushButton::clicked, this, &TfrmUseAccount::suiLgLastClick);
    connect(suibtLogin, &QPushButton::clicked, this, &TfrmUseAccount::suibtLoginClick);
    connect(suiLgCancel, &QPushButton::clicked, this, &QWidget::close);
}

// Indices: 0 server settings, 1 account set, 2 login.
void TfrmUseAccount::setActivePage(int page)
{
    pageControl->setCurrentIndex(page);
}

int TfrmUseAccount::activePage() const
{
    return pageControl->currentIndex();
}

// Each show resets both result flags, so the opener sees only what this showing achieved.
void TfrmUseAccount::FormShow()
{
    TfrmRootSui::FormShow();
    Loginflag = 0;
    SelectAccountFlag = 0;
    suicmbName->setEnabled(true);
    // PosFlag stays loaded but is hidden; the other three columns get fixed widths.
    dbgAccount->setColumnHidden(3, true);
    dbgAccount->setColumnWidth(0, 50);
    dbgAccount->setColumnWidth(1, 130);
    dbgAccount->setColumnWidth(2, 120);
}

void TfrmUseAccount::IniForm()
{
    // Only pages 1 and 2 load anything; page 0 keeps what the user typed.
    switch (activePage()) {
    case 1: {
        suibtCreateAccount->setVisible(true);
        suibtDeleteAccount->setVisible(true);
        // Lists the sets of this edition that are not hidden, counting a NULL HideFlag as visible,
        // in AccountNo order.
        dtsAccount->open(dataModule().Register.db(),
                         QStringLiteral("SELECT AccountNo, AccountName, DBName, PosFlag FROM AccountInfo "
                                        "WHERE VersionFlag = :v AND COALESCE(HideFlag, 0) = 0 ORDER BY AccountNo"),
                         {{QStringLiteral("v"), EditionCode}});
        const std::pair<const char *, const char *> labels[] = {
            {"AccountNo", "序号"}, {"AccountName", "帐套名称"}, {"DBName", "数据库名称"}, {"PosFlag", "Pos帐套"}};
        // The labels are set on the data set's fields by field name.
        for (const auto &[field, label] : labels)
            dtsAccount->field(QString::fromLatin1(field)).setDisplayLabel(QString::fromUtf8(label));
        // Tries to preselect the set whose database name was saved by the last Next.
        const QString chosen = ReadIniString(serverconfig::configFile(), serverconfig::section(), serverconfig::keyDBName());
        dtsAccount->locate(QStringLiteral("DBName"), {chosen});
        if (!dtsAccount->isEmpty()) {
            // Points the grid at the cursor's row and focuses it, so Enter in FormKeyDown goes
            // straight to Next.
            dbgAccount->setCurrentIndex(accountModel->index(accountModel->currentRow(), 1));
            dbgAccount->setFocus();
        }
        break;
    }
    case 2:
        IniOperator();
        break;
    default:
        break;
    }
}

int TfrmUseAccount::currentAccountNo() const
{
    // Reads the data set's current row, which the grid selection keeps in step.
    return int(dtsAccount->field(QStringLiteral("AccountNo")).asInteger());
}

QString TfrmUseAccount::currentField(const char *name) const
{
    return dtsAccount->field(QString::fromLatin1(name)).asString();
}

void TfrmUseAccount::GetAccountSet()
{
    // With no register row for this AccountNo the login context stays as it was.
    if (const std::optional<AccountSet> row = dataModule().Register.accountSet(currentAccountNo()))
        applyAccountSet(*row, loginContext(), true);
}

bool TfrmUseAccount::CheckSelectAccount()
{
    // Accepts every choice; being virtual, a subclass can refuse the Next step.
    return true;
}

void TfrmUseAccount::IniOperator()
{
    // Refills the names from the shared connection, so it must run after that connection points at
    // the chosen set; the first name is preselected.
    suicmbName->clear();
    suicmbName->addItems(operatorNames(sharedConnection(), false));
    if (suicmbName->count() > 0)
        suicmbName->setCurrentIndex(0);
}

void TfrmUseAccount::DeleteMSDBRecord(int accountNo)
{
    accountregister::remove(dataModule().Register, accountNo);
}

bool TfrmUseAccount::CheckOPerator(const QString &name, const QString &password)
{
    // Unknown name and wrong password are reported apart; the three user fields change only on
    // success, so callers clear them first.
    const QList<OperatorRow> rows = operatorsNamed(sharedConnection(), name, false);
    if (rows.isEmpty()) {
        ShowError(QStringLiteral("用户名错误！"));
        return false;
    }
    // Null here means no row with this name has a matching password.
    const OperatorRow *row = withPassword(rows, password);
    if (!row) {
        ShowError(QStringLiteral("密码错误！"));
        return false;
    }
    strUseNo = row->UserNo;
    strUseCode = row->UserCode;
    strUseName = row->UserName;
    return true;
}

// ---------------------------------------------------------------- page 0

void TfrmUseAccount::suibtCheckSaveClick()
{
    // Tests with trimmed fields and saves nothing; Next repeats the test with the fields as typed.
    if (TestConnection(suiSerName->text().trimmed(), suiSaName->text().trimmed(), suiSAPasssword->text().trimmed(), {}))
        ShowHint(QStringLiteral("连接成功，你可以进行下一步操作"));
    else
        ShowError(QStringLiteral("连接失败！请确认输入是否正确"));
}

void TfrmUseAccount::suiButton5Click()
{
    // Fields are taken untrimmed here; only the password is trimmed when the register opens.
    const QString server = suiSerName->text();
    const QString user = suiSaName->text();
    const QString password = suiSAPasssword->text();
    if (!TestConnection(server, user, password, {})) {
        ShowError(QStringLiteral("连接失败！请确认输入是否正确"));
        return;
    }
    // The settings are written before the register opens, so they stay saved even if that open
    // fails.
    serverconfig::write(serverconfig::configFile(), {server, user, password});
    // The register is the server connection of this program.
    if (!dataModule().Register.open(server, user, password.trimmed())) {
        ShowError(QStringLiteral("与服务器建立连接失败,请重试"));
        return;
    }
    CreateDemoAccount(parentWidget());
    // The page is switched first because IniForm loads according to the active page.
    setActivePage(1);
    IniForm();
}

void TfrmUseAccount::Label9Click()
{
    OfferRemoteAssistance();
}

void TfrmUseAccount::Image7Click()
{
    OpenOnlineSupport();
}

// ---------------------------------------------------------------- page 1

void TfrmUseAccount::suibtNextClick()
{
    // Needs a loaded, non-empty list and CheckSelectAccount's consent; otherwise nothing happens.
    if (!dtsAccount->isActive() || dtsAccount->isEmpty() || !CheckSelectAccount())
        return;
    const serverconfig::ServerSettings server = serverconfig::read(serverconfig::configFile());
    const QString dbName = currentField("DBName");
    LoginContext &ctx = loginContext();
    // The choice is saved before connecting and stays saved even if the connection fails.
    WriteIniString(serverconfig::configFile(), serverconfig::section(), serverconfig::keyDBName(), dbName);

    Database &shared = sharedConnection();
    // Context and connection are captured before GetAccountSet changes the context, so a failure
    // can put both back.
    const LoginContext previous = ctx;
    const ConnectionSettings previousSettings = shared.settings();
    const bool wasOpen = shared.isOpen();
    GetAccountSet();
    if (!ConnectDataBase(shared, server.server, server.user, dbName, server.password)) {
        // Back to the set that was open, as if nothing had been chosen.
        ctx = previous;
        // The old connection is reopened only if it had been open before.
        if (wasOpen)
            shared.tryOpen(previousSettings);
        ShowError(QStringLiteral("与服务器建立连接失败,请重试"));
        return;
    }
    SelectAccountFlag = 1;
    setActivePage(2);
    CheckOrganCode();
    // Operators are now listed from the newly connected set.
    IniOperator();
}

void TfrmUseAccount::suibtLastClick()
{
    setActivePage(0);
}

void TfrmUseAccount::suibtCreateAccountClick()
{
    {
        // The dialog lives in its own block, so it is destroyed before IniForm reloads the list.
        TfrmCreateAccount dialog(this);
        dialog.PageControl1->setCurrentIndex(0);
        dialog.exec();
    }
    IniForm();
}

void TfrmUseAccount::suibtDeleteAccountClick()
{
    if (!dtsAccount->isActive() || dtsAccount->isEmpty())
        return;
    if (!AskQuestion(QStringLiteral("警告：删除后该帐套的数据将全部丢失\n\r      确实要删除该帐套吗？"), QStringLiteral("提示"),
                     MessageIcon::Information))
        return;
    // Taken from the current row before any dialog runs, as IniForm later moves the cursor.
    const int accountNo = currentAccountNo();
    const QString dbName = currentField("DBName");
    const ConnectionSettings target = serverDatabase(dbName);
    // Only an administrator of that very set may delete it; his password is
    // checked on a connection of its own, so the shared one never moves.
    // A set whose database is gone has nobody to ask.
    if (Database::databaseExists(target)) {
        // A separate connection, closed when it leaves this scope.
        Database other;
        try {
            other.open(target);
        } catch (const DbError &e) {
            ShowDbFailure(QStringLiteral("删除帐套失败！"), e);
            return;
        }
        // The login dialog checks against that set's own database; Loginflag 0 there means nobody
        // logged in, so nothing is deleted.
        TfrmOpertorLogin login(other, this);
        login.exec();
        if (login.Loginflag == 0)
            return;
    }
    try {
        // The database goes before its register row; if either throws, a general in-use message
        // appears and the list is reloaded anyway.
        DropUnusedDataBase(dbName);
        DeleteMSDBRecord(accountNo);
    } catch (const DbError &) {
        ShowError(QStringLiteral("删除帐套失败！可能有人正在使用该帐套"));
    }
    IniForm();
}

// ---------------------------------------------------------------- page 2

void TfrmUseAccount::suibtLoginClick()
{
    // Cleared first because CheckOPerator fills them only on success.
    strUseNo.clear();
    strUseCode.clear();
    strUseName.clear();
    if (!CheckOPerator(suicmbName->currentText().trimmed(), suidbPassWord->text().trimmed()))
        return;
    LoginContext &ctx = loginContext();
    ctx.UserNo = strUseNo;
    ctx.UserCode = strUseCode;
    ctx.UserName = strUseName;
    // The rights filter is read for the new user from the shared connection.
    ctx.ClientRightFilter = GetClientRightFilter(sharedConnection(), ctx.UserNo, ctx.UserCode, false);
    Loginflag = 1;
    // The login is logged only when the context has an OrgDptNo.
    if (!ctx.OrgDptNo.isEmpty())
        WriteUserLog(ctx.UserName, QStringLiteral("登陆系统"));
    close();
}

void TfrmUseAccount::suiLgLastClick()
{
    // Returning reloads the list and reselects the saved set.
    setActivePage(1);
    IniForm();
}

// ---------------------------------------------------------------- keys

bool TfrmUseAccount::FormKeyDown(QKeyEvent *event)
{
    // Enter in the grid or the password field runs that page's Next or Login, moving focus to the
    // button first.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget *focused = QApplication::focusWidget();
    if (enter && focused == dbgAccount) {
        suibtNext->setFocus();
        suibtNextClick();
        return true;
    }
    if (enter && focused == suidbPassWord) {
        suibtLogin->setFocus();
        suibtLoginClick();
        return true;
    }
    // The base handler gets every other key before the hidden shortcuts are tried.
    if (TfrmRootSui::FormKeyDown(event))
        return true;
    // The keypad flag is dropped, so the combination must be exactly Ctrl+Shift+Alt.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Ctrl+Shift+Alt+Y hides the current set; Ctrl+Shift+Alt+X makes every set visible again.
    const bool hiddenKey = mods == (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)
        && (event->key() == Qt::Key_Y || event->key() == Qt::Key_X);
    // The hidden keys need the account list loaded; otherwise the key is passed on unhandled.
    if (!hiddenKey || !dtsAccount->isActive() || !dtsAccount->findField(QStringLiteral("AccountName")))
        return false;
    RegisterService &reg = dataModule().Register;
    if (event->key() == Qt::Key_Y) {
        // An empty list still consumes the key.
        if (dtsAccount->isEmpty())
            return true;
        if (AskQuestion(QStringLiteral("您真的要设置〖") + currentField("AccountName") + QStringLiteral("〗为隐藏状态吗？"),
                        QStringLiteral("提示"), MessageIcon::None)) {
            accountregister::hide(reg, currentAccountNo());
            IniForm(); // the sets still visible stay listed
        }
        return true;
    }
    // Reached only for X; the list is reloaded after the change.
    if (AskQuestion(QStringLiteral("您真的要设置所有帐套为可见状态吗？"), QStringLiteral("提示"), MessageIcon::None)) {
        accountregister::showAll(reg);
        IniForm();
    }
    return true;
}
