/*
 * Lets a system administrator set each module's grid column captions, widths and visibility. The
 * left tree lists XTSqlData entries with ClientUseFlag 1, nested by DataType. The right grid shows
 * the chosen module's XTSqlField rows, and only the three Client columns can be edited. Opening a
 * leaf first fills empty client values from the defaults. Saving writes only those columns back,
 * keyed by DataNo and SerialNo. Restoring defaults copies the default columns over for the current
 * module. blnChange and the data set's pending changes decide whether leaving a module asks to
 * save. OpenColumnSettings can preselect one module, and a save then closes the dialog and sets
 * blnSave.
 */
#include "framework/frmsetcolumns.h"

#include "app/dmfm.h"
#include "app/logincontext.h"
#include "app/rights.h"
#include "platform/datagrid.h"
#include "platform/dialect.h"
#include "platform/services.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTreeWidget>

namespace {

// What each tree node carries: its data type, its key and its caption.
enum NodeRole { ParentName = Qt::UserRole, SonName, Soncaption };

// The background marks columns that are not editable.
const QColor Cream(0xFF, 0xFB, 0xF0);

GridColumn column(const char *field, const char *caption, int width, bool editable, bool check = false)
{
    GridColumn c;
    c.fieldName = QString::fromLatin1(field);
    // Captions are non-Latin literals, so they are read as UTF-8, while field names are plain
    // Latin-1.
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    c.readOnly = !editable;
    c.checkBox = check;
    // Only read-only columns get the cream background; editable ones keep the grid's default.
    if (!editable)
        c.background = Cream;
    return c;
}

bool isClientColumn(const QString &field)
{
    // These are the only columns the user may change. A click on one of them sets blnChange.
    return field == QLatin1String("CClientName") || field == QLatin1String("ClientWidth")
        || field == QLatin1String("ClientVisibleFlag");
}

} // namespace

TfrmSetColumns::TfrmSetColumns(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmSetColumns"), parent)
{
    setWindowTitle(QStringLiteral("设置列"));
    resize(720, 480);

    auto *top = new QWidget(this);
    suiEdtModlueName = new QLineEdit(top);
    suiEdtModlueName->setObjectName(QStringLiteral("suiEdtModlueName"));
    suiEdtDataNo = new QLineEdit(top);
    suiEdtDataNo->setObjectName(QStringLiteral("suiEdtDataNo"));
    // The hidden edit holds strIniDataNo, so the search can find a module by number instead of by
    // name.
    suiEdtDataNo->hide();
    suiButton1 = new QPushButton(QStringLiteral("查找"), top);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    auto *topLayout = new QHBoxLayout(top);
    topLayout->addWidget(new QLabel(QStringLiteral("模块名："), top));
    topLayout->addWidget(suiEdtModlueName, 1);
    topLayout->addWidget(suiEdtDataNo);
    topLayout->addWidget(suiButton1);

    auto *split = new QSplitter(this);
    suiTreeModule = new QTreeWidget(split);
    suiTreeModule->setObjectName(QStringLiteral("suiTreeModule"));
    suiTreeModule->setHeaderHidden(true);
    suiTreeModule->setEditTriggers(QAbstractItemView::NoEditTriggers);
    suiTreeModule->setExpandsOnDoubleClick(false);
    // The root node carries no data. Its children are rebuilt on each showing, and only its
    // descendants are searched or opened.
    suiTreeModule->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("模块")}));
    dbgColumns = new DataGrid(split);
    dbgColumns->setObjectName(QStringLiteral("dbgColumns"));
    dbgColumns->setDataSet(&dtsColumns);
    dbgColumns->setColumns({
        column("SqCFieldName", "默认列名", 110, false),
        column("FieldWidth", "宽 度", 50, false),
        column("VisibleFlag", "默认可见", 60, false, true),
        column("CClientName", "自定义列名", 110, true),
        column("ClientWidth", "自定义宽度", 70, true),
        column("ClientVisibleFlag", "是否可见", 60, true, true),
    });
    split->setStretchFactor(1, 1);

    auto *bottom = new QWidget(this);
    spbtSave = new QPushButton(QStringLiteral("保   存"), bottom);
    spbtSave->setObjectName(QStringLiteral("spbtSave"));
    spbtCancel = new QPushButton(QStringLiteral("取  消"), bottom);
    spbtCancel->setObjectName(QStringLiteral("spbtCancel"));
    spbtDefault = new QPushButton(QStringLiteral("恢复默认值"), bottom);
    spbtDefault->setObjectName(QStringLiteral("spbtDefault"));
    // No button is an auto-default, so Enter in the search fields is left to FormKeyDown instead
    // of pressing a button.
    for (QPushButton *b : {spbtSave, spbtCancel, spbtDefault}) {
        b->setFlat(true);
        b->setAutoDefault(false);
    }
    suiButton1->setAutoDefault(false);
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->addStretch();
    bottomLayout->addWidget(spbtSave);
    bottomLayout->addWidget(spbtCancel);
    bottomLayout->addWidget(spbtDefault);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(split, 1);
    layout->addWidget(bottom);

    connect(suiButton1, &QPushButton::clicked, this, &TfrmSetColumns::suiButton1Click);
    connect(suiTreeModule, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { suiTreeModuleClick(node); });
    connect(dbgColumns, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // A click on a client column marks the module changed even before any value is edited.
        if (isClientColumn(dbgColumns->gridColumn(index.column()).fieldName))
            blnChange = true;
    });
    connect(spbtSave, &QPushButton::clicked, this, &TfrmSetColumns::spbtSaveClick);
    connect(spbtCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(spbtDefault, &QPushButton::clicked, this, &TfrmSetColumns::spbtDefaultClick);
}

