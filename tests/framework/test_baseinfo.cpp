/*
 * Drives the demo module's list window TfrmDemoItemInfo. Each modal dialog is scripted with
 * whenModal before the call that opens it, so the script runs inside the dialog's event loop and
 * the call returns once the dialog closes. The tests cover deletion with its refusals and log
 * line, adding and editing through the shared edit dialog, narrowing by category, a query added on
 * top of the fixed strWhere, and export file naming.
 */
#include "demomodule.h"

#include "framework/dbcontrols.h"
#include "framework/frmfiltercondition.h"
#include "platform/datagrid.h"
#include "platform/dataset.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

namespace {

class BaseInfoTest : public demo::DemoTest
{
protected:
    QStringList listed(TfrmRootBaseInfo &w) { return listedCodes(w.dtsBaseData); }
    QStringList deleteLog()
    {
        // Keeps only the log lines that begin with the delete prefix.
        return logLines().filter(QRegularExpression(QStringLiteral("^删除")));
    }
    void select(TfrmRootBaseInfo &w, const QString &code)
    {
        // Moves the list's current row to the item with this code, and ends the helper if no row
        // has it.
        ASSERT_TRUE(w.dtsBaseData.locate(QStringLiteral("ItemCode"), {code}));
    }
};

TEST_P(BaseInfoTest, DeleteTextsAndForeignKeyRefusal)
{
    // A1 is a system row, A2 is referenced by DemoUse, and A3 and A4 are free.
    addItem(QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("系统"), {}, 1);
    addItem(QStringLiteral("2"), QStringLiteral("A2"), QStringLiteral("在用"));
    addItem(QStringLiteral("3"), QStringLiteral("A3"), QStringLiteral("空闲"));
    addItem(QStringLiteral("4"), QStringLiteral("A4"), QStringLiteral("最后"));
    shared().exec(QStringLiteral("INSERT INTO DemoUse (ItemNo) VALUES ('2')"));
    TfrmDemoItemInfo w;
    w.show();
    w.dtsBaseData.setSort(QStringLiteral("ItemCode ASC"));
    ASSERT_EQ(listed(w), QStringList({QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A4")}));

    struct Case
    {
        const char *code;
        MessageAnswer answer;
        QStringList texts;
        const char *log;
    };
    // The cases run in order on one window. The system row is refused without a question, and
    // answering No leaves A3 in place. A2 is asked about and then refused because of its DemoUse
    // reference. Only the confirmed A3 is deleted, and it is logged with the window title and its
    // ItemNo 3.
    const Case cases[] = {
        {"A1", MessageAnswer::Yes, {QStringLiteral("系统默认，不能删除")}, nullptr},
        {"A3", MessageAnswer::No, {QStringLiteral("确实要删除该资料吗？")}, nullptr},
        {"A2", MessageAnswer::Yes, {QStringLiteral("确实要删除该资料吗？"), QStringLiteral("该记录可能已经发生业务关系！，不能删除")}, nullptr},
        {"A3", MessageAnswer::Yes, {QStringLiteral("确实要删除该资料吗？")}, "删除演示资料3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Messages are cleared for each case, so the texts, and the first caption checked
        // afterwards, belong to the current case.
        messages.clear();
        messages.answer(c.answer);
        select(w, QString::fromLatin1(c.code));
        w.bDeleteOrderExecute();
        EXPECT_EQ(messages.texts(), c.texts);
        EXPECT_EQ(deleteLog(), c.log ? QStringList{QString::fromUtf8(c.log)} : QStringList());
    }
    EXPECT_EQ(messages.shown().first().caption, QStringLiteral("询问"));
    EXPECT_EQ(listed(w), QStringList({QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A4")}));
    // After A3 is removed, the current row is the one that followed it, A4.
    EXPECT_EQ(w.dtsBaseData.field(QStringLiteral("ItemCode")).asString(), QStringLiteral("A4"));
}

TEST_P(BaseInfoTest, AddAndEditThroughTheDialogRefreshTheList)
{
    const QString paper = addType(QStringLiteral("01"), QStringLiteral("纸类"));
    addItem(QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("甲"));
    addItem(QStringLiteral("2"), QStringLiteral("A2"), QStringLiteral("乙"));
    TfrmDemoItemInfo w;
    w.show();
    auto *dialog = static_cast<TfrmDemoItemEdit *>(w.frmSRootSet);
    EXPECT_TRUE(w.CanPrint());
    // The print data set Main holds the same two rows as the list.
    EXPECT_EQ(w.frDBDataSet1.value(QStringLiteral("Main"))->rowCount(), 2);

    // The save refreshes the list while the dialog is still open, so the check inside the script
    // already sees B1.
    whenModal([&] {
        dialog->suidbItemCode->setText(QStringLiteral("B1"));
        Q_EMIT dialog->suidbItemCode->textEdited(QStringLiteral("B1"));
        dialog->suidbItemName->setText(QStringLiteral("丙"));
        Q_EMIT dialog->suidbItemName->textEdited(QStringLiteral("丙"));
        dialog->suibtSaveClick();
        // The list heard of the save before the dialog closed.
        EXPECT_EQ(listed(w), QStringList({QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1")}));
    });
    w.bAddExecute();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("保存成功")});

    // The category clicked in the tree goes to the new row's dialog.
    w.TypeTreeClick(w.tvType->topLevelItem(0)->child(0));
    // child(0) of the root is the only category, and selecting it passes its key and name to the
    // next add.
    EXPECT_EQ(w.strBTypeNoValue, paper);
    // CanPrint fails with a warning because no item has that category yet.
    EXPECT_FALSE(w.CanPrint()); // nothing of that category yet
    EXPECT_EQ(messages.lastText(), QStringLiteral("没有可打印的数据！"));
    whenModal([&] {
        EXPECT_EQ(dialog->strTypeNOValue, paper);
        EXPECT_EQ(dialog->strTypeNameValue, QStringLiteral("纸类"));
        dialog->close();
    });
    w.bAddExecute();
    // Clicking the root clears the category before the edit.
    w.TypeTreeClick(w.tvType->topLevelItem(0));

    select(w, QStringLiteral("A2"));
    whenModal([&] {
        // intEdit is 2 when the dialog is opened to edit an existing row.
        EXPECT_EQ(dialog->intEdit, 2);
        dialog->suidbItemName->setText(QStringLiteral("乙二"));
        Q_EMIT dialog->suidbItemName->textEdited(QStringLiteral("乙二"));
        dialog->suibtSaveClick();
    });
    w.bEditExecute();
    EXPECT_EQ(w.dtsBaseData.field(QStringLiteral("ItemName")).asString(), QStringLiteral("乙二"));

    // Without an organisation code nothing can be added.
    loginContext().OrgDptNo.clear();
    // With the code cleared, bAddExecute refuses with a message, and no script is queued for a
    // dialog.
    w.bAddExecute();
    EXPECT_EQ(messages.lastText(), QStringLiteral("请在本单位信息中设置机构标志"));
}

TEST_P(BaseInfoTest, QueryTreeAndExport)
{
    const QString paper = addType(QStringLiteral("01"), QStringLiteral("纸类"));
    const QString box = addType(QStringLiteral("02"), QStringLiteral("纸箱"), paper, paper);
    addItem(QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("甲"), paper);
    addItem(QStringLiteral("2"), QStringLiteral("A2"), QStringLiteral("乙"), box);
    addItem(QStringLiteral("3"), QStringLiteral("A3"), QStringLiteral("丙"));
    // This row offers a.ItemName to the filter dialog of this module as a text field.
    shared().exec(QStringLiteral("INSERT INTO XTFCondition (FilterID, ModuleNo, FieldsName, CFieldName, DataType, TypeValue) "
                                 "VALUES ('1', 'frmDemoItemInfo', 'a.ItemName', '名称', 1, 1)"));
    TfrmDemoItemInfo w;
    // strWhere is set before show, and it stays under every query and tree click.
    w.strWhere = QStringLiteral("a.ItemCode <> 'A1'");
    w.show();
    EXPECT_EQ(listed(w), QStringList({QStringLiteral("A2"), QStringLiteral("A3")}));

    // The query is added to the fixed condition for one query; an "or" cannot lift it.
    whenModal([&] {
        auto *d = w.findChild<TfrmFilterCondition *>();
        d->chooseField(QStringLiteral("名称"));
        d->cmbOperator->setCurrentText(QStringLiteral("等于"));
        d->edtValue->setText(QStringLiteral("丙"));
        d->suitbAddClick();
        d->suiComboBox1->setCurrentText(QStringLiteral("或者"));
        d->edtValue->setText(QStringLiteral("甲"));
        d->suitbAddClick();
        d->suitbSaveClick();
    });
    w.bQueryExecute();
    // The dialog's rows become one bracketed group ANDed to strWhere, so the "or" on A1's name
    // cannot bring A1 back.
    EXPECT_EQ(listed(w), QStringList{QStringLiteral("A3")});

    // The tree: a category lists its own rows and those below it; the root all.
    w.TypeTreeClick(w.tvType->topLevelItem(0)->child(0));
    // The first category holds A1 and, through its sub-category, A2, but A1 stays out because of
    // strWhere.
    EXPECT_EQ(listed(w), QStringList{QStringLiteral("A2")});
    w.TypeTreeClick(w.tvType->topLevelItem(0));
    // The root lists every row strWhere allows, so the earlier query condition no longer applies.
    EXPECT_EQ(listed(w), QStringList({QStringLiteral("A2"), QStringLiteral("A3")}));

    // Export adds ".xls" only when the name lacks it.
    const QString folder = testsupport::scratchFolder(QStringLiteral("export"));
    testsupport::ScriptedFiles files;
    // File dialogs are answered in order. The extension check ignores case, so "other.XLS" is kept
    // as given.
    files.answer(folder + QStringLiteral("/list"));
    files.answer(folder + QStringLiteral("/other.XLS"));
    w.bExcelExecute();
    w.bExcelExecute();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({QStringLiteral("list.xls"), QStringLiteral("other.XLS")}));
}

JY_BOTH_ENGINES(BaseInfoTest);

} // namespace
