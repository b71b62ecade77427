#pragma once

#include <QtCore/QString>

#include <functional>

class Database;
struct LoginContext;
class DataSet;
class QDate;

// Document numbers from the numbering table JBBill and keys of master data.
// A number is drawn with one update of its counter, inside the caller's
// transaction when there is one, so two workstations never get the same
// number and a rolled-back save gives it back.

// The account options that shape numbers (LoginContext carries them).
struct NumberingRules
{
    int GetBillType = 1;   // 0 date form, otherwise serial form
    int OrderNoLength = 6; // digits of the serial counter
    QString OrgDptNo;      // four-digit organisation code
};
NumberingRules numberingRules(const LoginContext &ctx);

// Save 0 previews (nothing is written), 1 takes the number. Empty, after
// "未找到该表相关单类型名", when the bill type has no row.
QString GetOrderNo(Database &db, const NumberingRules &rules, const QString &billName, int save);
// Organisation code + prefix + counter padded to OrderNoLength.
QString GetSerialOrderNo(Database &db, const NumberingRules &rules, const QString &billName, int save);
// Prefix + YYYYMMDD + "-" + the day's line in four digits; the day is the
// server's, or the stored day when that is later.
QString GetDateOrderNo(Database &db, const QString &billName, int save);
// The same for a given day in place of the server's.
QString GetDateOrderNo(Database &db, const QString &billName, int save, const QDate &today);

// The next key of this organisation: OrgDptNo + a counter of Width digits
// (at most 6). Refuses with "表序号超过6位", returning empty, when Width is
// above 6 or the counter would pass its width.
QString GetNextCode(Database &db, const QString &orgDptNo, const QString &table, const QString &keyField,
                    int width);
// Inserts a row under the next key: `insert` writes it with the key given,
// and a key taken meanwhile by another workstation (a unique violation) is
// drawn again. Returns the key used, empty when none could be drawn.
QString InsertWithNextCode(Database &db, const QString &orgDptNo, const QString &table, const QString &keyField,
                           int width, const std::function<void(const QString &key)> &insert, int attempts = 5);

// The next code users see: the largest value of exactly Width digits + 1,
// padded to Width; "0…01" when there is none.
QString GetNextNumCode(Database &db, const QString &table, const QString &field, int width);

// Largest value of a column as an integer, 0 when the table is empty.
qint64 GetMaxValue(Database &db, const QString &table, const QString &field);
// Largest value of a field over the data set's rows read as integers, never
// below 0; the current row stays.
qint64 GetMaxFieldValue(DataSet &dataSet, const QString &field);

// The same on the shared connection with the rules of the login context.
QString GetOrderNo(const QString &billName, int save);
QString GetSerialOrderNo(const QString &billName, int save);
QString GetDateOrderNo(const QString &billName, int save);
QString GetNextCode(const QString &table, const QString &keyField, int width);
QString GetNextNumCode(const QString &table, const QString &field, int width);
qint64 GetMaxValue(const QString &table, const QString &field);
