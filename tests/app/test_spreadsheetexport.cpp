/*
 * Checks the spreadsheet export. ExportDataSetToXls output is compared byte for byte with expected
 * bytes written as spaced hex. ExportGridToXls is checked for its empty-data hint, its result and
 * its failure on a bad path. The fixture builds a three-field dataset (text with a display label,
 * integer, decimal) in a scratch folder, and add appends and posts one row.
 */
#include "app/spreadsheetexport.h"

#include "platform/datagrid.h"
#include "platform/dataset.h"

#include "support/dbtest.h"
#include "support/scripted.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace {

QByteArray hex(const char *text)
{
    // All blanks are removed before parsing, so adjacent literals below may join without a
    // separator.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

class SpreadsheetExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = testsupport::scratchFolder(QStringLiteral("export"));
        ds.addField(QStringLiteral("Name"), FieldKind::Text).setDisplayLabel(QStringLiteral("客户"));
        ds.addField(QStringLiteral("Qty"), FieldKind::Integer);
        ds.addField(QStringLiteral("Price"), FieldKind::Decimal);
        ds.createDataSet();
    }
    void add(const QString &name, const QVariant &qty, const QVariant &price)
    {
        ds.append();
        ds.field(QStringLiteral("Name")).setValue(name);
        ds.field(QStringLiteral("Qty")).setValue(qty);
        ds.field(QStringLiteral("Price")).setValue(price);
        ds.post();
    }
    QString path(const char *name) const { return QDir(folder).filePath(QString::fromLatin1(name)); }

    QString folder;
    DataSet ds;
    testsupport::ScriptedMessages messages;
};

// An empty dataset exports exactly bof, titles and eof; the row tests place their own bytes
// between titles and eof.
const char *const bof = "09 08 08 00 00 00 10 00 00 00 00 00";
const char *const titles = "04 02 0C 00 00 00 00 00 00 00 04 00 BF CD BB A7"
                           "04 02 0B 00 00 00 01 00 00 00 03 00 51 74 79"
                           "04 02 0D 00 00 00 02 00 00 00 05 00 50 72 69 63 65";
const char *const eof = "0A 00 00 00";

TEST_F(SpreadsheetExportTest, DataSetByteForByte)
{
    const QString file = path("t.xls");
    ExportDataSetToXls(file, true, ds);
    EXPECT_EQ(readAll(file), hex(bof) + hex(titles) + hex(eof));

    add(QStringLiteral("甲"), 5, QVariant::fromValue(Decimal::fromString(u"1.5")));
    // A negative quantity and a null price, so both kinds of value reach the file.
    add(QStringLiteral("乙"), -1, QVariant());
    // The export must leave the current record where it was, as the check after it shows.
    ds.setRecNo(2);
    ExportDataSetToXls(file, true, ds); // replaces the file
    EXPECT_EQ(readAll(file), hex(bof) + hex(titles)
                                 + hex("04 02 0A 00 01 00 00 00 00 00 02 00 BC D7"
                                       "7E 02 0A 00 01 00 01 00 00 00 16 00 00 00"
                                       "03 02 0E 00 01 00 02 00 00 00 00 00 00 00 00 00 F8 3F"
                                       "04 02 0A 00 02 00 00 00 00 00 02 00 D2 D2"
                                       "7E 02 0A 00 02 00 01 00 00 00 FE FF FF FF"
                                       "03 02 0E 00 02 00 02 00 00 00 00 00 00 00 00 00 00 00")
                                 + hex(eof));
    EXPECT_EQ(ds.recNo(), 2);

    // With the titles flag false only the start of the file is checked.
    ExportDataSetToXls(file, false, ds);
    EXPECT_TRUE(readAll(file).startsWith(QByteArray(hex(bof) + hex("04 02 0A 00 00 00 00 00 00 00 02 00 BC D7"))));

    // The exporter makes no missing folders: a path inside one throws std::runtime_error.
    EXPECT_THROW(ExportDataSetToXls(path("missing/folder/t.xls"), true, ds), std::runtime_error);
}

TEST_F(SpreadsheetExportTest, GridExport)
{
    DataGrid grid;
    grid.setDataSet(&ds);
    const QString file = path("grid.xls");
    // With no rows the grid export shows one hint with caption "提示！", returns false and creates no
    // file.
    EXPECT_FALSE(ExportGridToXls(grid, file));
    EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("没有可导出的数据")}));
    EXPECT_EQ(messages.shown().first().caption, QStringLiteral("提示！"));
    EXPECT_FALSE(QFile::exists(file));

    add(QStringLiteral("甲"), 5, QVariant());
    messages.clear();
    EXPECT_TRUE(ExportGridToXls(grid, file));
    // The grid export begins with fixed leading bytes of its own, not with bof.
    EXPECT_TRUE(readAll(file).startsWith(hex("D0 CF 11 E0 A1 B1 1A E1")));
    // A missing folder makes the grid export return false, and neither this failure nor the
    // success above shows any message.
    EXPECT_FALSE(ExportGridToXls(grid, path("missing/folder/grid.xls")));
    EXPECT_TRUE(messages.shown().isEmpty());
}

} // namespace
