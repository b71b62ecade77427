/*
 * Tests loading grid columns from the XTSqlField catalogue into a DataGrid, saving the shown order
 * and widths back, and the grid colour helper. The fixture stores four catalogue rows for SQLBill,
 * and stored() reads them back in SerialNo order as "serial field width visibility" strings. Each
 * save rewrites SerialNo from the grid's visual order and is refused without administrator rights.
 * The login variant uses the overloads that take no database and decide rights from the current
 * login.
 */
#include "app/gridcolumns.h"

#include "appfixture.h"

#include "platform/datagrid.h"
#include "platform/dataset.h"

#include "support/dbtest.h"
#include "support/scripted.h"

#include <QtWidgets/QHeaderView>

namespace {

class GridColumnsTest : public testsupport::AccountDbTest
{
protected:
    // The four rows cover a set width, a zero width, a null width and a hidden column; the first
    // test shows that a zero or null width loads as 90.
    void SetUp() override
    {
        AccountDbTest::SetUp();
        db().exec(QStringLiteral("INSERT INTO XTSqlData (DataNo, DataSql) VALUES ('SQLBill', "
                                 "'SELECT BillName, Memo, PreNo, OrderNo FROM JBBill WHERE %s')"));
        struct Row
        {
            int serial;
            const char *field;
            const char *caption;
            QVariant width;
            int visible;
            int readOnly;
        };
        // FieldWidth is 80 and VisibleFlag is 1 on every row; only ClientWidth and
        // ClientVisibleFlag vary, and the grid follows those.
        const Row rows[] = {
            {1, "BillName", "单据类型", 120, 1, 1},
            {2, "Memo", "单据名称", 0, 1, 0},
            {3, "PreNo", "前缀", QVariant(), 1, 0},
            {4, "OrderNo", "流水号", 70, 0, 0},
        };
        for (const Row &r : rows)
            db().exec(QStringLiteral("INSERT INTO XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, "
                                     "ReadFlag, VisibleFlag, CClientName, ClientWidth, ClientVisibleFlag) "
                                     "VALUES ('SQLBill', :s, :f, :c, 80, :r, 1, :c, :w, :v)"),
                      {{QStringLiteral("s"), r.serial},
                       {QStringLiteral("f"), QString::fromLatin1(r.field)},
                       {QStringLiteral("c"), QString::fromUtf8(r.caption)},
                       {QStringLiteral("r"), r.readOnly},
                       {QStringLiteral("w"), r.width},
                       {QStringLiteral("v"), r.visible}});
        // The dataset is opened on the four catalogue fields and bound to the grid before any test
        // calls initDbGrid.
        bills.open(db(), QStringLiteral("SELECT BillName, Memo, PreNo, OrderNo FROM JBBill"));
        grid.setDataSet(&bills);
    }

    // SerialNo order of the stored rows: field, width, visibility.
    QStringList stored()
    {
        QStringList out;
        SqlCursor c = db().query(QStringLiteral("SELECT SerialNo, SqFieldName, ClientWidth, ClientVisibleFlag "
                                                "FROM XTSqlField WHERE DataNo = 'SQLBill' ORDER BY SerialNo"));
        while (c.next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(c.value(0).toString(), c.value(1).toString(), c.value(2).toString(), c.value(3).toString());
        return out;
    }

    DataSet bills;
    DataGrid grid;
    testsupport::ScriptedMessages messages;
};

// Captions, widths and read-only flags come from the catalogue, and tag holds the row's SerialNo:
// the PreNo column at index 2 has tag 3.
TEST_P(GridColumnsTest, ColumnsFromTheCatalogue)
{
    initDbGrid(db(), grid, QStringLiteral("SQLBill"));
    ASSERT_EQ(grid.gridColumnCount(), 4);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("单据类型"));
    EXPECT_EQ(grid.columnWidth(0), 120);
    EXPECT_EQ(grid.columnWidth(1), 90);
    EXPECT_EQ(grid.columnWidth(2), 90);
    EXPECT_TRUE(grid.isColumnHidden(3));
    EXPECT_EQ(grid.gridColumn(2).tag, 3);
    EXPECT_TRUE(grid.gridColumn(0).readOnly);
    EXPECT_FALSE(grid.gridColumn(1).readOnly);

    // No rows: the grid keeps its columns.
    initDbGrid(db(), grid, QStringLiteral("SQLNone"));
    EXPECT_EQ(grid.gridColumnCount(), 4);
    EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("该模块没有SQL语句！")}));
}

