#pragma once

#include <QtCore/QString>

class Database;
class RegisterService;
struct LoginContext;

// The organisation code: four digits from 1000 to 1999 in JBOrgan.OrganCode,
// the prefix of every master-data key and serial document number, copied to
// the register (AccountInfo.OrgDptNo) and to the login context.

// Why a code is refused, in the system's words; empty for a good code.
QString OrganCodeRefusal(const QString &code);

// True once the account set holds business data (V_CheckUsedFlag has a row):
// the code may no longer change.
bool OrganCodeLocked(Database &account);

// After JBOrgan was saved with `code`: the login context takes it at once, so
// new keys take the new prefix, and the register last. The register is
// another database, outside the saving transaction: a failure there is left
// for the next login to repair (CheckOrganCode takes JBOrgan's code).
void PublishOrganCode(RegisterService &reg, LoginContext &ctx, const QString &code);
