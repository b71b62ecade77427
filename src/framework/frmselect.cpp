/*
 * Implements the master-data picker: a keyword bar, a category tree beside a grid of dtsSelect,
 * and choose, edit, add and quit buttons. IniForm builds strSelectSQL from the catalogue text and
 * the opener's WHERE text, then opens the list with any pre-search. Keyword searches, tree clicks
 * and the first open all go through openSelect, which adds one parenthesised condition to
 * strSelectSQL and binds it. Choosing copies the current row into the return fields and accepts.
 * Adding and editing check rights, prepare frmSRootSet through prepareDialog, run it modally and
 * requery the list. runSelect sets the opener fields, runs exec() and packages the chosen row for
 * the picker service.
 */
#include "framework/frmselect.h"

#include "app/catalogue.h"
#include "app/dmfm.h"
#include "app/logincontext.h"
#include "app/rights.h"
#include "framework/conditions.h"
#include "framework/frmrootset.h"
#include "framework/formparts.h"
#include "framework/gridcommands.h"
#include "platform/datagrid.h"
#include "platform/sqltext.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

// Only the definition of the extern declared in frmselect.h is here; nothing in this file reads or
// writes it.
bool ExpenseIsIncome = false;

namespace {

// "lower(Code) LIKE lower(:p) ESCAPE ..." for a contains search of the column.
QString containsCondition(const QString &column, const QString &param)
{
    // The column name becomes SQL text, so it passes through sqltext::checkIdentifier; the search
    // text only ever arrives as the bound parameter. lower() on both sides makes the match ignore
    // case. For example, ("BrandCode", "SelectCode") gives "lower(BrandCode) LIKE
    // lower(:SelectCode)" followed by the escape clause. The caller binds the value wrapped by
    // sqltext::likeContains.
    return QStringLiteral("lower(") + sqltext::checkIdentifier(column) + QStringLiteral(") LIKE lower(:") + param
        + u')' + sqltext::likeEscapeClause();
}

} // namespace

TfrmSelect::TfrmSelect(const QString &componentName, QWidget *owner) : TfrmRootDialog(componentName, owner)
{
    resize(640, 420);
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("关键字"), this));
    suiCodeWhere = new QLineEdit(this);
    suiCodeWhere->setObjectName(QStringLiteral("suiCodeWhere"));
    top->addWidget(suiCodeWhere);
    suicmbSelectType = new QComboBox(this);
    suicmbSelectType->setObjectName(QStringLiteral("suicmbSelectType"));
    suicmbSelectType->addItems({QStringLiteral("按编号查询"), QStringLiteral("按名称查询")});
    top->addWidget(suicmbSelectType);
    siobtQuery = makeButton(QStringLiteral("查询"), "siobtQuery", this);
    top->addWidget(siobtQuery);
    lblHint = new QLabel(QStringLiteral("(说明：输入模糊编号或名称可查询相关信息)"), this);
    lblHint->setStyleSheet(QStringLiteral("color: red"));
    lblHint->hide();
    top->addWidget(lblHint);
    top->addStretch();
    layout->addLayout(top);

    // The grid is bound to dtsSelect here. IniForm hides the tree panel when the picker has no
    // type table.
    const TreeAndGrid parts = makeTreeAndGrid(this, &dtsSelect, "pnlTree", "suiTreeSelect", "dbgSelect");
    pnlTree = parts.panel;
    suiTreeSelect = parts.tree;
    dbgSelect = parts.grid;
    QSplitter *split = parts.splitter;
    layout->addWidget(split, 1);

    auto *bottom = new QHBoxLayout;
    suibtSelect = makeButton(QStringLiteral("选择"), "suibtSelect", this);
    suibtEdit = makeButton(QStringLiteral("修 改"), "suibtEdit", this);
    suibtAdd = makeButton(QStringLiteral("新 增"), "suibtAdd", this);
    suibtQuit = makeButton(QStringLiteral("退出"), "suibtQuit", this);
    bottom->addStretch();
    for (QPushButton *b : {suibtSelect, suibtEdit, suibtAdd, suibtQuit})
        bottom->addWidget(b);
    layout->addLayout(bottom);

    // The lambda reads strMDataSQL each time it runs, because a subclass sets strMDataSQL in its
    // own constructor, after this base constructor has finished.
    addGridColumnCommands(this, dbgSelect, suiDetailMenu, [this] { return strMDataSQL; }, QStringLiteral("保存界面"));

    connect(siobtQuery, &QPushButton::clicked, this, &TfrmSelect::siobtQueryClick);
    connect(suibtSelect, &QPushButton::clicked, this, &TfrmSelect::suibtSelectClick);
    // A double-click on a row chooses it, the same as the choose button.
    connect(dbgSelect, &QAbstractItemView::doubleClicked, this, &TfrmSelect::suibtSelectClick);
    // The add and edit buttons fire the bAdd and bEdit actions instead of calling the handlers, so
    // any other trigger of those actions runs the same handlers.
    connect(suibtAdd, &QPushButton::clicked, bAdd, &QAction::trigger);
    connect(suibtEdit, &QPushButton::clicked, bEdit, &QAction::trigger);
    connect(bAdd, &QAction::triggered, this, &TfrmSelect::bAddExecute);
    connect(bEdit, &QAction::triggered, this, &TfrmSelect::bEditExecute);
    connect(suibtQuit, &QPushButton::clicked, this, &QWidget::close);
    connect(suiTreeSelect, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { suiTreeSelectClick(node); });
}

