/*
 * Exercises the report-template manager window against a seeded database. Each test adds template
 * rows with addReport, opens the manager on one module, queues a handler for each modal dialog it
 * expects, clicks a toolbar button, then checks the grid, the dataset's current row and the stored
 * bytes. A whenModal handler must be queued before the click that raises its dialog, because the
 * click returns only after every dialog it opened has ended. A dialog raised from inside another
 * dialog needs its handler queued inside the outer handler. The messages and files helpers record
 * each message box and file request and answer them from replies queued ahead of time.
 */
#include "printfixture.h"

#include "app/frmreportdesign.h"
#include "app/frmrepnameinput.h"
#include "app/frmreptmodel.h"
#include "app/frmupdaterptname.h"
#include "app/printtemplates.h"
#include "platform/datagrid.h"
#include "report/designer.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

using apptest::lineTemplate;
using apptest::PrintTest;

namespace {

// Every test opens the manager on this module, so rows seeded under any other module must stay out
// of its grid.
const QString Module = QStringLiteral("frmBuyOrder");

// Joins the first two columns of each row as "name|mark", so a whole grid compares as one list; a
// row 采购订单 with mark 是 becomes "采购订单|是".
QStringList gridRows(const QTableView &grid)
{
    QStringList out;
    const QAbstractItemModel *m = grid.model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 0).data().toString() + u'|' + m->index(r, 1).data().toString();
    return out;
}

// A file that is missing or cannot be opened yields empty bytes, so the comparison fails instead
// of erroring.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ReportDesignTest : public PrintTest
{
protected:
    // The manager window is destroyed first, before the base fixture's own teardown runs.
    void TearDown() override
    {
        m_manager.reset();
        PrintTest::TearDown();
    }
    // A fresh window per call; assigning m_manager destroys any earlier one. The module is set
    // before show(), and the tests expect the grid to be filled for it as soon as open() returns.
    TfrmReportDesign &open()
    {
        m_manager = std::make_unique<TfrmReportDesign>();
        m_manager->strPrintModule = Module;
        m_manager->show();
        return *m_manager;
    }
    // The toolbar buttons act on the grid's current row.
    void select(TfrmReportDesign &m, int row) { m.dbgRpt->selectRow(row); }
    // Names the new template in the name dialog.
    void nameIt(const QString &name)
    {
        // The name is captured by value because the handler runs later, when the add raises the
        // dialog, after nameIt has returned.
        whenModal<TfrmRepNameInPut>([name](TfrmRepNameInPut &d) {
            d.suiEdtName->setText(name);
            d.suibtSave->click();
        });
    }

    // Owned here so TearDown can release it in order.
    std::unique_ptr<TfrmReportDesign> m_manager;
};

TEST_P(ReportDesignTest, ListsTheModulesTemplatesWithTheirDeliveredMark)
{
    addReport(Module, QStringLiteral("采购订单"), lineTemplate(), true);
    // A delivered row under another module; it must not appear in the list.
    addReport(QStringLiteral("frmSaleOrder"), QStringLiteral("销售订单"), lineTemplate(), true);
    addReport(Module, QStringLiteral("我的订单"), lineTemplate());
    TfrmReportDesign &m = open();

    EXPECT_EQ(m.windowTitle(), QStringLiteral("报表设计"));
    QStringList captions;
    // The button names do not follow their captions: suitbPrint is labelled rename, suitbSave
    // export and suitbQuery import, and the later tests rely on that.
    for (QToolButton *b : {m.suitbAdd, m.suitbEdit, m.suitbPrint, m.suitbDeleteOrder, m.suitbSave, m.suitbQuery, m.suitbQuit})
        captions << b->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("新 增"), QStringLiteral("修 改"), QStringLiteral("改名"), QStringLiteral("删 除"),
                                     QStringLiteral("导 出"), QStringLiteral("导 入"), QStringLiteral("退 出")}));
    EXPECT_EQ(m.dbgRpt->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("报表名称"));
    EXPECT_EQ(m.dbgRpt->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("是否系统默认"));
    // Only this module's two rows, in the order they were added, with the delivered flag shown as
    // the yes/no mark.
    EXPECT_EQ(gridRows(*m.dbgRpt), (QStringList{QStringLiteral("采购订单|是"), QStringLiteral("我的订单|否")}));

    m.suitbQuit->click();
    // Quit hides the window.
    EXPECT_FALSE(m.isVisible());
}

