/*
 * Tests the type-tree form TfrmDemoType against the DemoType table, once for each engine that
 * JY_BOTH_ENGINES supplies. Each test drives the form through its public actions (bAddExecute,
 * bEditExecute, bDeleteOrderExecute, ReturnSelectedType). The node dialog is answered from a
 * whenModal callback, which answerNodeDialog sets up before each action that opens it. Results are
 * checked two ways: the stored rows through typeRows, and the widget tree through shape.
 */
#include "demomodule.h"

#include "framework/dbcontrols.h"
#include "framework/frmtypeedit.h"
#include "framework/typetree.h"

#include <QtWidgets/QTreeWidget>

namespace {

class TypeTreeTest : public demo::DemoTest
{
protected:
    // Runs the node dialog of the next add or rename with the code and name typed.
    void answerNodeDialog(TfrmDemoType &tree, const QString &code, const QString &name)
    {
        // The lambda captures tree by reference, so the form must outlive the modal run; code and
        // name are captured by value.
        whenModal([&tree, code, name] {
            TfrmTypeEdit *d = tree.frmTypeEdit;
            d->suidbCode->setText(code);
            d->suidnName->setText(name);
            d->suibtSaveClick();
            // If save leaves the dialog open, as when a duplicate code is refused, closing it lets
            // the action return so the test can go on.
            if (d->isVisible())
                d->close();
        });
    }
    // Returns the first item anywhere in the tree whose column-0 text equals caption exactly, or
    // nullptr when none does; the delete test relies on nullptr to show that a node is gone.
    QTreeWidgetItem *node(TfrmDemoType &tree, const QString &caption)
    {
        const auto found = tree.suitreeBase->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Every node as "caption<parent caption", depth first.
    QStringList shape(QTreeWidget *tree)
    {
        QStringList out;
        // The lambda is held in a std::function so it can call itself. Starting from
        // invisibleRootItem makes the visible root come out as "所有类别<", with an empty parent
        // caption.
        std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *n) {
            for (int i = 0; i < n->childCount(); ++i) {
                out << n->child(i)->text(0) + u'<' + n->text(0);
                walk(n->child(i));
            }
        };
        walk(tree->invisibleRootItem());
        return out;
    }
    QStringList typeRows()
    {
        // The || concatenation joins the five columns with spaces, so each row compares as one
        // string. Top-level types show ParentNo 0.
        return column(QStringLiteral("SELECT TypeNo || ' ' || TypeCode || ' ' || TypeName || ' ' || ParentNo || ' ' || AutoCode "
                                     "FROM DemoType ORDER BY TypeNo"));
    }
};

TEST_P(TypeTreeTest, AddUnderRootAndUnderANodeAndChooseAtOnce)
{
    TfrmDemoType tree;
    tree.show();
    // Selecting the root item makes the new node a top-level type, stored with ParentNo 0.
    tree.suitreeBase->setCurrentItem(tree.suitreeBase->topLevelItem(0));
    answerNodeDialog(tree, QString(), QStringLiteral("纸类"));
    tree.bAddExecute();
    tree.suitreeBase->setCurrentItem(node(tree, QStringLiteral("纸类")));
    answerNodeDialog(tree, QString(), QStringLiteral("纸箱"));
    // The selection stays on 纸类 after this add, so the next add also lands under 纸类.
    tree.bAddExecute();
    answerNodeDialog(tree, QStringLiteral("x9"), QStringLiteral("纸板"));
    tree.bAddExecute();
    // An empty code is filled with the next code (001, then 002), while the typed x9 is kept. A
    // child's AutoCode is its parent's AutoCode followed by its own TypeNo: 11110001 + 11110002.
    EXPECT_EQ(typeRows(), QStringList({QStringLiteral("11110001 001 纸类 0 11110001"),
                                       QStringLiteral("11110002 002 纸箱 11110001 1111000111110002"),
                                       QStringLiteral("11110003 x9 纸板 11110001 1111000111110003")}));
    EXPECT_EQ(shape(tree.suitreeBase), QStringList({QStringLiteral("所有类别<"), QStringLiteral("纸类<所有类别"),
                                                    QStringLiteral("纸箱<纸类"), QStringLiteral("纸板<纸类")}));
    // The new node carries the key and AutoCode actually stored, so choosing it at once returns them.
    tree.suitreeBase->setCurrentItem(node(tree, QStringLiteral("纸箱")));
    // Chosen outside the main window, ReturnSelectedType fills the return fields and
    // PickedTypeName, then hides the form.
    tree.ReturnSelectedType();
    EXPECT_EQ(tree.strReturnTypeNo, QStringLiteral("11110002"));
    EXPECT_EQ(tree.strReturnAutoCode, QStringLiteral("1111000111110002"));
    EXPECT_EQ(PickedTypeName, QStringLiteral("纸箱"));
    EXPECT_FALSE(tree.isVisible());
}

TEST_P(TypeTreeTest, CodesStayUniqueOnAddAndOnRename)
{
    addType(QStringLiteral("001"), QStringLiteral("纸类"));
    addType(QStringLiteral("002"), QStringLiteral("木类"));
    TfrmDemoType tree;
    tree.show();
    tree.suitreeBase->setCurrentItem(tree.suitreeBase->topLevelItem(0));
    // The spaces around 001 do not get past the uniqueness check.
    answerNodeDialog(tree, QStringLiteral(" 001 "), QStringLiteral("别的"));
    tree.bAddExecute();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("已存在该编号！")});
    // The refused add leaves the root with only its two children.
    EXPECT_EQ(tree.suitreeBase->topLevelItem(0)->childCount(), 2);

    // Renaming keeps the own code, but may not take another's.
    tree.suitreeBase->setCurrentItem(node(tree, QStringLiteral("木类")));
    // Keeping the node's own code on rename is allowed. The next rename tries to take 纸类's code
    // and is refused.
    answerNodeDialog(tree, QStringLiteral("002"), QStringLiteral("木材"));
    tree.bEditExecute();
    answerNodeDialog(tree, QStringLiteral("001"), QStringLiteral("木料"));
    tree.bEditExecute();
    EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("已存在该编号！"), QStringLiteral("已存在该编号！")}));
    // The first rename took effect in the tree as well as in the stored rows.
    EXPECT_NE(node(tree, QStringLiteral("木材")), nullptr);
    EXPECT_EQ(typeRows(), QStringList({QStringLiteral("11110001 001 纸类 0 11110001"), QStringLiteral("11110002 002 木材 0 11110002")}));
}

