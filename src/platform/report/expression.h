#pragma once

#include "report/reporterror.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace report {

// What an aggregate (SUM, COUNT, AVG, MIN, MAX) asks of its scope: the band named
// as its second argument, if any, and the names its expression reads, from which
// the scope picks the data band to run over.
struct AggregateRequest
{
    QString band;
    QStringList names; // "Field" or "Source.Field"
};

// What an expression can see while it is evaluated.
class Scope
{
public:
    virtual ~Scope() = default;
    // A field (qualifier = source name), variable or built-in; nullopt when unknown.
    virtual std::optional<QVariant> lookup(const QString &qualifier, const QString &name) = 0;
    // A function beyond the built-in ones; nullopt when there is none of that name.
    virtual std::optional<QVariant> call(const QString &name, const QVariantList &args) = 0;
    // Calls visit once for every row the aggregate covers, with that row current.
    virtual void forEachRow(const AggregateRequest &request, const std::function<void()> &visit) = 0;
};

// An expression of the report language:
//   names        OrderNo, Main.OrderDate, 操作员, PAGE#, TOTALPAGES, DATE, TIME, LINE#
//   literals     12.50, 'text' ('' inside for a quote)
//   operators    + - * / (Decimal arithmetic; + joins text), = <> < > <= >=, AND OR NOT
//   functions    IIF(c,a,b), SUM/COUNT/AVG/MIN/MAX(expr[, band]), FORMATFLOAT(fmt,v),
//                FORMATDATETIME(fmt,v), ROUND(v,n), ABS, TRIM, UPPERCASE, LOWERCASE,
//                COPY(s,start,len), LENGTH, STR, and the scope's own (ChangeToCh ...)
// Names and functions are case-insensitive. Errors throw ExpressionError.
class Expression
{
public:
    struct Node;

    Expression();
    static Expression parse(const QString &text);

    QVariant evaluate(Scope &scope) const;
    const QString &text() const { return m_text; }
    bool isEmpty() const { return !m_root; }

private:
    std::shared_ptr<const Node> m_root;
    QString m_text;
};

// The text of a text object: literal text with [expressions] in brackets, such as
// "单号：[OrderNo]" or "合计：[SUM(Amount)]". The display format applies to the
// value of each expression.
class Memo
{
public:
    static Memo parse(const QString &text);
    QString evaluate(Scope &scope, const QString &format) const;
    // True when the text has no expression (the designer shows it as it prints).
    bool isLiteral() const;

private:
    struct Part
    {
        QString literal;
        Expression expression; // empty for a literal part
    };
    QList<Part> m_parts;
};

// The truth of a value: booleans, numbers other than zero, non-empty text.
bool truthOf(const QVariant &v);

} // namespace report
