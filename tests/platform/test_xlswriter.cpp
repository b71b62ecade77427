/*
 * Tests the .xls output two ways: the stream writer's records are compared byte by byte against
 * fixed buffers, and whole workbooks are saved and read back through freexl. Each workbook test
 * writes book.xls into its own fresh scratch folder. The large-book case pushes the writer past
 * the single-record and header-FAT limits.
 */
#include "platform/xlswriter.h"

#include "support/dbtest.h"
#include "xlsread.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    // Lets the expected bytes be written with spaces between them; the spaces are removed before
    // decoding.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

TEST(XlsStreamWriter, RecordsByteForByte)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    // With 3 as the second argument, three cells fill a row: after the third write row() is 1 and
    // column() is 0.
    XlsStreamWriter w(buf, 3);
    w.writeBof();
    EXPECT_EQ(buf.data(), hex("09 08 08 00 00 00 10 00 00 00 00 00"));

    // Clearing the buffer and seeking to 0 lets each block compare only the records written since.
    buf.buffer().clear();
    buf.seek(0);
    w.XlsWriteInteger(5);
    w.XlsWriteInteger(-1);
    w.XlsWriteLabel(QStringLiteral("客户"));
    EXPECT_EQ(buf.data(), hex("7E 02 0A 00 00 00 00 00 00 00 16 00 00 00"
                              "7E 02 0A 00 00 00 01 00 00 00 FE FF FF FF"
                              "04 02 0C 00 00 00 02 00 00 00 04 00 BF CD BB A7"));
    // After the last column the next row begins.
    EXPECT_EQ(w.row(), 1);
    EXPECT_EQ(w.column(), 0);

    buf.buffer().clear();
    buf.seek(0);
    w.XlsWriteNumber(1.5);
    w.XlsWriteInteger(536870912); // beyond an RK integer: a NUMBER cell
    w.writeEof();
    EXPECT_EQ(buf.data(), hex("03 02 0E 00 01 00 00 00 00 00 00 00 00 00 00 00 F8 3F"
                              "03 02 0E 00 01 00 01 00 00 00 00 00 00 00 00 00 C0 41"
                              "0A 00 00 00"));
}

class XlsWorkbookTest : public ::testing::Test
{
protected:
    QString save(const XlsWorkbook &book)
    {
        const QString path = QDir(testsupport::scratchFolder(QStringLiteral("xls"))).filePath(QStringLiteral("book.xls"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        book.save(f);
        return path;
    }
};

TEST_F(XlsWorkbookTest, SmallBookReadsBack)
{
    XlsWorkbook book;
    book.addSheet(QStringLiteral("客户"), {90, 120});
    book.setText(0, 0, QStringLiteral("客户名称"));
    book.setText(0, 1, QStringLiteral("Amount"));
    book.setText(1, 0, QStringLiteral("北京钧岳机械"));
    book.setNumber(1, 1, 1234.56);
    book.setText(2, 0, QStringLiteral("北京钧岳机械"));
    book.setNumber(2, 1, -7);
    const QString path = save(book);

    // A compound file is built from 512-byte sectors, so the size must be a whole number of them.
    EXPECT_EQ(QFile(path).size() % 512, 0);
    XlsRead r(path);
    EXPECT_EQ(r.biffVersion(), unsigned(FREEXL_BIFF_VER_8));
    ASSERT_EQ(r.sheetCount(), 1u);
    EXPECT_EQ(r.sheetName(0), QStringLiteral("客户"));
    const auto dims = r.select(0);
    EXPECT_EQ(dims.first, 3u);
    // Row 0 holds only text, but rows 1 and 2 reach column 1, so the sheet is three rows by two
    // columns.
    EXPECT_EQ(dims.second, 2);
    EXPECT_EQ(r.cell(0, 0).toString(), QStringLiteral("客户名称"));
    EXPECT_EQ(r.cell(0, 1).toString(), QStringLiteral("Amount"));
    EXPECT_EQ(r.cell(2, 0).toString(), QStringLiteral("北京钧岳机械"));
    EXPECT_DOUBLE_EQ(r.cell(1, 1).toDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(r.cell(2, 1).toDouble(), -7);
}

// Many long strings spill the shared-string table over CONTINUE records, and
// a big stream needs more FAT sectors than the header lists (DIFAT sectors).
TEST_F(XlsWorkbookTest, LargeBookWithContinuedStringsAndDifat)
{
    XlsWorkbook book;
    book.addSheet(QStringLiteral("Sheet1"));
    // Six characters repeated 700 times plus one gives 4201 characters, 8402 bytes as UTF-16, more
    // than one record can carry.
    const QString longText = QStringLiteral("采购订单明细").repeated(700) + QStringLiteral("尾");
    book.setText(0, 0, longText);
    const int rows = 30000;
    // 29,999 rows of 16 cells, with two distinct strings per row, give about 60,000 shared strings
    // and a stream of several megabytes.
    for (int r = 1; r < rows; ++r) {
        book.setText(r, 0, QStringLiteral("商品%1").arg(r));
        book.setText(r, 1, QStringLiteral("goods %1").arg(r));
        for (int c = 2; c < 16; ++c)
            book.setNumber(r, c, r * 100 + c);
    }
    book.addSheet(QStringLiteral("第二页"));
    book.setText(0, 0, QStringLiteral("second"));
    const QString path = save(book);
    // The header lists 109 FAT sectors, each mapping 128 sectors of 512 bytes, so past 109 * 128 *
    // 512 = 7,143,424 bytes the file needs DIFAT sectors.
    ASSERT_GT(QFile(path).size(), 109 * 128 * 512);

    XlsRead x(path);
    ASSERT_EQ(x.sheetCount(), 2u);
    EXPECT_EQ(x.sheetName(1), QStringLiteral("第二页"));
    const auto dims = x.select(0);
    EXPECT_EQ(dims.first, unsigned(rows));
    EXPECT_EQ(dims.second, 16);
    EXPECT_EQ(x.cell(0, 0).toString(), longText);
    for (int r : {1, 2, 4567, rows - 1}) {
        EXPECT_EQ(x.cell(r, 0).toString(), QStringLiteral("商品%1").arg(r));
        EXPECT_EQ(x.cell(r, 1).toString(), QStringLiteral("goods %1").arg(r));
        EXPECT_DOUBLE_EQ(x.cell(r, 15).toDouble(), r * 100 + 15);
    }
    x.select(1);
    EXPECT_EQ(x.cell(0, 0).toString(), QStringLiteral("second"));
}

} // namespace