void TfrmSetColumns::FormShow()
{
    TfrmRootDialog::FormShow();
    // Without the view right, the tree stays empty and nothing is loaded.
    if (OpNoViewRight)
        return;
    QTreeWidgetItem *root = suiTreeModule->topLevelItem(0);
    // Old children are deleted before the reload, so reshowing the dialog does not duplicate
    // nodes. The top level uses DataType "0".
    qDeleteAll(root->takeChildren());
    AddModuleNodes(root, QStringLiteral("0"));
    root->setExpanded(true);
    suiTreeModule->setFocus();
    blnChange = false;
    blnSave = false;
    suiEdtDataNo->setText(strIniDataNo);
    // Opened for one module, the dialog looks it up by number and opens it at once.
    if (!strIniDataNo.isEmpty())
        suiButton1Click();
}

void TfrmSetColumns::AddModuleNodes(QTreeWidgetItem *node, const QString &dataType)
{
    struct Entry
    {
        QString dataNo, name;
    };
    // All rows are read before any recursion, so the nested queries don't run while this cursor is
    // still reading. Each entry's name becomes the DataType queried for its own children.
    QList<Entry> entries;
    SqlCursor c = sharedConnection().query(
        QStringLiteral("SELECT DataNo, Name FROM XTSqlData WHERE ClientUseFlag = 1 AND DataType = :t ORDER BY DataNo"),
        {{QStringLiteral("t"), dataType}});
    while (c.next())
        entries.append({c.value(0).toString(), c.value(1).toString()});
    for (const Entry &e : std::as_const(entries)) {
        auto *child = new QTreeWidgetItem(node, {e.name});
        child->setData(0, ParentName, dataType);
        child->setData(0, SonName, e.dataNo);
        child->setData(0, Soncaption, e.name);
        // A name that is also one of its own ancestors' would never end.
        bool cycle = e.name.isEmpty();
        for (QTreeWidgetItem *p = node; p && !cycle; p = p->parent())
            cycle = p->data(0, Soncaption).toString() == e.name;
        if (!cycle)
            AddModuleNodes(child, e.name);
    }
}

void TfrmSetColumns::suiButton1Click()
{
    const QString name = suiEdtModlueName->text();
    const QString dataNo = suiEdtDataNo->text();
    // When the name field has text, it decides and matches as a part of the caption. Otherwise the
    // number must equal the node's DataNo, ignoring case.
    if (name.isEmpty() && dataNo.isEmpty())
        return;
    QTreeWidgetItemIterator it(suiTreeModule->topLevelItem(0));
    // The first increment skips the root. Only the first match is used. A match that has children
    // is selected and expanded, but suiTreeModuleClick opens nothing for it.
    for (++it; *it; ++it) {
        QTreeWidgetItem *node = *it;
        const bool match = !name.isEmpty()
            ? node->data(0, Soncaption).toString().contains(name)
            : node->data(0, SonName).toString().compare(dataNo, Qt::CaseInsensitive) == 0;
        if (!match)
            continue;
        for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
            p->setExpanded(true);
        suiTreeModule->setCurrentItem(node);
        suiTreeModule->scrollToItem(node);
        suiTreeModule->setFocus();
        suiTreeModuleClick(node);
        return;
    }
}

bool TfrmSetColumns::hasUnsavedChanges() const
{
    // Changes are pending when a client cell was clicked or when the open data set holds unapplied
    // edits.
    return blnChange || (dtsColumns.isActive() && dtsColumns.hasChanges());
}

void TfrmSetColumns::suiTreeModuleClick(QTreeWidgetItem *node)
{
    // Only leaves below the root open a module; group nodes and the root are ignored.
    if (!node || node->childCount() > 0 || !node->parent())
        return;
    if (hasUnsavedChanges()) {
        if (AskQuestion(QStringLiteral("列设置已改变！要保存设置吗？"), QStringLiteral("提示")))
            spbtSaveClick();
        // Answering no clears blnChange, and opening the next module replaces the unsaved rows.
        blnChange = false;
    }
    OpenColumns(node->data(0, SonName).toString());
}