TEST_P(GridColumnsTest, SaveStoresTheShownOrderAndWidths)
{
    initDbGrid(db(), grid, QStringLiteral("SQLBill"));
    const QStringList before = stored();
    // Without administrator rights the save returns false, shows one message and leaves the stored
    // rows as they were.
    EXPECT_FALSE(SaveGridColumns(db(), grid, QStringLiteral("SQLBill"), false));
    EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("对不起，只有系统管理员才拥有这个权限！")}));
    EXPECT_EQ(messages.shown().first().caption, QStringLiteral("提示！"));
    EXPECT_EQ(stored(), before);

    // The third column dragged to the front and widened.
    grid.horizontalHeader()->moveSection(2, 0);
    grid.setColumnWidth(2, 66);
    ASSERT_TRUE(SaveGridColumns(db(), grid, QStringLiteral("SQLBill"), true));
    EXPECT_EQ(stored(), QStringList({QStringLiteral("1 PreNo 66 1"), QStringLiteral("2 BillName 120 1"),
                                     QStringLiteral("3 Memo 90 1"), QStringLiteral("4 OrderNo 70 0")}));

    // A second save in the same window stores what the grid shows then.
    grid.horizontalHeader()->moveSection(grid.horizontalHeader()->visualIndex(1), 0);
    ASSERT_TRUE(SaveGridColumns(db(), grid, QStringLiteral("SQLBill"), true));
    EXPECT_EQ(stored(), QStringList({QStringLiteral("1 Memo 90 1"), QStringLiteral("2 PreNo 66 1"),
                                     QStringLiteral("3 BillName 120 1"), QStringLiteral("4 OrderNo 70 0")}));

    // Reopened, the grid shows the saved layout.
    DataGrid again;
    again.setDataSet(&bills);
    initDbGrid(db(), again, QStringLiteral("SQLBill"));
    EXPECT_EQ(again.gridColumn(0).fieldName, QStringLiteral("Memo"));
    EXPECT_EQ(again.columnWidth(1), 66);
    EXPECT_TRUE(again.isColumnHidden(3));
}

// The grid holds hidden OrderNo (width 53), BillName (50), a column with no catalogue row, and
// Memo (51), but no PreNo. PreNo keeps its stored empty width and visibility and moves to serial
// 4. The extra column gets tag 0 and Memo is renumbered to 3.
TEST_P(GridColumnsTest, ColumnsWithoutRowsAndRowsWithoutColumns)
{
    // The grid shows a column of its own in the middle and lacks PreNo.
    GridColumn own;
    own.fieldName = QStringLiteral("Extra");
    own.caption = QStringLiteral("自加列");
    QList<GridColumn> cols;
    for (int i : {3, 0, 1}) {
        GridColumn c;
        c.fieldName = QStringList({QStringLiteral("BillName"), QStringLiteral("Memo"), QStringLiteral("PreNo"),
                                   QStringLiteral("OrderNo")})
                          .at(i);
        c.tag = i + 1;
        c.width = 50 + i;
        c.visible = i != 3;
        cols << c;
        if (i == 0)
            cols << own;
    }
    grid.setColumns(cols);
    ASSERT_TRUE(SaveGridColumns(db(), grid, QStringLiteral("SQLBill"), true));
    EXPECT_EQ(stored(), QStringList({QStringLiteral("1 OrderNo 53 0"), QStringLiteral("2 BillName 50 1"),
                                     QStringLiteral("3 Memo 51 1"), QStringLiteral("4 PreNo  1")}));
    EXPECT_EQ(grid.gridColumn(0).tag, 1);
    EXPECT_EQ(grid.gridColumn(2).tag, 0);
    EXPECT_EQ(grid.gridColumn(3).tag, 3);
}

// Only grids under the window that have a dataset are coloured; the unbound grid keeps an invalid
// title colour.
TEST_P(GridColumnsTest, GridColour)
{
    QWidget window;
    auto *bound = new DataGrid(&window);
    bound->setDataSet(&bills);
    auto *unbound = new DataGrid(&window);
    SetGridColor(&window);
    EXPECT_EQ(bound->titleColor(), QColor(0x39, 0x73, 0xC4));
    EXPECT_FALSE(unbound->titleColor().isValid());
}

// "保存列界面" as the windows call it: the login decides.
class GridColumnsLoginTest : public apptest::AppTest
{
};

// The overloads without a database argument work on shared() and take the rights check from
// whoever is logged in.
TEST_P(GridColumnsLoginTest, OnlyAdministratorsSave)
{
    shared().exec(QStringLiteral("INSERT INTO XTSqlData (DataNo) VALUES ('SQLX')"));
    shared().exec(QStringLiteral("INSERT INTO XTSqlField (DataNo, SerialNo, SqFieldName, ClientWidth, VisibleFlag) "
                                 "VALUES ('SQLX', 1, 'BillName', 100, 1)"));
    DataGrid grid;
    initDbGrid(grid, QStringLiteral("SQLX"));
    // The width is set before either save, so 77 shows that only the administrator's save wrote
    // it.
    grid.setColumnWidth(0, 77);
    addUser(QStringLiteral("002"), QStringLiteral("clerk"), QStringLiteral("职员"));
    logIn(QStringLiteral("002"), QStringLiteral("clerk"), QStringLiteral("职员"));
    EXPECT_FALSE(SaveGridColumns(grid, QStringLiteral("SQLX")));
    EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("对不起，只有系统管理员才拥有这个权限！")}));
    logInAdministrator();
    EXPECT_TRUE(SaveGridColumns(grid, QStringLiteral("SQLX")));
    EXPECT_EQ(shared().scalar(QStringLiteral("SELECT ClientWidth FROM XTSqlField")).toInt(), 77);
}

JY_BOTH_ENGINES(GridColumnsTest);
JY_BOTH_ENGINES(GridColumnsLoginTest);

} // namespace
