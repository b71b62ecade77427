#pragma once

#include "report/reporttemplate.h"

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>

class QPainter;

namespace report {

// A symbol encoded by zint, as rectangles in units of one module.
struct BarcodeDrawing
{
    struct Label
    {
        QPointF baseline; // anchor of the text, by halign
        double size = 0;  // font height in modules
        QString text;
        int halign = 0;   // 0 centre, 1 left, 2 right
    };

    QSizeF size;         // the whole symbol, quiet zones and text included
    QList<QRectF> bars;
    QList<Label> labels;
    int modules = 0;     // width of the symbol in modules
    int rows = 0;
    bool matrix = false; // two-dimensional: drawn square
    QString error;       // zint's reason when the data cannot be encoded
};

BarcodeDrawing encodeBarcode(BarcodeType type, const QString &data, bool showText);

// Fits the symbol into rect (device units); an error is written in the rect instead.
void paintBarcode(QPainter &painter, const QRectF &rect, const BarcodeDrawing &drawing);

} // namespace report
