#pragma once

class Database;

namespace accountdb {

// The rows every new account set needs before anyone can log in: the
// administrator "system" without a password, the access right type and the
// single row of production options. One transaction; the template builder
// calls it once on an empty account-set database.
void addDefaultSystemRows(Database &db);

} // namespace accountdb
