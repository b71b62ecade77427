#pragma once

#include "report/expression.h"
#include "report/preparedreport.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

namespace report {

class Report;

// Lays a report out into pages and evaluates its expressions. One object serves
// one preparation (or one evaluation outside the bands).
class Layout final : public Scope
{
public:
    explicit Layout(const Report &report);
    ~Layout() override;

    PreparedReport run();
    QVariant evaluate(const QString &expression);
    QVariant variable(const QString &name);

    std::optional<QVariant> lookup(const QString &qualifier, const QString &name) override;
    std::optional<QVariant> call(const QString &name, const QVariantList &args) override;
    void forEachRow(const AggregateRequest &request, const std::function<void()> &visit) override;

private:
    using Rows = QList<int>; // current row of every source, -1 where none is current

    struct Block
    {
        int band = -1;
        int source = -1; // -1: the band prints once, without data
        QList<int> headers; // group headers, outer to inner
        QList<int> footers; // group footers, inner to outer
        QList<Block> details;
        const Block *master = nullptr;
    };

    // The rows an aggregate runs over where it is evaluated.
    struct AggregateContext
    {
        enum Kind { All, Page, Rows } kind = All;
        const Block *block = nullptr;
        QList<int> blockRows; // rows of block for Rows
        Layout::Rows parent;  // current rows of the enclosing master
    };

    struct BandInstance
    {
        double height = 0;
        QList<PlacedItem> items; // geometry relative to the band's top-left
    };

    void buildBlocks(bool strict);
    QList<const Block *> allBlocks() const;
    int sourceIndex(const QString &name) const;
    QList<int> rowsOf(const Block &block, const Rows &parent);
    QList<Rows> snapshotsOf(const Block &target, const AggregateContext &ctx);
    const Block *targetOf(const AggregateRequest &request) const;
    QVariant fieldValue(int source, int field) const;
    QVariant evaluateCondition(int band);

    void layoutPass();
    void layoutBlock(const Block &block, const Rows &parent);
    BandInstance build(int band);
    const Memo &memoOf(const Item *item);
    void place(int band, const AggregateContext &ctx);
    void placeInstance(const BandInstance &inst);
    void placeAll(BandKind kind);
    void reservePageHeader();
    void startPage();
    void finishPage();
    double limit() const;
    bool placeDeferred(BandKind kind, double y);

    const Report &m_report;
    QList<Block> m_blocks;
    QList<std::shared_ptr<const Item>> m_items; // per band, per item, in order
    QList<int> m_itemOffset;                   // first entry of each band in m_items
    QHash<const Item *, Memo> m_memos;
    QHash<const Item *, QImage> m_pictures;
    QHash<int, Expression> m_conditions;

    Rows m_rows;
    int m_bandSource = -1;
    AggregateContext m_agg;
    QSet<QString> m_evaluating; // template variables being evaluated
    int m_line = 0;

    PreparedReport m_out;
    int m_totalPages = 0;
    double m_y = 0;
    double m_headerTop = 0;
    bool m_pageEmpty = true;
    QHash<const Block *, QList<Rows>> m_pageRows;
};

} // namespace report
