#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <memory>

// A data-set filter such as "GoodsCode<>Null And GoodsNo<>Null",
// "X=Null or X=''", "Name Like 'ab%'", "Not ([Flag]=1 Or Qty>=10)".
//
// Operands are field names (plain or in brackets), 'text' (quote doubled
// inside), numbers, #dates# and Null. Comparisons: = <> != < > <= >=,
// [Not] Like with % and _ (and * for %), Is [Not] Null. Then Not, And, Or, in
// that order of binding, and parentheses. Keywords ignore case.
//
// A null compares false except with Null; a number against text compares as
// numbers when the text reads as one; text compares without regard to case.
class FilterExpression
{
public:
    FilterExpression(); // empty: matches every record
    // Parses; throws DataSetError naming the position of a syntax error.
    explicit FilterExpression(const QString &text);
    ~FilterExpression();
    FilterExpression(FilterExpression &&) noexcept;
    FilterExpression &operator=(FilterExpression &&) noexcept;

    bool isEmpty() const { return !m_root; }
    const QString &text() const { return m_text; }
    QStringList fieldNames() const;

    // Resolves field names to positions in a record; throws DataSetError for
    // a name that `indexOf` does not know (-1).
    void bind(const std::function<int(const QString &)> &indexOf);
    // `record` holds the values of one record in field order; needs bind().
    bool matches(const QVariant *record) const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
    QString m_text;
};
