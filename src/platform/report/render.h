#pragma once

#include "report/preparedreport.h"

#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPageLayout>

class QPainter;
class QPaintDevice;
class QPrinter;

namespace report {

// Painting is one code path for preview, paper, PDF, pictures and the designer:
// geometry in millimetres, scaled by unitsPerMm device units per millimetre.

// The family used when a template names none, and for Chinese glyphs that the
// named family lacks.
QString defaultFontFamily();
QFont reportFont(const TextFont &font, double unitsPerMm, const QPaintDevice *device);

void paintItem(QPainter &painter, const Item &item, const QRectF &rect, const QString &text, double unitsPerMm,
               const QImage *picture = nullptr, const BarcodeDrawing *barcode = nullptr);
void paintPage(QPainter &painter, const PreparedReport &report, int page, double unitsPerMm,
               const QPointF &origin = {});

// Height in millimetres that the text needs inside the item's width.
double textHeight(const Item &item, const QString &text);

QPageLayout pageLayout(const PageSetup &page);
QImage renderPage(const PreparedReport &report, int page, int dpi);
// All pages, one copy, on the given printer. Throws ReportError when it cannot print.
void printPages(const PreparedReport &report, QPrinter &printer);
// Throws ReportError when the file cannot be written.
void writePdf(const PreparedReport &report, const QString &path);

} // namespace report
