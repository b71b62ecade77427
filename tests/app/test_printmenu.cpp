/*
 * Tests the print menu that InitPrintMenu builds on a window from its module's XTReport templates:
 * one Pm<ReportNo> item per template, a separator, then Designer. TfrmPrintProbe supplies a Main
 * header source and a Detail source of three goods lines. When the report opens its data, the
 * probe sorts Detail through SortByTemplate. A template item previews or prints according to the
 * login's PrintPrivew unless CanPrint refuses; the output fixture records what was previewed or
 * printed, and messages records each box shown.
 */
#include "printfixture.h"

#include "app/frmreportdesign.h"
#include "app/frmrepnameinput.h"
#include "app/frmroot.h"
#include "app/printmenu.h"
#include "accountdb/cataloguefiles.h"
#include "report/designer.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

using apptest::PrintTest;

namespace {

// Wraps the text as a Decimal, so prices and amounts reach the report with the scale written.
QVariant dec(const char *text)
{
    return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(text)));
}

// A window that prints a purchase order: its header and its lines in screen order.
class TfrmPrintProbe : public TfrmRoot
{
public:
    explicit TfrmPrintProbe(const QString &name = QStringLiteral("frmPrintProbe")) : TfrmRoot(name)
    {
        auto header = std::make_shared<report::TableSource>(
            QStringList{"OrderNo", "OrderDate", "DeliveryDate", "SupplierName", "StoreName", "EmployeeName", "Operator",
                        "CheckMan", "Memo"});
        // Memo is NULL.
        header->addRow({QStringLiteral("CG2024001"), QStringLiteral("2024-05-15"), QStringLiteral("2024-05-30"),
                        QStringLiteral("华东五金有限公司"), QStringLiteral("原料仓"), QStringLiteral("李明"),
                        QStringLiteral("张三"), QStringLiteral("王五"), QVariant()});
        auto lines = std::make_shared<report::TableSource>(
            QStringList{"GoodsCode", "GoodsName", "Model", "BaseUnit", "Quantity", "Price", "Amount"});
        // The lines are in screen order C-02, A-01, B-07, which is neither by code nor by amount,
        // so each sort shows in the output.
        lines->addRow({QStringLiteral("C-02"), QStringLiteral("六角螺栓"), QStringLiteral("M8"), QStringLiteral("个"),
                       dec("100.0000"), dec("0.5000"), dec("50.00")});
        lines->addRow({QStringLiteral("A-01"), QStringLiteral("不锈钢板"), QStringLiteral("2mm"), QStringLiteral("张"),
                       dec("3.0000"), dec("328.1200"), dec("984.36")});
        lines->addRow({QStringLiteral("B-07"), QStringLiteral("焊丝"), QStringLiteral("1.2"), QStringLiteral("卷"),
                       dec("2.0000"), dec("100.1000"), dec("200.20")});
        frDBDataSet1.insert(QStringLiteral("Main"), header);
        frDBDataSet1.insert(QStringLiteral("Detail"), lines);
    }
    bool CanPrint() override { return canPrint; }
    // Sorts Detail by the template's sort string when the report opens its sources.
    // TemplateOrdersTheLinesByStortStr checks that the window's own rows keep their order.
    void frDBDataSet1Open(report::Report &r) override { SortByTemplate(r, QStringLiteral("Detail")); }

    bool canPrint = true;
};

// Writes each action as name=text, with "-" for a separator, so one comparison checks order, names
// and captions.
QStringList itemNames(const QMenu &menu)
{
    QStringList out;
    for (const QAction *a : menu.actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + u'=' + a->text());
    return out;
}

