/*
 * Defines the six category trees and their node-editing dialogs as configurations of TfrmTypeBase
 * and TfrmTypeEdit. Each tree constructor builds its edit dialog and passes both to configure with
 * a TreeConfig naming the table and its key, name and code columns. The department tree adds F2
 * for the development menu. The subject tree queries SysFlag before editing or deleting, refusing
 * system subjects.
 */
#include "basedata/categorytrees.h"

#include "app/dmfm.h"
#include "basedata/devmenu.h"
#include "framework/typetree.h"
#include "platform/database.h"
#include "platform/services.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTreeWidget>

namespace {

// Column and table names are Latin-1 C strings and the caption is UTF-16, so that the Chinese text
// converts without depending on the source encoding.
struct TreeConfig
{
    const char16_t *caption; // of the window and of its root node
    const char *table;
    const char *key;
    const char *name;
    const char *code;
};

const TreeConfig supplierTypes{u"供应商类别", "JBSupplierType", "SupplierTypeNo", "SupplierTypeName",
                               "SupplierTypeCode"};
const TreeConfig clientTypes{u"客户类别", "JBClientType", "TypeNo", "TypeName", "TypeCode"};
const TreeConfig goodsTypes{u"商品类别", "JBGoodsType", "GoodsTypeNo", "GoodsTypeName", "GoodsTypeCode"};
const TreeConfig departments{u"部门资料", "JBDepartMent", "DepartmentNo", "DepartmentName", "DepartmentCode"};
const TreeConfig expenseTypes{u"费用/收入类别", "JBExpenseType", "TypeNo", "TypeName", "TypeCode"};
const TreeConfig accountSubjects{u"会计科目", "JBAccountObj", "TypeNo", "TypeName", "TypeCode"};

void configure(TfrmTypeBase &tree, const TreeConfig &c, TfrmTypeEdit *nodeDialog)
{
    const QString caption = QString::fromUtf16(c.caption);
    tree.setWindowTitle(caption);
    tree.strRootCaption = caption;
    tree.strTableName = QString::fromLatin1(c.table);
    tree.strSelfID = QString::fromLatin1(c.key);
    tree.strName = QString::fromLatin1(c.name);
    // The tree keeps the dialog for node editing, while the code column goes to the dialog, not
    // the tree.
    tree.frmTypeEdit = nodeDialog;
    nodeDialog->strFieldCode = QString::fromLatin1(c.code);
}

} // namespace

TfrmSupplierTypeEdit::TfrmSupplierTypeEdit(QWidget *owner) : TfrmTypeEdit(QStringLiteral("frmSupplierTypeEdit"), owner)
{
    setWindowTitle(QStringLiteral("供应商类别编辑"));
}

TfrmSupplierType::TfrmSupplierType(QWidget *owner) : TfrmTypeBase(QStringLiteral("frmSupplierType"), owner)
{
    configure(*this, supplierTypes, new TfrmSupplierTypeEdit(this));
}

TfrmClientTypEdit::TfrmClientTypEdit(QWidget *owner) : TfrmTypeEdit(QStringLiteral("frmClientTypEdit"), owner)
{
    setWindowTitle(QStringLiteral("客户类别编辑"));
}

TfrmClientTpye::TfrmClientTpye(QWidget *owner) : TfrmTypeBase(QStringLiteral("frmClientTpye"), owner)
{
    configure(*this, clientTypes, new TfrmClientTypEdit(this));
}

TfrmGoodsTypEdit::TfrmGoodsTypEdit(QWidget *owner) : TfrmTypeEdit(QStringLiteral("frmGoodsTypEdit"), owner)
{
    setWindowTitle(QStringLiteral("商品类别编辑"));
}

TfrmGoodsType::TfrmGoodsType(QWidget *owner) : TfrmTypeBase(QStringLiteral("frmGoodsType"), owner)
{
    configure(*this, goodsTypes, new TfrmGoodsTypEdit(this));
}

TfrmDepartmentEdit::TfrmDepartmentEdit(QWidget *owner) : TfrmTypeEdit(QStringLiteral("frmDepartmentEdit"), owner)
{
    setWindowTitle(QStringLiteral("部门编辑"));
}

TfrmDepartMent::TfrmDepartMent(QWidget *owner) : TfrmTypeBase(QStringLiteral("frmDepartMent"), owner)
{
    configure(*this, departments, new TfrmDepartmentEdit(this));
}

bool TfrmDepartMent::FormKeyDown(QKeyEvent *event)
{
    // The modifiers must be exactly none, so Shift+F2 or Ctrl+F2 still reaches the base handler.
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        ToggleDevelopmentMenu();
        // Returning true marks the key as handled, so the base does not see it.
        return true;
    }
    return TfrmTypeBase::FormKeyDown(event);
}

TfrmExpenseTypeEdit::TfrmExpenseTypeEdit(QWidget *owner) : TfrmTypeEdit(QStringLiteral("frmExpenseTypeEdit"), owner)
{
    setWindowTitle(QStringLiteral("费用项目类别编辑"));
}

TfrmExpenseType::TfrmExpenseType(QWidget *owner) : TfrmTypeBase(QStringLiteral("frmExpenseType"), owner)
{
    configure(*this, expenseTypes, new TfrmExpenseTypeEdit(this));
}

TfrmAccountObjEdit::TfrmAccountObjEdit(QWidget *owner) : TfrmTypeEdit(QStringLiteral("frmAccountObjEdit"), owner)
{
    setWindowTitle(QStringLiteral("会计科目编辑"));
    lblCode->setText(QStringLiteral("科目编号"));
    lblName->setText(QStringLiteral("科目名称"));
    // The memo is bound to the Memo column and kept in suidbMemo.
    suidbMemo = addMemo(QStringLiteral("科目注释"), QStringLiteral("Memo"));
}

TfrmAccountObj::TfrmAccountObj(QWidget *owner) : TfrmTypeBase(QStringLiteral("frmAccountObj"), owner)
{
    configure(*this, accountSubjects, new TfrmAccountObjEdit(this));
}

bool TfrmAccountObj::isSystemSubject()
{
    QTreeWidgetItem *node = selectedNode();
    // The root, an empty selection or a node without data counts as no system subject, so the base
    // action decides what happens.
    if (!node || node == root() || !hasNodeData(node))
        return false;
    // Only a SysFlag of exactly 1 blocks. Any other value, including one that converts to 0, lets
    // the action go on.
    return sharedConnection()
               .scalar(QStringLiteral("SELECT SysFlag FROM JBAccountObj WHERE TypeNo = :no"),
                       {{QStringLiteral("no"), nodeData(node).SonID}})
               .toInt()
        == 1;
}

void TfrmAccountObj::bEditExecute()
{
    // The check runs before the base action, so a system subject never reaches the edit dialog.
    if (isSystemSubject()) {
        ShowError(QStringLiteral("该科目系统默认,不能修改!"));
        return;
    }
    TfrmTypeBase::bEditExecute();
}

void TfrmAccountObj::bDeleteOrderExecute()
{
    // Deletion is refused in the same way before the base action runs.
    if (isSystemSubject()) {
        ShowError(QStringLiteral("该科目系统默认,不能删除!"));
        return;
    }
    TfrmTypeBase::bDeleteOrderExecute();
}