TEST_P(ReportDesignTest, AddCopiesTheChosenModelAndTheDesignerSavesIntoTheNewRow)
{
    // The two models differ only in their title, so the title of the template the designer opens
    // with shows which one was copied.
    const qint64 delivered = addReport(Module, QStringLiteral("采购订单"), lineTemplate(QString(), QStringLiteral("交付")), true);
    const qint64 other = addReport(Module, QStringLiteral("简易订单"), lineTemplate(QString(), QStringLiteral("简易")));
    TfrmReportDesign &m = open();
    report::Template designed;
    QByteArray saved;

    // The blanks around the name check that it is trimmed. Handlers are queued outermost first:
    // name dialog, then model chooser.
    nameIt(QStringLiteral("  月度订单  "));
    whenModal<TfrmReptModel>([&](TfrmReptModel &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("选择模板"));
        EXPECT_EQ(d.strModuleModel, Module);
        EXPECT_EQ(gridRows(*d.dbgReptModel), (QStringList{QStringLiteral("采购订单|是"), QStringLiteral("简易订单|否")}));
        // Queued inside the chooser's handler because the designer opens from the chooser's save
        // click below.
        whenModal<report::Designer>([&](report::Designer &designer) {
            EXPECT_EQ(designer.fileName(), QStringLiteral("月度订单"));
            // Taken before the edit, to tell which model the copy came from.
            designed = designer.templ();
            // A second item in band 1 makes the saved copy differ from its model; the count of 2
            // is checked after reload.
            designer.addItem(1, report::ItemKind::Text, QRectF(130, 0, 30, 6));
            EXPECT_TRUE(designer.save());
            // The bytes as the designer saved them, to compare with what the new row holds.
            saved = designer.templ().toBytes();
            designer.close();
        });
        // Row 0 is the delivered model.
        d.dbgReptModel->selectRow(0);
        d.suibtSave->click();
    });
    // Runs the whole chain and returns only after the name dialog, the chooser and the designer
    // have all closed.
    m.suitbAdd->click();

    // A copy of the delivered model, under the trimmed name, as the user's own.
    EXPECT_EQ(designed.title, QStringLiteral("交付"));
    EXPECT_EQ(gridRows(*m.dbgRpt),
              (QStringList{QStringLiteral("采购订单|是"), QStringLiteral("简易订单|否"), QStringLiteral("月度订单|否")}));
    // After the add, the dataset stands on the new row.
    const qint64 added = m.dtsRept.field(QStringLiteral("ReportNo")).asInteger();
    EXPECT_EQ(reportBytes(added), saved);
    EXPECT_EQ(report::Template::fromBytes(reportBytes(added)).bands[1].items.size(), 2);
    // The model and the others are untouched.
    EXPECT_EQ(reportBytes(delivered), lineTemplate(QString(), QStringLiteral("交付")));
    EXPECT_EQ(reportBytes(other), lineTemplate(QString(), QStringLiteral("简易")));
    // No message box appears at any step.
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(ReportDesignTest, CancelledNameOrModelEndsTheAddWithNothingWritten)
{
    const qint64 only = addReport(Module, QStringLiteral("简易订单"), lineTemplate());
    TfrmReportDesign &m = open();

    // A name of blanks is refused and the dialog stays; cancelling ends the add.
    whenModal<TfrmRepNameInPut>([this](TfrmRepNameInPut &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("报表名称输入"));
        EXPECT_EQ(d.suibtSave->text(), QStringLiteral("确  定"));
        EXPECT_EQ(d.suibtCancel->text(), QStringLiteral("取  消"));
        // A name made only of blanks counts as empty.
        d.suiEdtName->setText(QStringLiteral("   "));
        d.suibtSave->click();
        EXPECT_EQ(messages.lastText(), QStringLiteral("名称不能为空！"));
        // The refusal leaves the dialog open for another try.
        EXPECT_TRUE(d.isVisible());
        d.suibtCancel->click();
    });
    m.suitbAdd->click();

    // A cancelled model choice: no row, no designer, nothing saved elsewhere.
    apptest::ModalGuard<report::Designer> designer;
    nameIt(QStringLiteral("新单"));
    // A valid name this time, then the model choice is cancelled.
    whenModal<TfrmReptModel>([&](TfrmReptModel &d) { d.suibtCancel->click(); });
    m.suitbAdd->click();

    EXPECT_EQ(designer.opened, 0);
    // Neither attempt added a row.
    EXPECT_EQ(reportNames(Module), QStringList{QStringLiteral("简易订单")});
    EXPECT_EQ(reportBytes(only), lineTemplate());
}

