/*
 * Checks the organisation-code rule and the organisation dialog that stores the code.
 * OrganCodeRefusal is driven by a table in which an empty refusal means the code is accepted.
 * OrganTest keeps the code 1111 in three places that must agree: the JBOrgan row of the shared
 * database, the AccountInfo register row found by DBName jy_organ, and the login context. Each
 * test then takes one path and checks which copies follow it. Documents are made to exist by
 * redefining the V_CheckUsedFlag view, and F2 is checked against an NDesign menu under a widget
 * named frmMain.
 */
#include "app/accountsetfixture.h"

#include "app/accountregister.h"
#include "basedata/categorytrees.h"
#include "basedata/frmorgan.h"
#include "basedata/organcode.h"
#include "framework/dbcontrols.h"

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QMenu>

namespace {

TEST(OrganCodeRule, FourDigitsFrom1000To1999)
{
    // An empty refusal marks an accepted code, and any other text must match the message exactly.
    // For example, "0999" has four digits but starts with 0, while "2000" has a valid first digit
    // but is above 1999.
    struct Case
    {
        const char *code;
        const char16_t *refusal;
    };
    const Case cases[] = {
        {"1000", u""},
        {"1999", u""},
        {"1111", u""},
        {"0999", u"机构标志第一位数不能为0 ！"},
        {"2000", u"机构标志不能大于1999！"},
        {"123", u"机构标志应为4位数！"},
        {"12345", u"机构标志应为4位数！"},
        {"", u"机构标志应为4位数！"},
        // Four characters, not four digits: told so, never refused in silence.
        {"12a4", u"机构标志应为4位数！"},
        {"1 23", u"机构标志应为4位数！"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OrganCodeRefusal(QString::fromLatin1(c.code)), QString::fromUtf16(c.refusal)) << c.code;
}

// The organisation dialog on an account set with its register row.
class OrganTest : public apptest::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        logInAdministrator();
        shared().exec(QStringLiteral("INSERT INTO JBOrgan (OrganNO, OrganCode, OrganName) VALUES ('001', '1111', '钧岳')"));
        reg().db().exec(QStringLiteral("INSERT INTO AccountInfo (AccountNo, AccountName, DBName, OrgDptNo) "
                                       "VALUES (7, '钧岳', 'jy_organ', '1111')"));
        // Account 7 is the one whose register row was just inserted, so later saves have a row to
        // update.
        loginContext().AccountNo = 7;
        loginContext().OrgDptNo = QStringLiteral("1111");
    }
    // JBOrgan holds only the fixture row, so the unfiltered scalar is that row's value. The column
    // name is pasted into the SQL, so it must be a real column.
    QString stored(const QString &column)
    {
        return shared().scalar(QStringLiteral("SELECT %1 FROM JBOrgan").arg(column)).toString();
    }
    QString registered() { return accountregister::byDBName(reg(), QStringLiteral("jy_organ"))->OrgDptNo; }
    // setText on its own is not a user edit, so textEdited is emitted by hand to reach the code
    // that reacts to typing.
    static void type(TDBEdit *edit, const QString &text)
    {
        edit->setText(text);
        Q_EMIT edit->textEdited(text);
    }
    // Documents from now on: the view answers with a row.
    void documentsExist()
    {
        shared().exec(QStringLiteral("DROP VIEW V_CheckUsedFlag"));
        shared().exec(QStringLiteral("CREATE VIEW V_CheckUsedFlag AS SELECT 'JHOrder' AS TableName"));
    }
};

