/*
 * Widget tests for DataGrid bound to an in-memory DataSet. The fixture builds a three-row goods
 * set and four captioned columns. Tests then drive the grid through its model, header, key events,
 * public methods and child widgets. Each test checks how the grid and the DataSet stay in step:
 * sort marks become the set's sort text, the current cell and the record follow each other, and
 * footer sums recompute as records change or are filtered. Message boxes are captured by
 * ScriptedMessages, so the find dialog can be driven without user input.
 */
#include "platform/datagrid.h"
#include "platform/dataset.h"

#include "support/dbtest.h"
#include "support/scripted.h"
#include "xlsread.h"

#include <QtCore/QDir>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// Builds values from text so sums are checked as exact decimals, with no binary rounding.
Decimal dec(const char *text)
{
    return Decimal::fromString(QString::fromUtf8(text));
}

// Sends only a KeyPress, synchronously, straight to the widget. No release event follows.
void press(QWidget *w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(w, &down);
}

class DataGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ds.addField(QStringLiteral("GoodsCode"), FieldKind::Text);
        ds.addField(QStringLiteral("GoodsName"), FieldKind::Text);
        ds.addField(QStringLiteral("Quantity"), FieldKind::Decimal);
        ds.addField(QStringLiteral("Amount"), FieldKind::Decimal);
        ds.addField(QStringLiteral("SerialNo"), FieldKind::Integer);
        ds.createDataSet();
        addRow("B-2", "螺丝", "0.1", "10.05", 1);
        addRow("A-1", "螺母", "0.2", "20.10", 2);
        addRow("C-3", "垫圈", "1.333", "0.01", 3);

        // The data set is attached before the columns, which name its fields.
        grid.setDataSet(&ds);
        grid.setColumns({
            column("GoodsCode", "商品编号", 80),
            column("GoodsName", "商品名称", 120),
            column("Quantity", "数量", 70),
            column("Amount", "金额", 90),
        });
        grid.resize(500, 300);
    }

    void addRow(const char *code, const char *name, const char *qty, const char *amount, int serial)
    {
        ds.append();
        ds.field(QStringLiteral("GoodsCode")).setValue(QString::fromUtf8(code));
        ds.field(QStringLiteral("GoodsName")).setValue(QString::fromUtf8(name));
        ds.field(QStringLiteral("Quantity")).setValue(QVariant::fromValue(dec(qty)));
        ds.field(QStringLiteral("Amount")).setValue(QVariant::fromValue(dec(amount)));
        ds.field(QStringLiteral("SerialNo")).setValue(serial);
        ds.post();
    }

    static GridColumn column(const char *field, const char *caption, int width)
    {
        GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.caption = QString::fromUtf8(caption);
        c.width = width;
        return c;
    }

    // Reads column 0 row by row through the model, so the result shows the order the DataSet's
    // sort produced.
    QStringList codesInView()
    {
        QStringList out;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            out << grid.model()->index(r, 0).data().toString();
        return out;
    }

    DataSet ds;
    DataGrid grid;
    testsupport::ScriptedMessages messages;
};

TEST_F(DataGridTest, ColumnsShowCaptionsWidthsAndTheirOwnOrder)
{
    QAbstractItemModel *m = grid.model();
    ASSERT_EQ(m->columnCount(), 4);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("商品名称"));
    // The vertical header numbers rows from 1, so model row 2 shows "3".
    EXPECT_EQ(m->headerData(2, Qt::Vertical).toString(), QStringLiteral("3"));
    EXPECT_EQ(m->index(1, 1).data().toString(), QStringLiteral("螺母"));
    EXPECT_EQ(grid.columnWidth(1), 120);

    // A field the data set lacks shows an empty column; a hidden one keeps its width.
    QList<GridColumn> cols{column("GoodsName", "名称", 100), column("Missing", "无", 0), column("Amount", "金额", 60)};
    cols[2].visible = false;
    cols[0].readOnly = true;
    grid.setColumns(cols);
    EXPECT_TRUE(m->index(0, 1).data().toString().isEmpty());
    // Visual column 1 keeps the 90 set before, even though the column asks for width 0.
    EXPECT_EQ(grid.columnWidth(1), 90);
    EXPECT_TRUE(grid.isColumnHidden(2));
    // The hidden Amount column still reports its configured width of 60.
    EXPECT_EQ(grid.gridColumn(2).width, 60);
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);

    grid.horizontalHeader()->moveSection(2, 0);
    // Moving section 2 to the front gives visual order 2, 0, 1. visibleColumnsInOrder then drops
    // hidden column 2.
    EXPECT_EQ(grid.displayOrder(), QList<int>({2, 0, 1}));
    EXPECT_EQ(grid.visibleColumnsInOrder(), QList<int>({0, 1}));
}

