#include "accountdb/schema.h"
#include "accountdb/tables.h"

namespace schema {

void addSystemTables(Schema &s)
{
    Q_UNUSED(s);
}

} // namespace schema
