/*
 * Runs a two-page dialog. The first page checks a new account set's name and database name,
 * restores a template (demo or empty data) or attaches a chosen file as that database, and records
 * the set in the register. The second page edits that set's options and saves them back. m_row
 * carries the register row from showOptionsOf to suibtSaveClick, and AccountName and DBName hold
 * the set created in this showing. All register access goes through accountRegister. Only a system
 * user may use the dialog while an account set is open.
 */
#include "app/frmcreateaccount.h"

#include "app/accountregister.h"
#include "app/accountsets.h"
#include "app/databaseadmin.h"
#include "app/dmfm.h"
#include "app/frmprogressform.h"
#include "app/infobox.h"
#include "app/logincontext.h"
#include "app/rights.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "platform/sqltext.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>

#include <memory>

namespace {

// Sets the object name and returns the widget, so creating, naming and assigning fit on one line.
template<typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

RegisterService &accountRegister()
{
    TDMFM *dm = TDMFM::instance();
    // Throws instead of returning null; in this file only the register call in suibtNextClick
    // catches the error, and the other callers pass it on.
    if (!dm || !dm->Register.isOpen())
        throw DbError(ErrorClass::ConnectionLost, QStringLiteral("数据库连接未打开"));
    return dm->Register;
}

bool isAdministrator(const QString &userCode)
{
    // A failed lookup counts as "not an administrator", so a broken register locks the dialog
    // instead of opening it.
    try {
        return IsSystemUser(userCode);
    } catch (const DbError &) {
        return false;
    }
}

QString decimalText(const Decimal &d)
{
    return d.toPlainString();
}

} // namespace

