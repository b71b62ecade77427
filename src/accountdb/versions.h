#pragma once

#include <QtCore/QString>

class Database;

// Versions of account sets are whole hundredths ("1.05" is 105), never binary
// fractions.
namespace accountdb {

// The version this program brings: its templates carry it in XTUpgrade, and
// backups of newer account sets are refused.
int shippedVersion();
// "1.05" for 105.
QString versionText(int hundredths);
// The account set's version: the largest XTUpgrade.CurrVersion, 0 without
// upgrade history. Throws DbError.
int accountVersion(Database &db);

} // namespace accountdb
