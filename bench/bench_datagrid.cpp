// The data grid over 100,000 rows of 20 columns against a plain QTableView
// over the same data-set model: the first paint, a scroll from top to bottom
// a page at a time, and the heap the view itself takes.

#include "platform/datagrid.h"
#include "platform/dataset.h"
#include "platform/datasetmodel.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {

// ViewSize is both the widget size and the size of the offscreen image every render paints into,
// so both views draw the same area.
constexpr int Rows = 100000;
constexpr int Columns = 20;
const QSize ViewSize(1200, 800);

void fill(DataSet &ds)
{
    // Column kinds cycle by c % 3: text, decimal, integer. Of the 20 columns, 7 are text (F0, F3,
    // …), 7 are decimal (F1, F4, …) and 6 are integer.
    for (int c = 0; c < Columns; ++c)
        ds.addField(QStringLiteral("F%1").arg(c), c % 3 == 0 ? FieldKind::Text
                                                  : c % 3 == 1 ? FieldKind::Decimal
                                                               : FieldKind::Integer);
    ds.createDataSet();
    // Paired with enableControls below, so each of the 100,000 append/post pairs runs between the
    // two calls.
    ds.disableControls();
    for (int r = 0; r < Rows; ++r) {
        ds.append();
        for (int c = 0; c < Columns; ++c) {
            Field &f = ds.field(c);
            // The decimal is the mantissa r*100+c with scale 2 (r=3, c=1 gives 301). The integer
            // is r*c, widened to qint64 before multiplying.
            if (c % 3 == 0)
                f.setValue(QStringLiteral("商品%1-%2").arg(r).arg(c));
            else if (c % 3 == 1)
                f.setValue(QVariant::fromValue(Decimal::fromMantissa(r * 100 + c, 2)));
            else
                f.setValue(qint64(r) * c);
        }
        ds.post();
    }
    ds.enableControls();
    // Leaves the current record at the first row before any view attaches.
    ds.first();
}

DataSet &rows()
{
    // Built once on first call and shared by all four benchmarks; every benchmark calls it before
    // timing, so no iteration pays for the fill.
    static const std::unique_ptr<DataSet> ds = [] {
        auto d = std::make_unique<DataSet>();
        fill(*d);
        return d;
    }();
    return *ds;
}

size_t heapInUse()
{
    // Bytes currently allocated through malloc; callers use the difference of two readings.
    return mallinfo2().uordblks;
}

// The view as the windows set it up: catalogue-like columns, a footer of
// sums, row numbers and two frozen columns.
std::unique_ptr<QTableView> makeView(bool grid, std::unique_ptr<DataSetModel> &plainModel)
{
    if (!grid) {
        // QTableView does not own a model set through setModel, so the model goes back to the
        // caller. In firstPaint it is declared before the view, so it is destroyed after the view.
        plainModel = std::make_unique<DataSetModel>(rows());
        auto view = std::make_unique<QTableView>();
        view->setModel(plainModel.get());
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // Every row gets the same height, the font height plus 4 pixels, so the plain view need
        // not size 100,000 rows separately.
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
        view->resize(ViewSize);
        return view;
    }
    // Returned as a unique_ptr<QTableView>, so DataGrid derives from QTableView.
    auto view = std::make_unique<DataGrid>();
    view->setDataSet(&rows());
    QList<GridColumn> columns;
    for (int c = 0; c < Columns; ++c) {
        GridColumn col;
        col.fieldName = QStringLiteral("F%1").arg(c);
        col.caption = QStringLiteral("列%1").arg(c);
        // Widths match the plain view's default, so both views show the same number of columns.
        col.width = view->horizontalHeader()->defaultSectionSize(); // as the plain view's
        columns << col;
    }
    view->setColumns(columns);
    view->setFooterVisible(true);
    view->setFooterText(QStringLiteral("F0"), QStringLiteral("合计"));
    // F1 and F4 are both decimal columns under the c % 3 rule in fill.
    view->setFooterSum(QStringLiteral("F1"));
    view->setFooterSum(QStringLiteral("F4"));
    view->setFrozenColumns(2);
    view->resize(ViewSize);
    return view;
}

void render(QWidget &w, QImage &image)
{
    // The painter ends at scope exit, before the same image is painted again.
    QPainter p(&image);
    w.render(&p);
}

void firstPaint(benchmark::State &state, bool grid)
{
    rows();
    QImage image(ViewSize, QImage::Format_ARGB32_Premultiplied);
    size_t heap = 0;
    for (auto _ : state) {
        // Covers building and first painting the view; only the last iteration's difference is
        // reported.
        const size_t before = heapInUse();
        std::unique_ptr<DataSetModel> model;
        std::unique_ptr<QTableView> view = makeView(grid, model);
        render(*view, image);
        heap = heapInUse() - before;
    }
    state.counters["heap_kB"] = double(heap) / 1024;
}

void scrollToBottom(benchmark::State &state, bool grid)
{
    rows();
    QImage image(ViewSize, QImage::Format_ARGB32_Premultiplied);
    std::unique_ptr<DataSetModel> model;
    std::unique_ptr<QTableView> view = makeView(grid, model);
    // Building and the first paint happen before the loop, so only the scrolling renders are
    // timed.
    render(*view, image);
    QScrollBar *bar = view->verticalScrollBar();
    int pages = 0;
    for (auto _ : state) {
        pages = 0;
        // Steps from the top by pageStep while the value is at most maximum, rereading both bounds
        // each time. With maximum 1000 and step 30 this gives 34 renders, the last at 990.
        for (int v = 0; v <= bar->maximum(); v += bar->pageStep(), ++pages) {
            bar->setValue(v);
            render(*view, image);
        }
        // Back to the top, so each iteration scrolls the same range.
        bar->setValue(0);
    }
    state.counters["pages"] = pages;
    // The rate flag gives pages × iterations divided by time, and kInvert turns that into the time
    // per page render.
    state.counters["per_page"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate
                                                                      | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK_CAPTURE(firstPaint, plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstPaint, grid, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scrollToBottom, plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scrollToBottom, grid, true)->Unit(benchmark::kMillisecond);
