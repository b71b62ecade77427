#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class Database;
class RegisterService;
struct LoginContext;

// The rules of account sets that need no window: templates, the register row
// of a new set, deleting a set, the organisation code and the operators'
// login check.

// The template account sets: Data/Kelmo.dat (empty) and Data/zuro.dat
// (sample data).
QString templateFile(bool sampleData);

// The register row of a database just made. When the row cannot be written
// the new database is dropped again and the error goes on to the caller.
// Returns the account number.
int registerNewAccount(RegisterService &reg, const QString &accountName, const QString &dbName,
                       const QString &sqlPath, bool setUseOA);

// Makes sure the chosen account set has an organisation code: JBOrgan's,
// else the login context's, else "1111" written into JBOrgan; the register
// row gets the code too, so a register that missed a change is repaired.
// Throws DbError.
void CheckOrganCode(Database &account, RegisterService &reg, LoginContext &ctx);
// The same on the shared connection and the data module's register.
void CheckOrganCode();

// A JBUser row as the login dialogs need it.
struct OperatorRow
{
    QString UserNo;
    QString UserCode;
    QString UserName;
    QString Password; // the stored hash
    bool StopFlag = false;
    bool SystemFlag = false;
};

// Operators of that user name (without regard to case), by number; stopped
// ones only with `withStopped`.
QList<OperatorRow> operatorsNamed(Database &db, const QString &userName, bool withStopped);
// The first of `rows` whose password is `password`; null when none.
const OperatorRow *withPassword(const QList<OperatorRow> &rows, const QString &password);
// User names of every operator, or of the administrators, by number.
QStringList operatorNames(Database &db, bool administratorsOnly);

// The client-visibility condition of an operator: " 1=1 " for an
// administrator, else clients without an operator list or listing the
// operator's token "P<UserNo>P". With doubleQuotes every single quote is
// doubled, for use inside a quoted SQL text.
QString GetClientRightFilter(Database &db, const QString &userNo, const QString &userCode, bool doubleQuotes);