TfrmSelect::~TfrmSelect() = default;

void TfrmSelect::InitRight()
{
    // Pickers check no rights when they show; adding and editing ask for theirs.
    OpNoViewRight = false;
}

void TfrmSelect::FormShow()
{
    TfrmRootDialog::FormShow();
    // With the focus on the grid, Enter chooses the current row (see FormKeyDown).
    dbgSelect->setFocus();
}

void TfrmSelect::openSelect(const QString &extra, const Params &params)
{
    // The opener's values come first, then the condition's own values. Both sets are bound to the
    // same text.
    Params all = whereParams;
    all += params;
    // Each call starts again from strSelectSQL, so a new search or tree click replaces the
    // previous filter instead of narrowing it. The parentheses keep an "Or" between code and name
    // inside the added "and". For example, "... where 1=1 " becomes "... where 1=1  and (code-cond
    // Or name-cond)".
    dtsSelect.close();
    dtsSelect.open(sharedConnection(), extra.isEmpty() ? strSelectSQL : strSelectSQL + QStringLiteral(" and (") + extra + u')',
                   all);
}

void TfrmSelect::IniForm()
{
    TfrmRootDialog::IniForm();
    // The flag is cleared on each initialisation, so reopening the picker never reports the
    // previous choice.
    blnSelect = false;
    // When the catalogue text can't be read, strSelectSQL stays as it was. The query and tree
    // handlers do nothing while it is empty.
    if (!GetModuleSQL(strMDataSQL, m_listSql) || m_listSql.isEmpty())
        return;
    // The key falls back to the catalogue's key field when the subclass named none.
    if (strTableKey.isEmpty())
        strTableKey = GetKeyFieldName(strMDataSQL);
    // A blank WHERE text would leave the formatted SELECT invalid. " 1=1" keeps every row.
    if (strWhereSelect.trimmed().isEmpty())
        strWhereSelect = QStringLiteral(" 1=1");
    strSelectSQL = FormatModuleSQL(m_listSql, strWhereSelect);
    // Every condition below begins with "and".
    if (!strSelectSQL.contains(QRegularExpression(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption)))
        strSelectSQL += QStringLiteral(" where 1=1 ");

    QString extra;
    Params params;
    // Both conditions are built, but a parameter is bound only for a non-empty value. Only
    // conditions with a bound value are used.
    const QString code = containsCondition(strCodeFieldName, QStringLiteral("SelectCode"));
    const QString name = containsCondition(strNameFieldName, QStringLiteral("SelectName"));
    if (!strCodeFieldValue.isEmpty())
        params.append({QStringLiteral("SelectCode"), sqltext::likeContains(strCodeFieldValue)});
    if (!strNameFieldValue.isEmpty())
        params.append({QStringLiteral("SelectName"), sqltext::likeContains(strNameFieldValue)});
    // runSelect fills both values from the prefill by default. A prefill "01" therefore searches
    // "code contains 01 Or name contains 01". The search bar shows the code value, with the combo
    // on search by code.
    if (!strCodeFieldValue.isEmpty() && !strNameFieldValue.isEmpty()) {
        extra = code + QStringLiteral(" Or ") + name;
        suiCodeWhere->setText(strCodeFieldValue);
        suicmbSelectType->setCurrentIndex(0);
    } else if (!strCodeFieldValue.isEmpty()) {
        extra = code;
        suiCodeWhere->setText(strCodeFieldValue);
        suicmbSelectType->setCurrentIndex(0);
    } else if (!strNameFieldValue.isEmpty()) {
        extra = name;
        suiCodeWhere->setText(strNameFieldValue);
        suicmbSelectType->setCurrentIndex(1);
    } else {
        suiCodeWhere->clear();
        suicmbSelectType->setCurrentIndex(0);
    }
    openSelect(extra, params);
    // The grid columns are set up after the data set is open.
    initDbGrid(dbgSelect, strMDataSQL);
    pnlTree->setVisible(!strTypeTableName.isEmpty());
    // The tree is loaded even when its panel is hidden.
    LoadTypeTree(sharedConnection(), suiTreeSelect);
}

