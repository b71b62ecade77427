/*
 * Tests TfrmSetColumns, the dialog that stores per-module client captions, widths and visibility
 * in XTSqlField, along with its registration for the main menu. SetUp logs in an administrator and
 * seeds XTSqlData with two groups and three entries under the first group, one of them hidden from
 * clients, plus columns for each entry. The helper row reads a column's stored client values, node
 * finds a tree item by exact caption, and editCaption changes the first grid row without clicking
 * anything. Tests then switch modules, save, restore defaults and search, checking the stored
 * values after each step.
 */
#include "framework/frmsetcolumns.h"
#include "framework/registerwindows.h"

#include "app/windowregistry.h"

#include "platform/datagrid.h"

#include "app/appfixture.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace {

class SetColumnsTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        logInAdministrator();
        // Each entry is DataNo, Name, DataType and ClientUseFlag. A DataType of "0" marks a group,
        // and any other value names the group the entry sits under. GroupEmpty has no entries, and
        // SQLHidden's flag 0 keeps it out of the tree.
        const char *const entries[][4] = {
            {"GroupBill", "单据", "0", "1"},
            {"SQLBill", "单据类型", "单据", "1"},
            {"SQLA_SQLBill", "别的单据", "单据", "1"},
            {"SQLHidden", "不可设置", "单据", "0"},
            {"GroupEmpty", "报表", "0", "1"},
        };
        for (const auto &e : entries)
            shared().exec(QStringLiteral("INSERT INTO XTSqlData (DataNo, Name, DataType, ClientUseFlag) VALUES (:d, :n, :t, :c)"),
                          {{QStringLiteral("d"), QString::fromLatin1(e[0])},
                           {QStringLiteral("n"), QString::fromUtf8(e[1])},
                           {QStringLiteral("t"), QString::fromUtf8(e[2])},
                           {QStringLiteral("c"), QString::fromLatin1(e[3])}});
        // FixFlag 1 marks BillName in SQLBill as fixed, which keeps it out of the grid, so SQLBill
        // offers two rows and SQLA_SQLBill one.
        addField("SQLBill", 1, "BillName", "类型", 1);
        addField("SQLBill", 2, "Memo", "名称", 0);
        addField("SQLBill", 3, "PreNo", "前缀", 0);
        addField("SQLA_SQLBill", 1, "BillName", "类型", 0);
        addField("SQLHidden", 1, "BillName", "类型", 0);
        // Memo's own caption was set before; PreNo has none yet.
        shared().exec(QStringLiteral("UPDATE XTSqlField SET CClientName = '说明', ClientWidth = 150, ClientVisibleFlag = 0 "
                                     "WHERE SqFieldName = 'Memo' AND DataNo = 'SQLBill'"));
    }
    void addField(const char *dataNo, int serial, const char *field, const char *caption, int fix)
    {
        // Client columns are left unset; their defaults come from the caption, the width 80 and
        // VisibleFlag 1 given here.
        shared().exec(QStringLiteral("INSERT INTO XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, "
                                     "VisibleFlag, FixFlag) VALUES (:d, :s, :f, :c, 80, 1, :x)"),
                      {{QStringLiteral("d"), QString::fromLatin1(dataNo)},
                       {QStringLiteral("s"), serial},
                       {QStringLiteral("f"), QString::fromLatin1(field)},
                       {QStringLiteral("c"), QString::fromUtf8(caption)},
                       {QStringLiteral("x"), fix}});
    }
    // Formats a column's stored values as "caption width visible", for example "说明 150 0"; the row
    // is assumed to exist.
    QString row(const char *dataNo, const char *field)
    {
        SqlCursor c = shared().query(QStringLiteral("SELECT CClientName, ClientWidth, ClientVisibleFlag FROM XTSqlField "
                                                    "WHERE DataNo = :d AND SqFieldName = :f"),
                                     {{QStringLiteral("d"), QString::fromLatin1(dataNo)},
                                      {QStringLiteral("f"), QString::fromLatin1(field)}});
        c.next();
        return QStringLiteral("%1 %2 %3").arg(c.value(0).toString(), c.value(1).toString(), c.value(2).toString());
    }
    QTreeWidgetItem *node(TfrmSetColumns &d, const QString &caption)
    {
        const auto found = d.suiTreeModule->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        // Null when no item has exactly that caption.
        return found.isEmpty() ? nullptr : found.first();
    }
    void editCaption(TfrmSetColumns &d, const QString &caption)
    {
        // Posting straight to the dataset simulates an edit typed into the grid, with no button
        // press.
        d.dtsColumns.first();
        d.dtsColumns.edit();
        d.dtsColumns.field(QStringLiteral("CClientName")).setValue(caption);
        d.dtsColumns.post();
    }
};

TEST_P(SetColumnsTest, OpenedForAModuleSavesAndCloses)
{
    TfrmSetColumns d;
    d.strIniDataNo = QStringLiteral("SQLBill");
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("设置列"));
    // The tree holds the entries operators may set, under their groups.
    QTreeWidgetItem *root = d.suiTreeModule->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("单据"));
    EXPECT_EQ(root->child(0)->childCount(), 2);
    EXPECT_EQ(node(d, QStringLiteral("不可设置")), nullptr);

    // Found by its exact key, not by the first key that contains it.
    EXPECT_EQ(d.suiTreeModule->currentItem(), node(d, QStringLiteral("单据类型")));
    ASSERT_EQ(d.dtsColumns.recordCount(), 2); // the fixed column is not offered
    EXPECT_EQ(d.dtsColumns.field(QStringLiteral("SqFieldName")).asString(), QStringLiteral("Memo"));
    // Missing client values come from the defaults; those set stay.
    EXPECT_EQ(row("SQLBill", "PreNo"), QStringLiteral("前缀 80 1"));
    EXPECT_EQ(row("SQLBill", "Memo"), QStringLiteral("说明 150 0"));
    EXPECT_EQ(d.dbgColumns->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("自定义列名"));

    editCaption(d, QStringLiteral("备注"));
    d.spbtSave->click();
    // Opened for a given module, the dialog closes as accepted after saving, with blnSave set.
    EXPECT_TRUE(d.blnSave);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Only the caption changed; the saved width and visibility stay.
    EXPECT_EQ(row("SQLBill", "Memo"), QStringLiteral("备注 150 0"));
}

