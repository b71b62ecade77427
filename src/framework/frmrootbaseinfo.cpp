/*
 * Builds the master-data list window and runs its commands: a toolbar of shortcut actions with a
 * hidden report button, above a category tree and a grid over dtsBaseData. IniForm reads the
 * module's list text and key column and opens the list through OpenList. Only after that does it
 * set up the grid, the print menu and the tree; an early return leaves the list closed. Add, edit
 * and view open the subclass's TfrmRootSet in modes 1, 2 and 3, and its save signal re-reads the
 * list. Queries and category clicks reopen the list through OpenList, while refreshes and deletes
 * requery it in place.
 */
#include "framework/frmrootbaseinfo.h"

#include "app/catalogue.h"
#include "app/dmfm.h"
#include "app/logincontext.h"
#include "app/spreadsheetexport.h"
#include "app/userlog.h"
#include "app/windowlookup.h"
#include "framework/conditions.h"
#include "framework/frmfiltercondition.h"
#include "framework/frmrootset.h"
#include "framework/formparts.h"
#include "framework/gridcommands.h"
#include "framework/masterkeys.h"
#include "platform/datagrid.h"
#include "report/datasetsource.h"
#include "platform/services.h"

#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

TfrmRootBaseInfo::TfrmRootBaseInfo(const QString &componentName, QWidget *owner)
    : TfrmRootMDI(componentName, owner)
{
    // Only these two component names get the client-visibility rule; any other list ignores
    // ClientRightFilter in clientFilter.
    blnClientRight = componentName == QStringLiteral("frmClientManage") || componentName == QStringLiteral("frmClientInfo");
    auto *layout = new QVBoxLayout(this);
    suitbHead = new QToolBar(this);
    suitbHead->setObjectName(QStringLiteral("suitbHead"));
    suitbHead->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    layout->addWidget(suitbHead);

    // Each entry gives an action its caption, shortcut and tooltip. Entries with an empty key get
    // no shortcut and are not added to the window, so only Ctrl+A, Ctrl+E, Del and Ctrl+Q work
    // from the keyboard.
    const struct
    {
        QAction *action;
        const char16_t *caption;
        QKeySequence key;
        const char *hint;
    } buttons[] = {
        {bAdd, u"新  增 ", QKeySequence(QStringLiteral("Ctrl+A")), "Ctrl+A"},
        {bEdit, u"修  改", QKeySequence(QStringLiteral("Ctrl+E")), "Ctrl+E"},
        {bDeleteOrder, u"删  除", QKeySequence(Qt::Key_Delete), "Del"},
        {bExcel, u"导出", {}, nullptr},
        {bQuery, u"查  询", QKeySequence(QStringLiteral("Ctrl+Q")), "Ctrl+Q"},
        {bPrint, u"打 印", {}, nullptr},
        {bQuit, u"退  出", {}, nullptr},
    };
    suipopReport = new QMenu(this);
    suipopReport->setObjectName(QStringLiteral("suipopReport"));
    for (const auto &b : buttons) {
        b.action->setText(QString::fromUtf16(b.caption));
        if (!b.key.isEmpty()) {
            b.action->setShortcut(b.key);
            // The shortcut fires only while focus is inside this window, so several open lists
            // with the same keys do not clash.
            b.action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(b.action);
        }
        if (b.hint)
            b.action->setToolTip(QString::fromLatin1(b.hint));
        // The report button goes in just before the query action and stays hidden until
        // AddReportMenuItem shows it.
        if (b.action == bQuery) {
            btReport = new QToolButton(suitbHead);
            btReport->setObjectName(QStringLiteral("btReport"));
            btReport->setText(QStringLiteral("报表"));
            btReport->setMenu(suipopReport);
            btReport->setPopupMode(QToolButton::InstantPopup);
            // A widget in a toolbar is shown or hidden through the action that addWidget returns,
            // not through the widget itself.
            suitbHead->addWidget(btReport)->setVisible(false);
        }
        suitbHead->addAction(b.action);
    }
    bPrint->setMenu(suiPrintMenu);

    const TreeAndGrid parts = makeTreeAndGrid(this, &dtsBaseData, "Panel1", "tvType", "dbgBaseInfo");
    Splitter2 = parts.splitter;
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Panel1 = parts.panel;
    tvType = parts.tree;
    dbgBaseInfo = parts.grid;
    dbgBaseInfo->setEnterMovesLikeTab(true);
    layout->addWidget(Splitter2, 1);

    // The lambda reads strMDataSQL when a command runs, so it sees the value set by the subclass
    // constructor rather than the empty one here.
    addGridColumnCommands(this, dbgBaseInfo, suiDetailMenu, [this] { return strMDataSQL; });
    // The print menu's templates read the list as the grid shows it.
    frDBDataSet1.insert(QStringLiteral("Main"), std::make_shared<report::DataSetSource>(dtsBaseData));

    connect(bAdd, &QAction::triggered, this, &TfrmRootBaseInfo::bAddExecute);
    connect(bEdit, &QAction::triggered, this, &TfrmRootBaseInfo::bEditExecute);
    connect(bDeleteOrder, &QAction::triggered, this, &TfrmRootBaseInfo::bDeleteOrderExecute);
    connect(bQuery, &QAction::triggered, this, &TfrmRootBaseInfo::bQueryExecute);
    connect(bExcel, &QAction::triggered, this, &TfrmRootBaseInfo::bExcelExecute);
    connect(bQuit, &QAction::triggered, this, &QWidget::close);
    connect(dbgBaseInfo, &QAbstractItemView::doubleClicked, this, &TfrmRootBaseInfo::dbgBaseInfoDblClick);
    connect(tvType, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { TypeTreeClick(node); });

    if (owner)
        SetMDIChildSize(this, owner);
}

