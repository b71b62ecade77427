/*
 * Encodes barcode data with zint into a BarcodeDrawing of plain Qt geometry, then paints that
 * drawing into any rectangle. Two-dimensional symbols keep their aspect ratio, while linear ones
 * are stretched to fill the rectangle. Failures travel in the drawing's error text and are painted
 * in place of the symbol.
 */
#include "report/barcode.h"

#include "report/render.h"

#include <QtGui/QPainter>

#include <zint.h>

#include <memory>

namespace report {

namespace {

int symbologyOf(BarcodeType type)
{
    switch (type) {
    case BarcodeType::Code128: return BARCODE_CODE128;
    case BarcodeType::Ean13: return BARCODE_EANX;
    case BarcodeType::QrCode: return BARCODE_QRCODE;
    case BarcodeType::Code39: return BARCODE_CODE39;
    }
    // Reached only for a value outside the enumerators.
    return BARCODE_CODE128;
}

} // namespace

BarcodeDrawing encodeBarcode(BarcodeType type, const QString &data, bool showText)
{
    BarcodeDrawing d;
    d.matrix = type == BarcodeType::QrCode;
    if (data.isEmpty()) {
        d.error = QStringLiteral("没有条码数据");
        return d;
    }
    // The custom deleter frees the zint symbol on every return path.
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) {
        d.error = QStringLiteral("内存不足");
        return d;
    }
    symbol->symbology = symbologyOf(type);
    symbol->input_mode = UNICODE_MODE;
    // zint is asked for human-readable text only on linear symbols.
    symbol->show_hrt = showText && !d.matrix ? 1 : 0;
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()), 0);
    // zint results below ZINT_ERROR are warnings, and the symbol is still drawn.
    if (rc >= ZINT_ERROR) {
        d.error = QString::fromUtf8(symbol->errtxt);
        return d;
    }
    const zint_vector *v = symbol->vector;
    d.size = QSizeF(v->width, v->height);
    d.modules = symbol->width;
    d.rows = symbol->rows;
    // Rectangles and strings are copied out of zint's linked lists so that the drawing outlives
    // the freed symbol.
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next)
        d.bars.append(QRectF(r->x, r->y, r->width, r->height));
    for (const zint_vector_string *s = v->strings; s; s = s->next)
        d.labels.append({QPointF(s->x, s->y), s->fsize,
                         QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length), s->halign});
    return d;
}

void paintBarcode(QPainter &painter, const QRectF &rect, const BarcodeDrawing &d)
{
    painter.save();
    if (!d.error.isEmpty() || d.size.isEmpty()) {
        painter.setPen(QPen(Qt::red, 0));
        painter.drawRect(rect);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("条码错误：") + d.error);
        painter.restore();
        return;
    }
    // For a 100×50 rect and a 25×25 matrix symbol, sx = 4 and sy = 2. Both become 2, and the
    // origin shifts right by (100 - 50) / 2 = 25.
    double sx = rect.width() / d.size.width();
    double sy = rect.height() / d.size.height();
    QPointF origin = rect.topLeft();
    if (d.matrix) {
        sx = sy = std::min(sx, sy);
        origin += QPointF((rect.width() - d.size.width() * sx) / 2, (rect.height() - d.size.height() * sy) / 2);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF &b : d.bars)
        painter.drawRect(QRectF(origin.x() + b.x() * sx, origin.y() + b.y() * sy, b.width() * sx, b.height() * sy));
    painter.setPen(Qt::black);
    for (const BarcodeDrawing::Label &l : d.labels) {
        QFont font = reportFont(TextFont{}, 1.0, painter.device());
        // The pixel size follows the smaller scale and is never below 1.
        font.setPixelSize(std::max(1, int(l.size * std::min(sx, sy) * 0.8)));
        painter.setFont(font);
        const QPointF at(origin.x() + l.baseline.x() * sx, origin.y() + l.baseline.y() * sy);
        const double w = QFontMetricsF(font, painter.device()).horizontalAdvance(l.text);
        // halign 1 anchors the text's left edge, 2 its right edge, and anything else its centre.
        const double x = l.halign == 1 ? at.x() : (l.halign == 2 ? at.x() - w : at.x() - w / 2);
        painter.drawText(QPointF(x, at.y()), l.text);
    }
    painter.restore();
}

} // namespace report
