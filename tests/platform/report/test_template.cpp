/*
 * Checks that report templates are saved and loaded without change, that foreign or damaged files
 * are refused with an explained message, and how template file names are formed. The bytes from
 * toBytes start with a JYREPORT version line followed by a JSON object. fromBytes and load throw
 * TemplateFileError with a message that the tests match by its beginning. The everything()
 * template moves every setting away from its default, so an equality check after a round trip
 * covers every field.
 */
#include "report/reporttemplate.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "support/printers.h"

using namespace report;

namespace {

// Every kind of band and object with settings away from their defaults.
Template everything()
{
    Template t;
    t.title = QStringLiteral("全部对象");
    t.page.paper = QStringLiteral("A5");
    t.page.size = QSizeF(148, 210);
    t.page.landscape = true;
    t.page.margins = QMarginsF(5, 6, 7, 8.25);
    t.variables = {{QStringLiteral("StortStr"), QStringLiteral("GoodsCode DESC"), false},
                   {QStringLiteral("合计"), QStringLiteral("SUM(Amount)"), true}};
    // The bands are appended in this order, so index 3 is the group header, 4 is the master band
    // and 5 is the detail band; the settings and items below rely on these positions.
    for (BandKind k : {BandKind::ReportTitle, BandKind::PageHeader, BandKind::ColumnHeader, BandKind::GroupHeader,
                       BandKind::MasterData, BandKind::DetailData, BandKind::GroupFooter, BandKind::ReportSummary,
                       BandKind::PageFooter}) {
        Band b;
        b.kind = k;
        b.name = bandKindKey(k) + u'1';
        b.height = 12.5;
        t.bands.append(b);
    }
    t.bands[3].condition = QStringLiteral("[GoodsType]");
    t.bands[3].startNewPage = true;
    t.bands[4].dataSource = QStringLiteral("Main");
    t.bands[5].dataSource = QStringLiteral("Detail");
    t.bands[5].linkField = QStringLiteral("OrderNo");
    t.bands[5].masterField = QStringLiteral("OrderNo");

    Item text;
    text.name = QStringLiteral("Memo1");
    text.rect = QRectF(1.5, 2, 30.25, 6);
    // The text mixes an expression with single and double quotes to check that the saved form
    // keeps both kinds of quote intact.
    text.text = QStringLiteral("合计：[SUM(Amount)] 'O''Neil' \"引号\"");
    text.font = TextFont{QStringLiteral("Noto Serif CJK SC"), 12.5, true, true, true};
    text.align = Qt::AlignRight | Qt::AlignBottom;
    text.frame = FrameLeft | FrameBottom;
    text.lineWidth = 0.5;
    text.wordWrap = true;
    text.canGrow = true;
    text.format = QStringLiteral("#,##0.00");
    text.color = QColor(0x39, 0x73, 0xC4);
    text.fill = QColor(0xE8, 0xE8, 0xE8);
    Item line;
    line.kind = ItemKind::Line;
    line.name = QStringLiteral("Line1");
    line.rect = QRectF(0, 10, 100, 0);
    line.lineWidth = 0.3;
    Item rect;
    rect.kind = ItemKind::Rect;
    rect.name = QStringLiteral("Rect1");
    rect.rect = QRectF(0, 0, 20, 10);
    rect.fill = QColor(Qt::yellow);
    Item picture;
    picture.kind = ItemKind::Picture;
    picture.name = QStringLiteral("Picture1");
    picture.rect = QRectF(40, 0, 20, 10);
    // Item 3 of the master band is this picture, which is why the round trip decodes
    // bands[4].items[3].image.
    picture.image = reporttest::redJpeg();
    picture.keepAspect = false;
    Item barcode;
    barcode.kind = ItemKind::Barcode;
    barcode.name = QStringLiteral("Barcode1");
    barcode.rect = QRectF(60, 0, 40, 12);
    barcode.text = QStringLiteral("[BarCode]");
    barcode.barcode = BarcodeType::Ean13;
    barcode.showText = false;
    t.bands[4].items = {text, line, rect, picture, barcode};
    return t;
}

TEST(TemplateFormat, SavedAndLoadedUnchanged)
{
    const Template t = everything();
    const QByteArray bytes = t.toBytes();
    // The version line is followed directly by a JSON object.
    EXPECT_TRUE(bytes.startsWith("JYREPORT 1\n{"));
    const Template back = Template::fromBytes(bytes);
    EXPECT_EQ(back, t);
    EXPECT_FALSE(QImage::fromData(back.bands[4].items[3].image).isNull());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("全部.frf"));
    t.save(path);
    EXPECT_EQ(Template::load(path), t);
    // Loading a saved file and saving it again gives the same bytes as the first save.
    EXPECT_EQ(Template::load(path).toBytes(), bytes);
}