void TfrmSelect::siobtQueryClick()
{
    if (strSelectSQL.isEmpty())
        return;
    const QString text = suiCodeWhere->text().trimmed();
    const Params code{{QStringLiteral("SelectCode"), sqltext::likeContains(text)}};
    const Params name{{QStringLiteral("SelectName"), sqltext::likeContains(text)}};
    // The text goes to the column picked in the combo. The remaining branch searches both columns,
    // or lists every row when the text is empty.
    switch (suicmbSelectType->currentIndex()) {
    case 0:
        openSelect(containsCondition(strCodeFieldName, QStringLiteral("SelectCode")), code);
        break;
    case 1:
        openSelect(containsCondition(strNameFieldName, QStringLiteral("SelectName")), name);
        break;
    default:
        if (text.isEmpty())
            openSelect({}, {});
        else
            openSelect(containsCondition(strCodeFieldName, QStringLiteral("SelectCode")) + QStringLiteral(" Or ")
                           + containsCondition(strNameFieldName, QStringLiteral("SelectName")),
                       code + name);
    }
}

void TfrmSelect::suiTreeSelectClick(QTreeWidgetItem *node)
{
    if (!node || strSelectSQL.isEmpty())
        return;
    // A node without data, such as the root, lists every row. Any other node filters by its
    // category pattern. Either way, any keyword filter is dropped.
    if (!hasNodeData(node))
        openSelect({}, {});
    else
        openSelect(typeCondition(QStringLiteral("TypeCode")), {{QStringLiteral("TypeCode"), typePattern(nodeData(node).AutoValue)}});
}

void TfrmSelect::suibtSelectClick()
{
    // The picker closes only when a row was taken, so an empty list leaves it open.
    if (TakeCurrentRow())
        accept();
}

bool TfrmSelect::TakeCurrentRow()
{
    if (!dtsSelect.isActive() || dtsSelect.isEmpty())
        return false;
    // A field missing from the result gives an empty string instead of failing.
    const auto text = [this](const QString &field) {
        const Field *f = dtsSelect.findField(field);
        return f ? f->asString() : QString();
    };
    returnKeyValue = text(strTableKey);
    returnCodeValue = text(strCodeFieldName);
    returnNameValue = text(strNameFieldName);
    // The columns under the catalogue's spelling: PostgreSQL reports them in lower case.
    QStringList names{strTableKey, strCodeFieldName, strNameFieldName};
    // Names of the grid's columns count as known spellings too.
    for (int c = 0; c < dbgSelect->gridColumnCount(); ++c)
        names << dbgSelect->gridColumn(c).fieldName;
    returnRow.clear();
    for (int i = 0; i < dtsSelect.fieldCount(); ++i) {
        QString name = dtsSelect.field(i).name();
        // A dataset name that matches a known name, ignoring case, takes that spelling. For
        // example, "brandcode" becomes "BrandCode". Unknown names keep the dataset's spelling.
        for (const QString &known : std::as_const(names))
            if (known.compare(name, Qt::CaseInsensitive) == 0)
                name = known;
        returnRow.insert(name, dtsSelect.field(i).value());
    }
    blnSelect = true;
    return true;
}

bool TfrmSelect::mayChange(const char *right)
{
    const LoginContext &ctx = loginContext();
    // Without a module number, only system users may add or edit. Otherwise the right named "bAdd"
    // or "bEdit" is checked for that module.
    const bool granted = strRightModuleNo.isEmpty()
        ? IsSystemUser(ctx.UserCode)
        : CheckRight(ctx.UserNo, strRightModuleNo, QString::fromLatin1(right));
    if (!granted)
        ShowHint(QStringLiteral("对不起，你没有权限使用该功能！"));
    return granted;
}

void TfrmSelect::prepareDialog(int mode)
{
    // The table name is taken from the list's own SELECT, even when the dialog opens a different
    // catalogue text.
    frmSRootSet->strTableName = GetTableNameFromSQL(strSelectSQL);
    frmSRootSet->strTableKey = strTableKey;
    frmSRootSet->intEdit = mode;
    // The category is cleared so that a value left from an earlier opening is not carried into
    // this row.
    frmSRootSet->strTypeNOValue.clear();
    frmSRootSet->strTypeNameValue.clear();
    QString editSql;
    if (!AddEditSQL.isEmpty() && GetModuleSQL(AddEditSQL, editSql)) {
        // For an add, "1=2" makes the dialog's base SELECT return no rows. For an edit, "1=1"
        // keeps all of them, and the dialog adds its key condition. This text binds nothing, so
        // the opener's values are dropped.
        frmSRootSet->strBaseSQL = FormatModuleSQL(editSql, mode == 1 ? QStringLiteral("1=2") : QStringLiteral("1=1"));
        frmSRootSet->baseParams.clear();
    } else {
        frmSRootSet->strBaseSQL = strSelectSQL;
        frmSRootSet->baseParams = whereParams;
    }
}