TEST_F(DataGridTest, FooterShowsTextAndExactSums)
{
    grid.setFooterVisible(true);
    grid.setFooterText(QStringLiteral("GoodsCode"), QStringLiteral("合计"));
    grid.setFooterSum(QStringLiteral("Quantity"));
    grid.setFooterSum(QStringLiteral("Amount"));
    EXPECT_EQ(grid.footerText(0), QStringLiteral("合计"));
    EXPECT_TRUE(grid.footerText(1).isEmpty());
    // 0.1 + 0.2 + 1.333 = 1.633, and 10.05 + 20.10 + 0.01 = 30.16, both exact.
    EXPECT_EQ(grid.footerSum(QStringLiteral("Quantity")), dec("1.633"));
    EXPECT_EQ(grid.footerSum(QStringLiteral("Amount")), dec("30.16"));
    EXPECT_EQ(grid.footerText(3), QStringLiteral("30.16"));

    // Sums follow edits, new rows and the filter.
    ds.first();
    ds.edit();
    ds.field(QStringLiteral("Amount")).setValue(QVariant::fromValue(dec("0.05")));
    ds.post();
    addRow("D-4", "弹簧", "2", "0.1", 4);
    // First row 10.05 becomes 0.05, and the new row adds 0.1: 0.05 + 20.10 + 0.01 + 0.1 = 20.26.
    EXPECT_EQ(grid.footerSum(QStringLiteral("Amount")), dec("20.26"));
    ds.setFilter(QStringLiteral("Quantity > 1"));
    ds.setFiltered(true);
    // Only rows with Quantity above 1 remain: 1.333 + 2 = 3.333.
    EXPECT_EQ(grid.footerSum(QStringLiteral("Quantity")), dec("3.333"));
    grid.grab(); // paints the footer over the viewport
}

TEST_F(DataGridTest, SortMarksInMarkingOrderSortTheDataSet)
{
    int changed = 0;
    QObject::connect(&grid, &DataGrid::sortMarkingChanged, [&] { ++changed; });
    struct Step
    {
        int column;
        bool ctrl;
        const char *text;
    };
    // A plain click replaces the marks and cycles that column through ASC, DESC and unmarked. A
    // Ctrl click appends or cycles one column while keeping the others, so Ctrl on GoodsName DESC
    // drops it and leaves GoodsCode. Each step's text must also become the DataSet's sort.
    const Step steps[] = {
        {1, false, "GoodsName ASC"},
        {1, false, "GoodsName DESC"},
        {0, true, "GoodsName DESC,GoodsCode ASC"},
        {0, true, "GoodsName DESC,GoodsCode DESC"},
        {1, true, "GoodsCode DESC"},
        {2, false, "Quantity ASC"},
        {2, false, "Quantity DESC"},
        {2, false, ""},
    };
    for (const Step &s : steps) {
        grid.clickTitle(s.column, s.ctrl);
        EXPECT_EQ(grid.sortText(), QString::fromLatin1(s.text));
        EXPECT_EQ(ds.sort(), QString::fromLatin1(s.text));
    }
    // The signal fires once per click, eight clicks in all.
    EXPECT_EQ(changed, 8);

    grid.clickTitle(0, false);
    EXPECT_EQ(codesInView(), QStringList({QStringLiteral("A-1"), QStringLiteral("B-2"), QStringLiteral("C-3")}));
    grid.clickTitle(0, false);
    EXPECT_EQ(codesInView(), QStringList({QStringLiteral("C-3"), QStringLiteral("B-2"), QStringLiteral("A-1")}));

    // A title without a button does not mark.
    QList<GridColumn> cols{column("GoodsCode", "商品编号", 80)};
    cols[0].titleButton = false;
    grid.setColumns(cols);
    // The marks are cleared first, so an empty result proves the click itself marked nothing.
    grid.setSortMarks({});
    grid.clickTitle(0, false);
    EXPECT_TRUE(grid.sortText().isEmpty());
}

TEST_F(DataGridTest, CurrentRowFollowsTheDataSetBothWays)
{
    ds.last();
    EXPECT_EQ(grid.currentIndex().row(), 2);
    grid.setCurrentIndex(grid.model()->index(0, 1));
    // Model row 0 is record number 1, because recNo counts from 1.
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.field(QStringLiteral("GoodsCode")).asString(), QStringLiteral("B-2"));
}

TEST_F(DataGridTest, EnterMovesLikeTabAndEllipsisAsks)
{
    QList<GridColumn> cols{column("GoodsCode", "商品编号", 80), column("GoodsName", "商品名称", 120)};
    cols[0].button = GridColumn::Button::Ellipsis;
    grid.setColumns(cols);
    grid.setEnterMovesLikeTab(true);
    grid.show();
    grid.setCurrentIndex(grid.model()->index(0, 0));

    QStringList asked;
    QObject::connect(&grid, &DataGrid::editButtonClicked, [&](const QString &f) { asked << f; });
    // Ctrl+Return on an Ellipsis column reports that column's field name instead of moving.
    press(&grid, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(asked, QStringList({QStringLiteral("GoodsCode")}));

    press(&grid, Qt::Key_Return);
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(0, 1));
    press(&grid, Qt::Key_Return);
    // Return at the last visible column wraps to the first column of the next row and moves the
    // DataSet to record 2.
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, 0));
    EXPECT_EQ(ds.recNo(), 2);
}

