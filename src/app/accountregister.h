#pragma once

#include <QtCore/QString>

#include <optional>

class RegisterService;
struct AccountSet;

// Writes to the register of account sets (AccountInfo), on the register
// connection. Names compare without regard to case, as the register's unique
// keys do.
namespace accountregister {

bool hasEdition(RegisterService &reg, int versionFlag);
bool nameExists(RegisterService &reg, const QString &accountName);
bool dbNameExists(RegisterService &reg, const QString &dbName);
std::optional<AccountSet> byDBName(RegisterService &reg, const QString &dbName);

// Adds a row for a new account set with VersionFlag 19 and PosFlag 0 (and
// UseOA 0 when `setUseOA`; otherwise the column keeps its default). The
// number is the largest + 1, drawn in the inserting transaction and drawn
// again when another workstation took it meanwhile. Returns the number.
// Throws DbError.
int insertAccount(RegisterService &reg, const QString &accountName, const QString &dbName, const QString &sqlPath,
                  bool setUseOA);
void remove(RegisterService &reg, int accountNo);
void hide(RegisterService &reg, int accountNo);
void showAll(RegisterService &reg);
void setOrgDptNo(RegisterService &reg, int accountNo, const QString &code);
// The options of the options page.
void saveOptions(RegisterService &reg, const AccountSet &row);

} // namespace accountregister