TEST(TemplateFormat, ForeignAndDamagedFilesAreRefused)
{
    struct Case
    {
        QByteArray bytes;
        const char *message;
    };
    const QByteArray valid = everything().toBytes();
    QByteArray badPicture = valid;
    // These replacements match the spacing toBytes writes, such as a space after each colon. They
    // produce a picture that is not valid base64, an unknown band kind and a negative height.
    badPicture.replace("\"image\": \"", "\"image\": \"*not base64*");
    QByteArray badKind = valid;
    badKind.replace("\"kind\": \"pageFooter\"", "\"kind\": \"footer\"");
    QByteArray badHeight = valid;
    badHeight.replace("\"height\": 12.5", "\"height\": -1");
    // A missing or wrong header, a non-numeric version, or no line after the header all give the
    // generic refusal. A higher version asks the user to upgrade. Content that is not an object,
    // cut off or with invalid values gives a message starting with 报表文件已损坏. Margins of 150 + 150
    // exceed the page width.
    const Case cases[] = {
        {QByteArray(), "不是有效的报表文件"},
        {QByteArray("\x17\x00\x00\x00TfrReport\x01\x02", 15), "不是有效的报表文件"},
        {QByteArray("<?xml version=\"1.0\"?><TfrxReport/>"), "不是有效的报表文件"},
        {QByteArray("JYREPORT x\n{}"), "不是有效的报表文件"},
        {QByteArray("JYREPORT 1"), "不是有效的报表文件"},
        {QByteArray("JYREPORT 9\n{}"), "报表文件的版本过新（9），请升级程序"},
        {QByteArray("JYREPORT 1\n[]"), "报表文件已损坏：缺少报表内容"},
        {valid.left(valid.size() / 2), "报表文件已损坏："},
        {badPicture, "报表文件已损坏：图片 Picture1 的数据无效"},
        {badKind, "报表文件已损坏：未知的区域类型 footer"},
        {badHeight, "报表文件已损坏：height 的值无效"},
        {QByteArray("JYREPORT 1\n{\"page\":{\"margins\":{\"left\":150,\"right\":150}}}"), "报表文件已损坏：页边距大于纸张"},
        {QByteArray("JYREPORT 1\n{\"bands\":[{\"kind\":\"masterData\",\"items\":[{\"type\":\"chart\"}]}]}"),
         "报表文件已损坏：未知的对象类型 chart"},
        {QByteArray("JYREPORT 1\n{\"variables\":[{\"value\":\"x\"}]}"), "报表文件已损坏：变量没有名称"},
    };
    for (const Case &c : cases) {
        try {
            Template::fromBytes(c.bytes);
            ADD_FAILURE() << "accepted: " << c.bytes.left(40).toStdString();
        } catch (const TemplateFileError &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
    }
    try {
        // A path that cannot be opened is also reported through TemplateFileError, and the message
        // includes the path.
        Template::load(QStringLiteral("/no/such/file.frf"));
        ADD_FAILURE();
    } catch (const TemplateFileError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("无法打开文件 /no/such/file.frf")));
    }
}

TEST(TemplateFormat, FileNames)
{
    // The extension is added only when missing.
    EXPECT_EQ(templateFileName(QStringLiteral("/tmp/采购单")), QStringLiteral("/tmp/采购单.frf"));
    // The .frf check ignores case. templateNameOfFile strips only one final .frf and keeps any
    // other extension.
    EXPECT_EQ(templateFileName(QStringLiteral("/tmp/a.frf")), QStringLiteral("/tmp/a.frf"));
    EXPECT_EQ(templateFileName(QStringLiteral("/tmp/a.FRF")), QStringLiteral("/tmp/a.FRF"));
    EXPECT_EQ(templateNameOfFile(QStringLiteral("/x/Plan.FRF")), QStringLiteral("Plan"));
    EXPECT_EQ(templateNameOfFile(QStringLiteral("/x/a.frf.frf")), QStringLiteral("a.frf"));
    EXPECT_EQ(templateNameOfFile(QStringLiteral("/x/notes.txt")), QStringLiteral("notes.txt"));
}

TEST(TemplateFormat, DeliveredPurchaseOrderLoads)
{
    const Template po = Template::fromBytes(reporttest::deliveredTemplate(QStringLiteral("采购订单")));
    EXPECT_EQ(po.title, QStringLiteral("采购订单"));
    EXPECT_FALSE(po.bands.isEmpty());
    ASSERT_NE(po.variable(QStringLiteral("操作员")), nullptr);
    // The variable lookup also finds StortStr when given the lower-case name.
    ASSERT_NE(po.variable(QStringLiteral("stortstr")), nullptr);
}

} // namespace