void TfrmSelect::bAddExecute()
{
    // The checks run in order: the right, then the organisation flag, then whether an edit dialog
    // exists. A refusal ends the action with a hint, or silently when there is no dialog.
    if (!mayChange("bAdd"))
        return;
    if (loginContext().OrgDptNo.isEmpty()) {
        ShowHint(QStringLiteral("请在本单位信息中设置机构标志号！"));
        return;
    }
    if (!frmSRootSet)
        return;
    prepareDialog(1);
    // An empty key marks the dialog's row as new.
    frmSRootSet->setKeyValue({});
    frmSRootSet->exec();
    // The list is requeried however the dialog closed, so rows written by "save and continue"
    // appear as well.
    dtsSelect.requery();
}

void TfrmSelect::bEditExecute()
{
    if (!mayChange("bEdit"))
        return;
    // Editing needs an open, non-empty list whose current row has a non-null key.
    const Field *key = dtsSelect.isActive() && !dtsSelect.isEmpty() ? dtsSelect.findField(strTableKey) : nullptr;
    if (!frmSRootSet || !key || key->isNull())
        return;
    const Field *sys = dtsSelect.findField(QStringLiteral("SysFlag"));
    // Rows with SysFlag 1 are refused before the dialog opens.
    if (sys && sys->asInteger() == 1) {
        ShowError(QStringLiteral("系统默认，不能修改"));
        return;
    }
    // The key is copied before exec, because the requery loses the current row. locate then
    // returns the cursor to the edited row.
    const QVariant keyValue = key->value();
    prepareDialog(2);
    frmSRootSet->setKeyValue(keyValue);
    frmSRootSet->exec();
    dtsSelect.requery();
    dtsSelect.locate(strTableKey, {keyValue});
}

// The tree parameter is not used; the node and parent number go to the shared type-tree helper
// with this picker's type table.
void TfrmSelect::AddTypeNodes(QTreeWidget *, QTreeWidgetItem *node, const QVariant &parentNo)
{
    ::AddTypeNodes(sharedConnection(), typeTable(), node, parentNo);
}

void TfrmSelect::BuildTypeTree(QTreeWidget *tree)
{
    ::BuildTypeTree(sharedConnection(), typeTable(), tree);
}

bool TfrmSelect::FormKeyDown(QKeyEvent *event)
{
    // Enter in the grid chooses the row, and Enter in the search box runs the query. Returning
    // true consumes the key so the dialog does not handle it again.
    if (enterInside(event, dbgSelect)) {
        suibtSelectClick();
        return true;
    }
    if (enterInside(event, suiCodeWhere)) {
        siobtQueryClick();
        return true;
    }
    return TfrmRootDialog::FormKeyDown(event);
}

PickResult runSelect(TfrmSelect &picker, const PickRequest &request)
{
    // "code" and "name" default to the prefill, so a prefill alone searches both columns.
    picker.strCodeFieldValue = request.options.value(QStringLiteral("code"), request.prefill).toString();
    picker.strNameFieldValue = request.options.value(QStringLiteral("name"), request.prefill).toString();
    picker.strWhereSelect = request.options.value(QStringLiteral("where")).toString();
    const QVariantMap params = request.options.value(QStringLiteral("params")).toMap();
    // The values are appended to whereParams; pickWith passes a freshly built picker, so they
    // start empty.
    for (auto it = params.begin(); it != params.end(); ++it)
        picker.whereParams.append({it.key(), it.value()});
    picker.exec();
    PickResult result;
    // Quitting or closing without choosing returns a result with accepted left at its default.
    if (!picker.blnSelect)
        return result;
    QVariantMap row = picker.returnRow;
    // The three return values are inserted after the row's columns and overwrite any column with
    // the same name.
    row.insert(QStringLiteral("returnKeyValue"), picker.returnKeyValue);
    row.insert(QStringLiteral("returnCodeValue"), picker.returnCodeValue);
    row.insert(QStringLiteral("returnNameValue"), picker.returnNameValue);
    result.accepted = true;
    result.rows << row;
    return result;
}
