/*
 * The category-tree window: a tree of one table's categories under a caption-only root item, with
 * a column of five buttons that trigger the root window's actions. IniForm fills the tree once
 * through the shared tree helper. Add and edit hand the selected node's key, parent and AutoCode
 * to the subclass's frmTypeEdit dialog, then patch the tree in place from the values it reports.
 * Delete asks the database first and drops the tree item only on success. In pick mode a
 * double-click stores the category in strReturn* and accepts the dialog; runTypePicker turns those
 * fields into a PickResult row.
 */
#include "framework/frmtypebase.h"

#include "app/dmfm.h"
#include "app/logincontext.h"
#include "app/spreadsheetexport.h"
#include "framework/formparts.h"
#include "framework/frmtypeedit.h"
#include "framework/typetree.h"
#include "platform/dataset.h"
#include "platform/sqltext.h"

#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <stdexcept>

TfrmTypeBase::TfrmTypeBase(const QString &componentName, QWidget *owner) : TfrmRootDialog(componentName, owner)
{
    // A null owner counts as pick mode too, so the tree that pickTypeWith builds with nullptr
    // returns categories on double-click.
    blnPickMode = !(owner && owner->objectName() == QStringLiteral("frmMain"));
    PickedTypeNo.clear();
    PickedTypeName.clear();
    resize(420, 400);
    auto *layout = new QHBoxLayout(this);
    suitreeBase = new QTreeWidget(this);
    suitreeBase->setObjectName(QStringLiteral("suitreeBase"));
    suitreeBase->setHeaderHidden(true);
    suitreeBase->setEditTriggers(QAbstractItemView::NoEditTriggers);
    suitreeBase->setProperty("keepsArrowKeys", true);
    layout->addWidget(suitreeBase, 1);
    auto *buttons = new QVBoxLayout;
    // One row per button. The array order is the top-to-bottom order of the buttons, and the loop
    // below wires every button the same way.
    const struct
    {
        QPushButton **button;
        const char16_t *caption;
        const char *name;
        QAction *action;
    } list[] = {{&btAdd, u"新 增", "btAdd", bAdd},
                {&btEdit, u"修  改", "btEdit", bEdit},
                {&btDelete, u"删   除", "btDelete", bDeleteOrder},
                {&btExport, u"导   出", "btExport", bExport},
                {&btQuit, u"退   出", "btQuit", bQuit}};
    for (const auto &b : list) {
        *b.button = makeButton(QString::fromUtf16(b.caption), b.name, this);
        buttons->addWidget(*b.button);
        QAction *action = b.action;
        // The button fires the action rather than the handler, so the handler connections below
        // serve the button and the action alike.
        connect(*b.button, &QPushButton::clicked, action, &QAction::trigger);
        // The buttons follow the rights the root window gives their actions.
        connect(action, &QAction::changed, *b.button, [button = *b.button, action] { button->setEnabled(action->isEnabled()); });
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(bAdd, &QAction::triggered, this, &TfrmTypeBase::bAddExecute);
    connect(bEdit, &QAction::triggered, this, &TfrmTypeBase::bEditExecute);
    connect(bDeleteOrder, &QAction::triggered, this, &TfrmTypeBase::bDeleteOrderExecute);
    connect(bExport, &QAction::triggered, this, &TfrmTypeBase::bExportExecute);
    connect(bQuit, &QAction::triggered, this, &QWidget::close);
    // Outside pick mode ReturnSelectedType returns at once, so a double-click only expands or
    // collapses the node.
    connect(suitreeBase, &QTreeWidget::itemDoubleClicked, this, &TfrmTypeBase::ReturnSelectedType);
}

QTreeWidgetItem *TfrmTypeBase::root() const
{
    // The first top-level item is the root that BuildTypeTree creates; the result is null until
    // the tree is built.
    return suitreeBase->topLevelItemCount() > 0 ? suitreeBase->topLevelItem(0) : nullptr;
}

QTreeWidgetItem *TfrmTypeBase::selectedNode() const
{
    return suitreeBase->currentItem();
}

void TfrmTypeBase::IniForm()
{
    TfrmRootDialog::IniForm();
    // This is cleared on every showing, so a picker closed without a double-click yields no row in
    // runTypePicker.
    strReturnTypeNo.clear();
    // The tree is built only on the first showing. Later showings keep the tree as add, edit and
    // delete left it, because those change the items in place.
    if (!m_loaded)
        BuildTypeTree();
}

void TfrmTypeBase::FormShow()
{
    TfrmRootDialog::FormShow();
    suitreeBase->setFocus();
}

void TfrmTypeBase::BuildTypeTree()
{
    suitreeBase->clear();
    // The root item gets a caption but no node data; add, edit and delete use that to tell it
    // apart from the categories.
    auto *top = new QTreeWidgetItem(suitreeBase, {strRootCaption});
    ::BuildTypeTree(sharedConnection(), {strTableName, strSelfID, {}, strName, strParaID}, suitreeBase);
    // Selecting the root means Add works right after opening and creates a top-level category.
    suitreeBase->setCurrentItem(top);
    m_loaded = true;
}

void TfrmTypeBase::AddChildNodes(QTreeWidgetItem *parent, const QVariant &parentNo)
{
    ::AddTypeNodes(sharedConnection(), {strTableName, strSelfID, {}, strName, strParaID}, parent, parentNo);
    m_loaded = true;
}

void TfrmTypeBase::prepareNodeDialog(const QVariant &key)
{
    frmTypeEdit->strTableName = strTableName;
    frmTypeEdit->KeyNo = strSelfID;
    frmTypeEdit->strFieldPID = strParaID;
    // The name column is only defaulted, so a subclass that set its own strFieldName keeps it.
    if (frmTypeEdit->strFieldName.isEmpty())
        frmTypeEdit->strFieldName = strName;
    frmTypeEdit->varKeyValue = key;
}

void TfrmTypeBase::bAddExecute()
{
    // A new category is stored with the login's OrgDptNo, so without it nothing is added.
    if (loginContext().OrgDptNo.isEmpty()) {
        ShowHint(QStringLiteral("请在本单位信息中设置机构标志"));
        return;
    }
    QTreeWidgetItem *node = selectedNode();
    if (!node || !frmTypeEdit)
        return;
    // Adding under the root, or under an item without data, gives parent number 0 and an empty
    // parent AutoCode.
    const bool atTop = node == root() || !hasNodeData(node);
    const TNodeData parent = nodeData(node);
    prepareNodeDialog({});
    frmTypeEdit->intPIDValue = atTop ? QVariant(0) : parent.SonID;
    frmTypeEdit->strPAutoValue =
        atTop ? QString() : GetTypeAutoCode(sharedConnection(), strTableName, strSelfID, parent.SonID);
    frmTypeEdit->exec();
    // TfrmTypeEdit clears strName in IniForm and sets it only after a successful save, so an empty
    // name means nothing was saved.
    strCaption = frmTypeEdit->strName;
    if (strCaption.isEmpty())
        return;
    auto *child = new QTreeWidgetItem(node, {strCaption});
    // The child item is stored with parent number, the key and AutoCode the dialog actually saved,
    // and the caption, so later edits and picks use the stored values.
    setNodeData(child, {atTop ? QVariant(0) : parent.SonID, frmTypeEdit->strSavedKey, strCaption,
                        frmTypeEdit->strSavedAutoCode});
    node->setExpanded(true);
}

void TfrmTypeBase::bEditExecute()
{
    QTreeWidgetItem *node = selectedNode();
    // The root and items without data cannot be renamed.
    if (!node || node == root() || !hasNodeData(node) || !frmTypeEdit)
        return;
    TNodeData d = nodeData(node);
    prepareNodeDialog(d.SonID);
    frmTypeEdit->exec();
    strCaption = frmTypeEdit->strName;
    if (strCaption.isEmpty())
        return;
    node->setText(0, strCaption);
    // Only the caption changes; the number, parent and AutoCode of the node are kept.
    d.Soncaption = strCaption;
    setNodeData(node, d);
}

void TfrmTypeBase::bDeleteOrderExecute()
{
    QTreeWidgetItem *node = selectedNode();
    if (!node || node == root() || !hasNodeData(node))
        return;
    const QString hasChildren = QStringLiteral("该结点包含下级子结点,不能删除！ ");
    // Child items in the tree block the delete before the database is asked.
    if (node->childCount() > 0) {
        ShowBox(QStringLiteral("提示"), hasChildren);
        return;
    }
    if (!AskQuestion(QStringLiteral("确实要删除该节点吗？"), QStringLiteral("确认")))
        return;
    try {
        // DeleteCategory may refuse with its own text (CategoryRefusal). A foreign-key error means
        // other rows still refer to the category.
        DeleteCategory(sharedConnection(), {strTableName, strSelfID, {}, strName, strParaID}, nodeData(node).SonID);
    } catch (const CategoryRefusal &r) {
        ShowBox(QStringLiteral("提示"), r.text);
        return;
    } catch (const DbError &e) {
        if (e.errorClass() == ErrorClass::ForeignKey)
            ShowBox(QStringLiteral("提示"), QStringLiteral("该结点已产生业务关系,不能删除！ "));
        else
            ShowDbFailure(QStringLiteral("删除失败！"), e);
        return;
    }
    // The item is removed only after the database delete succeeded; deleting it also detaches it
    // from its parent.
    delete node;
}

void TfrmTypeBase::bExportExecute()
{
    FileRequest request;
    request.kind = FileRequest::Save;
    request.caption = QStringLiteral("导出文件");
    request.filter = QStringLiteral("Excel Files(*.xls)|*.xls");
    const QString file = services::files().choose(request);
    if (file.isEmpty())
        return;
    DataSet rows;
    try {
        // Table names cannot be bound as parameters, so the name is checked before it is joined
        // into the SQL. The export holds every row of the table, not only the loaded tree.
        rows.open(sharedConnection(), QStringLiteral("SELECT * FROM ") + sqltext::checkIdentifier(strTableName));
        ExportDataSetToXls(file, true, rows);
    } catch (const DbError &e) {
        ShowDbFailure(QStringLiteral("导出失败！"), e);
    } catch (const std::runtime_error &e) {
        // A runtime_error here comes from the spreadsheet writer, not from the query.
        ShowError(QStringLiteral("导出失败！\n原因：") + QString::fromStdString(e.what()));
    }
}

void TfrmTypeBase::ReturnSelectedType()
{
    QTreeWidgetItem *node = selectedNode();
    // A double-click on the root, on an item without data, with no selection, or outside pick mode
    // returns nothing.
    if (!blnPickMode || !node || node == root() || !hasNodeData(node))
        return;
    const TNodeData d = nodeData(node);
    strReturnTypeNo = d.SonID.toString();
    strReturnAutoCode = d.AutoValue;
    strReturnTypeName = node->text(0).trimmed();
    PickedTypeNo = strReturnTypeNo;
    PickedTypeName = strReturnTypeName;
    accept();
}

PickResult runTypePicker(TfrmTypeBase &tree)
{
    // exec blocks until the window closes; strReturnTypeNo stays empty unless ReturnSelectedType
    // accepted.
    tree.exec();
    PickResult r;
    if (tree.strReturnTypeNo.isEmpty())
        return r;
    r.accepted = true;
    r.rows << QVariantMap{{QStringLiteral("TypeNo"), tree.strReturnTypeNo},
                          {QStringLiteral("AutoCode"), tree.strReturnAutoCode},
                          {QStringLiteral("TypeName"), tree.strReturnTypeName}};
    return r;
}
