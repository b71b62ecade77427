/*
 * Shows a prepared report in a modal dialog built on QPrintPreviewWidget and sends it to the
 * printer or a PDF file. The constructor gives the preview widget a printer with the report's page
 * layout. It connects the widget's paint request to paintPage for every page and adds a toolbar
 * whose actions call the navigation, zoom, print and export methods. Printing and export go
 * through printPages and writePdf, and a ReportError they throw is shown to the user rather than
 * passed on. WidgetOutput adapts the dialog and the system printer to the Output interface, and
 * defaultOutput hands out one static instance of it.
 */
#include "report/preview.h"

#include "report/render.h"
#include "report/report.h"

#include "platform/services.h"

#include <QtGui/QPainter>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrintPreviewWidget>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

namespace report {

PreviewWindow::PreviewWindow(PreparedReport report, QWidget *parent)
    : QDialog(parent), m_report(std::move(report)), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("frPreview"));
    setWindowTitle(m_report.title.isEmpty() ? QStringLiteral("打印预览") : m_report.title);
    // Full-page mode puts the painter origin at the paper corner instead of the printable area,
    // which matches PlacedItem geometry measured from the page's top-left corner.
    m_printer->setFullPage(true);
    m_printer->setPageLayout(pageLayout(m_report.page));

    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    // The widget asks for every page each time it regenerates the preview. Each page after the
    // first needs newPage, and the scale is device dots per millimetre: a printer resolution of
    // 1200 dpi gives about 47.24 units per millimetre.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        QPainter p(printer);
        for (int i = 0; i < m_report.pageCount(); ++i) {
            if (i > 0)
                printer->newPage();
            paintPage(p, m_report, i, printer->resolution() / 25.4);
        }
    });
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &PreviewWindow::updatePageLabel);

    auto *bar = new QToolBar(this);
    // The slot parameter is generic, so the same helper takes both member-function pointers and
    // lambdas.
    auto add = [&](const char *text, auto slot) {
        QAction *a = bar->addAction(QString::fromUtf8(text));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("首页", [this] { setCurrentPage(1); });
    // Previous and next rely on setCurrentPage clamping: previous on page 1 stays on page 1.
    add("上一页", [this] { setCurrentPage(currentPage() - 1); });
    add("下一页", [this] { setCurrentPage(currentPage() + 1); });
    add("末页", [this] { setCurrentPage(m_report.pageCount()); });
    bar->addSeparator();
    add("放大", &PreviewWindow::zoomIn);
    add("缩小", &PreviewWindow::zoomOut);
    add("适合宽度", &PreviewWindow::fitWidth);
    add("整页", &PreviewWindow::fitPage);
    bar->addSeparator();
    add("打印", &PreviewWindow::printWithDialog);
    add("导出PDF", &PreviewWindow::exportPdf);
    add("关闭", &QDialog::reject);
    m_pageLabel = new QLabel(this);
    bar->addSeparator();
    bar->addWidget(m_pageLabel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    resize(900, 1000);
    m_view->updatePreview();
    fitWidth();
}

PreviewWindow::~PreviewWindow() = default;

int PreviewWindow::currentPage() const
{
    return m_view->currentPage();
}

void PreviewWindow::setCurrentPage(int page)
{
    // The upper bound is at least 1, so an empty report never gives std::clamp a lower bound above
    // its upper one. With 5 pages, 0 becomes 1 and 9 becomes 5.
    m_view->setCurrentPage(std::clamp(page, 1, std::max(1, m_report.pageCount())));
    updatePageLabel();
}

double PreviewWindow::zoom() const
{
    return m_view->zoomFactor();
}

void PreviewWindow::zoomIn()
{
    // Each step multiplies or divides the current zoom factor by 1.25.
    m_view->zoomIn(1.25);
}

void PreviewWindow::zoomOut()
{
    m_view->zoomOut(1.25);
}

void PreviewWindow::fitWidth()
{
    m_view->fitToWidth();
}

void PreviewWindow::fitPage()
{
    m_view->fitInView();
}

void PreviewWindow::updatePageLabel()
{
    // Refreshed on previewChanged and after every setCurrentPage call.
    m_pageLabel->setText(QStringLiteral("第 %1 页 / 共 %2 页").arg(currentPage()).arg(m_report.pageCount()));
}

void PreviewWindow::printWithDialog()
{
    // A separate printer is used, so choices made in the dialog leave the preview's printer
    // unchanged. printPages applies the report's page layout again before painting.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout(m_report.page));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        printPages(m_report, printer);
    } catch (const ReportError &e) {
        ShowError(e.message());
    }
}

bool PreviewWindow::exportPdf()
{
    FileRequest request;
    request.kind = FileRequest::Save;
    request.caption = QStringLiteral("导出PDF");
    // The report title is offered as the file name. An empty path from the chooser means the user
    // cancelled.
    request.fileName = m_report.title;
    request.filter = QStringLiteral("PDF文件(*.pdf)|*.pdf");
    QString path = services::files().choose(request);
    if (path.isEmpty())
        return false;
    // The check ignores case, so "a.PDF" is kept as it is and "a" becomes "a.pdf".
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    try {
        writePdf(m_report, path);
    } catch (const ReportError &e) {
        ShowError(e.message());
        return false;
    }
    return true;
}

namespace {

class WidgetOutput final : public Output
{
public:
    void preview(const PreparedReport &report) override
    {
        // The window's by-value parameter takes its own copy of the report and runs modally over
        // whichever window is active.
        PreviewWindow window(report, QApplication::activeWindow());
        window.exec();
    }

    void print(const PreparedReport &report) override
    {
        // Goes straight to the default printer, with no dialog, as one collated copy.
        QPrinter printer(QPrinter::HighResolution);
        printer.setCopyCount(1);
        printer.setCollateCopies(true);
        printPages(report, printer);
    }
};

} // namespace

Output *defaultOutput()
{
    // A function-local static, built on first use and shared by every output() call while no
    // replacement is set.
    static WidgetOutput output;
    return &output;
}

} // namespace report