void TfrmSetColumns::OpenColumns(const QString &dataNo)
{
    Database &db = sharedConnection();
    try {
        {
            Transaction t(db);
            // The three updates run over all of XTSqlField, not just this module. They copy a
            // default into every empty client value, so the grid starts from the defaults. They
            // are committed together before the data set is opened.
            db.exec(QStringLiteral("UPDATE XTSqlField SET CClientName = SqCFieldName WHERE COALESCE(CClientName, '') = ''"));
            db.exec(QStringLiteral("UPDATE XTSqlField SET ClientWidth = FieldWidth WHERE COALESCE(ClientWidth, 0) = 0"));
            db.exec(QStringLiteral("UPDATE XTSqlField SET ClientVisibleFlag = VisibleFlag WHERE ClientVisibleFlag IS NULL"));
            t.commit();
        }
        // Only rows with FixFlag 0 are shown. DataNo is compared with dialect::ciEquals, bound as
        // :no.
        dtsColumns.open(db,
                        QStringLiteral("SELECT a.* FROM XTSqlField a LEFT JOIN XTSqlData b ON a.DataNo = b.DataNo "
                                       "WHERE b.ClientUseFlag = 1 AND a.FixFlag = 0 AND ")
                            + dialect::ciEquals(QStringLiteral("a.DataNo"), QStringLiteral(":no"))
                            + QStringLiteral(" ORDER BY a.DataNo, a.SerialNo"),
                        {{QStringLiteral("no"), dataNo}});
    } catch (const DbError &e) {
        ShowDbFailure(QStringLiteral("存取数据库错误！"), e);
    }
}

void TfrmSetColumns::spbtSaveClick()
{
    if (dtsColumns.isActive()) {
        Database &db = sharedConnection();
        try {
            Transaction t(db);
            // Only the three client columns are written, matched by DataNo and SerialNo.
            // acceptChanges follows the commit, so a failed write keeps the edits pending and
            // returns before any flag is reset.
            dtsColumns.applyUpdates(db, QStringLiteral("XTSqlField"), {QStringLiteral("DataNo"), QStringLiteral("SerialNo")},
                                    {QStringLiteral("CClientName"), QStringLiteral("ClientWidth"),
                                     QStringLiteral("ClientVisibleFlag")});
            t.commit();
            dtsColumns.acceptChanges();
        } catch (const DbError &e) {
            ShowDbFailure(QStringLiteral("保存失败！"), e);
            return;
        } catch (const DataSetError &e) {
            ShowError(e.message());
            return;
        }
    }
    // With no data set open, nothing is written, but the change flag is still cleared.
    blnChange = false;
    // In the preselected mode, a save ends the dialog with blnSave set. The cleared number keeps a
    // later showing from opening that module again.
    if (!strIniDataNo.isEmpty()) {
        strIniDataNo.clear();
        blnSave = true;
        accept();
    }
}

void TfrmSetColumns::spbtDefaultClick()
{
    QTreeWidgetItem *node = suiTreeModule->currentItem();
    // Restoring needs a current leaf, like opening does, and the user's confirmation.
    if (!node || node->childCount() > 0 || !node->parent())
        return;
    if (!AskQuestion(QStringLiteral("确认要恢复默认值吗？"), QStringLiteral("提示"), MessageIcon::Information))
        return;
    Database &db = sharedConnection();
    try {
        Transaction t(db);
        // The module's client values are overwritten with its defaults, whether or not they were
        // empty. DataNo is matched without regard to case.
        db.exec(QStringLiteral("UPDATE XTSqlField SET CClientName = SqCFieldName, ClientWidth = FieldWidth, "
                               "ClientVisibleFlag = VisibleFlag WHERE ")
                    + dialect::ciEquals(QStringLiteral("DataNo"), QStringLiteral(":no")),
                {{QStringLiteral("no"), node->data(0, SonName).toString()}});
        t.commit();
    } catch (const DbError &e) {
        ShowDbFailure(QStringLiteral("存取数据库错误！"), e);
    }
}

bool TfrmSetColumns::FormKeyDown(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget *focused = QApplication::focusWidget();
    // Enter in either search field runs the search instead of closing the dialog.
    if (enter && (focused == suiEdtModlueName || focused == suiEdtDataNo)) {
        suiButton1->click();
        return true;
    }
    return TfrmRootDialog::FormKeyDown(event);
}

bool OpenColumnSettings(QWidget *owner, const QString &dataNo)
{
    // Only system users may open the dialog; anyone else gets a hint and false.
    if (!IsSystemUser(loginContext().UserCode)) {
        ShowHint(QStringLiteral("对不起，只有系统管理才有该权限！"));
        return false;
    }
    TfrmSetColumns dialog(owner);
    dialog.strIniDataNo = dataNo;
    dialog.exec();
    if (dialog.blnSave)
        ShowHint(QStringLiteral("模块列已保存，重新打开此窗体可改变列设置！"));
    // True only when a save was made in the preselected mode. Opened with an empty number, the
    // dialog only browses, and this stays false.
    return dialog.blnSave;
}