TEST_P(ReportDesignTest, FirstTemplateOfAModuleStartsFromABlankPage)
{
    // With no templates seeded, no model chooser is queued: the add goes from the name dialog
    // straight to the designer.
    TfrmReportDesign &m = open();
    report::Template designed;
    nameIt(QStringLiteral("入库单"));
    whenModal<report::Designer>([&](report::Designer &designer) {
        designed = designer.templ();
        designer.close();
    });
    m.suitbAdd->click();

    // The blank page takes the typed name as its title and has at least one band.
    EXPECT_EQ(designed.title, QStringLiteral("入库单"));
    EXPECT_FALSE(designed.bands.isEmpty());
    EXPECT_EQ(reportNames(Module), QStringList{QStringLiteral("入库单")});
    // Though the designer closed without saving, the new row holds exactly the template it was
    // opened with.
    EXPECT_EQ(report::Template::fromBytes(reportBytes(m.dtsRept.field(QStringLiteral("ReportNo")).asInteger())), designed);
}

TEST_P(ReportDesignTest, DeliveredTemplatesCannotBeDesignedRenamedOrDeleted)
{
    const qint64 no = addReport(Module, QStringLiteral("采购订单"), lineTemplate(), true);
    TfrmReportDesign &m = open();
    // Pairs each guarded button with its refusal; the trailing blanks are part of the expected
    // texts.
    struct Case
    {
        QToolButton *button;
        const char *text;
    };
    const Case cases[] = {
        {m.suitbEdit, "系统默认样式不能修改，如需修改请新增一个样式再修改！ "},
        {m.suitbPrint, "系统默认样式不能改名！ "},
        {m.suitbDeleteOrder, "系统默认样式不能删除！ "},
    };
    for (const Case &c : cases) {
        // Cleared per case so each count covers only one button.
        messages.clear();
        c.button->click(); // a dialog or designer opening here would hang the test
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(messages.shown()[0].icon, MessageIcon::Information);
    }
    EXPECT_EQ(reportNames(Module), QStringList{QStringLiteral("采购订单")});
    EXPECT_EQ(reportBytes(no), lineTemplate());

    // The statements guard them too, whatever a stale list showed.
    EXPECT_EQ(storeTemplateDesign(shared(), no, QByteArray("x")), TemplateChange::Delivered);
    EXPECT_EQ(renameTemplate(shared(), no, QStringLiteral("x")), TemplateChange::Delivered);
    EXPECT_EQ(deleteTemplate(shared(), no), TemplateChange::Delivered);
    EXPECT_EQ(renameTemplate(shared(), no + 100, QStringLiteral("x")), TemplateChange::Missing);
    EXPECT_EQ(reportNames(Module), QStringList{QStringLiteral("采购订单")});
    EXPECT_EQ(reportBytes(no), lineTemplate());
}

