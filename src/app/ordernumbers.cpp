/*
 * Draws document numbers and master-data keys. GetOrderNo picks the serial or the date form from
 * the rules. Each form reads the bill's JBBill row through readBill: a SELECT computes the next
 * value for a preview, and an UPDATE ... RETURNING advances the stored counter when saving. Keys
 * are the largest matching value in the target table plus one, and InsertWithNextCode draws again
 * when an insert hits a unique violation. The overloads at the end use the shared connection and
 * the login context.
 */
#include "app/ordernumbers.h"

#include "app/dmfm.h"
#include "app/logincontext.h"
#include "platform/database.h"
#include "platform/dataset.h"
#include "platform/datasetvalue.h"
#include "platform/decimal.h"
#include "platform/dialect.h"
#include "platform/services.h"
#include "platform/sqltext.h"

#include <QtCore/QDate>

namespace {

const QString NoBillType = QStringLiteral("未找到该表相关单类型名");
const QString WidthTooLarge = QStringLiteral("表序号超过6位");

// The date form budgets 17 characters; a line past 9999 keeps all its digits.
constexpr int DateFormLength = 17;

QString padded(qint64 n, int width)
{
    // rightJustified pads but never cuts, so 42 at width 4 gives "0042" while 12345 at width 4
    // keeps all five digits.
    return QString::number(n).rightJustified(width, u'0');
}

Params billParam(const QString &billName)
{
    return {{QStringLiteral("bill"), billName}};
}

// The bill type's row as the preview reads it, or as the reservation left it.
struct BillRow
{
    bool found = false;
    QString preNo;
    qint64 counter = 0;
    QString day; // yyyy-MM-dd, empty when none
};

BillRow readBill(SqlCursor c)
{
    BillRow r;
    // Every row is read, but only the first is kept. A third column is selected only by the date
    // form; it gives the day, cut to its first ten characters.
    while (c.next()) {
        if (r.found)
            continue;
        r.found = true;
        r.preNo = c.value(0).toString();
        r.counter = c.value(1).toLongLong();
        if (c.columnCount() > 2)
            r.day = c.value(2).toString().left(10);
    }
    // When no row matched, the error is shown here and found stays false, so the callers return an
    // empty number.
    if (!r.found)
        ShowError(NoBillType);
    return r;
}

} // namespace

QString GetOrderNo(Database &db, const NumberingRules &rules, const QString &billName, int save)
{
    return rules.GetBillType != 0 ? GetSerialOrderNo(db, rules, billName, save) : GetDateOrderNo(db, billName, save);
}

QString GetSerialOrderNo(Database &db, const NumberingRules &rules, const QString &billName, int save)
{
    // The bill name is compared with the expression built by dialect::ciEquals and bound as :bill.
    const QString where = QStringLiteral(" WHERE ") + dialect::ciEquals(QStringLiteral("BillName"), QStringLiteral(":bill"));
    BillRow r;
    if (save == 1) {
        // Changing and reading the counter in one statement means this caller gets exactly the
        // value it wrote. COALESCE makes a NULL counter start at 1.
        r = readBill(db.query(QStringLiteral("UPDATE JBBill SET OrderNo = COALESCE(OrderNo, 0) + 1") + where
                                  + QStringLiteral(" RETURNING PreNo, OrderNo"),
                              billParam(billName)));
    } else {
        // The preview computes the same value a save would write, without changing the row.
        r = readBill(db.query(QStringLiteral("SELECT PreNo, COALESCE(OrderNo, 0) + 1 FROM JBBill") + where,
                              billParam(billName)));
    }
    if (!r.found)
        return {};
    // Example: OrgDptNo "0101", PreNo "XS", counter 37 and OrderNoLength 6 give "0101XS000037".
    return rules.OrgDptNo + r.preNo + padded(r.counter, rules.OrderNoLength);
}

QString GetDateOrderNo(Database &db, const QString &billName, int save)
{
    return GetDateOrderNo(db, billName, save, dialect::serverDate(db));
}

QString GetDateOrderNo(Database &db, const QString &billName, int save, const QDate &today)
{
    const QString where = QStringLiteral(" WHERE ") + dialect::ciEquals(QStringLiteral("BillName"), QStringLiteral(":bill"));
    // The line goes on while the stored day is today or later (a later day is
    // kept); otherwise the day becomes today and the line restarts at 1.
    const QString line = QStringLiteral("CASE WHEN BillDate >= :today THEN COALESCE(BillLine, 0) + 1 ELSE 1 END");
    const QString day = QStringLiteral("CASE WHEN BillDate >= :today THEN BillDate ELSE :today END");
    Params params = billParam(billName);
    // The day is bound once as :today and used by both CASE expressions, so the line and the
    // stored day are decided against the same day.
    params.append({QStringLiteral("today"), today});
    BillRow r;
    if (save == 1) {
        r = readBill(db.query(QStringLiteral("UPDATE JBBill SET BillLine = ") + line + QStringLiteral(", BillDate = ")
                                  + day + where + QStringLiteral(" RETURNING PreNo, BillLine, BillDate"),
                              params));
    } else {
        r = readBill(db.query(QStringLiteral("SELECT PreNo, ") + line + QStringLiteral(", ") + day
                                  + QStringLiteral(" FROM JBBill") + where,
                              params));
    }
    if (!r.found)
        return {};
    const QString lineText = padded(r.counter, 4);
    const QString rest = r.preNo + QDate::fromString(r.day, Qt::ISODate).toString(QStringLiteral("yyyyMMdd"))
        + u'-';
    return rest.left(qMax(0, DateFormLength - int(lineText.size()))) + lineText;
}

