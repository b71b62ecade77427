/*
 * Tests report::Designer in-process. It is edited through its API, through real mouse drags on its
 * view, and through the property panel and field tree; preview, file open and save, and closing
 * are covered too. The fixture's scripted messages, scripted file dialogs and recording output
 * stand in for dialogs and printing. Because members are built in declaration order and destroyed
 * in reverse, they exist before d is built and outlive it.
 */
#include "report/designer.h"
#include "report/designerpanel.h"
#include "report/designerscene.h"
#include "report/report.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "support/printers.h"
#include "support/scripted.h"

using namespace report;

namespace {

class DesignerTest : public ::testing::Test
{
protected:
    // Returns the index of the first band of this kind in the template, or -1 when there is none.
    int bandOf(BandKind kind) const
    {
        for (int i = 0; i < d.templ().bands.size(); ++i)
            if (d.templ().bands[i].kind == kind)
                return i;
        return -1;
    }
    const Item &item(int band, int index) const { return d.templ().bands[band].items[index]; }

    // Drags with the left button from one scene point to another, as the operator would.
    void drag(const QPointF &from, const QPointF &to)
    {
        // Press, a midway move, a final move and release give the view a real drag path.
        // processEvents then delivers what the drag queued.
        QWidget *viewport = d.view()->viewport();
        const QPoint a = d.view()->mapFromScene(from), b = d.view()->mapFromScene(to);
        QTest::mousePress(viewport, Qt::LeftButton, {}, a);
        QTest::mouseMove(viewport, (a + b) / 2);
        QTest::mouseMove(viewport, b);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, b);
        QCoreApplication::processEvents();
    }

    // Converts millimetres to scene pixels.
    static QPointF mm(double x, double y) { return QPointF(x, y) * DesignerScene::PxPerMm; }

    testsupport::ScriptedMessages messages;
    testsupport::ScriptedFiles files;
    reporttest::RecordingOutput output;
    Designer d;
};