TEST_P(ReportDesignTest, DesignOpensTheRowAndSavesBackIntoIt)
{
    addReport(Module, QStringLiteral("甲"), lineTemplate());
    // Only the second row's template carries a field name, which tells the two apart when the
    // designer opens.
    const qint64 second = addReport(Module, QStringLiteral("乙"), lineTemplate(QStringLiteral("GoodsCode")));
    TfrmReportDesign &m = open();
    // The data source is registered before the design starts, so the designer lists it.
    m.frDBDataSet1.insert(QStringLiteral("Detail"), std::make_shared<report::TableSource>(QStringList{QStringLiteral("GoodsCode")}));
    select(m, 1);
    QStringList sources;
    whenModal<report::Designer>([&](report::Designer &designer) {
        EXPECT_EQ(designer.fileName(), QStringLiteral("乙"));
        EXPECT_EQ(designer.templ(), report::Template::fromBytes(lineTemplate(QStringLiteral("GoodsCode"))));
        sources = designer.dataSourceNames();
        // Moves item 0 of band 0 to x = 10, which the reloaded row must show.
        designer.moveItem(0, 0, QPointF(10, 0));
        designer.save();
        designer.close();
    });
    m.suitbEdit->click();

    // Only the registered source is offered.
    EXPECT_EQ(sources, QStringList{QStringLiteral("Detail")});
    const report::Template stored = report::Template::fromBytes(reportBytes(second));
    EXPECT_EQ(stored.bands[0].items[0].rect.x(), 10);
    // Designing neither adds nor renames rows.
    EXPECT_EQ(reportNames(Module), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
}

TEST_P(ReportDesignTest, RenameTakesTheTextAsTypedAndEmptyChangesNothing)
{
    addReport(Module, QStringLiteral("甲"), lineTemplate());
    TfrmReportDesign &m = open();
    // The first pass renames to a text whose blanks are kept as typed; the second confirms an
    // empty text, which must leave that name unchanged.
    for (const QString &typed : {QStringLiteral(" 新 名 "), QString()}) {
        whenModal<TfrmUpdateRptName>([typed](TfrmUpdateRptName &d) {
            // Each time the dialog opens with an empty title and an empty edit.
            EXPECT_TRUE(d.windowTitle().isEmpty());
            EXPECT_TRUE(d.suiEdit1->text().isEmpty());
            EXPECT_EQ(d.suiButton2->text(), QStringLiteral("确 定"));
            EXPECT_EQ(d.suiButton1->text(), QStringLiteral("取 消"));
            d.suiEdit1->setText(typed);
            d.suiButton2->click();
        });
        m.suitbPrint->click();
        EXPECT_EQ(reportNames(Module), QStringList{QStringLiteral(" 新 名 ")});
    }
    EXPECT_EQ(gridRows(*m.dbgRpt), QStringList{QStringLiteral(" 新 名 |否")});
}

TEST_P(ReportDesignTest, DeleteAsksFirst)
{
    addReport(Module, QStringLiteral("甲"), lineTemplate());
    addReport(Module, QStringLiteral("乙"), lineTemplate());
    TfrmReportDesign &m = open();
    select(m, 1);

    // The answer is queued before the click that asks the question.
    messages.answerNo();
    m.suitbDeleteOrder->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("您确实要删除该报表吗？ "));
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(messages.shown()[0].icon, MessageIcon::Question);
    // Answering No keeps both rows.
    EXPECT_EQ(reportNames(Module).size(), 2);

    messages.answerYes();
    // Deletes the selected row 1, leaving row 0; the next delete takes that last row.
    m.suitbDeleteOrder->click();
    EXPECT_EQ(reportNames(Module), QStringList{QStringLiteral("甲")});
    messages.answerYes();
    m.suitbDeleteOrder->click();
    EXPECT_TRUE(reportNames(Module).isEmpty());

    // On an empty list it still asks, and then does nothing.
    messages.clear();
    messages.answerYes();
    m.suitbDeleteOrder->click();
    // Only the question is shown; no error follows it.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("您确实要删除该报表吗？ ")});
}

TEST_P(ReportDesignTest, ExportAddsTheExtensionOnlyWhenMissing)
{
    const QByteArray bytes = lineTemplate(QStringLiteral("GoodsCode"));
    addReport(Module, QStringLiteral("采购订单"), bytes, true);
    TfrmReportDesign &m = open();
    QTemporaryDir dir;
    struct Case
    {
        const char *typed;
        const char *written;
    };
    // The extension check ignores case, so ".FRF" is kept; "a.b" has another suffix and gets
    // ".frf" appended.
    const Case cases[] = {{"plan", "plan.frf"}, {"plan2.frf", "plan2.frf"}, {"PLAN3.FRF", "PLAN3.FRF"}, {"a.b", "a.b.frf"}};
    for (const Case &c : cases) {
        messages.clear();
        // The path the next save request will return.
        files.answer(dir.filePath(QString::fromLatin1(c.typed)));
        m.suitbSave->click();
        EXPECT_EQ(fileBytes(dir.filePath(QString::fromLatin1(c.written))), bytes) << c.typed;
        // One success message per export.
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("导出成功！")});
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("plan2.frf.frf"))));
    EXPECT_EQ(files.requests().last().kind, FileRequest::Save);
    // The save dialog proposes the template's name and the filter string as shown.
    EXPECT_EQ(files.requests().last().fileName, QStringLiteral("采购订单"));
    EXPECT_EQ(files.requests().last().filter, QStringLiteral("打印报表(*.frf)|*.frf"));

    // Cancelled: nothing; a folder that cannot be written: told, no success.
    messages.clear();
    // An empty answer cancels without any message. The unwritable path below still gets ".frf"
    // appended before the write fails, and the message names that full path.
    files.answer(QString());
    m.suitbSave->click();
    files.answer(QStringLiteral("/no/such/folder/x"));
    m.suitbSave->click();
    // A single message over both clicks shows that the cancel said nothing.
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("无法写入文件 /no/such/folder/x.frf"))) << messages.lastText().toStdString();
}

