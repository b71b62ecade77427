/*
 * Tests the text catalogue format. parseCatalogue turns sections of "Column: value" records or
 * pipe tables into CatalogueRow values, checked against the account schema. loadCatalogue writes
 * the rows from files into the database. A malformed text raises CatalogueError carrying the file
 * and a 1-based line. The load tests run on the fixture's engine and cover write order, rollback
 * of a failed load, and binary columns filled from the files they name.
 */
#include "accountdb/cataloguefiles.h"
#include "accountdb/schema.h"

#include "support/dbtest.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSet>

using accountdb::CatalogueError;
using accountdb::CatalogueRow;

namespace {

// Parses the text as if it came from test.txt, with no folder, so "@file" values cannot be
// resolved.
QList<CatalogueRow> parse(const char *text)
{
    return accountdb::parseCatalogue(QStringLiteral("test.txt"), QString::fromUtf8(text), schema::accountSchema());
}

const char *const sample = R"(# A module's SQL and columns.

[XTSqlData]
DataNo:        SQLTest
Name:          测试
DataType:      ""
ClientUseFlag: 1
ModuleId:
DataSql:
    SELECT a.OrderNo,

           a.Memo
      FROM JHOrder a
     WHERE %s

[XTSqlField: DataNo=SQLTest, SerialNo=#]
| SqFieldName | SqCFieldName   | FieldWidth | VisibleFlag | KeyFlag |
| OrderNo     | 单据编号       | 100        | 1           | 1       |
| Memo        | 上班\|标准时间 |            | 0           | 0       |
)";

TEST(CatalogueFormat, RecordsBlocksTablesAndNumbering)
{
    const auto rows = parse(sample);
    // One XTSqlData record plus two XTSqlField table rows.
    ASSERT_EQ(rows.size(), 3);

    const CatalogueRow &data = rows[0];
    EXPECT_EQ(data.table, QStringLiteral("XTSqlData"));
    EXPECT_EQ(data.line, 3);
    // Column names are matched without regard to case, so "name" finds Name.
    EXPECT_EQ(data.value(QStringLiteral("name")).toString(), QStringLiteral("测试"));
    // A quoted empty value is an empty string, while a bare empty value, as for ModuleId, is null.
    EXPECT_TRUE(data.value(QStringLiteral("DataType")).toString().isEmpty());
    EXPECT_FALSE(data.value(QStringLiteral("DataType")).isNull());
    EXPECT_TRUE(data.value(QStringLiteral("ModuleId")).isNull());
    EXPECT_EQ(data.value(QStringLiteral("ClientUseFlag")).toLongLong(), 1);
    // The block loses its common indentation and trailing blank lines, keeps inner ones.
    EXPECT_EQ(data.value(QStringLiteral("DataSql")).toString(),
              QStringLiteral("SELECT a.OrderNo,\n\n       a.Memo\n  FROM JHOrder a\n WHERE %s"));

    const CatalogueRow &second = rows[2];
    // A table row's line is its own line, not the line of its section header.
    EXPECT_EQ(second.line, 19);
    EXPECT_EQ(second.value(QStringLiteral("DataNo")).toString(), QStringLiteral("SQLTest"));
    // SerialNo=# numbers the table rows from 1 in order, so the second row gets 2, and the
    // header's DataNo is filled into every row.
    EXPECT_EQ(second.value(QStringLiteral("SerialNo")).toLongLong(), 2);
    // A \| inside a cell is a literal bar, not a cell break.
    EXPECT_EQ(second.value(QStringLiteral("SqCFieldName")).toString(), QStringLiteral("上班|标准时间"));
    // An empty cell gives null.
    EXPECT_TRUE(second.value(QStringLiteral("FieldWidth")).isNull());
    // The account set's own settings start as the delivered ones.
    EXPECT_EQ(second.value(QStringLiteral("CClientName")).toString(), QStringLiteral("上班|标准时间"));
    // Each client column copies its delivered column: CClientName from SqCFieldName,
    // ClientVisibleFlag from VisibleFlag, and ClientWidth from FieldWidth, where null stays null
    // and 100 stays 100.
    EXPECT_EQ(second.value(QStringLiteral("ClientVisibleFlag")).toLongLong(), 0);
    EXPECT_TRUE(second.value(QStringLiteral("ClientWidth")).isNull());
    EXPECT_EQ(rows[1].value(QStringLiteral("ClientWidth")).toLongLong(), 100);
}

// Each malformed text must raise CatalogueError at the given line, with a message containing the
// given fragment.
TEST(CatalogueFormat, MalformedFilesNameTheLine)
{
    struct Case
    {
        const char *text;
        int line;
        const char *message;
    };
    const Case cases[] = {
        {"\nDataNo: X\n", 2, "此行不在任何段落中"},
        {"[XTNothing]\n", 1, "没有表 XTNothing"},
        {"[XTSqlData\n", 1, "段落头应写成"},
        {"[XTSqlData]\nDataNo: X\nDataNum: Y\n", 3, "表 XTSqlData 没有列 DataNum"},
        {"[XTSqlData]\nDataNo: X\nDataNo: Y\n", 3, "列 DataNo 写了两次"},
        {"[XTSqlData]\nDataNo: X\n| Name |\n", 3, "不能两者都有"},
        {"[XTSqlData]\n  DataNo: X\n", 2, "缩进的行"},
        {"[XTSqlData]\nDataNo X\n", 2, "应写成“列名: 值”"},
        {"[XTSqlData]\nDataNo: X\nStopFlag: 2\n", 3, "不是标志（0 或 1）"},
        {"[JBBill]\nBillName: X\nBillDate: 2024-13-01\n", 3, "不是日期"},
        {"[JBBill]\nBillName: X\nOrderNo: 12a\n", 3, "不是整数"},
        {"[JBBill]\nBillName: X\nPreNo: 123456789012345678901\n", 3, "超过 20 个字符"},
        {"[XTSqlField: DataNo=X, Name=#]\n", 1, "没有列 Name"},
        {"[XTSqlField: DataNo=X, SqFieldName=#]\n", 1, "只有整数列可以用 # 编号"},
        {"[XTSqlField: DataNo=X, SerialNo=#]\n| SqFieldName | FieldWidth |\n| A | 1 |\n| B |\n", 4,
         "这一行有 1 格，表头有 2 列"},
        {"[XTSqlField: DataNo=X, SerialNo=#]\n| SqFieldName | DataNo |\n| A | Y |\n", 3, "已在段落头中给出"},
        {"[XTSqlField: DataNo=X, SerialNo=#]\n| FieldWidth |\n| 90 |\n", 3, "列 SqFieldName 不能为空"},
        {"[XTSqlData]\nName: 没有键\n", 1, "列 DataNo 不能为空"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parse(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const CatalogueError &e) {
            EXPECT_EQ(e.file(), QStringLiteral("test.txt"));
            EXPECT_EQ(e.line(), c.line);
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
            // what() prefixes the message with "file:line: ".
            EXPECT_TRUE(QString::fromStdString(e.what()).startsWith(QStringLiteral("test.txt:%1: ").arg(c.line)));
        }
    }
}

// Fixture that writes catalogue files into a scratch folder so that loadCatalogue can read them by
// path.
class CatalogueLoadTest : public testsupport::AccountDbTest
{
protected:
    QString writeFile(const QString &name, const char *text)
    {
        // Writes the raw UTF-8 text and returns the full path.
        const QString path = QDir(testsupport::scratchFolder(QStringLiteral("cat"))).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }
};

// The embedded catalogue, loaded from its default file list, must report exactly as many rows as
// the tables it names end up holding.
TEST_P(CatalogueLoadTest, EmbeddedFilesLoadInOneGo)
{
    const QStringList files = accountdb::catalogueFiles();
    ASSERT_FALSE(files.isEmpty());
    EXPECT_TRUE(files.contains(QStringLiteral(":/catalogue/system.txt")));
    const int n = accountdb::loadCatalogue(db());
    QSet<QString> tables;
    for (const accountdb::CatalogueRow &row : accountdb::readCatalogue())
        tables.insert(row.table);
    int stored = 0;
    for (const QString &table : std::as_const(tables))
        stored += db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    EXPECT_EQ(n, stored);
    // Spot check that a client column was filled from its delivered column.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CClientName FROM XTSqlField WHERE DataNo = 'SQLSelectTableName' "
                                         "AND SerialNo = 2"))
                  .toString(),
              QStringLiteral("单据名称"));
}

