#pragma once

#include "app/frmrootmdi.h"
#include "framework/typetree.h"
#include "platform/database.h"
#include "platform/dataset.h"

class DataGrid;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmRootSet;

// The base of every master-data list: the rows of one catalogue text in a
// read-only grid, optionally beside a category tree, added, edited, shown and
// deleted through an edit dialog, queried through the condition dialog,
// exported and printed. A subclass names its catalogue key, table and dialog:
//
//   TfrmBrandInfo::TfrmBrandInfo(QWidget *owner) : TfrmRootBaseInfo("frmBrandInfo", owner)
//   {
//       strMDataSQL = "SQLBrand";
//       strMTableName = "JBBrand";
//       frmSRootSet = new TfrmBrandEdit(this);
//   }
class TfrmRootBaseInfo : public TfrmRootMDI, public TypeTreeFields
{
    Q_OBJECT
public:
    explicit TfrmRootBaseInfo(const QString &componentName, QWidget *owner = nullptr);
    ~TfrmRootBaseInfo() override;

    QString strWhere = QStringLiteral("1=1"); // the fixed condition of the list
    QString strBTableKey;                     // the catalogue's key column, set when the window opens
    QString strBTypeNoValue;                  // category chosen in the tree, for a new row
    QString strBTypeNameValue;
    TfrmRootSet *frmSRootSet = nullptr;       // the edit dialog, made by the subclass
    QString strBSQL;                          // the list text, one %s for the WHERE text
    // Lists that apply the operator's client-visibility rule to every query.
    bool blnClientRight = false;

    QToolBar *suitbHead;
    QToolButton *btReport; // "报表": shown when the subclass adds report entries
    QMenu *suipopReport;
    QWidget *Panel1;       // the category tree's panel, shown when there is a tree
    QTreeWidget *tvType;
    QSplitter *Splitter2;
    DataGrid *dbgBaseInfo;
    DataSet dtsBaseData;
    DataSet dtsQuery;      // the condition rows of the query dialog

    void initDbGrid(QAbstractItemView *grid, const QString &dataNo) override;
    bool CanPrint() override;
    void IniForm() override;

    void bAddExecute();
    void bEditExecute();
    void dbgBaseInfoDblClick(); // view
    void bDeleteOrderExecute();
    void bQueryExecute();
    void bExcelExecute();
    // Re-reads the rows, staying on the current one where it can (message 2258).
    void RefreshList();

    // A copy of a main-menu item in the report popup: same caption, name and effect.
    void AddReportMenuItem(QMenu *popup, QAction *mainMenuItem);
    // The category tree loaders over the window's category fields.
    void AddTypeNodes(QTreeWidget *tree, QTreeWidgetItem *node, const QVariant &parentNo);
    void BuildTypeTree(QTreeWidget *tree);
    // A click in the category tree: the root lists every row, a category its
    // rows and those of the categories below it, and is remembered for new rows.
    virtual void TypeTreeClick(QTreeWidgetItem *node);

protected:
    void FormShow() override;
    // Reopens the list on strWhere and an extra condition with its values.
    void OpenList(const QString &extra = {}, const Params &params = {});

private:
    void openEditDialog(int mode);
    QString clientFilter() const;
    QVariant currentKey() const;
    void returnTo(const QVariant &key);
};