TEST_P(TypeTreeTest, DeleteRefusesChildrenInTheDatabaseAndCategoriesInUse)
{
    const QString paper = addType(QStringLiteral("001"), QStringLiteral("纸类"));
    const QString wood = addType(QStringLiteral("002"), QStringLiteral("木类"));
    addType(QStringLiteral("003"), QStringLiteral("金属"));
    // An item row that points at the 木类 type makes that type count as in use.
    addItem(QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("木箱"), wood);
    TfrmDemoType tree;
    tree.show();
    // A child added by another workstation after the tree was built.
    addType(QStringLiteral("004"), QStringLiteral("纸箱"), paper, paper);
    struct Case
    {
        const char *caption;
        const char *text;
    };
    // Each case pairs a caption with the warning expected. A null text means the delete goes ahead
    // after the pre-answered confirmation.
    for (const Case &c : {Case{"纸类", "该结点包含下级子结点,不能删除！ "}, Case{"木类", "该结点已产生业务关系,不能删除！ "},
                          Case{"金属", nullptr}}) {
        messages.clear();
        messages.answerYes();
        tree.suitreeBase->setCurrentItem(node(tree, QString::fromUtf8(c.caption)));
        tree.bDeleteOrderExecute();
        if (c.text) {
            EXPECT_EQ(messages.lastText(), QString::fromUtf8(c.text));
            // Refusals are shown under the caption 提示, and the node stays in the tree.
            EXPECT_EQ(messages.shown().last().caption, QStringLiteral("提示"));
            EXPECT_NE(node(tree, QString::fromUtf8(c.caption)), nullptr);
        } else {
            EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("确实要删除该节点吗？")});
            EXPECT_EQ(node(tree, QString::fromUtf8(c.caption)), nullptr);
        }
    }
    // Only 金属 is removed; the late child 11110004 and both refused types remain.
    EXPECT_EQ(column(QStringLiteral("SELECT TypeNo FROM DemoType ORDER BY TypeNo")), QStringList({paper, wood, QStringLiteral("11110004")}));
}

