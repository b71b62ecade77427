/*
 * Checks DataSetSource, which presents a DataSet to a report as a data source. Field lookup
 * ignores case, and values keep their Decimal type. The source reads the dataset's current view
 * live, so sort, filter and close change what the next prepare prints.
 */
#include "report/datasetsource.h"
#include "report/report.h"

#include "platform/dataset.h"

#include <gtest/gtest.h>

#include "fixtures.h"
#include "support/printers.h"

using namespace report;

namespace {

// Lines as a document window holds them, built in memory.
void fill(DataSet &lines)
{
    lines.addField(QStringLiteral("GoodsCode"), FieldKind::Text);
    lines.addField(QStringLiteral("GoodsName"), FieldKind::Text);
    lines.addField(QStringLiteral("Model"), FieldKind::Text);
    lines.addField(QStringLiteral("BaseUnit"), FieldKind::Text);
    lines.addField(QStringLiteral("Quantity"), FieldKind::Decimal);
    lines.addField(QStringLiteral("Price"), FieldKind::Decimal);
    lines.addField(QStringLiteral("Amount"), FieldKind::Decimal);
    // The fields must be declared before createDataSet, and rows can only be appended after it.
    lines.createDataSet();
    const char *rows[][7] = {{"C-02", "六角螺栓", "M8", "个", "100", "0.5", "50.00"},
                             {"A-01", "不锈钢板", "2mm", "张", "3", "328.12", "984.36"},
                             {"B-07", "焊丝", "1.2", "卷", "2", "100.1", "200.20"}};
    for (const auto &row : rows) {
        lines.append();
        for (int f = 0; f < 7; ++f)
            lines.field(f).setValue(QString::fromUtf8(row[f]));
        lines.post();
    }
}

TEST(DataSetSource, PrintsTheViewOfTheDataSet)
{
    DataSet lines;
    fill(lines);
    // The source keeps reading lines itself, as the later sort, filter and close below show.
    auto source = std::make_shared<DataSetSource>(lines);
    EXPECT_EQ(source->rowCount(), 3);
    // A lowercase name still finds GoodsName at column 1.
    EXPECT_EQ(source->fieldIndex(QStringLiteral("goodsname")), 1);
    EXPECT_EQ(source->value(1, 6).value<Decimal>(), Decimal::fromString(u"984.36"));

    Report r;
    r.loadFromBytes(reporttest::deliveredTemplate(QStringLiteral("采购订单")));
    r.setDataSource(QStringLiteral("Main"), reporttest::orderHeader());
    r.setDataSource(QStringLiteral("Detail"), source);
    QString text = r.prepare().pageText(0);
    // The header's 1234.56 prints with grouping, followed by its amount in words.
    EXPECT_TRUE(text.contains(QStringLiteral("1,234.56\n金额大写：壹仟贰佰叁拾肆元伍角陆分")));
    EXPECT_LT(text.indexOf(QStringLiteral("C-02")), text.indexOf(QStringLiteral("A-01")));

    // The grid's sort and filter are what prints.
    lines.setSort(QStringLiteral("GoodsCode"));
    lines.setFilter(QStringLiteral("Amount > 100"));
    // setFiltered is what puts the filter set above into effect.
    lines.setFiltered(true);
    text = r.prepare().pageText(0);
    EXPECT_FALSE(text.contains(QStringLiteral("C-02")));
    EXPECT_LT(text.indexOf(QStringLiteral("A-01")), text.indexOf(QStringLiteral("B-07")));
    // 984.36 + 200.20 = 1,184.56, the total of the two lines that pass the filter.
    EXPECT_TRUE(text.contains(QStringLiteral("1,184.56")));

    lines.close();
    // A closed dataset gives the source no rows.
    EXPECT_EQ(source->rowCount(), 0);
}

} // namespace
