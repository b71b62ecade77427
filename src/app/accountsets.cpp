/*
 * Keeps the account-set rules that need no window. A new database is registered through
 * accountregister, and when that fails the database is dropped again through the administration
 * routines. CheckOrganCode settles the organisation code by trusting JBOrgan first, then the login
 * context, then a default. JBUser rows are read into OperatorRow values that withPassword checks.
 * GetClientRightFilter builds a SQL condition from an operator's number unless IsSystemUser
 * reports the operator as an administrator.
 */
#include "app/accountsets.h"

#include "app/accountregister.h"
#include "app/databaseadmin.h"
#include "app/dmfm.h"
#include "app/logincontext.h"
#include "app/passwords.h"
#include "app/registerservice.h"
#include "app/rights.h"
#include "platform/database.h"
#include "platform/dialect.h"
#include "platform/paths.h"
#include "platform/sqltext.h"

#include <QtCore/QDir>

QString templateFile(bool sampleData)
{
    return QDir(paths::dataFolder()).filePath(sampleData ? QStringLiteral("zuro.dat") : QStringLiteral("Kelmo.dat"));
}

int registerNewAccount(RegisterService &reg, const QString &accountName, const QString &dbName,
                       const QString &sqlPath, bool setUseOA)
{
    try {
        return accountregister::insertAccount(reg, accountName, dbName, sqlPath, setUseOA);
    } catch (const DbError &) {
        // The drop has its own try so that its failure cannot replace the register's error; the
        // bare throw below then rethrows the original DbError unchanged.
        try {
            DropUnusedDataBase(dbName);
        } catch (const DbError &) {
            // The register's error is the one to tell.
        }
        throw;
    }
}

void CheckOrganCode(Database &account, RegisterService &reg, LoginContext &ctx)
{
    bool hasRow = false;
    QString organNo;
    QString code;
    {
        // The cursor lives in its own block so it is out of scope before the UPDATE or INSERT
        // below run on the same connection. Only the row with the lowest OrganNO is read.
        SqlCursor c = account.query(QStringLiteral("SELECT OrganNO, OrganCode FROM JBOrgan ORDER BY OrganNO")
                                    + dialect::limit(1));
        // hasRow records whether any row came back, even one with a blank code. That decides below
        // between updating that row and inserting a new one.
        if ((hasRow = c.next())) {
            organNo = c.value(0).toString();
            // The code is trimmed, so a stored ' 002 ' equals a context code '002', and the
            // function returns at once without writing the register.
            code = c.value(1).toString().trimmed();
        }
    }
    // JBOrgan is written first when the code changes; its code wins over a
    // register row that missed the change.
    if (!code.isEmpty()) {
        if (code == ctx.OrgDptNo)
            return;
        ctx.OrgDptNo = code;
    } else if (!ctx.OrgDptNo.isEmpty()) {
        // A blank JBOrgan code with a context code already set keeps the context's code, and
        // neither table is written.
        return;
    } else {
        ctx.OrgDptNo = QStringLiteral("1111");
        // A row without a code gets one; inserting a second '001' would fail.
        if (hasRow)
            account.exec(QStringLiteral("UPDATE JBOrgan SET OrganCode = :code WHERE OrganNO = :no"),
                         {{QStringLiteral("code"), ctx.OrgDptNo}, {QStringLiteral("no"), organNo}});
        else
            account.exec(QStringLiteral("INSERT INTO JBOrgan (OrganNO, OrganCode, OrganName) VALUES ('001', :code, 'Vornik')"),
                         {{QStringLiteral("code"), ctx.OrgDptNo}});
    }
    // This line is reached only when the context code has just changed, so the register row is
    // written once per change.
    accountregister::setOrgDptNo(reg, ctx.AccountNo, ctx.OrgDptNo);
}

void CheckOrganCode()
{
    TDMFM *dm = TDMFM::instance();
    if (!dm)
        throw DbError(ErrorClass::ConnectionLost, QStringLiteral("数据库连接未打开"));
    CheckOrganCode(dm->PADOConnetion1, dm->Register, loginContext());
}

QList<OperatorRow> operatorsNamed(Database &db, const QString &userName, bool withStopped)
{
    QList<OperatorRow> out;
    SqlCursor c = db.query(QStringLiteral("SELECT UserNo, UserCode, UserName, Password, StopFlag, SystemFlag FROM JBUser "
                                          "WHERE lower(UserName) = lower(:name) %1ORDER BY UserNo")
                               .arg(withStopped ? QString() : QStringLiteral("AND StopFlag = 0 ")),
                           {{QStringLiteral("name"), userName}});
    while (c.next()) {
        OperatorRow r;
        r.UserNo = c.value(0).toString();
        r.UserCode = c.value(1).toString();
        r.UserName = c.value(2).toString();
        r.Password = c.value(3).toString();
        r.StopFlag = c.value(4).toInt() != 0;
        r.SystemFlag = c.value(5).toInt() != 0;
        out << r;
    }
    return out;
}

const OperatorRow *withPassword(const QList<OperatorRow> &rows, const QString &password)
{
    // The result is the address of an element of rows, so it is usable only while that list is
    // alive and unchanged. When two operators share a name and password, the one with the lower
    // UserNo wins.
    for (const OperatorRow &r : rows)
        if (VerifyPassword(password, r.Password))
            return &r;
    return nullptr;
}

QStringList operatorNames(Database &db, bool administratorsOnly)
{
    QStringList out;
    SqlCursor c = db.query(administratorsOnly
                               ? QStringLiteral("SELECT UserName FROM JBUser WHERE SystemFlag = 1 ORDER BY UserNo")
                               : QStringLiteral("SELECT UserName FROM JBUser ORDER BY UserNo"));
    while (c.next())
        out << c.value(0).toString();
    return out;
}

QString GetClientRightFilter(Database &db, const QString &userNo, const QString &userCode, bool doubleQuotes)
{
    if (IsSystemUser(db, userCode))
        return QStringLiteral(" 1=1 ");
    const QString filter = QStringLiteral(" (OperatorRight IS NULL OR OperatorRight LIKE ")
        + sqltext::quoteLiteral(QStringLiteral("%P") + sqltext::escapeLike(userNo) + QStringLiteral("P%"))
        + sqltext::likeEscapeClause() + u')';
    // Example: userNo 12 gives the LIKE pattern '%P12P%', and escapeLike keeps any wildcard
    // character in the number literal. With doubleQuotes, each quote of that literal becomes two.
    return doubleQuotes ? QString(filter).replace(u'\'', QLatin1String("''")) : filter;
}