TfrmRootBaseInfo::~TfrmRootBaseInfo() = default;

void TfrmRootBaseInfo::FormShow()
{
    TfrmRootMDI::FormShow();
    // Every showing empties the report popup after the base show logic has run; entries come back
    // only through AddReportMenuItem.
    suipopReport->clear();
}

void TfrmRootBaseInfo::initDbGrid(QAbstractItemView *grid, const QString &dataNo)
{
    // Frozen columns are turned off while the base lays out the columns, then the first two are
    // frozen again over the new layout; a grid that is not a DataGrid is just passed on.
    auto *g = qobject_cast<DataGrid *>(grid);
    if (g)
        g->setFrozenColumns(0);
    TfrmRootMDI::initDbGrid(grid, dataNo);
    if (g)
        g->setFrozenColumns(2);
}

bool TfrmRootBaseInfo::CanPrint()
{
    if (dtsBaseData.isActive() && !dtsBaseData.isEmpty())
        return true;
    ShowHint(QStringLiteral("没有可打印的数据！"));
    return false;
}

QString TfrmRootBaseInfo::clientFilter() const
{
    // An empty or blank filter counts as none, as does any list without blnClientRight.
    const QString f = loginContext().ClientRightFilter.trimmed();
    return blnClientRight && !f.isEmpty() ? f : QString();
}

void TfrmRootBaseInfo::OpenList(const QString &extra, const Params &params)
{
    // The conditions are joined in the order strWhere, extra, client filter, and the result fills
    // the one %s of strBSQL. A DbError from open goes to the caller.
    QString where = AndCondition(strWhere, extra);
    where = AndCondition(where, clientFilter());
    dtsBaseData.close();
    dtsBaseData.open(sharedConnection(), FormatModuleSQL(strBSQL, where), params);
}