TEST_F(DesignerTest, ObjectsAddedMovedSavedAndReloaded)
{
    const int master = bandOf(BandKind::MasterData);
    ASSERT_GE(master, 0);
    const int text = d.addItem(master, ItemKind::Text, QRectF(10.2, 1.1, 30, 6));
    EXPECT_EQ(d.selection(), qMakePair(master, text));
    // Geometry snaps to half millimetres: 10.2 becomes 10 and 1.1 becomes 1.
    EXPECT_EQ(item(master, text).rect, QRectF(10, 1, 30, 6)); // half millimetres
    EXPECT_EQ(item(master, text).name, QStringLiteral("Memo3"));
    EXPECT_NE(d.scene()->graphicOf(master, text), nullptr);

    Item it = item(master, text);
    it.text = QStringLiteral("[GoodsCode]");
    it.font.bold = true;
    it.frame = FrameAll;
    it.format = QStringLiteral("#,##0.00");
    d.setItem(master, text, it);
    d.moveItem(master, text, QPointF(5.3, 0.2));
    // 10 + 5.3 = 15.3 snaps to 15.5, and 1 + 0.2 = 1.2 snaps to 1.
    EXPECT_EQ(item(master, text).rect.topLeft(), QPointF(15.5, 1));
    d.resizeItem(master, text, QSizeF(40, 7.2));
    // A height of 7.2 snaps to 7.
    EXPECT_EQ(item(master, text).rect.size(), QSizeF(40, 7));

    const int title = bandOf(BandKind::ReportTitle);
    const int code = d.addItem(title, ItemKind::Barcode, QRectF(130, 0, 40, 12));
    EXPECT_EQ(item(title, code).name, QStringLiteral("Barcode1"));
    // Returns the item's index in the target band and removes it from the source band.
    const int moved = d.moveItemToBand(master, text, title, QPointF(0, 12));
    EXPECT_EQ(item(title, moved).text, QStringLiteral("[GoodsCode]"));
    EXPECT_TRUE(d.templ().bands[master].items.isEmpty());

    d.setVariables({{QStringLiteral("StortStr"), QStringLiteral("GoodsCode"), false}});
    PageSetup page;
    page.paper = QStringLiteral("A5");
    page.size = *PageSetup::paperSize(QStringLiteral("A5"));
    page.landscape = true;
    d.setPageSetup(page);
    EXPECT_TRUE(d.isModified());

    // "保存" hands the bytes to the template manager's handler.
    QByteArray stored;
    // The handler returns true to report success, and a successful save clears the modified flag.
    d.setSaveHandler([&](const QByteArray &blob) {
        stored = blob;
        return true;
    });
    ASSERT_TRUE(d.save());
    EXPECT_FALSE(d.isModified());
    EXPECT_EQ(Template::fromBytes(stored), d.templ());

    Designer again;
    again.setTemplate(Template::fromBytes(stored));
    EXPECT_EQ(again.templ(), d.templ());
    EXPECT_NE(again.scene()->graphicOf(title, moved), nullptr);

    QTemporaryDir dir;
    // saveAs adds the .frf extension to a bare name.
    ASSERT_TRUE(d.saveAs(dir.filePath(QStringLiteral("订单"))));
    EXPECT_EQ(d.fileName(), dir.filePath(QStringLiteral("订单.frf")));
    Designer fromFile;
    ASSERT_TRUE(fromFile.open(d.fileName()));
    EXPECT_EQ(fromFile.templ(), d.templ());
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(DesignerTest, MouseMovesAndSizesObjectsAndBands)
{
    d.resize(1200, 900);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const int master = bandOf(BandKind::MasterData);
    const int index = d.addItem(master, ItemKind::Text, QRectF(10, 1, 30, 6));
    const QPointF origin = d.scene()->bandArea(master).topLeft();

    // The press at 25 mm falls inside the object (10 to 40 mm), so the drag moves it 20 mm, from x
    // 10 to x 30.
    drag(origin + mm(25, 4), origin + mm(45, 4));
    EXPECT_EQ(item(master, index).rect, QRectF(30, 1, 30, 6));

    // The bottom-right handle of the selected object.
    drag(origin + mm(60, 7), origin + mm(70, 10));
    EXPECT_EQ(item(master, index).rect, QRectF(30, 1, 40, 9));

    // The band's bottom edge.
    const double height = d.templ().bands[master].height;
    const QRectF area = d.scene()->bandArea(master);
    // Dragging the band's bottom edge down 5 mm grows the band by the same amount.
    drag(QPointF(area.left() + 5, area.bottom()), QPointF(area.left() + 5, area.bottom()) + mm(0, 5));
    EXPECT_EQ(d.templ().bands[master].height, height + 5);

    // Dropped on another band, the object moves there.
    const int summary = bandOf(BandKind::ReportSummary);
    const QRectF target = d.scene()->bandArea(summary);
    // The press at 35 mm, 3 mm lies inside the moved object (30 to 70 mm, 1 to 10 mm), and the
    // object keeps its size in the new band.
    drag(d.scene()->bandArea(master).topLeft() + mm(35, 3), target.topLeft() + mm(35, 3));
    ASSERT_EQ(d.templ().bands[summary].items.size(), 1);
    EXPECT_TRUE(d.templ().bands[master].items.isEmpty());
    EXPECT_EQ(d.templ().bands[summary].items[0].rect.size(), QSizeF(40, 9));
    EXPECT_EQ(d.selection(), qMakePair(summary, 0));
}

TEST_F(DesignerTest, PropertyPanelEditsTheSelection)
{
    const int master = bandOf(BandKind::MasterData);
    const int index = d.addItem(master, ItemKind::Text, QRectF(0, 0, 30, 6));
    auto *memo = d.propertyPanel()->findChild<QPlainTextEdit *>(QStringLiteral("memoText"));
    ASSERT_NE(memo, nullptr);
    // A new text object starts with the default text 文本, which the panel shows.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("文本"));
    memo->setPlainText(QStringLiteral("单号：[OrderNo]"));
    EXPECT_EQ(item(master, index).text, QStringLiteral("单号：[OrderNo]"));
    // Checkboxes are found by caption: 粗体 sets bold, and 下 sets the bottom frame line.
    for (QCheckBox *box : d.propertyPanel()->findChildren<QCheckBox *>())
        if (box->text() == u"粗体" || box->text() == u"下")
            box->setChecked(true);
    EXPECT_TRUE(item(master, index).font.bold);
    EXPECT_EQ(item(master, index).frame, int(FrameBottom));
    // Toggling the boxes does not overwrite the text that was typed before.
    EXPECT_EQ(item(master, index).text, QStringLiteral("单号：[OrderNo]"));
}

TEST_F(DesignerTest, BandsKeepThePageOrder)
{
    Template t;
    Band master;
    master.kind = BandKind::MasterData;
    master.name = QStringLiteral("MasterData1");
    t.bands = {master};
    d.setTemplate(t);
    d.addBand(BandKind::PageFooter);
    d.addBand(BandKind::GroupHeader);
    d.addBand(BandKind::GroupFooter);
    d.addBand(BandKind::GroupHeader);
    d.addBand(BandKind::GroupFooter);
    d.addBand(BandKind::DetailData);
    // Each band goes to the place its kind takes on the page, not to the end, so the title lands
    // at 0. A selection of (0, -1) is the band itself with no object.
    const int title = d.addBand(BandKind::ReportTitle);
    EXPECT_EQ(title, 0);
    EXPECT_EQ(d.selection(), qMakePair(0, -1));
    QStringList names;
    for (const Band &b : d.templ().bands)
        names << b.name;
    // The later group nests inside the earlier one.
    EXPECT_EQ(names, QStringList({"ReportTitle1", "GroupHeader1", "GroupHeader2", "MasterData1", "DetailData1",
                                  "GroupFooter2", "GroupFooter1", "PageFooter1"}));
    // Band 1 is GroupHeader1 after the reordering.
    Band settings = d.templ().bands[1];
    settings.condition = QStringLiteral("[GoodsType]");
    settings.height = 12;
    d.setBandSettings(1, settings);
    EXPECT_EQ(d.templ().bands[1].condition, QStringLiteral("[GoodsType]"));
    d.removeBand(1);
    EXPECT_EQ(d.templ().bands.size(), 7);
}

TEST_F(DesignerTest, FieldsAndPreviewWithTheWindowsData)
{
    d.setDataSources({{QStringLiteral("Detail"), reporttest::orderLines()}, {QStringLiteral("Main"), reporttest::orderHeader()}});
    auto *tree = d.findChild<QTreeWidget *>(QStringLiteral("fieldTree"));
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    // The sources appear in the order given, and Detail's 8 columns are its children.
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 8);

    const int master = bandOf(BandKind::MasterData);
    Band settings = d.templ().bands[master];
    settings.dataSource = QStringLiteral("Detail");
    d.setBandSettings(master, settings);
    // With only the band selected, the first insertField creates an object; the second appends to
    // the object now selected.
    d.select(master);
    d.insertField(QStringLiteral("Detail"), QStringLiteral("GoodsCode"));
    const auto [band, index] = d.selection();
    EXPECT_EQ(band, master);
    d.insertField(QStringLiteral("Detail"), QStringLiteral("GoodsName"));
    EXPECT_EQ(item(master, index).text, QStringLiteral("[Detail.GoodsCode][Detail.GoodsName]"));

    d.setPreviewVariables({{QStringLiteral("操作员"), QStringLiteral("O'Neil")}});
    d.preview();
    ASSERT_EQ(output.previewed.size(), 1);
    EXPECT_TRUE(output.previewed[0].pageText(0).contains(QStringLiteral("C-02六角螺栓\nA-01不锈钢板")));

    Item bad = item(master, index);
    bad.text = QStringLiteral("[Detail.NoSuchField]");
    d.setItem(master, index, bad);
    d.preview();
    // A preview that fails adds nothing to the output, and the message names the failing object.
    EXPECT_EQ(output.previewed.size(), 1);
    EXPECT_EQ(messages.lastText(),
              QStringLiteral("报表对象“%1”出错：未知的变量或字段：Detail.NoSuchField").arg(bad.name));
}

