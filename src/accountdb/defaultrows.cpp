/*
 * Writes the three starting rows of a new account set through one Transaction, which is committed
 * only after the last insert has run.
 */
#include "accountdb/defaultrows.h"

#include "platform/database.h"

namespace accountdb {

void addDefaultSystemRows(Database &db)
{
    Transaction t(db);
    db.exec(QStringLiteral("INSERT INTO JBUser (UserNo, UserCode, UserName, Password, StopFlag, SystemFlag) "
                           "VALUES ('001', 'system', :name, '', 0, 1)"),
            {{QStringLiteral("name"), QStringLiteral("系统管理员")}});
    db.exec(QStringLiteral("INSERT INTO XTSysRight (RightTypeNo, RightTypeName, AsRightName, SysFlag) "
                           "VALUES ('001', :name, NULL, 1)"),
            {{QStringLiteral("name"), QStringLiteral("浏览")}});
    // SCMrpSys gets a single row keyed by SysNo 1; the columns left out of the insert get their
    // defaults or NULL.
    db.exec(QStringLiteral("INSERT INTO SCMrpSys (SysNo) VALUES (1)"));
    t.commit();
}

} // namespace accountdb