// Returns nullptr when no print-menu item has that name, which lets a test see an item vanish
// after a rebuild.
QAction *item(TfrmRoot &w, const QString &name)
{
    for (QAction *a : w.suiPrintMenu->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

class PrintMenuTest : public PrintTest
{
protected:
    QString pm(qint64 no) { return QStringLiteral("Pm") + QString::number(no); }
};

TEST_P(PrintMenuTest, ModuleWithoutTemplatesOffersOnlyTheDesigner)
{
    // A template of another module does not appear, so only the separator and Designer remain.
    addReport(QStringLiteral("frmOther"), QStringLiteral("别的模块"), apptest::lineTemplate());
    TfrmPrintProbe w;
    w.InitPrintMenu();
    EXPECT_EQ(itemNames(*w.suiPrintMenu), (QStringList{QStringLiteral("-"), QStringLiteral("Designer=报表设计器")}));
}

TEST_P(PrintMenuTest, TemplatesInReportNoOrderThenTheDesigner)
{
    const qint64 a = addReport(QStringLiteral("frmPrintProbe"), QStringLiteral("乙单"), apptest::lineTemplate());
    addReport(QStringLiteral("frmOther"), QStringLiteral("别的模块"), apptest::lineTemplate());
    // Items follow ReportNo: a was added first, so 乙单 precedes 甲单, and the final true does not
    // move b ahead.
    const qint64 b = addReport(QStringLiteral("frmPrintProbe"), QStringLiteral("甲单"), apptest::lineTemplate(), true);
    TfrmPrintProbe w;
    w.InitPrintMenu();
    w.InitPrintMenu(); // rebuilt, not doubled
    EXPECT_EQ(itemNames(*w.suiPrintMenu), (QStringList{pm(a) + QStringLiteral("=乙单"), pm(b) + QStringLiteral("=甲单"),
                                                       QStringLiteral("-"), QStringLiteral("Designer=报表设计器")}));
    // printMenuReportNo reads the number back from an item name; Designer gives 0.
    EXPECT_EQ(printMenuReportNo(pm(b)), b);
    EXPECT_EQ(printMenuReportNo(QStringLiteral("Designer")), 0);
}

TEST_P(PrintMenuTest, PreviewOrPrintByTheAccountOption)
{
    const qint64 no = addReport(QStringLiteral("frmPrintProbe"), QStringLiteral("订单(带单价)"), apptest::lineTemplate());
    // A name with a quote and a space checks that the operator reaches the page as plain text.
    loginContext().UserName = QStringLiteral("O'Neil 张");
    TfrmPrintProbe w;
    w.InitPrintMenu();

    // PrintPrivew true previews and false prints, giving one of each.
    loginContext().PrintPrivew = true;
    item(w, pm(no))->trigger();
    loginContext().PrintPrivew = false;
    item(w, pm(no))->trigger();

    ASSERT_EQ(output.previewed.size(), 1);
    ASSERT_EQ(output.printed.size(), 1);
    EXPECT_EQ(output.previewed[0].title, QStringLiteral("订单(带单价)"));
    // The operator is a value: printed as it is, quote and all, without quotes around it.
    const QString text = output.printed[0].pageText(0);
    EXPECT_TRUE(text.contains(QStringLiteral("打印：O'Neil 张\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("单号：CG2024001"))) << text.toStdString();
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(PrintMenuTest, WindowThatCannotPrintIgnoresEveryItem)
{
    const qint64 no = addReport(QStringLiteral("frmPrintProbe"), QStringLiteral("订单"), apptest::lineTemplate());
    TfrmPrintProbe w;
    w.canPrint = false;
    w.show();
    w.InitPrintMenu();
    // The guard counts manager dialogs opened; zero shows that Designer was ignored as well.
    apptest::ModalGuard<TfrmReportDesign> manager;
    item(w, pm(no))->trigger();
    item(w, QStringLiteral("Designer"))->trigger();
    EXPECT_EQ(manager.opened, 0);
    EXPECT_TRUE(output.previewed.isEmpty());
    EXPECT_TRUE(output.printed.isEmpty());
}

TEST_P(PrintMenuTest, TemplateOrdersTheLinesByStortStr)
{
    struct Case
    {
        const char *sort;
        const char *lines;
    };
    const Case cases[] = {
        {"", "C-02 50.00\nA-01 984.36\nB-07 200.20"},        // as on screen
        {"GoodsCode", "A-01 984.36\nB-07 200.20\nC-02 50.00"},
        {"Amount DESC", "A-01 984.36\nB-07 200.20\nC-02 50.00"},
        {"Amount ASC,GoodsCode", "C-02 50.00\nB-07 200.20\nA-01 984.36"},
    };
    TfrmPrintProbe w;
    for (const Case &c : cases) {
        // Each case adds its own template, whose name is also its sort string.
        const qint64 no = addReport(QStringLiteral("frmPrintProbe"), QString::fromLatin1(c.sort),
                                    apptest::lineTemplate(QString::fromLatin1(c.sort)));
        PrintWithTemplate(w, no);
        const QString text = output.printed.last().pageText(0);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.lines))) << c.sort << "\n" << text.toStdString();
    }
    // The window's own rows keep their order.
    EXPECT_EQ(w.frDBDataSet1.value(QStringLiteral("Detail"))->value(0, 0).toString(), QStringLiteral("C-02"));

    // A sort on an unknown column shows exactly one message, naming that column.
    const qint64 bad = addReport(QStringLiteral("frmPrintProbe"), QStringLiteral("坏排序"), apptest::lineTemplate(QStringLiteral("NoSuchColumn")));
    PrintWithTemplate(w, bad);
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("NoSuchColumn"))) << messages.lastText().toStdString();
}

TEST_P(PrintMenuTest, TemplateThatIsGoneOrForeignIsTold)
{
    const qint64 gone = addReport(QStringLiteral("frmPrintProbe"), QStringLiteral("已删"), apptest::lineTemplate());
    // These bytes are not a template this report engine reads.
    const qint64 foreign = addReport(QStringLiteral("frmPrintProbe"), QStringLiteral("旧格式"), QByteArray("\x17\x00\x00\x00TfrReport", 13));
    TfrmPrintProbe w;
    w.InitPrintMenu();
    // The row is deleted after the menu is built, so the menu still offers the item.
    shared().exec(QStringLiteral("DELETE FROM XTReport WHERE ReportNo = :n"), {{QStringLiteral("n"), gone}});

    item(w, pm(gone))->trigger();
    EXPECT_EQ(messages.lastText(), QStringLiteral("该报表已被删除！"));
    // After the deletion message the menu is rebuilt, and the item is gone.
    EXPECT_EQ(item(w, pm(gone)), nullptr); // the menu was rebuilt
    item(w, pm(foreign))->trigger();
    EXPECT_EQ(messages.lastText(), QStringLiteral("不是有效的报表文件"));
    EXPECT_TRUE(output.previewed.isEmpty());
    EXPECT_TRUE(output.printed.isEmpty());
}

TEST_P(PrintMenuTest, TemplateAddedInTheManagerIsInTheMenuAtOnce)
{
    loginContext().UserName = QStringLiteral("李四");
    TfrmPrintProbe w;
    w.show();
    w.InitPrintMenu();
    QStringList designerSources;
    QString designerFile;
    // Each handler runs when its dialog goes modal: the manager opens, Add opens the name dialog,
    // and Save opens the designer. Closing the designer queues Quit on the manager, so control
    // unwinds through each modal loop back to trigger().
    whenModal<TfrmReportDesign>([&](TfrmReportDesign &manager) {
        EXPECT_EQ(manager.strPrintModule, QStringLiteral("frmPrintProbe"));
        EXPECT_EQ(manager.previewVariables.value(QStringLiteral("操作员")).toString(), QStringLiteral("李四"));
        whenModal<TfrmRepNameInPut>([&](TfrmRepNameInPut &d) {
            d.suiEdtName->setText(QStringLiteral("发货单"));
            // Nothing to copy in this module: the designer opens on a blank page.
            whenModal<report::Designer>([&](report::Designer &designer) {
                designerSources = designer.dataSourceNames();
                designerFile = designer.fileName();
                designer.close();
                QTimer::singleShot(0, &manager, [&manager] { manager.suitbQuit->click(); });
            });
            d.suibtSave->click();
        });
        manager.suitbAdd->click();
    });
    item(w, QStringLiteral("Designer"))->trigger();

    // The designer is offered the window's sources sorted by name, and its file name is the name
    // typed in.
    EXPECT_EQ(designerSources, (QStringList{QStringLiteral("Detail"), QStringLiteral("Main")}));
    EXPECT_EQ(designerFile, QStringLiteral("发货单"));
    const QList<QAction *> items = w.suiPrintMenu->actions();
    // After the manager closes, the menu is rebuilt with the new item, the separator and Designer.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("发货单"));
    items[0]->trigger();
    EXPECT_EQ(output.printed.size(), 1);
}

TEST_P(PrintMenuTest, DeliveredTemplatesComeWithTheAccountSetAndPrint)
{
    // After loadCatalogue, each delivered template must be marked default and must parse.
    accountdb::loadCatalogue(shared());
    SqlCursor c = shared().query(QStringLiteral("SELECT ReportName, Report, IsDefault FROM XTReport"));
    int delivered = 0;
    while (c.next()) {
        ++delivered;
        EXPECT_EQ(c.value(2).toInt(), 1) << c.value(0).toString().toStdString();
        EXPECT_NO_THROW(report::Template::fromBytes(c.value(1).toByteArray())) << c.value(0).toString().toStdString();
    }
    EXPECT_GE(delivered, 1);

    loginContext().UserName = QStringLiteral("张三");
    // Named frmBuyOrder, the probe gets that module's delivered templates, with the purchase order
    // template first.
    TfrmPrintProbe w(QStringLiteral("frmBuyOrder"));
    w.InitPrintMenu();
    QAction *order = w.suiPrintMenu->actions().value(0);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->text(), QStringLiteral("采购订单"));
    order->trigger();
    ASSERT_EQ(output.printed.size(), 1);
    const QString text = output.printed[0].pageText(0);
    // 1,234.56 is the Detail total, 50.00 + 984.36 + 200.20, shown with a thousands separator and
    // then in Chinese capital numerals.
    for (const char *expected : {"单号：CG2024001", "供应商：华东五金有限公司", "打印：张三", "1,234.56", "壹仟贰佰叁拾肆元伍角陆分"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

JY_BOTH_ENGINES(PrintMenuTest);

} // namespace
