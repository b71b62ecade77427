/*
 * Turns the condition rows the filter dialog collects into a parameterized WHERE fragment and a
 * readable explanation, and adds small value checks and SQL text helpers. MakeFilterSQL walks the
 * rows in order and hands each to piece, which chooses the SQL by DataType and operator word.
 * piece returns placeholders %1, %2 with the raw values, and MakeFilterSQL replaces each
 * placeholder with a numbered parameter name. Any unusable row stops the whole build through
 * refuse, which throws std::invalid_argument with a message for the operator.
 */
#include "framework/conditions.h"

#include "platform/dataset.h"
#include "platform/decimal.h"
#include "platform/dialect.h"
#include "platform/sqltext.h"

#include <QtCore/QDate>

#include <stdexcept>

namespace {

const QString Or = QStringLiteral("或者");
const QString And = QStringLiteral("并且");

// A null cell reads as empty text here and as 0 in integer below.
QString text(const DataSet &rows, int row, const char *field)
{
    return rows.value(row, rows.fieldIndex(QString::fromLatin1(field))).toString();
}

int integer(const DataSet &rows, int row, const char *field)
{
    return int(rows.value(row, rows.fieldIndex(QString::fromLatin1(field))).toLongLong());
}

[[noreturn]] void refuse(const QString &why)
{
    throw std::invalid_argument(why.toStdString());
}

// The value is trimmed before parsing, so " 7.5 " is accepted. Text that Decimal cannot parse
// aborts the whole build.
Decimal number(const QString &value)
{
    const auto d = Decimal::parse(value.trimmed());
    if (!d)
        refuse(QStringLiteral("你输入的不是数字类型,请输入数字！ "));
    return *d;
}

QString isoDate(const QString &value)
{
    if (!IsDate(value.trimmed()))
        refuse(QStringLiteral("请输入起止日期！ "));
    return value.trimmed();
}

// One row's comparison, its explanation and its values.
struct Piece
{
    QString where;
    QString explain;
    QVariantList values; // bound in order as :prefixN
};

// Both sides go through lower(), so case does not matter. The escape clause makes % and _ in an
// escaped value match literally.
QString likeText(const QString &f, bool negated)
{
    return QStringLiteral("lower(") + f + (negated ? QStringLiteral(") NOT LIKE lower(") : QStringLiteral(") LIKE lower("))
        + QStringLiteral("%1)") + sqltext::likeEscapeClause();
}

Piece piece(int dataType, const QString &op, const QString &f, const QString &v1, const QString &v2,
            const QString &v, const QString &c)
{
    const QString spaced = u' ' + op + u' ';
    switch (dataType) {
    case 1: {
        const QString equals = dialect::ciEquals(f, QStringLiteral("%1"));
        if (op == QStringLiteral("等于"))
            return {equals, c + spaced + v, {v1}};
        if (op == QStringLiteral("不等于"))
            return {QStringLiteral("NOT (") + equals + u')', c + spaced + v, {v1}};
        if (op == QStringLiteral("包含"))
            return {likeText(f, false), c + spaced + v, {sqltext::likeContains(v1)}};
        if (op == QStringLiteral("不包含"))
            return {likeText(f, true), c + spaced + v, {sqltext::likeContains(v1)}};
        // 左包含 puts % only in front, so the column must end with the text; 右包含 below requires it to
        // begin with the text.
        if (op == QStringLiteral("左包含"))
            return {likeText(f, false), c + spaced + v, {QString(u'%' + sqltext::escapeLike(v1))}};
        if (op == QStringLiteral("右包含"))
            return {likeText(f, false), c + spaced + v, {sqltext::likeStartsWith(v1)}};
        break;
    }
    case 2: {
        static const QList<QPair<QString, QString>> ops = {
            {QStringLiteral("大于"), QStringLiteral(">")},      {QStringLiteral("小于"), QStringLiteral("<")},
            {QStringLiteral("大于等于"), QStringLiteral(">=")}, {QStringLiteral("小于等于"), QStringLiteral("<=")},
            {QStringLiteral("等于"), QStringLiteral("=")},      {QStringLiteral("不等于"), QStringLiteral("<>")}};
        for (const auto &[word, sql] : ops)
            if (op == word)
                // Typed as a number, so that 7.5 also compares with an integer column.
                return {f + u' ' + sql + QStringLiteral(" CAST(%1 AS NUMERIC)"), c + spaced + v,
                        {QVariant::fromValue(number(v1))}};
        break;
    }
    case 3:
        // Both end days count whole, whatever the time of day.
        if (op == QStringLiteral("属于"))
            return {QStringLiteral("date(") + f + QStringLiteral(") >= %1 AND date(") + f + QStringLiteral(") <= %2"),
                    QStringLiteral("时间段：") + v, {isoDate(v1), isoDate(v2)}};
        if (op == QStringLiteral("等于"))
            return {QStringLiteral("date(") + f + QStringLiteral(") = %1"), QStringLiteral(" 等于 ") + v, {isoDate(v1)}};
        break;
    case 4:
        // A category and every category below it: their AutoCode begins with its own.
        return {f + QStringLiteral(" LIKE %1") + sqltext::likeEscapeClause(), c + QStringLiteral(" 属于 ") + v,
                {sqltext::likeStartsWith(v1)}};
    case 5:
        // Type 5 compares the picked key as text. Type 6 compares it as a number when it parses
        // and as text otherwise, so a non-numeric key still gives a condition instead of an error.
        return {f + QStringLiteral(" = %1"), c + QStringLiteral("：") + v, {v1}};
    case 6: {
        const auto d = Decimal::parse(v1.trimmed());
        return {f + QStringLiteral(" = %1"), c + QStringLiteral("：") + v,
                {d ? QVariant::fromValue(*d) : QVariant(v1)}};
    }
    default:
        break;
    }
    // Reached for an unknown DataType, or for an operator word not handled for that type, for
    // example 包含 on a number.
    refuse(QStringLiteral("无法使用的查询条件：") + c + spaced);
}

} // namespace

