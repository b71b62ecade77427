/*
 * Tests the picker dialog TfrmSelect through TfrmSelectDemoItem: prefill from code, name and an
 * extra where clause, keyword search by kind, filtering by the category tree, and returning the
 * chosen row. It also checks the add and edit buttons against user rights and system rows, and
 * opening the picker by registered name through services::pickers. SetUp seeds one category and
 * five items; only C001 is in the category, and X纸1 is created with the extra flag that later
 * makes it uneditable. Result lists are compared as space-joined codes in the order the picker
 * shows them.
 */
#include "demomodule.h"

#include "framework/dbcontrols.h"
#include "platform/dataset.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

namespace {

class SelectTest : public demo::DemoTest
{
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        // Kept so the tree test can expect the category to list only C001.
        paper = addType(QStringLiteral("01"), QStringLiteral("纸类"));
        addItem(QStringLiteral("1"), QStringLiteral("C001"), QStringLiteral("纸箱"), paper);
        addItem(QStringLiteral("2"), QStringLiteral("C002"), QStringLiteral("木箱"));
        addItem(QStringLiteral("3"), QStringLiteral("X纸1"), QStringLiteral("板材"), {}, 1);
        addItem(QStringLiteral("4"), QStringLiteral("Y_1"), QStringLiteral("100%棉"));
        addItem(QStringLiteral("5"), QStringLiteral("YX1"), QStringLiteral("棉"));
    }
    // Codes of the listed rows, joined by spaces.
    QString listed(TfrmSelect &s) { return listedCodes(s.dtsSelect).join(u' '); }
    QString paper;
};

TEST_P(SelectTest, PrefillAndKeywordSearch)
{
    struct Prefill
    {
        const char *code;
        const char *name;
        const char *where;
        const char *rows;
        const char *shown;
        int kind;
    };
    // A name-only prefill switches the kind to 1, and the shown text comes from the code when one
    // is given. "c00" matches C001 and C002 regardless of case. "_" finds only Y_1, so the
    // underscore is matched literally rather than as a LIKE wildcard. The where clause is added to
    // the query, so only non-system Y codes remain.
    const Prefill prefills[] = {
        {"纸", "纸", "", "C001 X纸1", "纸", 0},
        {"c00", "", "", "C001 C002", "c00", 0},
        {"", "箱", "", "C001 C002", "箱", 1},
        {"", "", "", "C001 C002 X纸1 YX1 Y_1", "", 0},
        {"", "", "a.SysFlag = 0 AND a.ItemCode LIKE 'Y%'", "YX1 Y_1", "", 0},
        {"_", "", "", "Y_1", "_", 0},
    };
    for (const Prefill &p : prefills) {
        SCOPED_TRACE(p.rows);
        TfrmSelectDemoItem s;
        s.strCodeFieldValue = QString::fromUtf8(p.code);
        s.strNameFieldValue = QString::fromUtf8(p.name);
        s.strWhereSelect = QString::fromUtf8(p.where);
        s.show();
        EXPECT_EQ(listed(s), QString::fromUtf8(p.rows));
        EXPECT_EQ(s.suiCodeWhere->text(), QString::fromUtf8(p.shown));
        EXPECT_EQ(s.suicmbSelectType->currentIndex(), p.kind);
        // Nothing is chosen merely by opening and closing.
        EXPECT_FALSE(s.blnSelect);
        s.close();
    }

    TfrmSelectDemoItem s;
    s.show();
    struct Search
    {
        int kind;
        const char *text;
        const char *rows;
    };
    // Kind 1 searches names: "%" finds only Y_1 by its name "100%棉", so % is literal too. With no
    // kind selected (index -1), text matches codes and names alike: "纸" finds C001 by its name and
    // X纸1 by its code. Empty text lists everything.
    const Search searches[] = {{0, "x纸", "X纸1"}, {1, "%", "Y_1"}, {1, "棉", "YX1 Y_1"}, {-1, "c002", "C002"},
                               {-1, "纸", "C001 X纸1"}, {-1, "", "C001 C002 X纸1 YX1 Y_1"}, {0, "", "C001 C002 X纸1 YX1 Y_1"}};
    for (const Search &q : searches) {
        SCOPED_TRACE(q.rows);
        s.suicmbSelectType->setCurrentIndex(q.kind);
        s.suiCodeWhere->setText(QString::fromUtf8(q.text));
        s.siobtQueryClick();
        EXPECT_EQ(listed(s), QString::fromUtf8(q.rows));
    }

    // The tree: a category, then the root again.
    s.suiTreeSelectClick(s.suiTreeSelect->topLevelItem(0)->child(0));
    EXPECT_EQ(listed(s), QStringLiteral("C001"));
    s.suiTreeSelectClick(s.suiTreeSelect->topLevelItem(0));
    EXPECT_EQ(listed(s), QStringLiteral("C001 C002 X纸1 YX1 Y_1"));

    // Choosing returns the row's key, code and name.
    ASSERT_TRUE(s.dtsSelect.locate(QStringLiteral("ItemCode"), {QStringLiteral("C002")}));
    // The current row is returned and the picker hides.
    s.suibtSelectClick();
    EXPECT_TRUE(s.blnSelect);
    EXPECT_EQ(QStringList({s.returnKeyValue, s.returnCodeValue, s.returnNameValue}),
              QStringList({QStringLiteral("2"), QStringLiteral("C002"), QStringLiteral("木箱")}));
    EXPECT_FALSE(s.isVisible());
}

