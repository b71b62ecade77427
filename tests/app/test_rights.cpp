/*
 * Checks the rights layer: how TfrmRoot::InitRight enables each rights-controlled action for the
 * current login, what CheckRight and CheckModuleRight answer, and the password and user-name
 * helpers. SetUp seeds one user whose login, name and password hold quotes, two modules, and four
 * right types, each pairing a code with an action name. Each truth-table case clears all grants,
 * resets the login, builds a fresh window, marks every action's tag -1 and then calls InitRight.
 * That way the test can tell actions InitRight left alone from ones it set to 0 or 1.
 */
#include "appfixture.h"

#include "app/frmroot.h"
#include "app/rights.h"

#include <QtGui/QAction>

using apptest::AppTest;

namespace {

class RightsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Quotes and CJK text check that these values reach the statements as data.
        addUser(QStringLiteral("U01"), QStringLiteral("o'neil"), QStringLiteral("O'Neil"), QStringLiteral("pa'ss 密码"));
        addModule(QStringLiteral("M01"), QStringLiteral("frmProbe"), QStringLiteral("测试模块"));
        addModule(QStringLiteral("M02"), QStringLiteral("frmOther"), QStringLiteral("其他模块"));
        // Each right type pairs a code with the name of the action it governs.
        addRightType(QStringLiteral("R01"), QStringLiteral("bAdd"));
        addRightType(QStringLiteral("R02"), QStringLiteral("bDelete"));
        addRightType(QStringLiteral("R03"), QStringLiteral("bGoods"));
        addRightType(QStringLiteral("R04"), QStringLiteral("bPrint"));
    }
};