// a.txt lists XTSqlField rows before their XTSqlData parent and still loads, because parents are
// written first. b.txt repeats the key in another case and must fail.
TEST_P(CatalogueLoadTest, ChildrenBeforeParentsAndRefusedRowsRollBack)
{
    // Columns written above their SQL text still load: parents go first.
    const QString a = writeFile(QStringLiteral("a.txt"), R"([XTSqlField: DataNo=SQLA, SerialNo=#]
| SqFieldName |
| X           |
[XTSqlData]
DataNo: SQLA
DataSql: SELECT 1 AS X
)");
    const QString b = writeFile(QStringLiteral("b.txt"), R"(
[XTSqlData]
DataNo: sqla
)");
    // Two rows: one field row and one SQL text.
    EXPECT_EQ(accountdb::loadCatalogue(db(), {a}), 2);
    // Field rows are deleted before their SQL rows, the reverse of the load order.
    db().exec(QStringLiteral("DELETE FROM XTSqlField"));
    db().exec(QStringLiteral("DELETE FROM XTSqlData"));

    try {
        // Loaded together, SQLA and sqla clash when b's row is written.
        accountdb::loadCatalogue(db(), {a, b});
        ADD_FAILURE() << "a key that differs only in case was accepted";
    } catch (const CatalogueError &e) {
        EXPECT_TRUE(e.file().endsWith(QStringLiteral("b.txt")));
        EXPECT_EQ(e.line(), 2);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("表 XTSqlData 的这一行无法写入："))) << e.what();
    }
    // The failure rolls back the whole load, including the rows from a.txt that were already
    // written.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM XTSqlData")).toInt(), 0);
}

