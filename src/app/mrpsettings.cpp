/*
 * Loads the on/off production options of the login context from the first SCMrpSys row in SysNo
 * order. Each entry pairs a column name with a pointer to the LoginContext member it sets. A
 * non-zero column value gives true, and when the table has no row every listed member is set to
 * false.
 */
#include "app/mrpsettings.h"

#include "app/logincontext.h"
#include "platform/database.h"

void LoadMrpSettings(Database &db, LoginContext &ctx)
{
    const std::pair<const char *, bool LoginContext::*> options[] = {
        {"OverTakeQty", &LoginContext::OverTakeQty},     {"OverSCOrderQty", &LoginContext::OverSCOrderQty},
        {"BGInStore", &LoginContext::BGInStore},         {"HGInStore", &LoginContext::HGInStore},
        {"ZJHGInStore", &LoginContext::ZJHGInStore},     {"PGOverScQty", &LoginContext::PGOverScQty},
        {"PGOverRecQty", &LoginContext::PGOverRecQty},   {"HBOverPGQty", &LoginContext::HBOverPGQty},
        {"HBOverRecQty", &LoginContext::HBOverRecQty},   {"NoSCMove", &LoginContext::NoSCMove},
        {"YJCreatePG", &LoginContext::YJCreatePG},       {"WGCreateInStore", &LoginContext::WGCreateInStore},
        {"PGCreateHB", &LoginContext::PGCreateHB},       {"HBCreateYJ", &LoginContext::HBCreateYJ}};
    SqlCursor c = db.query(QStringLiteral("SELECT * FROM SCMrpSys ORDER BY SysNo"));
    const bool found = c.next();
    for (const auto &[column, field] : options)
        ctx.*field = found && c.value(QString::fromLatin1(column)).toInt() != 0;
}
