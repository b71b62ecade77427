#include "report/barcode.h"
#include "report/render.h"
#include "report/report.h"

#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "support/printers.h"

using namespace report;

namespace {

// The symbol drawn two pixels a module, with no text.
QImage draw(const BarcodeDrawing &d)
{
    QImage img(QSize(int(d.size.width() * 2), int(d.size.height() * 2)), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    paintBarcode(p, QRectF(QPointF(0, 0), img.size()), d);
    return img;
}

// Dark runs along a row of the image: the bars a scanner would read there.
int darkRuns(const QImage &img, int y)
{
    int runs = 0;
    bool dark = false;
    for (int x = 0; x < img.width(); ++x) {
        const bool d = qGray(img.pixel(x, y)) < 128;
        runs += d && !dark;
        dark = d;
    }
    return runs;
}

TEST(Barcode, Ean13HasItsThirtyBars)
{
    const BarcodeDrawing d = encodeBarcode(BarcodeType::Ean13, QStringLiteral("690123456789"), false);
    ASSERT_TRUE(d.error.isEmpty()) << d.error.toStdString();
    EXPECT_EQ(d.modules, 95);
    const QImage img = draw(d);
    // 12 digits of two bars each and three guard patterns of two bars.
    EXPECT_EQ(darkRuns(img, img.height() / 3), 30);

    const BarcodeDrawing withText = encodeBarcode(BarcodeType::Ean13, QStringLiteral("690123456789"), true);
    QString digits;
    for (const BarcodeDrawing::Label &l : withText.labels)
        digits += l.text;
    EXPECT_EQ(digits, QStringLiteral("6901234567892")); // check digit added
}

TEST(Barcode, Code128BarsMatchItsModules)
{
    const BarcodeDrawing d = encodeBarcode(BarcodeType::Code128, QStringLiteral("CG2024001"), false);
    ASSERT_TRUE(d.error.isEmpty());
    // Start, data and check characters are 11 modules and 3 bars each; the stop 13 and 4.
    ASSERT_EQ((d.modules - 13) % 11, 0);
    const QImage img = draw(d);
    EXPECT_EQ(darkRuns(img, img.height() / 2), (d.modules - 13) / 11 * 3 + 4);
}

TEST(Barcode, QrCodeIsSquareWithFinderPatterns)
{
    const BarcodeDrawing d = encodeBarcode(BarcodeType::QrCode, QStringLiteral("JY"), true);
    ASSERT_TRUE(d.error.isEmpty());
    EXPECT_EQ(d.modules, 21);
    EXPECT_EQ(d.rows, 21);
    EXPECT_TRUE(d.labels.isEmpty());
    // Drawn into a wide rectangle it stays square and centred.
    QImage img(300, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    paintBarcode(p, QRectF(0, 0, 300, 100), d);
    p.end();
    const double module = 100.0 / d.rows;
    const double left = (300 - d.modules * module) / 2;
    auto at = [&](int mx, int my) {
        return qGray(img.pixel(int(left + (mx + 0.5) * module), int((my + 0.5) * module))) < 128;
    };
    // The top-left finder: dark ring, light ring, dark centre.
    EXPECT_TRUE(at(0, 0));
    EXPECT_TRUE(at(6, 0));
    EXPECT_FALSE(at(1, 1));
    EXPECT_TRUE(at(3, 3));
    EXPECT_TRUE(at(20, 0));
    EXPECT_FALSE(qGray(img.pixel(int(left) - 2, 50)) < 128);
}

TEST(Barcode, BadDataIsShownNotThrown)
{
    EXPECT_FALSE(encodeBarcode(BarcodeType::Ean13, QStringLiteral("ABC"), true).error.isEmpty());
    EXPECT_EQ(encodeBarcode(BarcodeType::Code128, QString(), true).error, QStringLiteral("没有条码数据"));

    // A label run prints the goods whose codes encode and marks the one that does not.
    Template t;
    Band b;
    b.kind = BandKind::MasterData;
    b.dataSource = QStringLiteral("Labels");
    b.height = 20;
    Item code;
    code.kind = ItemKind::Barcode;
    code.name = QStringLiteral("Barcode1");
    code.barcode = BarcodeType::Ean13;
    code.text = QStringLiteral("[BarCode]");
    code.rect = QRectF(0, 0, 40, 18);
    b.items = {code};
    t.bands = {b};
    auto labels = std::make_shared<TableSource>(QStringList{"BarCode"});
    labels->addRow({QStringLiteral("6901234567892")});
    labels->addRow({QStringLiteral("not a number")});
    Report r(t);
    r.setDataSource(QStringLiteral("Labels"), labels);
    const PreparedReport prepared = r.prepare();
    const QList<PlacedItem> &items = prepared.pages.first().items;
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].barcode->modules, 95);
    EXPECT_TRUE(items[0].barcode->error.isEmpty());
    EXPECT_FALSE(items[1].barcode->error.isEmpty());
    EXPECT_FALSE(renderPage(prepared, 0, 100).isNull());
}

} // namespace
