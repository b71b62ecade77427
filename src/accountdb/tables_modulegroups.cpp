#include "accountdb/schema.h"
#include "accountdb/tables.h"

namespace schema {

void addModuleGroupTable(Schema &s)
{
    // GroupNo is the organisation code and a four-digit counter; AutoCode the
    // group numbers from the top down, so a prefix finds a group and all below
    // it. A non-zero VisableFlag keeps a group out of the rights editor.
    s.table(QStringLiteral("XTModuleGroup"))
        .text(QStringLiteral("GroupNo"), 20).notNull()
        .text(QStringLiteral("GropName"), 50)
        .text(QStringLiteral("ParentNo"), 20).notNull().def(QStringLiteral("'0'"))
        .text(QStringLiteral("AutoCode"), 100)
        .flag(QStringLiteral("VisableFlag"))
        .primaryKey({QStringLiteral("GroupNo")})
        .index({QStringLiteral("AutoCode")});
}

} // namespace schema