// A value "@name" in a binary column is replaced by the bytes of that file, looked up in the
// catalogue file's folder.
TEST_P(CatalogueLoadTest, BinaryColumnsTakeTheFileTheyName)
{
    const QDir folder(testsupport::scratchFolder(QStringLiteral("binary")));
    // The explicit length keeps the embedded NUL and the byte after it, so a read that stopped at
    // NUL would be caught.
    const QByteArray bytes("JYREPORT 1\n{}\0\x01", 15);
    QFile data(folder.filePath(QStringLiteral("t.frf")));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write(bytes);
    data.close();
    // Writes a catalogue file into the same folder and returns its path.
    const auto write = [&](const QString &name, const char *text) {
        QFile f(folder.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return f.fileName();
    };
    const QString good = write(QStringLiteral("good.txt"), "[XTReport: IsDefault=1]\n| ModuleNo | ReportName | Report |\n"
                                                           "| frmX | 甲 | @t.frf |\n");
    EXPECT_EQ(accountdb::loadCatalogue(db(), {good}), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Report FROM XTReport WHERE ReportName = '甲'")).toByteArray(), bytes);

    const QString missing = write(QStringLiteral("missing.txt"), "[XTReport]\nModuleNo: frmX\nReportName: 乙\nReport: @none.frf\n");
    try {
        accountdb::loadCatalogue(db(), {missing});
        ADD_FAILURE() << "a missing file was accepted";
    } catch (const CatalogueError &e) {
        EXPECT_EQ(e.line(), 4);
        EXPECT_EQ(e.message(), QStringLiteral("列 Report 的文件 none.frf 无法读取"));
    }
    // Text given without a folder (or not naming a file) cannot fill a binary column.
    try {
        // parse() gives no folder, so "@t.frf" cannot be read and the binary column rejects it.
        parse("[XTReport]\nModuleNo: frmX\nReportName: 丙\nReport: @t.frf\n");
        ADD_FAILURE() << "a binary value without a folder was accepted";
    } catch (const CatalogueError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("二进制列"))) << e.what();
    }
}

JY_BOTH_ENGINES(CatalogueLoadTest);

} // namespace