TEST_P(RightsTest, InitRightTruthTable)
{
    struct Case
    {
        const char *label;
        const char *moduleNo;
        const char *user; // "", "admin" or "U01"
        QStringList grants; // "module:rightType"
        // touched: whether InitRight sets the controlled actions at all; refused: whether it
        // denies the window.
        bool touched;
        bool refused;
        QStringList enabled;
    };
    // The names of every action InitRight governs; this full set is expected whenever everything
    // is allowed.
    const QStringList all = rightControlledActions();
    // Right "001" is module access. With no login or on the exempt window nothing is touched; the
    // administrator and an unregistered module get every action; a registered module without
    // access on that same module is refused, whatever other rights exist. R02 (bDelete) turns on
    // bDeleteOrder and R04 (bPrint) turns on bPrint, while R03 (bGoods) matches no controlled
    // action, so three granted rights enable two actions.
    const Case cases[] = {
        {"nobody logged in", "frmProbe", "", {}, false, false, {}},
        {"exempt window", "frmOpertorLogin", "U01", {}, false, false, {}},
        {"administrator", "frmProbe", "admin", {}, true, false, all},
        {"unregistered module", "frmFree", "U01", {}, true, false, all},
        {"no right at all", "frmProbe", "U01", {}, true, true, {}},
        {"access only", "frmProbe", "U01", {"M01:001"}, true, false, {}},
        {"access and actions", "frmProbe", "U01", {"M01:001", "M01:R02", "M01:R03", "M01:R04"}, true, false,
         {"bDeleteOrder", "bPrint"}},
        {"actions without access", "frmProbe", "U01", {"M01:R01"}, true, true, {}},
        {"access to another module", "frmProbe", "U01", {"M02:001", "M02:R01"}, true, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Clears every grant so one case's rights cannot leak into the next.
        shared().exec(QStringLiteral("DELETE FROM XTOPRight"));
        for (const QString &g : c.grants)
            grant(QStringLiteral("U01"), g.section(u':', 0, 0), g.section(u':', 1, 1));
        // An empty user leaves nobody logged in after this reset.
        loginContext() = LoginContext{};
        if (QLatin1String(c.user) == QLatin1String("admin"))
            logInAdministrator();
        else if (*c.user)
            logIn(QStringLiteral("U01"), QStringLiteral("o'neil"), QStringLiteral("O'Neil"));
        messages.clear();

        TfrmRoot w(QString::fromLatin1(c.moduleNo));
        for (QAction *a : std::as_const(w.misAction))
            TfrmRoot::setActionTag(a, -1); // the design-time state
        w.InitRight();

        EXPECT_EQ(w.OpNoViewRight, c.refused);
        EXPECT_EQ(messages.texts(), c.refused ? QStringList{QStringLiteral("对不起！您没有权限使用该功能，请与系统管理员联系!")}
                                              : QStringList{});
        for (QAction *a : std::as_const(w.misAction)) {
            const bool controlled = all.contains(a->objectName());
            // Untouched or uncontrolled actions stay enabled and keep the -1 tag.
            if (!c.touched || !controlled) {
                EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
                EXPECT_EQ(TfrmRoot::actionTag(a), -1) << a->objectName().toStdString();
            } else {
                // A controlled action is enabled exactly when listed, and its tag mirrors that as
                // 1 or 0.
                const bool on = c.enabled.contains(a->objectName());
                EXPECT_EQ(a->isEnabled(), on) << a->objectName().toStdString();
                EXPECT_EQ(TfrmRoot::actionTag(a), on ? 1 : 0) << a->objectName().toStdString();
            }
        }
    }
}

TEST_P(RightsTest, CheckRightAndModuleRight)
{
    logInAdministrator();
    // An administrator holds every right, rows or not.
    EXPECT_TRUE(CheckRight(loginContext().UserNo, QStringLiteral("frmProbe"), QStringLiteral("bMoney")));
    // Holds even for a name that is no registered module.
    EXPECT_TRUE(CheckModuleRight(QStringLiteral("CostPriceView")));

    logIn(QStringLiteral("U01"), QStringLiteral("o'neil"), QStringLiteral("O'Neil"));
    // No grants yet: every check fails.
    EXPECT_FALSE(CheckRight(QStringLiteral("U01"), QStringLiteral("frmProbe"), QStringLiteral("bGoods")));
    EXPECT_FALSE(CheckModuleRight(QStringLiteral("frmProbe")));
    grant(QStringLiteral("U01"), QStringLiteral("M01"), QStringLiteral("R03"));
    EXPECT_TRUE(CheckRight(QStringLiteral("U01"), QStringLiteral("frmProbe"), QStringLiteral("bGoods")));
    EXPECT_FALSE(CheckRight(QStringLiteral("U01"), QStringLiteral("frmProbe"), QStringLiteral("bAdd")));
    // A right granted on M01 does not reach frmOther.
    EXPECT_FALSE(CheckRight(QStringLiteral("U01"), QStringLiteral("frmOther"), QStringLiteral("bGoods")));
    EXPECT_TRUE(CheckModuleRight(QStringLiteral("frmProbe"))); // any right counts
}

TEST_P(RightsTest, PasswordsAreHashedAndNamesMayHoldQuotes)
{
    // The stored column, read directly.
    const QString stored = shared().scalar(QStringLiteral("SELECT Password FROM JBUser WHERE UserNo = 'U01'")).toString();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$jy1$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("pa'ss")));
    // Hashing the same password again gives a different string, so each hash carries its own salt.
    EXPECT_NE(HashPassword(QStringLiteral("pa'ss 密码")), stored); // salted

    EXPECT_TRUE(CheckPassword(QStringLiteral("o'neil"), QStringLiteral("pa'ss 密码")));
    // The login name matches in any case; the password must match exactly.
    EXPECT_TRUE(CheckPassword(QStringLiteral("O'NEIL"), QStringLiteral("pa'ss 密码")));
    EXPECT_FALSE(CheckPassword(QStringLiteral("o'neil"), QStringLiteral("Pa'ss 密码")));
    // An empty password fails for a user who has one.
    EXPECT_FALSE(CheckPassword(QStringLiteral("o'neil"), QString()));
    // The quotes are taken as text, so a quoted OR clause matches no user.
    EXPECT_FALSE(CheckPassword(QStringLiteral("o' OR '1'='1"), QStringLiteral("x' OR '1'='1")));
    // The default administrator has no password.
    EXPECT_TRUE(CheckPassword(QStringLiteral("system"), QString()));
    EXPECT_FALSE(CheckPassword(QStringLiteral("system"), QStringLiteral("x")));

    // IsSystemUser compares the login in any case; IsSystemUserName compares the display name.
    EXPECT_TRUE(IsSystemUser(QStringLiteral("SYSTEM")));
    EXPECT_FALSE(IsSystemUser(QStringLiteral("o'neil")));
    EXPECT_FALSE(IsSystemUser(QStringLiteral("nobody")));
    EXPECT_TRUE(IsSystemUserName(QStringLiteral("系统管理员")));
    EXPECT_FALSE(IsSystemUserName(QStringLiteral("O'Neil")));
    // Module lookup ignores case; an unknown module gives an empty string.
    EXPECT_EQ(GetModuleName(QStringLiteral("FRMPROBE")), QStringLiteral("测试模块"));
    EXPECT_EQ(GetModuleName(QStringLiteral("frmFree")), QString());
}

JY_BOTH_ENGINES(RightsTest);

} // namespace