TEST_P(OrganTest, SavingWritesTheFirmThenTheContextAndTheRegister)
{
    TfrmOrgan dialog;
    dialog.show();
    EXPECT_EQ(dialog.suidbOrganName->text(), QStringLiteral("钧岳"));
    EXPECT_FALSE(dialog.suidbOrganCode->isReadOnly());

    // Required fields, then the code's rules; the input stays.
    type(dialog.suidbOrganNO, {});
    dialog.suidbSaveClick();
    type(dialog.suidbOrganNO, QStringLiteral("001"));
    type(dialog.suidbOrganCode, QStringLiteral("0999"));
    dialog.suidbSaveClick();
    type(dialog.suidbOrganCode, QStringLiteral("2000"));
    dialog.suidbSaveClick();
    // Each refused save adds one message, in order: the empty number, the leading zero, then the
    // value above 1999. The dialog stays open and JBOrgan keeps 1111.
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("单位编号不能为空"), QStringLiteral("机构标志第一位数不能为0 ！"),
                                             QStringLiteral("机构标志不能大于1999！")}));
    EXPECT_EQ(messages.shown().last().caption, QString());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(stored(QStringLiteral("OrganCode")), QStringLiteral("1111"));

    type(dialog.suidbOrganCode, QStringLiteral("1234"));
    type(dialog.suidbOrganName, QStringLiteral("钧岳泵业"));
    dialog.suidbSaveClick();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(stored(QStringLiteral("OrganCode")) + stored(QStringLiteral("OrganName")), QStringLiteral("1234钧岳泵业"));
    EXPECT_EQ(loginContext().OrgDptNo, QStringLiteral("1234"));
    EXPECT_EQ(registered(), QStringLiteral("1234"));
}

TEST_P(OrganTest, TheCodeIsLockedOnceDocumentsExist)
{
    {
        // Documents came while the dialog was open: the stored code stays.
        TfrmOrgan dialog;
        dialog.show();
        type(dialog.suidbOrganCode, QStringLiteral("1500"));
        // The view changes after the dialog opened with an editable code, so the lock is checked
        // again at save: the name is stored, but the typed 1500 is not.
        documentsExist();
        type(dialog.suidbOrganName, QStringLiteral("新名"));
        dialog.suidbSaveClick();
        EXPECT_EQ(stored(QStringLiteral("OrganCode")) + stored(QStringLiteral("OrganName")), QStringLiteral("1111新名"));
        EXPECT_EQ(loginContext().OrgDptNo, QStringLiteral("1111"));
    }
    TfrmOrgan dialog;
    dialog.show();
    // A dialog opened once documents exist shows the code read-only, and its other fields still
    // save without touching the register.
    EXPECT_TRUE(dialog.suidbOrganCode->isReadOnly());
    type(dialog.suidbTelephone, QStringLiteral("0571-1"));
    dialog.suidbSaveClick();
    EXPECT_EQ(stored(QStringLiteral("Telephone")), QStringLiteral("0571-1"));
    EXPECT_EQ(registered(), QStringLiteral("1111"));
}

TEST_P(OrganTest, TheRegisterIsRepairedFromTheFirmAtLogin)
{
    // The firm was saved, the register missed it.
    shared().exec(QStringLiteral("UPDATE JBOrgan SET OrganCode = '1234'"));
    // CheckOrganCode copies the JBOrgan code into both the login context and the register.
    CheckOrganCode(shared(), reg(), loginContext());
    EXPECT_EQ(loginContext().OrgDptNo, QStringLiteral("1234"));
    EXPECT_EQ(registered(), QStringLiteral("1234"));
}

TEST_P(OrganTest, F2TogglesTheDevelopmentMenuForAdministratorsOnly)
{
    QWidget main;
    main.setObjectName(QStringLiteral("frmMain"));
    auto *design = new QMenu(&main);
    design->setObjectName(QStringLiteral("NDesign"));
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);

    TfrmOrgan dialog;
    // FormKeyDown returns true for F2 whether or not it acts. The menu action starts visible, as
    // Qt actions do, so the organisation dialog's F2 hides it and the department tree's F2 shows
    // it again.
    EXPECT_TRUE(dialog.FormKeyDown(&f2));
    EXPECT_FALSE(design->menuAction()->isVisible());
    TfrmDepartMent tree;
    EXPECT_TRUE(tree.FormKeyDown(&f2));
    EXPECT_TRUE(design->menuAction()->isVisible());

    addUser(QStringLiteral("002"), QStringLiteral("op"), QStringLiteral("操作员"));
    logIn(QStringLiteral("002"), QStringLiteral("op"), QStringLiteral("操作员"));
    // For a non-administrator, F2 is still consumed, but it leaves the menu as it was and shows
    // one refusal.
    EXPECT_TRUE(tree.FormKeyDown(&f2));
    EXPECT_TRUE(design->menuAction()->isVisible());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("对不起，只有系统管理员才有该权限！")});
}

JY_BOTH_ENGINES(OrganTest);

} // namespace