TEST_F(DataGridTest, FrozenColumnsStayInFront)
{
    grid.show();
    grid.setFrozenColumns(1);
    // The frozen part is the grid's direct QTableView child. It shows only the first visual column
    // and is exactly as wide as that column.
    auto *frozen = grid.findChild<QTableView *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_FALSE(frozen->isColumnHidden(0));
    EXPECT_TRUE(frozen->isColumnHidden(1));
    EXPECT_EQ(frozen->width(), 80);
    // Moving another column to the front freezes that one.
    grid.horizontalHeader()->moveSection(1, 0);
    EXPECT_TRUE(frozen->isColumnHidden(0));
    EXPECT_FALSE(frozen->isColumnHidden(1));
    // After the move, GoodsName (width 120) is in front, so it is the frozen column.
    EXPECT_EQ(frozen->width(), 120);
    grid.setFrozenColumns(0);
    EXPECT_FALSE(frozen->isVisible());
}

TEST_F(DataGridTest, FindMovesToTheNextMatchAndWraps)
{
    grid.setCurrentIndex(grid.model()->index(0, 0));
    // Searching starts after the current cell and goes row by row. From B-2 the first hit is the
    // name in row 0.
    EXPECT_TRUE(grid.findNext(QStringLiteral("螺")));
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(0, 1));
    EXPECT_TRUE(grid.findNext(QStringLiteral("螺")));
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, 1));
    EXPECT_TRUE(grid.findNext(QStringLiteral("螺")));
    // After the match in row 1, the search wraps back to row 0.
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(0, 1));
    // Column 0 limits the search to codes. 'a-1' still finds 'A-1' with the default options, which
    // moves the data set to record 2.
    EXPECT_TRUE(grid.findNext(QStringLiteral("a-1"), 0));
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_FALSE(grid.findNext(QStringLiteral("a-1"), 0, false, true));
    EXPECT_FALSE(grid.findNext(QStringLiteral("螺"), 1, true));

    grid.showFindDialog();
    auto *dialog = grid.findChild<QDialog *>(QStringLiteral("GridFindDialog"));
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit *>(QStringLiteral("edtFindText"))->setText(QStringLiteral("不存在"));
    dialog->findChild<QPushButton *>(QStringLiteral("btnFindNext"))->click();
    // An unmatched search shows a message quoting the search text, captured here instead of shown.
    EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("没有找到“不存在”")}));
    dialog->findChild<QLineEdit *>(QStringLiteral("edtFindText"))->setText(QStringLiteral("垫圈"));
    dialog->findChild<QPushButton *>(QStringLiteral("btnFindNext"))->click();
    // A match in the dialog moves the data set, here to the third record.
    EXPECT_EQ(ds.field(QStringLiteral("GoodsCode")).asString(), QStringLiteral("C-3"));
    dialog->reject();
}

TEST_F(DataGridTest, ExportReadsBackWithFreexl)
{
    QList<GridColumn> cols{column("GoodsCode", "商品编号", 80), column("GoodsName", "商品名称", 120),
                           column("Quantity", "数量", 70), column("SerialNo", "序号", 40),
                           column("Amount", "金额", 90)};
    // The hidden Amount column is not exported. The move puts GoodsName first, so the sheet
    // follows the display order.
    cols[4].visible = false;
    grid.setColumns(cols);
    grid.horizontalHeader()->moveSection(1, 0);
    const QString path = QDir(testsupport::scratchFolder(QStringLiteral("grid"))).filePath(QStringLiteral("g.xls"));
    grid.exportToXls(path);

    XlsRead x(path);
    const auto dims = x.select(0);
    // Four rows: the title row plus three records. Four columns: the visible ones.
    EXPECT_EQ(dims.first, 4u);
    EXPECT_EQ(dims.second, 4);
    const QStringList titles{QStringLiteral("商品名称"), QStringLiteral("商品编号"), QStringLiteral("数量"),
                             QStringLiteral("序号")};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(x.cell(0, c).toString(), titles.at(c));
    // Row 2 holds the second record, A-1, with its name in sheet column 0 after the move.
    EXPECT_EQ(x.cell(2, 0).toString(), QStringLiteral("螺母"));
    EXPECT_EQ(x.cell(2, 1).toString(), QStringLiteral("A-1"));
    EXPECT_DOUBLE_EQ(x.cell(3, 2).toDouble(), 1.333);
    // The decimal quantity and the integer serial are written as numbers, not text.
    EXPECT_DOUBLE_EQ(x.cell(3, 3).toDouble(), 3);
}

} // namespace
