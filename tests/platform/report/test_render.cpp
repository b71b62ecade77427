/*
 * Checks how prepare() lays a template out into pages of placed items. This covers repeated page
 * headers and footers, per-page and report totals, groups, master-detail links, growing text,
 * sorted sources, error messages that name the failing object, and rendering a page to an image.
 * Small templates are built from the band and textItem helpers, and sources come from manyLines or
 * the shared fixtures. The results are checked through pageText or the placed items' rectangles.
 */
#include "report/render.h"
#include "report/report.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "support/printers.h"

using namespace report;
using reporttest::dec;

namespace {

// The item's name is set to its text, so any error raised while evaluating it names the object by
// that text.
Item textItem(const QString &text, const QRectF &rect, const QString &format = {})
{
    Item it;
    it.kind = ItemKind::Text;
    it.name = text;
    it.text = text;
    it.rect = rect;
    it.format = format;
    return it;
}

Band band(BandKind kind, double height, QList<Item> items, const QString &source = {})
{
    Band b;
    b.kind = kind;
    // The band takes its kind's key as its name, so a test can build several bands without naming
    // them by hand.
    b.name = bandKindKey(kind);
    b.height = height;
    b.items = std::move(items);
    b.dataSource = source;
    return b;
}

Report purchaseOrder()
{
    Report r;
    r.loadFromBytes(reporttest::deliveredTemplate(QStringLiteral("采购订单")));
    r.setDataSource(QStringLiteral("Main"), reporttest::orderHeader());
    r.setDataSource(QStringLiteral("Detail"), reporttest::orderLines());
    r.setPrintTime(QDateTime(QDate(2024, 6, 1), QTime(9, 30)));
    return r;
}

// Lines of goods in two kinds, for groups and page breaks.
std::shared_ptr<TableSource> manyLines(int count)
{
    // The first count/2 rows are 板材 and the rest are 五金, all with amount 1.50. With count 4, rows
    // 1–2 form one group and rows 3–4 another. Codes are padded to three digits, so row 7 is G007.
    auto t = std::make_shared<TableSource>(QStringList{"GoodsType", "GoodsCode", "Amount"});
    for (int i = 1; i <= count; ++i)
        t->addRow({i <= count / 2 ? QStringLiteral("板材") : QStringLiteral("五金"),
                   QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')), dec("1.50")});
    return t;
}

TEST(Render, DeliveredPurchaseOrderToPdf)
{
    Report r = purchaseOrder();
    // Saved and loaded again, the template is the same document.
    const QByteArray saved = r.templ().toBytes();
    // Saved templates begin with the JYREPORT 1 header line, and loading them back gives an equal
    // Template.
    EXPECT_TRUE(saved.startsWith("JYREPORT 1\n"));
    EXPECT_EQ(Template::fromBytes(saved), r.templ());
    r.loadFromBytes(saved);
    r.setVariable(QStringLiteral("操作员"), QStringLiteral("O'Neil"));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("order.pdf"));
    r.exportPdf(pdf);
    // pdftotext drops some of the blanks between Chinese text and digits.
    const QRegularExpression blanks(QStringLiteral("\\s"));
    // All whitespace is removed from both the PDF text and each expected string before they are
    // compared, so blanks that pdftotext drops or adds do not matter.
    const QString text = reporttest::pdfText(pdf).remove(blanks);
    const char *expected[] = {
        "采购订单", "单号：CG2024001", "订货日期：2024-05-15", "供应商：华东五金有限公司", "商品名称",
        "不锈钢板", "六角螺栓", "焊丝", "328.12", "984.36", "1,234.56", "105", "金额大写：壹仟贰佰叁拾肆元伍角陆分",
        "制单：张三", "审核：王五", "打印：O'Neil", "第 1 页 / 共 1 页", "2024-06-01 09:30:00",
    };
    for (const char *e : expected)
        EXPECT_TRUE(text.contains(QString::fromUtf8(e).remove(blanks))) << e << "\n" << text.toStdString();
    // A leftover "[" in the text would mean an expression placeholder was printed without being
    // evaluated.
    EXPECT_FALSE(text.contains(u'[')) << "unevaluated expression";
    // The operator name must print as given. Printing it with quotes around it would mean the
    // value was pasted into the expression as a string literal.
    EXPECT_FALSE(text.contains(QStringLiteral("'O'Neil'")));
}

TEST(Render, CallerVariablesAreValues)
{
    // A name with quotes, brackets or an operator is printed as it is, in the
    // variable's own text and through an expression.
    Template t;
    t.bands = {band(BandKind::ReportTitle, 10,
                    {textItem(QStringLiteral("打印员：[打印员]"), QRectF(0, 0, 80, 6)),
                     textItem(QStringLiteral("[查询条件 + '。']"), QRectF(80, 0, 100, 6))})};
    Report r(t);
    // The value contains a quote, brackets and "1+1", and must be printed exactly as given, not
    // parsed as part of an expression.
    r.setVariable(QStringLiteral("打印员"), QStringLiteral("O'Neil [管理员] 1+1"));
    r.setVariable(QStringLiteral("查询条件"), QStringLiteral("【 时间段:本月 】"));
    const PreparedReport p = r.prepare();
    // Items on a page are joined with a newline in pageText, so the two title items give two
    // lines.
    EXPECT_EQ(p.pageText(0), QStringLiteral("打印员：O'Neil [管理员] 1+1\n【 时间段:本月 】。"));
}

TEST(Render, PagesRepeatHeadersAndCarryTotals)
{
    Template t;
    t.page.size = QSizeF(210, 100); // room for a few lines a page
    t.page.margins = QMarginsF(10, 10, 10, 10);
    t.bands = {
        band(BandKind::ReportTitle, 10, {textItem(QStringLiteral("清单"), QRectF(0, 0, 50, 8))}),
        band(BandKind::PageHeader, 6, {textItem(QStringLiteral("页眉 [PAGE#]"), QRectF(0, 0, 50, 6))}),
        band(BandKind::ColumnHeader, 6, {textItem(QStringLiteral("编号"), QRectF(0, 0, 30, 6))}),
        band(BandKind::MasterData, 6,
             {textItem(QStringLiteral("[LINE#] [GoodsCode]"), QRectF(0, 0, 30, 6)),
              textItem(QStringLiteral("[Amount]"), QRectF(30, 0, 30, 6))},
             QStringLiteral("Detail")),
        band(BandKind::ReportSummary, 6, {textItem(QStringLiteral("合计 [SUM(Amount)]"), QRectF(0, 0, 60, 6))}),
        band(BandKind::PageFooter, 6,
             {textItem(QStringLiteral("本页 [SUM(Amount)] 第 [PAGE#]/[TOTALPAGES] 页"), QRectF(0, 0, 90, 6))}),
    };
    Report r(t);
    // A source set first with a field of the same name must not take over the
    // lines' own field on later pages.
    auto header = std::make_shared<TableSource>(QStringList{"Amount"});
    header->addRow({dec("99.00")});
    r.setDataSource(QStringLiteral("Main"), header);
    r.setDataSource(QStringLiteral("Detail"), manyLines(25));
    const PreparedReport p = r.prepare();
    EXPECT_FALSE(p.pageText(1).contains(QStringLiteral("99.00")));

    // 80 mm printable: title, headers and footer leave room for 8 lines on the
    // first page and 10 on the others.
    ASSERT_EQ(p.pageCount(), 3);
    const QString first = p.pageText(0), second = p.pageText(1), last = p.pageText(2);
    EXPECT_TRUE(first.startsWith(QStringLiteral("清单\n编号\n1 G001\n1.50")));
    EXPECT_TRUE(first.contains(QStringLiteral("8 G008")));
    EXPECT_FALSE(first.contains(QStringLiteral("9 G009")));
    EXPECT_TRUE(first.contains(QStringLiteral("页眉 1")));
    // The footer's SUM covers only the lines on its page: 8 × 1.50 = 12.00 on page 1 and 10 × 1.50
    // = 15.00 on page 2. The summary on page 3 totals all 25 lines, 37.50.
    EXPECT_TRUE(first.contains(QStringLiteral("本页 12.00 第 1/3 页")));
    EXPECT_TRUE(second.startsWith(QStringLiteral("编号\n9 G009")));
    EXPECT_FALSE(second.contains(QStringLiteral("清单")));
    EXPECT_TRUE(second.contains(QStringLiteral("18 G018")));
    EXPECT_TRUE(second.contains(QStringLiteral("本页 15.00 第 2/3 页")));
    EXPECT_TRUE(last.contains(QStringLiteral("25 G025\n1.50\n合计 37.50")));
    EXPECT_TRUE(last.contains(QStringLiteral("第 3/3 页")));

    // The title comes first, the page header under it, the footer at the bottom.
    const auto top = [&](int page, const QString &text) {
        for (const PlacedItem &it : p.pages[page].items)
            if (it.text == text)
                return it.rect.top();
        return -1.0;
    };
    // Positions are in millimetres on the page. The title sits at the 10 mm top margin and the
    // page header below it at 20. On page 2 the page header moves up to 10. The footer ends at the
    // bottom margin, 100 - 10 - 6 = 84.
    EXPECT_DOUBLE_EQ(top(0, QStringLiteral("清单")), 10);
    EXPECT_DOUBLE_EQ(top(0, QStringLiteral("页眉 1")), 20);
    EXPECT_DOUBLE_EQ(top(1, QStringLiteral("页眉 2")), 10);
    EXPECT_DOUBLE_EQ(top(0, QStringLiteral("本页 12.00 第 1/3 页")), 84);
}

TEST(Render, GroupsPrintHeadersFootersAndSums)
{
    Template t;
    Band header = band(BandKind::GroupHeader, 6, {textItem(QStringLiteral("类别：[GoodsType] 共 [COUNT()] 项"), QRectF(0, 0, 80, 6))});
    // The group header's condition is an expression. A new group starts whenever its value changes
    // from one row to the next.
    header.condition = QStringLiteral("[GoodsType]");
    t.bands = {
        header,
        band(BandKind::MasterData, 6, {textItem(QStringLiteral("[GoodsCode]"), QRectF(0, 0, 30, 6))}, QStringLiteral("Lines")),
        band(BandKind::GroupFooter, 6, {textItem(QStringLiteral("小计 [SUM(Amount)]"), QRectF(0, 0, 60, 6))}),
        band(BandKind::ReportSummary, 6, {textItem(QStringLiteral("总计 [SUM(Amount)]"), QRectF(0, 0, 60, 6))}),
    };
    Report r(t);
    r.setDataSource(QStringLiteral("Lines"), manyLines(4));
    // Each group's COUNT and footer SUM cover only its own rows, 2 × 1.50 = 3.00. The report
    // summary covers all rows, 6.00.
    EXPECT_EQ(r.prepare().pageText(0), QStringLiteral("类别：板材 共 2 项\nG001\nG002\n小计 3.00\n"
                                                      "类别：五金 共 2 项\nG003\nG004\n小计 3.00\n总计 6.00"));
}

TEST(Render, MasterDetailFollowsTheLink)
{
    auto orders = std::make_shared<TableSource>(QStringList{"OrderNo", "SupplierName"});
    orders->addRow({QStringLiteral("CG1"), QStringLiteral("甲")});
    orders->addRow({QStringLiteral("CG2"), QStringLiteral("乙")});
    auto lines = std::make_shared<TableSource>(QStringList{"OrderNo", "GoodsCode", "Amount"});
    lines->addRow({QStringLiteral("CG2"), QStringLiteral("X"), dec("5.00")});
    lines->addRow({QStringLiteral("CG1"), QStringLiteral("Y"), dec("1.00")});
    lines->addRow({QStringLiteral("CG1"), QStringLiteral("Z"), dec("2.00")});

    Template t;
    Band detail = band(BandKind::DetailData, 5, {textItem(QStringLiteral("  [GoodsCode] [Amount]"), QRectF(0, 0, 60, 5))},
                       QStringLiteral("Lines"));
    // Detail rows are kept only when their OrderNo matches the current master row's OrderNo.
    detail.linkField = QStringLiteral("OrderNo");
    detail.masterField = QStringLiteral("OrderNo");
    t.bands = {
        band(BandKind::MasterData, 5, {textItem(QStringLiteral("[OrderNo] [SupplierName] [SUM(Amount)]"), QRectF(0, 0, 90, 5))},
             QStringLiteral("Orders")),
        detail,
        band(BandKind::ReportSummary, 5, {textItem(QStringLiteral("[SUM(Amount)]"), QRectF(0, 0, 60, 5))}),
    };
    Report r(t);
    r.setDataSource(QStringLiteral("Orders"), orders);
    r.setDataSource(QStringLiteral("Lines"), lines);
    // Lines are listed under their own order in the master's row order, whatever their order in
    // Lines. The master row's SUM totals its linked lines, so CG1 shows 1.00 + 2.00 = 3.00.
    EXPECT_EQ(r.prepare().pageText(0), QStringLiteral("CG1 甲 3.00\n  Y 1.00\n  Z 2.00\nCG2 乙 5.00\n  X 5.00\n8.00"));
}

TEST(Render, GrowingTextKeepsTheRowTogether)
{
    Item name = textItem(QStringLiteral("[GoodsName]"), QRectF(0, 0, 20, 6));
    // Only the name item can grow. The frame on both items makes their heights visible as drawn
    // borders.
    name.canGrow = true;
    name.frame = FrameAll;
    Item code = textItem(QStringLiteral("[GoodsCode]"), QRectF(20, 0, 30, 6));
    code.frame = FrameAll;
    Template t;
    t.bands = {band(BandKind::MasterData, 6, {name, code}, QStringLiteral("Detail")),
               band(BandKind::ReportSummary, 6, {textItem(QStringLiteral("end"), QRectF(0, 0, 20, 6))})};
    auto lines = std::make_shared<TableSource>(QStringList{"GoodsName", "GoodsCode"});
    lines->addRow({QStringLiteral("一种名字很长很长很长很长很长的不锈钢六角螺栓"), QStringLiteral("A")});
    Report r(t);
    r.setDataSource(QStringLiteral("Detail"), lines);
    const PreparedPage page = r.prepare().pages.first();
    ASSERT_EQ(page.items.size(), 3);
    // The long name wraps to a height over 12 mm. The code item beside it is stretched to the same
    // height, and the summary band starts right at the grown row's bottom.
    EXPECT_GT(page.items[0].rect.height(), 12);
    EXPECT_EQ(page.items[1].rect.height(), page.items[0].rect.height());
    EXPECT_DOUBLE_EQ(page.items[2].rect.top(), page.items[0].rect.bottom());
}

TEST(Render, StortStrOrdersTheLines)
{
    // The bill windows read the template's "StortStr", before they hand over the
    // lines, and print the lines in that order; the lines on screen keep theirs.
    Report bare;
    bare.loadFromBytes(reporttest::deliveredTemplate(QStringLiteral("采购订单")));
    // The delivered template has a StortStr variable with an empty value. An unknown variable
    // gives a null QVariant rather than an error.
    EXPECT_TRUE(bare.hasVariable(QStringLiteral("StortStr")));
    EXPECT_EQ(bare.variable(QStringLiteral("StortStr")).toString(), QString());
    EXPECT_FALSE(bare.hasVariable(QStringLiteral("NoSuchVariable")));
    EXPECT_TRUE(bare.variable(QStringLiteral("NoSuchVariable")).isNull());

    Report r = purchaseOrder();
    Template t = r.templ();
    for (Variable &v : t.variables)
        if (v.name == u"StortStr")
            v.value = QStringLiteral("GoodsCode");
    r.setTemplate(t);
    const QString sort = r.variable(QStringLiteral("StortStr")).toString();
    ASSERT_EQ(sort, QStringLiteral("GoodsCode"));
    const auto lines = reporttest::orderLines();
    // SortedSource wraps the lines without reordering the source itself: row 0 of lines is still
    // C-02 afterwards.
    r.setDataSource(QStringLiteral("Detail"), std::make_shared<SortedSource>(lines, sort));
    const QString text = r.prepare().pageText(0);
    EXPECT_LT(text.indexOf(QStringLiteral("A-01")), text.indexOf(QStringLiteral("B-07")));
    EXPECT_LT(text.indexOf(QStringLiteral("B-07")), text.indexOf(QStringLiteral("C-02")));
    EXPECT_EQ(lines->value(0, 1).toString(), QStringLiteral("C-02"));

    // The sort text is a list of fields separated by commas, each optionally followed by DESC.
    // Here it sorts by Amount from highest to lowest, then by GoodsCode. A column that does not
    // exist is refused with a ReportError.
    const SortedSource byAmountDesc(lines, QStringLiteral("Amount DESC, GoodsCode"));
    EXPECT_EQ(byAmountDesc.value(0, 1).toString(), QStringLiteral("A-01"));
    EXPECT_EQ(byAmountDesc.value(2, 1).toString(), QStringLiteral("C-02"));
    EXPECT_THROW(SortedSource(lines, QStringLiteral("NoSuchColumn")), ReportError);
}

TEST(Render, FailingExpressionNamesTheObject)
{
    Template t;
    Item bad = textItem(QStringLiteral("[Missing]"), QRectF(0, 0, 20, 6));
    bad.name = QStringLiteral("Memo7");
    t.bands = {band(BandKind::ReportTitle, 6, {bad})};
    try {
        Report(t).prepare();
        FAIL() << "no error";
    } catch (const ReportError &e) {
        // The expression error is wrapped in a ReportError that puts the item's name, Memo7,
        // before the original message.
        EXPECT_EQ(e.message(), QStringLiteral("报表对象“Memo7”出错：未知的变量或字段：Missing"));
    }
    // A data band whose source was never set also makes prepare throw.
    t.bands = {band(BandKind::MasterData, 6, {}, QStringLiteral("Nowhere"))};
    EXPECT_THROW(Report(t).prepare(), ReportError);
}

TEST(Render, PageImageShowsTheTemplate)
{
    Report r = purchaseOrder();
    Template t = r.templ();
    Item logo;
    logo.kind = ItemKind::Picture;
    logo.name = QStringLiteral("Logo");
    logo.rect = QRectF(0, 0, 20, 10);
    logo.image = reporttest::redJpeg();
    t.bands[0].items.append(logo);
    r.setTemplate(t);
    // The page is rendered at 100 dpi. An A4 page of 210 × 297 mm gives 210/25.4×100 ≈ 827 by
    // 297/25.4×100 ≈ 1169 pixels.
    const QImage img = renderPage(r.prepare(), 0, 100);
    EXPECT_EQ(img.size(), QSize(827, 1169)); // A4 at 100 dpi
    int dark = 0;
    // Only every other pixel in each direction is sampled, so the count of more than 1000 dark
    // pixels is a quarter-scale estimate of the printed content.
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            dark += qGray(img.pixel(x, y)) < 128;
    EXPECT_GT(dark, 1000);
    // The JPEG logo at the top-left of the printable area (15 mm, 12 mm).
    const QColor logoPixel = img.pixelColor(int(25 / 25.4 * 100), int(17 / 25.4 * 100));
    EXPECT_GT(logoPixel.red(), 180);
    EXPECT_LT(logoPixel.green(), 80);
}

} // namespace
