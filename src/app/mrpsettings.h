#pragma once

class Database;
struct LoginContext;

// Reads the production options (the single row of SCMrpSys) into the login
// context; without a row every option is off. Throws DbError.
void LoadMrpSettings(Database &db, LoginContext &ctx);
