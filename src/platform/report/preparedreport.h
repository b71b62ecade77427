#pragma once

#include "report/barcode.h"
#include "report/reporttemplate.h"

#include <QtGui/QImage>

#include <memory>

namespace report {

// An object placed on a page, with its text evaluated. Geometry in millimetres
// from the page's top-left corner.
struct PlacedItem
{
    std::shared_ptr<const Item> item;
    QRectF rect;
    QString text;
    QImage picture;                          // pictures, decoded once
    std::shared_ptr<const BarcodeDrawing> barcode; // barcodes, encoded once
};

struct PreparedPage
{
    QList<PlacedItem> items;
};

// A report laid out into pages, ready to paint on screen, paper or PDF.
struct PreparedReport
{
    QString title;
    PageSetup page;
    QList<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }
    // The texts of a page in the order they were placed, one a line.
    QString pageText(int page) const;
};

} // namespace report