namespace {

// A column as text of digits only: what the keys and user codes are made of.
QString digitsOnly(const QString &expr)
{
    // trim with a character set strips digits from both ends, so the result is empty only when the
    // whole text is digits.
    return QStringLiteral("trim(") + expr + QStringLiteral(", '0123456789') = ''");
}

QString asText(const QString &field)
{
    // Casting to text lets MAX, length and substr work on digit strings. The field name passes
    // sqltext::checkIdentifier before it is put into the statement.
    return QStringLiteral("CAST(") + sqltext::checkIdentifier(field) + QStringLiteral(" AS VARCHAR(40))");
}

} // namespace

QString GetNextCode(Database &db, const QString &orgDptNo, const QString &table, const QString &keyField, int width)
{
    if (width >= 7) {
        ShowError(WidthTooLarge);
        return {};
    }
    const QString key = asText(keyField);
    // Only this organisation's keys of this width count: a key of another
    // width or organisation must not decide the next one.
    const QVariant max = db.scalar(
        QStringLiteral("SELECT MAX(") + key + QStringLiteral(") FROM ") + sqltext::checkIdentifier(table)
            + QStringLiteral(" WHERE length(") + key + QStringLiteral(") = :len AND substr(") + key
            + QStringLiteral(", 1, :orgLen) = :org AND ") + digitsOnly(key),
        {{QStringLiteral("len"), orgDptNo.size() + width},
         {QStringLiteral("orgLen"), orgDptNo.size()},
         {QStringLiteral("org"), orgDptNo}});
    qint64 counter = 1;
    if (!max.isNull())
        counter = max.toString().mid(orgDptNo.size()).toLongLong() + 1;
    // A counter that outgrows the width, such as 10000 at width 4, is refused instead of making
    // the key longer.
    if (QString::number(counter).size() > width) {
        ShowError(WidthTooLarge);
        return {};
    }
    return orgDptNo + padded(counter, width);
}

QString InsertWithNextCode(Database &db, const QString &orgDptNo, const QString &table, const QString &keyField,
                           int width, const std::function<void(const QString &)> &insert, int attempts)
{
    // Each pass draws again, so a key another workstation took meanwhile is read as the new
    // maximum and passed over.
    for (int i = 0; i < attempts; ++i) {
        const QString code = GetNextCode(db, orgDptNo, table, keyField, width);
        if (code.isEmpty())
            return {};
        try {
            // With no open transaction the insert runs on its own; a failure still reaches the
            // catch below.
            if (db.transactionDepth() == 0) {
                insert(code);
                return code;
            }
            // A savepoint, so a refused insert leaves the caller's transaction usable.
            Transaction t(db);
            insert(code);
            t.commit();
            return code;
        } catch (const DbError &e) {
            // Only a unique violation is retried, and never on the last pass, so the final error
            // reaches the caller. With attempts of 0 or less the loop does not run and the result
            // is empty.
            if (e.errorClass() != ErrorClass::Unique || i + 1 == attempts)
                throw;
        }
    }
    return {};
}

QString GetNextNumCode(Database &db, const QString &table, const QString &field, int width)
{
    const QString f = asText(field);
    const QVariant max = db.scalar(QStringLiteral("SELECT MAX(") + f + QStringLiteral(") FROM ")
                                       + sqltext::checkIdentifier(table) + QStringLiteral(" WHERE length(") + f
                                       + QStringLiteral(") = :len AND ") + digitsOnly(f),
                                   {{QStringLiteral("len"), width}});
    // There is no organisation filter here. Example: width 3 with largest "099" gives "100"; no
    // matching value gives "001".
    return padded(max.isNull() ? 1 : max.toString().toLongLong() + 1, width);
}

qint64 GetMaxValue(Database &db, const QString &table, const QString &field)
{
    const QVariant max = db.scalar(QStringLiteral("SELECT MAX(") + sqltext::checkIdentifier(field)
                                   + QStringLiteral(") FROM ") + sqltext::checkIdentifier(table));
    // A Decimal converts through its own integer conversion. Any other value goes through text, so
    // the NULL of an empty table gives 0.
    if (max.userType() == qMetaTypeId<Decimal>())
        return max.value<Decimal>().toInteger();
    return max.toString().toLongLong();
}

qint64 GetMaxFieldValue(DataSet &dataSet, const QString &field)
{
    const int f = dataSet.field(field).index();
    // Starting at 0 means that no rows, or only negative values, give 0.
    qint64 max = 0;
    for (int r = 0; r < dataSet.recordCount(); ++r)
        max = std::max(max, datasetvalue::toInteger(dataSet.value(r, f)));
    return max;
}

NumberingRules numberingRules(const LoginContext &ctx)
{
    // The rules are copied from the login context afresh on each call.
    return {ctx.GetBillType, ctx.OrderNoLength, ctx.OrgDptNo};
}

QString GetOrderNo(const QString &billName, int save)
{
    return GetOrderNo(sharedConnection(), numberingRules(loginContext()), billName, save);
}

QString GetSerialOrderNo(const QString &billName, int save)
{
    return GetSerialOrderNo(sharedConnection(), numberingRules(loginContext()), billName, save);
}

QString GetDateOrderNo(const QString &billName, int save)
{
    return GetDateOrderNo(sharedConnection(), billName, save);
}

QString GetNextCode(const QString &table, const QString &keyField, int width)
{
    return GetNextCode(sharedConnection(), loginContext().OrgDptNo, table, keyField, width);
}

QString GetNextNumCode(const QString &table, const QString &field, int width)
{
    return GetNextNumCode(sharedConnection(), table, field, width);
}

qint64 GetMaxValue(const QString &table, const QString &field)
{
    return GetMaxValue(sharedConnection(), table, field);
}