TEST_F(DesignerTest, ForeignFileIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("旧报表.frf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is given explicitly because the literal contains NUL bytes.
    f.write(QByteArray("\x17\x00\x00\x00TfrReport\x01\x02\x03", 16));
    f.close();
    const Template before = d.templ();

    // The scripted file dialog returns this path to the open action.
    files.answer(path);
    d.findChild<QAction *>(QStringLiteral("actOpen"))->trigger();
    EXPECT_EQ(messages.lastText(), QStringLiteral("不是有效的报表文件"));
    EXPECT_EQ(files.requests().last().filter, QStringLiteral("打印报表(*.frf)|*.frf"));
    EXPECT_EQ(d.templ(), before);
    // After the refusal, the template and the file name stay as they were.
    EXPECT_TRUE(d.fileName().isEmpty());
}

TEST_F(DesignerTest, ModalUseEndsWhenClosed)
{
    // A zero-delay timer fires only once the event loop inside showModal is running, and closing
    // the designer ends that loop.
    QTimer::singleShot(0, &d, [this] {
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.windowModality(), Qt::ApplicationModal);
        d.close();
    });
    d.showModal();
    EXPECT_FALSE(d.isVisible());
}

TEST_F(DesignerTest, ClosingAsksAboutChanges)
{
    d.show();
    d.addBand(BandKind::PageHeader);
    // Cancel keeps the changed designer open; No then lets it close without saving.
    messages.answer(MessageAnswer::Cancel);
    EXPECT_FALSE(d.close());
    EXPECT_EQ(messages.lastText(), QStringLiteral("报表已修改，是否保存？"));
    messages.answer(MessageAnswer::No);
    EXPECT_TRUE(d.close());
}

} // namespace