QStringList operatorsOfDataType(int dataType)
{
    switch (dataType) {
    case 1:
        return {QStringLiteral("等于"), QStringLiteral("包含"), QStringLiteral("不等于"), QStringLiteral("不包含"),
                QStringLiteral("左包含"), QStringLiteral("右包含")};
    case 2:
        return {QStringLiteral("等于"), QStringLiteral("大于"), QStringLiteral("大于等于"), QStringLiteral("小于"),
                QStringLiteral("小于等于"), QStringLiteral("不等于")};
    case 3:
        return {QStringLiteral("属于")};
    case 4:
    case 5:
    case 6:
        return {QStringLiteral("等于")};
    default:
        return {};
    }
}

// Text defaults to 包含 rather than its first word 等于. Every other type takes its first word, and an
// unknown type gets an empty string.
QString defaultOperator(int dataType)
{
    if (dataType == 1)
        return QStringLiteral("包含");
    const QStringList ops = operatorsOfDataType(dataType);
    return ops.isEmpty() ? QString() : ops.first();
}

void OpenFilterTemp(DataSet &rows)
{
    // Fields are added only on the first open. Calling again keeps both the structure and the rows
    // an earlier dialog left.
    if (rows.isActive())
        return;
    for (const char *name : {"FieldsName", "CFieldName", "Operator", "CValue1", "CValue2", "CValue", "AndOr"})
        rows.addField(QString::fromLatin1(name), FieldKind::Text);
    rows.addField(QStringLiteral("DataType"), FieldKind::Integer);
    rows.addField(QStringLiteral("TypeValue"), FieldKind::Integer);
    rows.createDataSet();
}

FilterSql MakeFilterSQL(const DataSet &rows, const QString &paramPrefix)
{
    FilterSql out;
    for (int r = 0; r < rows.recordCount(); ++r) {
        // An empty AndOr counts as 并且. Every row, the first one included, gets a connective in the
        // WHERE text, which StripConnective removes later. The explanation leaves out the
        // connective before its first row.
        QString andOr = text(rows, r, "AndOr");
        if (andOr.isEmpty())
            andOr = And;
        out.where += andOr == Or ? QStringLiteral(" Or ") : QStringLiteral(" and ");
        out.explain += out.explain.isEmpty() ? QStringLiteral("【") : andOr + QStringLiteral("【");

        Piece p = piece(integer(rows, r, "DataType"), text(rows, r, "Operator"), text(rows, r, "FieldsName"),
                        text(rows, r, "CValue1"), text(rows, r, "CValue2"), text(rows, r, "CValue"),
                        text(rows, r, "CFieldName"));
        // QString::arg fills the lowest-numbered placeholder still left, so the values land in %1,
        // %2 order. Names count across all rows: a date row binds :w1 and :w2, and a text row
        // after it binds :w3.
        for (const QVariant &value : std::as_const(p.values)) {
            const QString name = paramPrefix + QString::number(out.params.size() + 1);
            p.where = p.where.arg(u':' + name);
            out.params.append({name, value});
        }
        out.where += p.where;
        out.explain += p.explain + QStringLiteral("】 ");
    }
    return out;
}

QString StripConnective(const QString &where)
{
    // Looks for "AND " in the first five characters and "OR " in the first four. For " and x",
    // "AND " is found at position 1, and mid(1+3) gives " x". For " Or x", "OR " is found at
    // position 1, and mid(1+2) gives " x". Text with neither head comes back unchanged.
    const QString head5 = where.left(5).toUpper();
    int p = head5.indexOf(QStringLiteral("AND "));
    if (p >= 0)
        return where.mid(p + 3);
    p = where.left(4).toUpper().indexOf(QStringLiteral("OR "));
    if (p >= 0)
        return where.mid(p + 2);
    return where;
}

bool IsNumber(const QString &text)
{
    // Each part must parse as a 64-bit integer after trimming and be above -99999999, so
    // "-99999999" itself is refused.
    const auto isInteger = [](const QString &t) {
        bool ok = false;
        const qint64 n = t.trimmed().toLongLong(&ok);
        return ok && n > -99999999;
    };
    const int dot = text.indexOf(u'.');
    if (dot < 0)
        return isInteger(text);
    // ".5" fails because the empty part before the point does not parse; "1.2.3" fails because
    // "2.3" is no integer.
    const QString after = text.mid(dot + 1).trimmed();
    // The part after the point is digits only: "-3.-5" is no number.
    return isInteger(text.left(dot)) && isInteger(after) && !after.startsWith(u'-') && !after.startsWith(u'+');
}

bool IsDate(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

QString FormatModuleSQL(const QString &sql, const QString &where)
{
    QString out = sql;
    // Only the first %s is replaced. SQL without one comes back as it was, without the condition.
    const int at = out.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        out.replace(at, 2, where);
    return out;
}

QString AndCondition(const QString &fixed, const QString &extra)
{
    // AndCondition("a=1", "b=2 or c=3") gives "a=1 And (b=2 or c=3)". With an empty fixed part it
    // gives " (b=2 or c=3)". An empty extra returns the fixed part unchanged.
    if (extra.trimmed().isEmpty())
        return fixed;
    if (fixed.trimmed().isEmpty())
        return QStringLiteral(" (") + extra + u')';
    return fixed + QStringLiteral(" And (") + extra + u')';
}
