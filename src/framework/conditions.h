#pragma once

#include "platform/database.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

class DataSet;

// Query conditions: rows shaped like XTFilterTemp (FieldsName, CFieldName,
// DataType, TypeValue, Operator, AndOr, CValue1, CValue2, CValue) turned into
// WHERE text and a readable explanation. The values never enter the text:
// each is a bound parameter (:w1, :w2, ...) that travels with it.

// A WHERE condition and the values it binds.
struct FilterSql
{
    QString where;   // " and a.GoodsName LIKE ..." as built; see StripConnective
    QString explain; // "【商品名称 包含 纸】 并且【时间段：...】 "
    Params params;

    bool isEmpty() const { return where.trimmed().isEmpty(); }
};

// The comparison words and their defaults by DataType (1 text, 2 number,
// 3 date, 4 category code, 5 picked key as text, 6 picked key as number).
QStringList operatorsOfDataType(int dataType);
QString defaultOperator(int dataType);

// An empty set of condition rows in memory; a set already open keeps its rows.
void OpenFilterTemp(DataSet &rows);

// The WHERE text of the rows, first to last: each row adds its connective
// (" and ", or " Or " for "或者") and its comparison; text compares without
// regard to case and LIKE patterns match what was typed literally. Parameters
// are named prefix + 1, 2, ...; throws std::invalid_argument for a row whose
// comparison or value cannot be used.
FilterSql MakeFilterSQL(const DataSet &rows, const QString &paramPrefix = QStringLiteral("w"));

// The WHERE text without its leading "and" or "Or" (one blank stays).
QString StripConnective(const QString &where);

// "12", "-3.25" are numbers; ".5", "1.2.3", "1e3", "12,5" are not.
bool IsNumber(const QString &text);
// "YYYY-MM-DD" with the separator "-".
bool IsDate(const QString &text);

// Catalogue SQL with its one %s replaced by the WHERE text: the one place
// where list, picker and query texts get their condition.
QString FormatModuleSQL(const QString &sql, const QString &where);

// Joins a fixed condition and an operator's condition: the second is put in
// parentheses, so that an "or" inside it cannot lift the fixed one.
QString AndCondition(const QString &fixed, const QString &extra);
