/*
 * Paints prepared reports and measures text, with geometry in millimetres scaled by a
 * units-per-millimetre factor that each caller supplies. paintPage walks a page's placed items in
 * order, converts each rectangle to device units and hands it to paintItem, which draws it by
 * kind. textHeight measures on a fixed 600 dpi image, so layout heights do not depend on the
 * device that paints later. reportFont converts the template's point size so that text scales with
 * the same factor. printPages and writePdf set the page layout and paint all pages through
 * paintAll. They throw ReportError when the painter cannot start, and writePdf also when it cannot
 * finish.
 */
#include "report/render.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrinter>

namespace report {

namespace {

// Painting and textHeight subtract the same padding, so both agree on how much room the text gets.
constexpr double kPadX = 0.5; // mm between a frame and its text
constexpr double kPadY = 0.2;

QPen penOf(const Item &item, double unitsPerMm)
{
    QPen pen(item.color);
    // The width is scaled to device units with a floor of 0.5, so even a zero line width draws a
    // visible hairline. Square caps extend each frame line past its end, so the frame is closed at
    // the corners.
    pen.setWidthF(std::max(item.lineWidth * unitsPerMm, 0.5));
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

int textFlags(const Item &item)
{
    // Wrapping is on for wrapping items and for items that can grow. A growing item's measured
    // height therefore follows its wrapped text, and painting and textHeight use these same flags.
    return int(item.align) | (item.wordWrap || item.canGrow ? Qt::TextWordWrap : 0);
}

// Measuring happens at a fixed high resolution so layout does not depend on the
// device that later paints.
const QImage &measuringDevice()
{
    // Only the resolution of this image matters for font metrics, so one pixel is enough.
    // 600/0.0254 turns 600 dots per inch into about 23622 dots per metre.
    static const QImage image = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(int(600 / 0.0254));
        img.setDotsPerMeterY(int(600 / 0.0254));
        return img;
    }();
    return image;
}

} // namespace

QString defaultFontFamily()
{
    return QStringLiteral("Noto Sans CJK SC");
}

QFont reportFont(const TextFont &font, double unitsPerMm, const QPaintDevice *device)
{
    // The point size is scaled by unitsPerMm against the device's own dpi. On a 300 dpi device
    // with unitsPerMm = 300/25.4, a 10 pt font stays 10 pt. Doubling unitsPerMm, as a zoomed view
    // does, makes it 20 pt, so text grows with the geometry.
    QFont f;
    const QString family = font.family.isEmpty() ? defaultFontFamily() : font.family;
    // The default family is listed second, as a fallback for glyphs the named family lacks. When
    // the template names none, it fills both places.
    f.setFamilies({family, defaultFontFamily()});
    // Points are 1/72 inch; the device resolves them with its own resolution.
    f.setPointSizeF(font.size * unitsPerMm * 25.4 / device->logicalDpiY());
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // Shaped Latin runs of the CJK fonts use digit glyphs without a character
    // mapping, which a PDF then cannot give back as text.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

void paintItem(QPainter &p, const Item &item, const QRectF &rect, const QString &text, double u,
               const QImage *picture, const BarcodeDrawing *barcode)
{
    // save and restore keep one item's pen, brush, font and clip from carrying into the next item.
    p.save();
    switch (item.kind) {
    case ItemKind::Text: {
        if (item.fill.isValid())
            p.fillRect(rect, item.fill);
        p.setPen(item.color);
        p.setFont(reportFont(item.font, u, p.device()));
        // The inner save limits the clip to the text, so the frame lines drawn afterwards are not
        // cut. At 10 units/mm the text box sits 5 units in from each side and 2 units in from the
        // top and bottom.
        p.save();
        p.setClipRect(rect, Qt::IntersectClip);
        p.drawText(rect.adjusted(kPadX * u, kPadY * u, -kPadX * u, -kPadY * u), textFlags(item), text);
        p.restore();
        p.setPen(penOf(item, u));
        if (item.frame & FrameLeft)
            p.drawLine(rect.topLeft(), rect.bottomLeft());
        if (item.frame & FrameTop)
            p.drawLine(rect.topLeft(), rect.topRight());
        if (item.frame & FrameRight)
            p.drawLine(rect.topRight(), rect.bottomRight());
        if (item.frame & FrameBottom)
            p.drawLine(rect.bottomLeft(), rect.bottomRight());
        break;
    }
    case ItemKind::Line:
        p.setPen(penOf(item, u));
        // A line runs from the top-left to the bottom-right corner, so a horizontal line is a
        // rectangle of zero height.
        p.drawLine(rect.topLeft(), rect.bottomRight());
        break;
    case ItemKind::Rect:
        p.setPen(penOf(item, u));
        p.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
        p.drawRect(rect);
        break;
    case ItemKind::Picture:
        // A missing or null picture draws nothing. With keepAspect the picture is fitted and
        // centred: a 200×100 image in a 40×40 mm rect becomes 40×20 mm, placed 10 mm below the
        // top.
        if (picture && !picture->isNull()) {
            QRectF target = rect;
            if (item.keepAspect) {
                const QSizeF s = QSizeF(picture->size()).scaled(rect.size(), Qt::KeepAspectRatio);
                target = QRectF(rect.center() - QPointF(s.width() / 2, s.height() / 2), s);
            }
            p.drawImage(target, *picture);
        }
        break;
    case ItemKind::Barcode:
        if (barcode)
            paintBarcode(p, rect, *barcode);
        break;
    }
    p.restore();
}

void paintPage(QPainter &p, const PreparedReport &report, int page, double u, const QPointF &origin)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const PlacedItem &placed : report.pages.at(page).items) {
        // origin shifts the whole page. The placed rects are in millimetres and are multiplied by
        // u.
        const QRectF r(origin + placed.rect.topLeft() * u, placed.rect.size() * u);
        paintItem(p, *placed.item, r, placed.text, u, &placed.picture, placed.barcode.get());
    }
}