void TfrmRootBaseInfo::IniForm()
{
    TfrmRootMDI::IniForm();
    // Without a list text there is nothing to open, and the grid, print menu and tree are left
    // unset.
    if (!GetModuleSQL(strMDataSQL, strBSQL) || strBSQL.isEmpty())
        return;
    // Edit, view, delete and the return to a row all find rows by this column, so a catalogue
    // without one stops here.
    strBTableKey = GetKeyFieldName(strMDataSQL);
    if (strBTableKey.isEmpty())
        return;
    // A table name set by the subclass wins; otherwise it is read from the list text.
    if (strMTableName.isEmpty())
        strMTableName = GetTableNameFromSQL(strBSQL);
    try {
        OpenList();
    } catch (const DbError &e) {
        // The failure is shown and the rest of the set-up is skipped.
        services::messages().show({QString(), QStringLiteral("打开数据失败！原因：") + e.message(), MessageIcon::Error,
                                   MessageButtons::Ok});
        return;
    }
    initDbGrid(dbgBaseInfo, strMDataSQL);
    InitPrintMenu();
    // The tree and its panel appear only when the window has a category table.
    if (!strTypeTableName.isEmpty()) {
        LoadTypeTree(sharedConnection(), tvType);
        Panel1->show();
    }
}

QVariant TfrmRootBaseInfo::currentKey() const
{
    // A null key means there is no row to act on, and every caller stops on it.
    if (!dtsBaseData.isActive() || dtsBaseData.isEmpty() || strBTableKey.isEmpty())
        return {};
    const Field *f = const_cast<DataSet &>(dtsBaseData).findField(strBTableKey);
    return f ? f->value() : QVariant();
}

void TfrmRootBaseInfo::returnTo(const QVariant &key)
{
    if (!key.isNull() && dtsBaseData.isActive())
        dtsBaseData.locate(strBTableKey, {key});
}

void TfrmRootBaseInfo::openEditDialog(int mode)
{
    // UniqueConnection keeps repeated openings from stacking refresh calls on one save.
    connect(frmSRootSet, &TfrmRootSet::baseInfoSaved, this, &TfrmRootBaseInfo::RefreshList, Qt::UniqueConnection);
    frmSRootSet->strTableName = strMTableName;
    frmSRootSet->strTableKey = strBTableKey;
    // Mode 1 (add) reads no rows; edit (2) and view (3) read all, and the dialog's IniForm narrows
    // that to the one key.
    frmSRootSet->strBaseSQL = FormatModuleSQL(strBSQL, mode == 1 ? QStringLiteral("1=2") : QStringLiteral("1=1"));
    frmSRootSet->baseParams.clear();
    frmSRootSet->intEdit = mode;
    if (mode == 1) {
        frmSRootSet->setKeyValue({});
        // A new row starts in the category last clicked in the tree.
        frmSRootSet->strTypeNOValue = strBTypeNoValue;
        frmSRootSet->strTypeNameValue = strBTypeNameValue;
    } else {
        frmSRootSet->setKeyValue(currentKey());
    }
    // The dialog is modal, so callers continue only after it closes.
    frmSRootSet->exec();
}

void TfrmRootBaseInfo::bAddExecute()
{
    if (loginContext().OrgDptNo.isEmpty()) {
        ShowHint(QStringLiteral("请在本单位信息中设置机构标志"));
        return;
    }
    if (frmSRootSet)
        openEditDialog(1);
}

void TfrmRootBaseInfo::bEditExecute()
{
    const QVariant key = currentKey();
    if (!frmSRootSet || key.isNull())
        return;
    openEditDialog(2);
    // The save signal may have requeried the list, so the cursor is put back on the edited row by
    // its key.
    returnTo(key);
}

void TfrmRootBaseInfo::dbgBaseInfoDblClick()
{
    const QVariant key = currentKey();
    if (!frmSRootSet || key.isNull())
        return;
    openEditDialog(3);
    returnTo(key);
}

void TfrmRootBaseInfo::bDeleteOrderExecute()
{
    const QVariant key = currentKey();
    if (key.isNull())
        return;
    // A row with 1 in either flag column is refused; a table without these columns is not checked.
    for (const char *flag : {"SysFlag", "SystemFlag"}) {
        const Field *f = dtsBaseData.findField(QString::fromLatin1(flag));
        if (f && f->asInteger() == 1) {
            ShowError(QStringLiteral("系统默认，不能删除"));
            return;
        }
    }
    if (!AskQuestion(QStringLiteral("确实要删除该资料吗？"), QStringLiteral("询问"), MessageIcon::Information))
        return;
    try {
        DeleteMasterRow(sharedConnection(), strMTableName, strBTableKey, key);
    } catch (const DbError &e) {
        // A foreign-key error means other records still point at this row.
        if (e.errorClass() == ErrorClass::ForeignKey)
            ShowHint(QStringLiteral("该记录可能已经发生业务关系！，不能删除"));
        else
            ShowDbFailure(QStringLiteral("删除失败！"), e);
        return;
    }
    WriteUserLog(loginContext().UserName, QStringLiteral("删除") + moduleDisplayName() + key.toString());
    // The set is re-read and left on its last row; an empty set is left as it is.
    if (!dtsBaseData.isEmpty()) {
        dtsBaseData.requery();
        dtsBaseData.last();
    }
}