TEST_P(SetColumnsTest, SwitchingModulesAsksAboutUnsavedEdits)
{
    TfrmSetColumns d;
    d.show();
    // Without strIniDataNo, nothing is loaded until a module is clicked.
    EXPECT_EQ(d.dtsColumns.isActive(), false);
    d.suiTreeModuleClick(node(d, QStringLiteral("单据类型")));
    ASSERT_EQ(d.dtsColumns.recordCount(), 2);

    // A group keeps the grid as it was.
    d.suiTreeModuleClick(node(d, QStringLiteral("单据")));
    EXPECT_EQ(d.dtsColumns.recordCount(), 2);

    // An edit typed in (no click) is noticed; No drops it.
    editCaption(d, QStringLiteral("丢弃"));
    messages.answerNo();
    d.suiTreeModuleClick(node(d, QStringLiteral("别的单据")));
    EXPECT_EQ(messages.lastText(), QStringLiteral("列设置已改变！要保存设置吗？"));
    EXPECT_EQ(messages.shown().last().caption, QStringLiteral("提示"));
    EXPECT_EQ(d.dtsColumns.recordCount(), 1);
    // The discarded edit never reached the table, and the grid now shows the other module's single
    // row.
    EXPECT_EQ(row("SQLBill", "Memo"), QStringLiteral("说明 150 0"));

    // Yes saves before the next module opens; from the main menu the dialog stays.
    editCaption(d, QStringLiteral("保留"));
    messages.answerYes();
    d.suiTreeModuleClick(node(d, QStringLiteral("单据类型")));
    // The edit belonged to SQLA_SQLBill's BillName; Yes stored it with the default width and
    // visibility.
    EXPECT_EQ(row("SQLA_SQLBill", "BillName"), QStringLiteral("保留 80 1"));
    EXPECT_TRUE(d.isVisible());
    // Opened with no module, the dialog stays open and blnSave remains false.
    EXPECT_FALSE(d.blnSave);

    // A module not in the tree leaves the grid empty.
    d.OpenColumns(QStringLiteral("SQLHidden"));
    EXPECT_EQ(d.dtsColumns.recordCount(), 0);
}

TEST_P(SetColumnsTest, RestoreDefaults)
{
    TfrmSetColumns d;
    d.strIniDataNo = QStringLiteral("SQLBill");
    d.show();
    messages.answerNo();
    d.spbtDefault->click();
    // No leaves the stored values alone.
    EXPECT_EQ(messages.lastText(), QStringLiteral("确认要恢复默认值吗？"));
    EXPECT_EQ(messages.shown().last().icon, MessageIcon::Information);
    EXPECT_EQ(row("SQLBill", "Memo"), QStringLiteral("说明 150 0"));

    messages.answerYes();
    d.spbtDefault->click();
    // Yes resets the stored values to the column's defaults. The open grid keeps showing the old
    // caption until the module is loaded again from the tree.
    EXPECT_EQ(row("SQLBill", "Memo"), QStringLiteral("名称 80 1"));
    EXPECT_EQ(d.dtsColumns.field(QStringLiteral("CClientName")).asString(), QStringLiteral("说明"));
    d.suiTreeModuleClick(node(d, QStringLiteral("单据类型")));
    EXPECT_EQ(d.dtsColumns.field(QStringLiteral("CClientName")).asString(), QStringLiteral("名称"));
}

TEST_P(SetColumnsTest, FindByNameAndRefusalForOperators)
{
    TfrmSetColumns d;
    d.show();
    d.suiEdtModlueName->setText(QStringLiteral("别的"));
    // A partial name selects the first matching entry and loads its columns.
    d.suiButton1->click();
    EXPECT_EQ(d.suiTreeModule->currentItem(), node(d, QStringLiteral("别的单据")));
    EXPECT_EQ(d.dtsColumns.recordCount(), 1);
    d.reject();

    addUser(QStringLiteral("002"), QStringLiteral("clerk"), QStringLiteral("职员"));
    logIn(QStringLiteral("002"), QStringLiteral("clerk"), QStringLiteral("职员"));
    // Only administrators may open the settings; others see the refusal and get false.
    EXPECT_FALSE(OpenColumnSettings(nullptr, QStringLiteral("SQLBill")));
    EXPECT_EQ(messages.lastText(), QStringLiteral("对不起，只有系统管理才有该权限！"));
}

JY_BOTH_ENGINES(SetColumnsTest);

// The main menu's "模块列设置" opens the dialog by its class name, modally.
TEST(SetColumnsRegistry, RegisteredForTheMenu)
{
    WindowRegistry registry;
    // Registration must expose the dialog by class name as a modal dialog kind, together with its
    // module name.
    framework::registerWindows(registry);
    ASSERT_TRUE(registry.contains(QStringLiteral("TfrmSetColumns")));
    EXPECT_EQ(registry.kind(QStringLiteral("TfrmSetColumns")), WindowKind::Dialog);
    EXPECT_EQ(registry.moduleName(QStringLiteral("TfrmSetColumns")), QStringLiteral("frmSetColumns"));
}

} // namespace