TEST_P(SelectTest, ChoosingOnAnEmptyListKeepsThePickerOpen)
{
    TfrmSelectDemoItem s;
    s.strCodeFieldValue = QStringLiteral("无此编号");
    s.show();
    // With no current row, choosing sets nothing and the picker stays shown.
    s.suibtSelectClick();
    EXPECT_FALSE(s.blnSelect);
    EXPECT_TRUE(s.isVisible());
}

TEST_P(SelectTest, AddAndEditNeedTheirRightsAndSystemRowsStay)
{
    addUser(QStringLiteral("002"), QStringLiteral("op"), QStringLiteral("操作员"));
    addModule(QStringLiteral("M1"), QStringLiteral("frmDemoItemInfo"), QStringLiteral("演示资料"));
    addRightType(QStringLiteral("R1"), QStringLiteral("bAdd"));
    addRightType(QStringLiteral("R2"), QStringLiteral("bEdit"));
    logIn(QStringLiteral("002"), QStringLiteral("op"), QStringLiteral("操作员"));
    // The refusal shown whenever the rights check fails.
    const QString refused = QStringLiteral("对不起，你没有权限使用该功能！");

    TfrmSelectDemoItem s;
    s.show();
    // The operator holds neither right yet, so both buttons are refused.
    s.bAddExecute();
    s.bEditExecute();
    EXPECT_EQ(messages.texts(), QStringList({refused, refused}));

    grant(QStringLiteral("002"), QStringLiteral("M1"), QStringLiteral("R1"));
    grant(QStringLiteral("002"), QStringLiteral("M1"), QStringLiteral("R2"));
    messages.clear();
    // frmSRootSet is the edit dialog the picker opens; the whenModal callbacks drive it while it
    // is modal.
    auto *dialog = static_cast<TfrmDemoItemEdit *>(s.frmSRootSet);
    whenModal([&] {
        EXPECT_EQ(dialog->intEdit, 1);
        dialog->suidbItemCode->setText(QStringLiteral("N1"));
        Q_EMIT dialog->suidbItemCode->textEdited(QStringLiteral("N1"));
        dialog->suidbItemName->setText(QStringLiteral("新"));
        Q_EMIT dialog->suidbItemName->textEdited(QStringLiteral("新"));
        dialog->suibtSaveClick();
    });
    s.bAddExecute();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("保存成功")});
    // After the save the list is requeried and includes N1.
    EXPECT_EQ(listed(s), QStringLiteral("C001 C002 N1 X纸1 YX1 Y_1"));

    ASSERT_TRUE(s.dtsSelect.locate(QStringLiteral("ItemCode"), {QStringLiteral("X纸1")}));
    s.bEditExecute();
    // X纸1 carries the system flag, so editing stops with an error before the dialog opens.
    EXPECT_EQ(messages.lastText(), QStringLiteral("系统默认，不能修改"));
    EXPECT_EQ(messages.shown().last().caption, QStringLiteral("错误！"));

    ASSERT_TRUE(s.dtsSelect.locate(QStringLiteral("ItemCode"), {QStringLiteral("C002")}));
    whenModal([&] {
        EXPECT_EQ(dialog->intEdit, 2);
        EXPECT_EQ(dialog->suidbItemName->text(), QStringLiteral("木箱"));
        dialog->close();
    });
    s.bEditExecute();
    // Closing the edit dialog keeps the cursor on the row that was edited.
    EXPECT_EQ(s.dtsSelect.field(QStringLiteral("ItemCode")).asString(), QStringLiteral("C002"));

    // Without a rights module only administrators may add.
    s.strRightModuleNo.clear();
    messages.clear();
    s.bAddExecute();
    EXPECT_EQ(messages.texts(), QStringList{refused});
    logInAdministrator();
    loginContext().OrgDptNo.clear();
    s.bAddExecute();
    EXPECT_EQ(messages.lastText(), QStringLiteral("请在本单位信息中设置机构标志号！"));
}

TEST_P(SelectTest, LookUpsOpenThePickerByName)
{
    // The picker is registered under its class name so pick can create it by that name.
    registerPickerWindow<TfrmSelectDemoItem>(QStringLiteral("TfrmSelectDemoItem"));
    whenModal([] {
        auto *s = qobject_cast<TfrmSelect *>(QApplication::activeModalWidget());
        ASSERT_NE(s, nullptr);
        // The text "箱" prefills the search, matching only C001 and C002 by name.
        EXPECT_EQ(s->dtsSelect.recordCount(), 2);
        s->dtsSelect.locate(QStringLiteral("ItemCode"), {QStringLiteral("C002")});
        s->suibtSelectClick();
    });
    const PickResult r = services::pickers().pick({QStringLiteral("TfrmSelectDemoItem"), QStringLiteral("箱"), {}});
    ASSERT_TRUE(r.accepted);
    // The row carries the key as returnKeyValue alongside the dataset's own columns.
    EXPECT_EQ(r.rows.first().value(QStringLiteral("returnKeyValue")).toString(), QStringLiteral("2"));
    EXPECT_EQ(r.rows.first().value(QStringLiteral("ItemName")).toString(), QStringLiteral("木箱"));

    whenModal([] { QApplication::activeModalWidget()->close(); });
    // Closing the picker without choosing reports the pick as not accepted.
    EXPECT_FALSE(services::pickers().pick({QStringLiteral("TfrmSelectDemoItem"), {}, {}}).accepted);
}

JY_BOTH_ENGINES(SelectTest);

} // namespace