void TfrmRootBaseInfo::bQueryExecute()
{
    FilterSql filter;
    // A database failure is already shown by ShowFilter and a cancel gives an empty filter; in
    // both cases the list is left unchanged.
    if (!ShowFilter(this, dtsQuery, filter) || filter.isEmpty())
        return;
    try {
        OpenList(filter.where, filter.params);
    } catch (const DbError &e) {
        ShowDbFailure(QStringLiteral("打开数据失败！"), e);
        return;
    }
    if (!dtsBaseData.isEmpty())
        dtsBaseData.first();
}

void TfrmRootBaseInfo::bExcelExecute()
{
    FileRequest request;
    request.kind = FileRequest::Save;
    // An empty name means the save dialog was cancelled.
    const QString chosen = services::files().choose(request);
    if (chosen.isEmpty())
        return;
    ExportGridToXls(*dbgBaseInfo, xlsFileName(chosen));
}

void TfrmRootBaseInfo::RefreshList()
{
    if (!dtsBaseData.isActive())
        return;
    // The key is taken before requery and looked up again afterwards, so after an add the cursor
    // goes back to the row that was current, not to the new one.
    const QVariant key = currentKey();
    dtsBaseData.requery();
    returnTo(key);
}

void TfrmRootBaseInfo::AddReportMenuItem(QMenu *popup, QAction *mainMenuItem)
{
    // The copy belongs to the popup, so clearing the popup in FormShow deletes it.
    auto *copy = new QAction(mainMenuItem->text(), popup);
    copy->setObjectName(mainMenuItem->objectName());
    connect(copy, &QAction::triggered, mainMenuItem, &QAction::trigger);
    popup->addAction(copy);
    // Only the report popup brings the toolbar's report button into view.
    if (popup == suipopReport)
        for (QAction *a : suitbHead->actions())
            if (suitbHead->widgetForAction(a) == btReport)
                a->setVisible(true);
}

void TfrmRootBaseInfo::AddTypeNodes(QTreeWidget *, QTreeWidgetItem *node, const QVariant &parentNo)
{
    ::AddTypeNodes(sharedConnection(), typeTable(), node, parentNo);
}

void TfrmRootBaseInfo::BuildTypeTree(QTreeWidget *tree)
{
    ::BuildTypeTree(sharedConnection(), typeTable(), tree);
}

void TfrmRootBaseInfo::TypeTreeClick(QTreeWidgetItem *node)
{
    // Clicks are ignored while the window has no list text, since IniForm stopped early.
    if (!node || strBSQL.isEmpty())
        return;
    try {
        // A node without data, such as the root, forgets the chosen category and lists every row
        // under the fixed condition.
        if (!hasNodeData(node)) {
            strBTypeNoValue.clear();
            strBTypeNameValue.clear();
            OpenList();
            return;
        }
        const TNodeData d = nodeData(node);
        strBTypeNoValue = d.SonID.toString();
        strBTypeNameValue = d.Soncaption;
        // The category condition names the TypeCode parameter, whose value comes from typePattern
        // over the node's AutoValue.
        OpenList(typeCondition(QStringLiteral("TypeCode")), {{QStringLiteral("TypeCode"), typePattern(d.AutoValue)}});
    } catch (const DbError &e) {
        // The remembered category is already updated when a failed open is reported.
        ShowDbFailure(QStringLiteral("打开数据失败！"), e);
    }
}