TEST_P(ReportDesignTest, ImportNamesTheTemplateAfterItsFileAndRefusesForeignFiles)
{
    TfrmReportDesign &m = open();
    QTemporaryDir dir;
    const QByteArray bytes = lineTemplate(QStringLiteral("Amount DESC"));
    struct Case
    {
        const char *file;
        const char *name;
    };
    // The name is the file name less one final ".frf", matched without regard to case: "Plan.FRF"
    // gives "Plan", "a.frf.frf" gives "a.frf". Quotes and CJK text are kept as they are.
    const Case cases[] = {{"Plan.FRF", "Plan"}, {"a.frf.frf", "a.frf"}, {"O'Neil 的单.frf", "O'Neil 的单"}};
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.file));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        files.answer(path);
        m.suitbQuery->click();
        // After each import the dataset stands on the new row.
        EXPECT_EQ(m.dtsRept.field(QStringLiteral("ReportName")).asString(), QString::fromUtf8(c.name));
        EXPECT_EQ(reportBytes(m.dtsRept.field(QStringLiteral("ReportNo")).asInteger()), bytes);
    }
    EXPECT_EQ(gridRows(*m.dbgRpt),
              (QStringList{QStringLiteral("Plan|否"), QStringLiteral("a.frf|否"), QStringLiteral("O'Neil 的单|否")}));
    // Import asks for a file to open, with the same filter as export.
    EXPECT_EQ(files.requests().last().kind, FileRequest::Open);
    EXPECT_EQ(files.requests().last().filter, QStringLiteral("打印报表(*.frf)|*.frf"));

    // A FastReport file or anything else that is not ours: refused, nothing added.
    const QString foreign = dir.filePath(QStringLiteral("旧报表.frf"));
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Fifteen bytes that do not read as one of our templates.
    f.write(QByteArray("\x17\x00\x00\x00TfrReport\x01\x02", 15));
    f.close();
    files.answer(foreign);
    m.suitbQuery->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("文件“旧报表.frf”无法导入：不是有效的报表文件"));
    // Nothing is added; the three earlier imports remain.
    EXPECT_EQ(reportNames(Module).size(), 3);
}

TEST_P(ReportDesignTest, EmptyListDesignsAndExportsNothing)
{
    TfrmReportDesign &m = open();
    m.suitbEdit->click();  // a designer opening here would hang the test
    m.suitbPrint->click(); // so would the rename dialog
    // Export with no row asks for no file.
    m.suitbSave->click();
    EXPECT_TRUE(files.requests().isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(ReportDesignTest, DatabaseFailureShowsTheServersReason)
{
    TfrmReportDesign &m = open();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.frf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lineTemplate());
    f.close();
    // The table is renamed through another connection, so the manager's next statement fails on
    // the server.
    secondConnection()->exec(QStringLiteral("ALTER TABLE XTReport RENAME TO XTReportGone"));
    files.answer(path);
    m.suitbQuery->click();
    ASSERT_EQ(messages.shown().size(), 1);
    // The server's own text reaches the user; it must name the table, compared without regard to
    // case.
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("xtreport"), Qt::CaseInsensitive)) << messages.lastText().toStdString();
}

// Instantiates the parameterised suite through the fixture's macro.
JY_BOTH_ENGINES(ReportDesignTest);

} // namespace