double textHeight(const Item &item, const QString &text)
{
    // The item's width minus both paddings, in device units, is at least 1 unit. A 30 mm item
    // gives (30 − 1) × 600/25.4 ≈ 685 units. The 1e7 box leaves the height unbounded. Empty text
    // is measured as a space, so it still gets one line. The result is converted back to
    // millimetres and the vertical padding is added.
    const QImage &device = measuringDevice();
    const double u = device.logicalDpiX() / 25.4;
    const QFontMetricsF fm(reportFont(item.font, u, &device), &device);
    const double width = std::max(1.0, (item.rect.width() - 2 * kPadX) * u);
    const QRectF r = fm.boundingRect(QRectF(0, 0, width, 1e7), textFlags(item), text.isEmpty() ? QStringLiteral(" ") : text);
    return r.height() / u + 2 * kPadY;
}

QPageLayout pageLayout(const PageSetup &page)
{
    // FuzzyMatch lets a size close to a standard paper use that standard size. Zero margins go
    // with the full-page painting used everywhere.
    const QPageSize size(page.size, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

QImage renderPage(const PreparedReport &report, int page, int dpi)
{
    // The pixel size is the page size times dpi/25.4, so 210×297 mm at 96 dpi gives about
    // 794×1123. The image's own dpi is set so reportFont resolves points at the same resolution.
    const double u = dpi / 25.4;
    const QSizeF size = report.page.pageSize() * u;
    QImage img(size.toSize(), QImage::Format_RGB32);
    img.setDotsPerMeterX(int(dpi / 0.0254));
    img.setDotsPerMeterY(int(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, report, page, u);
    return img;
}

namespace {

// This is a template because the printer and the PDF writer are unrelated types that both offer
// newPage. The painter must already be active on the device.
template<typename Device>
void paintAll(const PreparedReport &report, Device &device, QPainter &p, double u)
{
    for (int i = 0; i < report.pageCount(); ++i) {
        if (i > 0)
            device.newPage();
        paintPage(p, report, i, u);
    }
}

} // namespace

void printPages(const PreparedReport &report, QPrinter &printer)
{
    printer.setDocName(report.title);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(report.page));
    QPainter p;
    // Only begin is checked here. The job is finished when p is destroyed at the end of the
    // function.
    if (!p.begin(&printer))
        throw ReportError(QStringLiteral("无法打印：打印机不可用"));
    paintAll(report, printer, p, printer.resolution() / 25.4);
}

void writePdf(const PreparedReport &report, const QString &path)
{
    QPdfWriter writer(path);
    // 600 dpi matches measuringDevice, giving about 23.6 units per millimetre.
    writer.setResolution(600);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("钧岳工厂生产管理软件"));
    writer.setPageLayout(pageLayout(report.page));
    QPainter p;
    if (!p.begin(&writer))
        throw ReportError(QStringLiteral("无法写入文件 %1").arg(path));
    paintAll(report, writer, p, writer.resolution() / 25.4);
    // end flushes the file, so a failure there also becomes a ReportError.
    if (!p.end())
        throw ReportError(QStringLiteral("无法写入文件 %1").arg(path));
}

} // namespace report
