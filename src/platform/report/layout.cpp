/*
 * Lays out a report into prepared pages and serves as the Scope its expressions are evaluated in.
 * buildBlocks groups the template's data bands into master blocks with their group headers,
 * footers and detail blocks; layoutPass walks each block's rows, building every band instance and
 * placing it at m_y, and starts a new page when a band would run into the page footers. Building
 * and evaluating read shared state that each caller sets first: m_rows holds the current row of
 * every source, m_bandSource the source tried first for unqualified names, and m_agg the rows an
 * aggregate covers. run must build the blocks before the first pass, and makes a second pass when
 * TOTALPAGES is used.
 */
#include "report/layout.h"

#include "report/render.h"
#include "report/report.h"
#include "report/values.h"

#include "platform/decimal.h"

#include <numeric>

namespace report {

namespace {

// Source, band, variable and function names all match without regard to case, so "main.orderno"
// finds the source named "Main".
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Restores the current rows and band after an aggregate has walked its rows.
class RowsGuard
{
public:
    // The destructor writes the saved rows and band back even when the visit throws, so an
    // aggregate never leaves the layout on the last row it walked.
    RowsGuard(QList<int> &rows, int &band) : m_rows(rows), m_band(band), m_savedRows(rows), m_savedBand(band) {}
    ~RowsGuard()
    {
        m_rows = m_savedRows;
        m_band = m_savedBand;
    }

private:
    QList<int> &m_rows;
    int &m_band;
    QList<int> m_savedRows;
    int m_savedBand;
};

} // namespace

// Joins the texts of the page's placed items with line breaks, skipping items with no text such as
// lines and pictures; page must be a valid index.
QString PreparedReport::pageText(int page) const
{
    QStringList lines;
    for (const PlacedItem &p : pages.at(page).items)
        if (!p.text.isEmpty())
            lines.append(p.text);
    return lines.join(u'\n');
}

// Every source starts with row -1, meaning no row chosen, which fieldValue reads as row 0.
// m_itemOffset[b] is the index in m_items of band b's first item, so build finds item i of band b
// at offset + i; the shared copies give each item a fixed address that keys the memo and picture
// caches.
Layout::Layout(const Report &report) : m_report(report)
{
    m_rows.fill(-1, report.m_sources.size());
    for (const Band &b : report.m_template.bands) {
        m_itemOffset.append(int(m_items.size()));
        for (const Item &it : b.items)
            m_items.append(std::make_shared<const Item>(it));
    }
}

Layout::~Layout() = default;

// The first source whose name matches wins; -1 when none does.
int Layout::sourceIndex(const QString &name) const
{
    for (int i = 0; i < m_report.m_sources.size(); ++i)
        if (sameName(m_report.m_sources[i].name, name))
            return i;
    return -1;
}

// When strict, a band naming an unknown source throws; otherwise the block gets source -1 and
// rowsOf treats it as a single row, so its band still prints once.
void Layout::buildBlocks(bool strict)
{
    const QList<Band> &bands = m_report.m_template.bands;
    auto sourceOf = [&](int band) {
        const QString &name = bands[band].dataSource;
        if (name.isEmpty())
            return -1;
        const int s = sourceIndex(name);
        if (s < 0 && strict)
            throw ReportError(QStringLiteral("找不到数据源“%1”（区域 %2）").arg(name, bands[band].name));
        return s;
    };
    const int n = int(bands.size());
    QSet<int> taken;
    for (int i = 0; i < n; ++i) {
        if (!isDataBand(bands[i].kind) || taken.contains(i))
            continue;
        Block m;
        m.band = i;
        m.source = sourceOf(i);
        // The consecutive group headers just above a data band are its outermost-first headers.
        for (int h = i - 1; h >= 0 && bands[h].kind == BandKind::GroupHeader; --h)
            m.headers.prepend(h);
        // Group headers after a master belong to the detail band they precede; a
        // detail takes as many footers as it has headers, the master the rest.
        QList<int> pending;
        // Example: Master, GH1, Detail, GF1, GF2 gives the detail headers [GH1] and footers [GF1],
        // since it takes no more footers than headers, while GF2 goes to the master; any other
        // kind of band ends the scan.
        for (int j = i + 1; j < n; ++j) {
            const BandKind k = bands[j].kind;
            if (k == BandKind::GroupHeader) {
                pending.append(j);
            } else if (k == BandKind::DetailData) {
                Block d;
                d.band = j;
                d.source = sourceOf(j);
                d.headers = pending;
                pending.clear();
                // A detail taken here is skipped by the outer loop, so it never becomes a master
                // block of its own.
                taken.insert(j);
                while (j + 1 < n && bands[j + 1].kind == BandKind::GroupFooter && d.footers.size() < d.headers.size())
                    d.footers.append(++j);
                m.details.append(d);
            } else if (k == BandKind::GroupFooter) {
                m.footers.append(j);
            } else {
                break;
            }
        }
        m_blocks.append(m);
    }
    // Master pointers are set only after every block is appended, because appending to m_blocks
    // may move the blocks already in it.
    for (Block &m : m_blocks)
        for (Block &d : m.details)
            d.master = &m;
}

// Each master's details come before the master, the order targetOf tries when no band is named.
QList<const Layout::Block *> Layout::allBlocks() const
{
    QList<const Block *> out;
    for (const Block &m : m_blocks) {
        for (const Block &d : m.details)
            out.append(&d);
        out.append(&m);
    }
    return out;
}

// A block without a source yields one row, 0, so its band prints once per parent.
QList<int> Layout::rowsOf(const Block &block, const Rows &parent)
{
    if (block.source < 0)
        return {0};
    const DataSource &src = *m_report.m_sources[block.source].source;
    QList<int> rows;
    const Band &band = m_report.m_template.bands[block.band];
    // With link fields set, a detail keeps only the rows whose link field equals the master field
    // of the parent's current master row; row -1 counts as row 0. Example: master row 2 holds
    // OrderNo 'A7' and detail rows 0, 3 and 4 hold 'A7', giving {0, 3, 4}.
    if (block.master && block.master->source >= 0 && !band.linkField.isEmpty() && !band.masterField.isEmpty()) {
        const int lf = src.fieldIndex(band.linkField);
        const DataSource &master = *m_report.m_sources[block.master->source].source;
        const int mf = master.fieldIndex(band.masterField);
        if (lf < 0 || mf < 0)
            throw ReportError(QStringLiteral("明细区域 %1 的关联字段不存在：%2 = %3")
                                  .arg(band.name, band.linkField, band.masterField));
        const int masterRow = std::max(0, parent.value(block.master->source, 0));
        // When the master has no such row, the key is an invalid QVariant and compareValues
        // decides which rows match it.
        const QVariant key = masterRow < master.rowCount() ? master.value(masterRow, mf) : QVariant();
        for (int r = 0; r < src.rowCount(); ++r)
            if (compareValues(src.value(r, lf), key) == 0)
                rows.append(r);
        return rows;
    }
    // Without a link, every row of the source in order, 0 to rowCount - 1.
    rows.resize(src.rowCount());
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

// Returns one snapshot of all current rows for each row an aggregate over target visits, chosen by
// the context in which it is evaluated.
QList<Layout::Rows> Layout::snapshotsOf(const Block &target, const AggregateContext &ctx)
{
    QList<Rows> out;
    auto expand = [&](const Block &b, const QList<int> &rows, const Rows &parent) {
        for (int r : rows) {
            Rows s = parent;
            if (b.source >= 0)
                s[b.source] = r;
            out.append(s);
        }
    };
    // In a page header or footer, the snapshots recorded for the block while the page filled; an
    // empty list when it printed nothing there.
    if (ctx.kind == AggregateContext::Page)
        return m_pageRows.value(&target);
    // Inside a group or row of the target itself: just the rows of that group, with the parent's
    // rows kept.
    if (ctx.kind == AggregateContext::Rows && &target == ctx.block) {
        expand(target, ctx.blockRows, ctx.parent);
        return out;
    }
    // When the target is a detail of the band being printed: the details of each row of that
    // group.
    if (ctx.kind == AggregateContext::Rows && target.master == ctx.block) {
        for (int r : ctx.blockRows) {
            Rows s = ctx.parent;
            if (ctx.block->source >= 0)
                s[ctx.block->source] = r;
            expand(target, rowsOf(target, s), s);
        }
        return out;
    }
    // Elsewhere the aggregate covers the whole report, independent of the current rows: every row
    // of a master, or the details of every master row.
    const Rows base(m_rows.size(), -1);
    if (!target.master) {
        expand(target, rowsOf(target, base), base);
        return out;
    }
    for (int m : rowsOf(*target.master, base)) {
        Rows s = base;
        if (target.master->source >= 0)
            s[target.master->source] = m;
        expand(target, rowsOf(target, s), s);
    }
    return out;
}

// A named band is looked up among all blocks and must exist. Example: SUM(Amount) in a master's
// group footer, where only the detail's source has Amount, goes to the detail block through the
// unqualified-name step.
const Layout::Block *Layout::targetOf(const AggregateRequest &request) const
{
    const QList<const Block *> all = allBlocks();
    if (!request.band.isEmpty()) {
        for (const Block *b : all)
            if (sameName(m_report.m_template.bands[b->band].name, request.band))
                return b;
        throw ExpressionError(QStringLiteral("找不到数据区域：%1").arg(request.band));
    }
    // Inside a data row or group: that band and its details; elsewhere every data
    // band, details before their masters.
    QList<const Block *> candidates;
    if (m_agg.kind == AggregateContext::Rows) {
        for (const Block &d : m_agg.block->details)
            candidates.append(&d);
        candidates.append(m_agg.block);
    } else {
        candidates = all;
    }
    // A qualified name "Source.Field" picks the first candidate reading that source; unqualified
    // names are tried only after every qualified one.
    for (const QString &name : request.names) {
        const qsizetype dot = name.indexOf(u'.');
        if (dot < 0)
            continue;
        const int s = sourceIndex(name.left(dot));
        for (const Block *b : candidates)
            if (b->source == s && s >= 0)
                return b;
    }
    for (const QString &name : request.names) {
        if (name.contains(u'.'))
            continue;
        for (const Block *b : candidates)
            if (b->source >= 0 && m_report.m_sources[b->source].source->fieldIndex(name) >= 0)
                return b;
    }
    // nullptr only when there are no candidates, which outside a data row means the report has no
    // data band.
    return candidates.isEmpty() ? nullptr : candidates.first();
}

// The visits take place with m_agg unchanged, so an aggregate nested in the expression sees the
// same context.
void Layout::forEachRow(const AggregateRequest &request, const std::function<void()> &visit)
{
    const Block *target = targetOf(request);
    QList<Rows> rows;
    int band = -1;
    if (target) {
        rows = snapshotsOf(*target, m_agg);
        band = target->source;
    } else {
        // No data band prints here (an expression evaluated outside the bands):
        // the rows of the source whose field the aggregate reads.
        for (int s = 0; s < m_report.m_sources.size() && band < 0; ++s)
            for (const QString &name : request.names)
                if (sameName(name.section(u'.', 0, 0), m_report.m_sources[s].name)
                    || m_report.m_sources[s].source->fieldIndex(name) >= 0)
                    band = s;
        // No source knows the names the aggregate reads, so visit is never called and the
        // aggregate sees no rows.
        if (band < 0)
            return;
        for (int r = 0; r < m_report.m_sources[band].source->rowCount(); ++r) {
            Rows s(m_rows.size(), -1);
            s[band] = r;
            rows.append(s);
        }
    }
    // Unqualified names then resolve to the target's source first, and the guard puts back the
    // rows and band the caller had.
    RowsGuard guard(m_rows, m_bandSource);
    m_bandSource = band;
    for (const Rows &r : rows) {
        m_rows = r;
        visit();
    }
}

// A row of -1 reads row 0; a row past the end, as in an empty source, gives an invalid QVariant.
QVariant Layout::fieldValue(int source, int field) const
{
    const DataSource &src = *m_report.m_sources[source].source;
    const int row = std::max(0, m_rows.value(source, -1));
    return row < src.rowCount() ? src.value(row, field) : QVariant();
}

// Lookup order: qualified field, variables set on the report, template variables, the built-in
// names, the current band's source, then every source in order.
std::optional<QVariant> Layout::lookup(const QString &qualifier, const QString &name)
{
    if (!qualifier.isEmpty()) {
        const int s = sourceIndex(qualifier);
        const int f = s < 0 ? -1 : m_report.m_sources[s].source->fieldIndex(name);
        if (f < 0)
            return std::nullopt;
        return fieldValue(s, f);
    }
    for (const auto &[n, v] : m_report.m_variables)
        if (sameName(n, name))
            return v;
    // An expression variable is evaluated again at each lookup; its lower-cased name marks it
    // while it evaluates, so a variable that reaches itself throws instead of recursing without
    // end.
    if (const Variable *var = m_report.m_template.variable(name)) {
        if (!var->isExpression)
            return QVariant(var->value);
        const QString key = name.toLower();
        if (m_evaluating.contains(key))
            throw ExpressionError(QStringLiteral("变量“%1”引用了自己").arg(name));
        m_evaluating.insert(key);
        const QVariant v = Expression::parse(var->value).evaluate(*this);
        m_evaluating.remove(key);
        return v;
    }
    const QString upper = name.toUpper();
    // The page being filled is always the last one, so the page count so far, at least 1, is its
    // number.
    if (upper == u"PAGE#")
        return QVariant::fromValue(Decimal(qint64(std::max<qsizetype>(1, m_out.pages.size()))));
    if (upper == u"TOTALPAGES")
        return QVariant::fromValue(Decimal(m_totalPages));
    if (upper == u"LINE#")
        return QVariant::fromValue(Decimal(m_line));
    // DATE and TIME come from the report's print time when it is valid, else from the clock.
    if (upper == u"DATE")
        return m_report.m_printTime.isValid() ? m_report.m_printTime.date() : QDate::currentDate();
    if (upper == u"TIME")
        return m_report.m_printTime.isValid() ? m_report.m_printTime.time() : QTime::currentTime();
    if (m_bandSource >= 0) {
        const int f = m_report.m_sources[m_bandSource].source->fieldIndex(name);
        if (f >= 0)
            return fieldValue(m_bandSource, f);
    }
    for (int s = 0; s < m_report.m_sources.size(); ++s) {
        const int f = m_report.m_sources[s].source->fieldIndex(name);
        if (f >= 0)
            return fieldValue(s, f);
    }
    return std::nullopt;
}

std::optional<QVariant> Layout::call(const QString &name, const QVariantList &args)
{
    // The first registered function whose name matches receives the arguments.
    for (const auto &[n, f] : m_report.m_functions)
        if (sameName(n, name))
            return f(args);
    return std::nullopt;
}

// Outside a preparation the data may not all be there yet: a window reads
// "StortStr" before it hands over the lines the variable orders.
QVariant Layout::evaluate(const QString &expression)
{
    // Not strict, so a band whose source is not there yet does not make the evaluation throw.
    buildBlocks(false);
    return Expression::parse(expression).evaluate(*this);
}

QVariant Layout::variable(const QString &name)
{
    buildBlocks(false);
    return lookup(QString(), name).value_or(QVariant());
}

// ---------------------------------------------------------------------------

const Memo &Layout::memoOf(const Item *item)
{
    // Each item's text is parsed once and cached by the item's address.
    auto it = m_memos.find(item);
    if (it == m_memos.end())
        it = m_memos.insert(item, Memo::parse(item->text));
    return *it;
}

// A growing text item raises the band by the largest amount any of its items exceeds its design
// height. Expression errors are thrown again as report errors naming the item, and pictures are
// decoded once per item.
Layout::BandInstance Layout::build(int bandIndex)
{
    const Band &band = m_report.m_template.bands[bandIndex];
    BandInstance inst;
    inst.height = band.height;
    double extra = 0;
    for (int i = 0; i < band.items.size(); ++i) {
        const std::shared_ptr<const Item> &ip = m_items[m_itemOffset[bandIndex] + i];
        const Item &it = *ip;
        PlacedItem p;
        p.item = ip;
        p.rect = it.rect;
        try {
            if (it.kind == ItemKind::Text) {
                p.text = memoOf(&it).evaluate(*this, it.format);
                if (it.canGrow) {
                    const double need = textHeight(it, p.text);
                    if (need > it.rect.height()) {
                        extra = std::max(extra, need - it.rect.height());
                        p.rect.setHeight(need);
                    }
                }
            } else if (it.kind == ItemKind::Barcode) {
                p.text = memoOf(&it).evaluate(*this, QString());
                p.barcode = std::make_shared<const BarcodeDrawing>(encodeBarcode(it.barcode, p.text, it.showText));
            } else if (it.kind == ItemKind::Picture) {
                auto pic = m_pictures.find(&it);
                if (pic == m_pictures.end())
                    pic = m_pictures.insert(&it, QImage::fromData(it.image));
                p.picture = *pic;
            }
        } catch (const ExpressionError &e) {
            throw ReportError(QStringLiteral("报表对象“%1”出错：%2").arg(it.name, e.message()));
        }
        inst.items.append(p);
    }
    if (extra > 0) {
        // Objects reaching the band's bottom grow with it, so the cells of a row
        // keep one height; a line along the bottom moves down instead.
        inst.height += extra;
        for (PlacedItem &p : inst.items) {
            const QRectF &design = p.item->rect;
            // Half a unit of tolerance: an item counts as reaching the bottom when its design
            // bottom lies within 0.5 of the band's height. Example: band height 20 grown by 6
            // turns a cell at 0 to 20 into 0 to 26 and moves a flat line at 20 down to 26.
            if (design.bottom() < band.height - 0.5)
                continue;
            if (p.item->kind == ItemKind::Line && design.height() == 0)
                p.rect.translate(0, extra);
            else
                p.rect.setBottom(std::max(p.rect.bottom(), design.bottom() + extra));
        }
    }
    return inst;
}

// The lowest y a band may reach: the printable bottom less the height of all page footers, the
// space finishPage fills later.
double Layout::limit() const
{
    double footers = 0;
    for (const Band &b : m_report.m_template.bands)
        if (b.kind == BandKind::PageFooter)
            footers += b.height;
    return m_report.m_template.page.printableRect().bottom() - footers;
}

// Item rects are relative to the band; they move by the printable left and the current y, and m_y
// advances by the band's height.
void Layout::placeInstance(const BandInstance &inst)
{
    const double left = m_report.m_template.page.printableRect().left();
    PreparedPage &page = m_out.pages.last();
    for (PlacedItem p : inst.items) {
        p.rect.translate(left, m_y);
        page.items.append(p);
    }
    m_y += inst.height;
}

void Layout::place(int band, const AggregateContext &ctx)
{
    m_agg = ctx;
    BandInstance inst = build(band);
    // A tolerance of 1e-6 keeps rounding from forcing a break when a band fits exactly.
    const bool newPage = m_report.m_template.bands[band].startNewPage || m_y + inst.height > limit() + 1e-6;
    // A page holding nothing yet takes the band even when it is too tall, so an oversized band
    // cannot cause endless page breaks.
    if (newPage && !m_pageEmpty) {
        finishPage();
        startPage();
        // finishPage leaves the page context in m_agg, so the band's own context is set again
        // before rebuilding.
        m_agg = ctx;
        inst = build(band); // page numbers have changed
    }
    placeInstance(inst);
    m_pageEmpty = false;
}

// Each band of the kind is built outside any row, with every source at -1 and an empty aggregate
// context.
void Layout::placeAll(BandKind kind)
{
    const Rows base(m_rows.size(), -1);
    for (int i = 0; i < m_report.m_template.bands.size(); ++i) {
        if (m_report.m_template.bands[i].kind != kind)
            continue;
        m_rows = base;
        m_bandSource = -1;
        place(i, AggregateContext{});
    }
}

// Bands of the kind stack downward from y; m_y, rows and band are restored afterwards, but m_agg
// is left as the page context.
bool Layout::placeDeferred(BandKind kind, double y)
{
    // Page headers and footers are evaluated when the page is complete, so their
    // totals cover the rows of the page.
    const Rows base(m_rows.size(), -1);
    const Rows saved = m_rows;
    const int savedBand = m_bandSource;
    bool any = false;
    for (int i = 0; i < m_report.m_template.bands.size(); ++i) {
        if (m_report.m_template.bands[i].kind != kind)
            continue;
        m_rows = base;
        m_bandSource = -1;
        m_agg = AggregateContext{AggregateContext::Page};
        const BandInstance inst = build(i);
        const double savedY = m_y;
        m_y = y;
        placeInstance(inst);
        y = m_y;
        m_y = savedY;
        any = true;
    }
    m_rows = saved;
    m_bandSource = savedBand;
    return any;
}

// Keeps the top of the space the page headers will fill once finishPage knows the page's rows.
void Layout::reservePageHeader()
{
    m_headerTop = m_y;
    for (const Band &b : m_report.m_template.bands)
        if (b.kind == BandKind::PageHeader)
            m_y += b.height; // filled in by finishPage
}

// Column headers repeat on every page. The row state is saved because placeAll resets it, and the
// page is marked empty again so that, holding only column headers, it still takes the next band
// without another break.
void Layout::startPage()
{
    m_out.pages.append(PreparedPage{});
    m_pageRows.clear();
    m_y = m_report.m_template.page.printableRect().top();
    reservePageHeader();
    const Rows saved = m_rows;
    const int savedBand = m_bandSource;
    const AggregateContext savedAgg = m_agg;
    m_pageEmpty = true;
    placeAll(BandKind::ColumnHeader);
    m_rows = saved;
    m_bandSource = savedBand;
    m_agg = savedAgg;
    m_pageEmpty = true;
}

// Page headers go into the reserved space and page footers downward from limit.
void Layout::finishPage()
{
    placeDeferred(BandKind::PageHeader, m_headerTop);
    placeDeferred(BandKind::PageFooter, limit());
}

// A block with no rows for this parent prints nothing, not even its headers or footers.
void Layout::layoutBlock(const Block &block, const Rows &parent)
{
    const QList<int> rows = rowsOf(block, parent);
    if (rows.isEmpty())
        return;
    const QList<Band> &bands = m_report.m_template.bands;
    const int levels = int(block.headers.size());
    auto rowsAt = [&](int k) {
        Rows s = parent;
        if (block.source >= 0)
            s[block.source] = rows[k];
        return s;
    };

    // The level at which each row starts new groups: 0 for the first row, `levels`
    // when it continues every group of the row before.
    QList<int> changeLevel(rows.size(), levels);
    if (levels > 0) {
        QList<QVariantList> keys;
        for (int k = 0; k < rows.size(); ++k) {
            m_rows = rowsAt(k);
            m_bandSource = block.source;
            QVariantList key;
            for (int h : block.headers) {
                auto cond = m_conditions.find(h);
                if (cond == m_conditions.end())
                    cond = m_conditions.insert(h, Expression::parse(bands[h].condition));
                try {
                    key.append(cond->evaluate(*this));
                } catch (const ExpressionError &e) {
                    throw ReportError(QStringLiteral("分组“%1”的条件出错：%2").arg(bands[h].name, e.message()));
                }
            }
            keys.append(key);
        }
        changeLevel[0] = 0;
        for (int k = 1; k < rows.size(); ++k)
            for (int l = 0; l < levels; ++l)
                if (compareValues(keys[k][l], keys[k - 1][l]) != 0) {
                    changeLevel[k] = l;
                    break;
                }
    }
    // A group at a level runs from its first row while later rows change only deeper levels; with
    // the example above, level 0 from row 0 covers rows 0 to 2 and level 1 from row 2 covers row 2
    // alone.
    auto groupRows = [&](int level, int first) {
        QList<int> out{rows[first]};
        for (int k = first + 1; k < rows.size() && changeLevel[k] > level; ++k)
            out.append(rows[k]);
        return out;
    };
    // The innermost level's footer is footers[0]; a level without a footer returns -1 and is
    // skipped.
    auto footerOf = [&](int level) { // footers are stored inner to outer
        const int i = levels - 1 - level;
        return i < block.footers.size() ? block.footers[i] : -1;
    };
    QList<int> groupStart(levels, 0);
    // Groups close innermost first, with their last row current so a footer's fields show that
    // row.
    auto closeGroups = [&](int downTo, int lastRow) {
        for (int l = levels - 1; l >= downTo; --l) {
            const int footer = footerOf(l);
            if (footer < 0)
                continue;
            m_rows = rowsAt(lastRow);
            m_bandSource = block.source;
            place(footer, AggregateContext{AggregateContext::Rows, &block, groupRows(l, groupStart[l]), parent});
        }
    };

    for (int k = 0; k < rows.size(); ++k) {
        if (k > 0)
            closeGroups(changeLevel[k], k - 1);
        for (int l = changeLevel[k]; l < levels; ++l) {
            groupStart[l] = k;
            m_rows = rowsAt(k);
            m_bandSource = block.source;
            place(block.headers[l], AggregateContext{AggregateContext::Rows, &block, groupRows(l, k), parent});
        }
        const Rows current = rowsAt(k);
        m_rows = current;
        m_bandSource = block.source;
        // LINE# counts from 1 within the block and is set again after each detail, which numbers
        // its own rows.
        m_line = k + 1;
        place(block.band, AggregateContext{AggregateContext::Rows, &block, {rows[k]}, parent});
        // Recorded after place, so the row counts toward the page it actually printed on.
        m_pageRows[&block].append(current);
        for (const Block &detail : block.details) {
            layoutBlock(detail, current);
            m_line = k + 1;
        }
    }
    closeGroups(0, int(rows.size()) - 1);
    // Footers beyond the headers close the whole band.
    for (int i = levels; i < block.footers.size(); ++i) {
        m_rows = rowsAt(int(rows.size()) - 1);
        m_bandSource = block.source;
        place(block.footers[i], AggregateContext{AggregateContext::Rows, &block, rows, parent});
    }
}

// Each pass starts from empty output, rows at -1 and no page rows, so the second pass repeats the
// first.
void Layout::layoutPass()
{
    m_out = PreparedReport{};
    m_out.title = m_report.title();
    m_out.page = m_report.m_template.page;
    m_rows.fill(-1);
    m_line = 0;
    m_pageRows.clear();

    // The first page: report title, then page header and column header.
    m_out.pages.append(PreparedPage{});
    m_y = m_report.m_template.page.printableRect().top();
    m_pageEmpty = true;
    placeAll(BandKind::ReportTitle);
    reservePageHeader();
    // Column headers alone leave the first page empty, unless a report title printed on it.
    const bool titled = !m_pageEmpty;
    placeAll(BandKind::ColumnHeader);
    m_pageEmpty = !titled;

    const Rows base(m_rows.size(), -1);
    for (const Block &block : m_blocks)
        layoutBlock(block, base);
    m_rows = base;
    m_bandSource = -1;
    // The report summary follows every block, outside any row, before the last page is finished.
    placeAll(BandKind::ReportSummary);
    finishPage();
}

// The blocks are built strictly, so a band naming an unknown source throws here.
PreparedReport Layout::run()
{
    buildBlocks(true);
    layoutPass();
    // TOTALPAGES is known only after a first pass; the second one prints it.
    bool usesTotal = false;
    // Any mention of TOTALPAGES in an item's text or a variable, in any case and even in literal
    // text, asks for the second pass, which prints the first pass's page count.
    for (const auto &item : m_items)
        usesTotal = usesTotal || item->text.contains(QLatin1String("TOTALPAGES"), Qt::CaseInsensitive);
    for (const Variable &v : m_report.m_template.variables)
        usesTotal = usesTotal || v.value.contains(QLatin1String("TOTALPAGES"), Qt::CaseInsensitive);
    if (usesTotal) {
        m_totalPages = m_out.pageCount();
        layoutPass();
    }
    return m_out;
}

} // namespace report