TEST_P(TypeTreeTest, BuildsFromRowsInAnyOrderAndPicksOnlyAwayFromTheMainWindow)
{
    // Stored in a shuffled order, with keys that do not sort as their AutoCodes.
    const char *const rows[][5] = {{"11110009", "c", "叶", "11110003", "111100071111000311110009"},
                                   {"11110003", "b", "枝", "11110007", "1111000711110003"},
                                   {"11110001", "d", "另一根", "0", "11110001"},
                                   {"11110007", "a", "根", "0", "11110007"},
                                   {"11110005", "e", "另一枝", "11110001", "1111000111110005"}};
    // The rows are inserted directly with named parameters, so the form sees them only when it
    // builds its tree.
    for (const auto &r : rows)
        shared().exec(QStringLiteral("INSERT INTO DemoType (TypeNo, TypeCode, TypeName, ParentNo, AutoCode) VALUES (:a, :b, :c, :d, :e)"),
                      {{QStringLiteral("a"), QString::fromUtf8(r[0])}, {QStringLiteral("b"), QString::fromUtf8(r[1])},
                       {QStringLiteral("c"), QString::fromUtf8(r[2])}, {QStringLiteral("d"), QString::fromUtf8(r[3])},
                       {QStringLiteral("e"), QString::fromUtf8(r[4])}});
    // Each node appears under its parent, and the leaf is three levels deep even though its row
    // was stored first.
    const QStringList expected{QStringLiteral("所有类别<"), QStringLiteral("另一根<所有类别"), QStringLiteral("另一枝<另一根"),
                               QStringLiteral("根<所有类别"), QStringLiteral("枝<根"), QStringLiteral("叶<枝")};
    QWidget main;
    // A parent named frmMain marks the form as opened from the main window. There
    // ReturnSelectedType returns nothing and the form stays open.
    main.setObjectName(QStringLiteral("frmMain"));
    TfrmDemoType fromMenu(&main);
    fromMenu.show();
    EXPECT_EQ(shape(fromMenu.suitreeBase), expected);
    fromMenu.suitreeBase->setCurrentItem(node(fromMenu, QStringLiteral("叶")));
    fromMenu.ReturnSelectedType();
    EXPECT_TRUE(fromMenu.strReturnTypeNo.isEmpty());
    EXPECT_TRUE(fromMenu.isVisible());
    fromMenu.close();

    // The tree by parent links gives the same shape.
    QTreeWidget byParent;
    auto *root = new QTreeWidgetItem(&byParent, {QStringLiteral("所有类别")});
    // AddTypeNodes builds the same hierarchy under root by following ParentNo, starting from the
    // top-level value 0.
    AddTypeNodes(shared(), {QStringLiteral("DemoType"), QStringLiteral("TypeNo"), {}, QStringLiteral("TypeName")}, root,
                 QStringLiteral("0"));
    EXPECT_EQ(shape(&byParent), expected);

    // Opened by a look-up, through the picker service.
    registerTypePicker<TfrmDemoType>(QStringLiteral("TfrmDemoType"));
    whenModal([] {
        auto *tree = qobject_cast<TfrmTypeBase *>(QApplication::activeModalWidget());
        ASSERT_NE(tree, nullptr);
        tree->suitreeBase->setCurrentItem(tree->suitreeBase->topLevelItem(0));
        tree->ReturnSelectedType(); // the root returns nothing
        tree->suitreeBase->setCurrentItem(tree->suitreeBase->findItems(QStringLiteral("枝"), Qt::MatchExactly | Qt::MatchRecursive).first());
        tree->ReturnSelectedType();
    });
    // The accepted result carries the chosen node's row, with its AutoCode and TypeName.
    const PickResult r = services::pickers().pick({QStringLiteral("TfrmDemoType"), {}, {}});
    ASSERT_TRUE(r.accepted);
    EXPECT_EQ(r.rows.first().value(QStringLiteral("AutoCode")).toString(), QStringLiteral("1111000711110003"));
    EXPECT_EQ(r.rows.first().value(QStringLiteral("TypeName")).toString(), QStringLiteral("枝"));
}

// TEST_P cases run only once instantiated, and this macro does that for the fixture.
JY_BOTH_ENGINES(TypeTreeTest);

} // namespace