TfrmCreateAccount::TfrmCreateAccount(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmCreateAccount"), parent)
{
    setWindowTitle(QStringLiteral("帐套选项"));
    PageControl1 = named(new QStackedWidget(this), "PageControl1");
    // The pages are created without a parent; addWidget reparents them into the stack, which then
    // owns them.
    TabSheet1 = named(new QWidget, "TabSheet1");
    TabSheet2 = named(new QWidget, "TabSheet2");
    PageControl1->addWidget(TabSheet1);
    PageControl1->addWidget(TabSheet2);

    // Page 0: creation.
    suiedtAccountName = named(new QLineEdit, "suiedtAccountName");
    suiedtDBName = named(new QLineEdit, "suiedtDBName");
    suichkEmpty = named(new QRadioButton(QStringLiteral("正式数据")), "suichkEmpty");
    suichkDemo = named(new QRadioButton(QStringLiteral("演示数据")), "suichkDemo");
    // Empty data is the default kind; the radio buttons end up with a common parent through
    // TabSheet1's layout, so they exclude each other.
    suichkEmpty->setChecked(true);
    suichkVista = named(new QCheckBox(QStringLiteral("附加帐套文件")), "suichkVista");
    suibtNext = named(new QPushButton(QStringLiteral("下一步")), "suibtNext");
    suibtCCancel = named(new QPushButton(QStringLiteral("取消")), "suibtCCancel");
    {
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("帐套名称"), suiedtAccountName);
        form->addRow(QStringLiteral("数据库名"), suiedtDBName);
        auto *kinds = new QHBoxLayout;
        kinds->addWidget(suichkEmpty);
        kinds->addWidget(suichkDemo);
        kinds->addWidget(suichkVista);
        form->addRow(kinds);
        auto *notes = new QLabel(QStringLiteral("注意：\n1 创建帐套时必须在服务器上进行，请确认。\n2 帐套名和数据库名首字母不允许是数字。\n"
                                                "3 数据库名请尽量使用英文名称。\n4 演示数据用于对本版本的演示，正式数据用于正式使用"));
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(suibtNext);
        buttons->addWidget(suibtCCancel);
        auto *page = new QVBoxLayout(TabSheet1);
        page->addLayout(form);
        page->addWidget(notes);
        page->addLayout(buttons);
    }

    // Page 1: options.
    suidbchkMiStorage = named(new QCheckBox(QStringLiteral("允许负库存")), "suidbchkMiStorage");
    suidbchkUCostSale = named(new QCheckBox(QStringLiteral("允许低于成本销售")), "suidbchkUCostSale");
    suidbchkPrintPrivew = named(new QCheckBox(QStringLiteral("打印单前需预览")), "suidbchkPrintPrivew");
    suidbUsesOA = named(new QCheckBox(QStringLiteral("启用OA信息管理")), "suidbUsesOA");
    suicmbGetBillType = named(new QComboBox, "suicmbGetBillType");
    suicmbGetBillType->addItems({QStringLiteral("日期+流水型"), QStringLiteral("流水线型")});
    lblOrderNo = named(new QLabel(QStringLiteral("流水号长度")), "lblOrderNo");
    suiOrderNo = named(new QSpinBox, "suiOrderNo");
    // Serial length is limited to 1 to 12; the spin box clamps a stored length outside that range
    // when showOptionsOf sets it.
    suiOrderNo->setRange(1, 12);
    suiSaleGetType = named(new QComboBox, "suiSaleGetType");
    suiSaleGetType->addItems({QStringLiteral("销售参考价"), QStringLiteral("客户最近销售价"), QStringLiteral("客户级别价格"),
                              QStringLiteral("成本价乘")});
    suiCPriceY = named(new QLineEdit, "suiCPriceY");
    suiBuyGetType = named(new QComboBox, "suiBuyGetType");
    suiBuyGetType->addItems({QStringLiteral("进货参考价"), QStringLiteral("供应商最近进价"), QStringLiteral("供应商级别价格"),
                             QStringLiteral("成本价乘")});
    suiCpriceX = named(new QLineEdit, "suiCpriceX");
    suicmbStoreType = named(new QComboBox, "suicmbStoreType");
    suicmbStoreType->addItems({QStringLiteral("加权平均"), QStringLiteral("先进先出"), QStringLiteral("后进先出"),
                               QStringLiteral("最后进价")});
    suidbchkBirthAlarm = named(new QCheckBox(QStringLiteral("客户生日提醒")), "suidbchkBirthAlarm");
    suidbeBDay = named(new QSpinBox, "suidbeBDay");
    // Allows 0 to 365 days before a birthday; out-of-range values are clamped the same way.
    suidbeBDay->setRange(0, 365);
    suidbchkPosFlag = named(new QCheckBox(QStringLiteral("该帐套为pos帐套")), "suidbchkPosFlag");
    suibtSave = named(new QPushButton(QStringLiteral("确定")), "suibtSave");
    suibtCancel = named(new QPushButton(QStringLiteral("取消")), "suibtCancel");
    {
        auto *grid = new QGridLayout;
        grid->addWidget(suidbchkMiStorage, 0, 0);
        grid->addWidget(suidbchkUCostSale, 0, 1);
        grid->addWidget(suidbchkPrintPrivew, 1, 0);
        grid->addWidget(suidbUsesOA, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("取单号方式")), 2, 0);
        grid->addWidget(suicmbGetBillType, 2, 1);
        grid->addWidget(lblOrderNo, 3, 0);
        grid->addWidget(suiOrderNo, 3, 1);
        grid->addWidget(new QLabel(QStringLiteral("销售取价方式")), 4, 0);
        grid->addWidget(suiSaleGetType, 4, 1);
        grid->addWidget(suiCPriceY, 4, 2);
        grid->addWidget(new QLabel(QStringLiteral("进货取价方式")), 5, 0);
        grid->addWidget(suiBuyGetType, 5, 1);
        grid->addWidget(suiCpriceX, 5, 2);
        auto *storeLabel = new QLabel(QStringLiteral("成本核算方式"));
        grid->addWidget(storeLabel, 6, 0);
        grid->addWidget(suicmbStoreType, 6, 1);
        auto *beforeLabel = new QLabel(QStringLiteral("生日前"));
        auto *daysLabel = new QLabel(QStringLiteral("天提醒"));
        grid->addWidget(suidbchkBirthAlarm, 7, 0);
        grid->addWidget(beforeLabel, 7, 1);
        grid->addWidget(suidbeBDay, 7, 2);
        grid->addWidget(daysLabel, 7, 3);
        grid->addWidget(suidbchkPosFlag, 8, 0);
        // These controls stay hidden but are still loaded and saved, so their register values pass
        // through the dialog unchanged.
        for (QWidget *hidden : {static_cast<QWidget *>(storeLabel), static_cast<QWidget *>(suicmbStoreType),
                                static_cast<QWidget *>(suidbchkBirthAlarm), static_cast<QWidget *>(beforeLabel),
                                static_cast<QWidget *>(suidbeBDay), static_cast<QWidget *>(daysLabel),
                                static_cast<QWidget *>(suidbchkPosFlag)})
            hidden->setVisible(false);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(suibtSave);
        buttons->addWidget(suibtCancel);
        auto *page = new QVBoxLayout(TabSheet2);
        page->addLayout(grid);
        page->addLayout(buttons);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    connect(suibtNext, &QPushButton::clicked, this, &TfrmCreateAccount::suibtNextClick);
    connect(suibtCCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(suibtSave, &QPushButton::clicked, this, &TfrmCreateAccount::suibtSaveClick);
    connect(suibtCancel, &QPushButton::clicked, this, &QWidget::close);
    // Changing the bill-number kind shows or hides the serial length.
    connect(suicmbGetBillType, &QComboBox::currentIndexChanged, this, &TfrmCreateAccount::suicmbGetBillTypeChange);
}

void TfrmCreateAccount::FormShow()
{
    TfrmRootDialog::FormShow();
    AccountName.clear();
    DBName.clear();
    suidbchkPosFlag->setVisible(false);
    const LoginContext &ctx = loginContext();
    // With no account set open (empty DBName) anyone may go on; otherwise only a user whom
    // IsSystemUser accepts.
    if (!ctx.DBName.isEmpty() && !isAdministrator(ctx.UserCode)) {
        ShowHint(QStringLiteral("对不起，只有系统管理员才有该权限！"));
        // Queued, so the close runs after the show has finished instead of in the middle of it.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void TfrmCreateAccount::IniForm()
{
    // Options are refreshed only while the options page is current, and then for the login
    // context's open account set.
    if (PageControl1->currentIndex() != 1)
        return;
    if (const std::optional<AccountSet> row = accountRegister().accountSet(loginContext().AccountNo))
        showOptionsOf(*row);
}

bool TfrmCreateAccount::CheckAccount(const QString &accountName, const QString &dbName)
{
    if (accountName.isEmpty()) {
        ShowHint(QStringLiteral("帐套名能为空"));
        suiedtAccountName->setFocus();
        return false;
    }
    if (dbName.isEmpty()) {
        ShowHint(QStringLiteral("数据名能为空"));
        suiedtDBName->setFocus();
        return false;
    }
    // The test is case-sensitive: "demo1" passes and "Demo1" does not.
    if (dbName.left(4) == QLatin1String("Demo")) {
        ShowHint(QStringLiteral("数据库名前四位不能为Demo"));
        suiedtDBName->setFocus();
        return false;
    }
    // isDigit alone also accepts digits of other scripts; the <= '9' test narrows it to ASCII 0 to
    // 9, since all other digit code points lie above '9'. The name is not empty here, so front()
    // is valid.
    if (dbName.front().isDigit() && dbName.front() <= u'9') {
        ShowInfoBox(QStringLiteral("数据库名的第一个字符不能为数字!  "), QStringLiteral("提示"));
        suiedtDBName->selectAll();
        suiedtDBName->setFocus();
        return false;
    }
    // The name becomes a file or a PostgreSQL database as it is written.
    if (!sqltext::isIdentifier(dbName)) {
        ShowHint(QStringLiteral("数据库名只能由英文字母、数字和下划线组成，最多63个字符"));
        suiedtDBName->selectAll();
        suiedtDBName->setFocus();
        return false;
    }
    RegisterService &reg = accountRegister();
    if (accountregister::nameExists(reg, accountName)) {
        ShowHint(QStringLiteral("已存在相同的帐套名"));
        return false;
    }
    // A name counts as taken when the register lists it or when the server already has such a
    // database, e.g. one with no register row.
    if (accountregister::dbNameExists(reg, dbName) || Database::databaseExists(serverDatabase(dbName))) {
        ShowHint(QStringLiteral("已存在相同的数据名"));
        return false;
    }
    return true;
}

QString TfrmCreateAccount::chooseAccountFile()
{
    FileRequest request;
    request.kind = FileRequest::Open;
    request.caption = QStringLiteral("选择帐套文件");
    request.folder = paths::dataFolder();
    request.filter = QStringLiteral("帐套文件(*.db;*.dat)|*.db;*.dat|所有文件(*.*)|*.*");
    return services::files().choose(request);
}

void TfrmCreateAccount::suibtNextClick()
{
    const QString name = suiedtAccountName->text().trimmed();
    const QString db = suiedtDBName->text().trimmed();
    if (!CheckAccount(name, db))
        return;
    const QString templ = templateFile(suichkDemo->isChecked());
    const bool attach = suichkVista->isChecked();
    QString accountFile;
    if (attach) {
        // An empty choice ends the click without a message.
        accountFile = chooseAccountFile();
        if (accountFile.isEmpty())
            return;
        if (!QFileInfo(accountFile).isFile()) {
            ShowError(QStringLiteral("数据库MDF或LDF文件不存在"));
            return;
        }
        // The paths are compared through QFileInfo, so another spelling of the new database's own
        // file in the data folder is still refused.
        if (QFileInfo(accountFile) == QFileInfo(ConnectionSettings::embeddedFile(paths::dataFolder(), db))) {
            ShowError(QStringLiteral("数据库名不能为") + accountFile);
            return;
        }
    }
    // The template is checked even when attaching, so a missing template blocks both ways of
    // creating a set.
    if (!QFileInfo::exists(templ)) {
        ShowError(QStringLiteral("KELMO.dat文件不存在"));
        return;
    }

    // Held in a unique_ptr, so the progress window is destroyed on every return path, including
    // the DbError return below.
    auto progress = std::make_unique<TfrmProgressForm>(this);
    progress->show();
    progress->repaint();
    progress->step(20);
    QString dataPath;
    // GetSQLDataPath fills dataPath by reference; the same path goes to the restore and to the
    // register row.
    GetSQLDataPath(dataPath);
    const bool made = attach ? AttachDataBase(accountFile, db) : RestoreDataBase(templ, db, dataPath);
    progress->step(20);
    // The register row is written only once the database has been made.
    if (made) {
        try {
            registerNewAccount(accountRegister(), name, db, dataPath, true);
        } catch (const DbError &e) {
            ShowAdminError(QStringLiteral("创建帐套失败！原因：") + e.message(), QString());
            return;
        }
    }
    progress->step(50);
    // The progress window is gone before any question or early return, so it never covers the
    // message.
    progress.reset();
    if (!made)
        return; // the restore or attach has told why

    // Set only on success; FormShow clears them, so empty values mean nothing was created in this
    // showing.
    AccountName = name;
    DBName = db;
    if (!AskQuestion(QStringLiteral("创建帐套成功！\n\r是否设置该帐套参数选项目？"), QStringLiteral("提示"),
                     MessageIcon::Information)) {
        close();
        return;
    }
    // Moves to the options page and loads the new set's row by its database name; when no row is
    // found the controls keep their previous values.
    PageControl1->setCurrentIndex(1);
    if (const std::optional<AccountSet> row = accountregister::byDBName(accountRegister(), db))
        showOptionsOf(*row);
}

void TfrmCreateAccount::showOptionsOf(const AccountSet &row)
{
    // The whole row is kept, so fields without a control here are saved back unchanged.
    m_row = row;
    suidbchkMiStorage->setChecked(row.MinusStorage);
    suidbchkUCostSale->setChecked(row.UnderCostSale);
    suidbchkPrintPrivew->setChecked(row.PrintPrivew);
    suidbUsesOA->setChecked(row.UseOA);
    suiOrderNo->setValue(row.OrderNoLength);
    // Stored indices are clamped to the combo's range: an SGetPriceType of 7 shows as 3, the last
    // entry, and is saved as 3.
    suiSaleGetType->setCurrentIndex(qBound(0, row.SGetPriceType, 3));
    suiCPriceY->setText(decimalText(row.CPriceY));
    suiBuyGetType->setCurrentIndex(qBound(0, row.BuyPriceType, 3));
    suiCpriceX->setText(decimalText(row.CPriceX));
    suidbchkBirthAlarm->setChecked(row.BirthAlarm);
    suidbeBDay->setValue(row.AlarmBeforeDay);
    suidbchkPosFlag->setChecked(row.PosFlag);
    suicmbStoreType->setCurrentIndex(qBound(0, row.StorageCountType, 3));
    suicmbGetBillType->setCurrentIndex(qBound(0, row.GetBillType, 1));
    // setCurrentIndex emits no change signal when the index is already current, so the visibility
    // is updated here by hand.
    suicmbGetBillTypeChange();
}

void TfrmCreateAccount::suicmbGetBillTypeChange()
{
    // Chosen by display text: the second entry shows the serial length and 日期+流水型 hides it.
    const bool serial = suicmbGetBillType->currentText() == QStringLiteral("流水线型");
    lblOrderNo->setVisible(serial);
    suiOrderNo->setVisible(serial);
}

void TfrmCreateAccount::suibtSaveClick()
{
    const std::optional<Decimal> priceY = Decimal::parse(suiCPriceY->text());
    const std::optional<Decimal> priceX = Decimal::parse(suiCpriceX->text());
    // Both coefficients are parsed before anything is stored, so one bad entry leaves m_row
    // untouched and puts the focus on that edit.
    for (auto [value, edit] : {std::pair{priceY, suiCPriceY}, std::pair{priceX, suiCpriceX}}) {
        if (!value) {
            ShowHint(QStringLiteral("成本价乘的系数应为数字"));
            edit->selectAll();
            edit->setFocus();
            return;
        }
    }
    m_row.MinusStorage = suidbchkMiStorage->isChecked();
    m_row.UnderCostSale = suidbchkUCostSale->isChecked();
    m_row.PrintPrivew = suidbchkPrintPrivew->isChecked();
    m_row.UseOA = suidbUsesOA->isChecked();
    m_row.OrderNoLength = suiOrderNo->value();
    m_row.SGetPriceType = suiSaleGetType->currentIndex();
    // Rounded to four places, e.g. 1.23456 is stored as 1.2346.
    m_row.CPriceY = priceY->rounded(4);
    m_row.BuyPriceType = suiBuyGetType->currentIndex();
    m_row.CPriceX = priceX->rounded(4);
    m_row.BirthAlarm = suidbchkBirthAlarm->isChecked();
    m_row.AlarmBeforeDay = suidbeBDay->value();
    m_row.PosFlag = suidbchkPosFlag->isChecked();
    m_row.StorageCountType = suicmbStoreType->currentIndex();
    m_row.GetBillType = suicmbGetBillType->currentIndex();
    // Saved to the register first; LoadAccountOptions then refreshes the login context only when
    // the saved set is the open one.
    accountregister::saveOptions(accountRegister(), m_row);
    LoadAccountOptions();
    close();
}

void TfrmCreateAccount::LoadAccountOptions()
{
    // Only the open account set's options live in the login context; a set
    // just created beside it keeps its options in the register.
    LoginContext &ctx = loginContext();
    if (m_row.AccountNo != ctx.AccountNo)
        return;
    const std::optional<AccountSet> row = accountRegister().accountSet(m_row.AccountNo);
    if (row)
        applyAccountSet(*row, ctx, false);
}
