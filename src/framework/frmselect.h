#pragma once

#include "app/frmrootdialog.h"
#include "framework/typetree.h"
#include "platform/database.h"
#include "platform/dataset.h"
#include "platform/services.h"

#include <QtWidgets/QApplication>

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmRootSet;

// The base of the pickers that return one master-data row: the rows of one
// catalogue text, searched by code or name, filtered by a category tree, with
// adding and editing through an edit dialog for operators with the rights.
// Pickers check no access right. A subclass names its catalogue key and columns:
//
//   TfrmSelectBrand::TfrmSelectBrand(QWidget *owner) : TfrmSelect("frmSelectBrand", owner)
//   {
//       strMDataSQL = "SQLSelectBrand";
//       strCodeFieldName = "BrandCode";
//       strNameFieldName = "BrandName";
//       strRightModuleNo = "frmBrandInfo";
//       frmSRootSet = new TfrmBrandEdit(this);
//   }
//
// and registers itself for the look-ups: registerPickerWindow<TfrmSelectBrand>("TfrmSelectBrand").
class TfrmSelect : public TfrmRootDialog, public TypeTreeFields
{
    Q_OBJECT
public:
    explicit TfrmSelect(const QString &componentName, QWidget *owner = nullptr);
    ~TfrmSelect() override;

    QString strTableKey;      // returned as returnKeyValue; the catalogue's key when empty
    QString strCodeFieldName;
    QString strNameFieldName;
    QString AddEditSQL;       // catalogue key the edit dialog opens; the picker's own when empty
    QString strRightModuleNo; // whose bAdd and bEdit decide; empty: administrators only
    TfrmRootSet *frmSRootSet = nullptr;

    // Set by the opener.
    QString strWhereSelect;   // the WHERE text of the list; " 1=1" when empty
    Params whereParams;       // values that strWhereSelect binds
    QString strCodeFieldValue; // pre-search in the code column
    QString strNameFieldValue; // pre-search in the name column

    // The result.
    bool blnSelect = false;
    QString returnKeyValue;
    QString returnCodeValue;
    QString returnNameValue;
    QVariantMap returnRow; // every column of the chosen row

    QString strSelectSQL; // the list text with its WHERE text, ending inside a WHERE clause

    QTreeWidget *suiTreeSelect;
    QWidget *pnlTree;
    DataGrid *dbgSelect;
    DataSet dtsSelect;
    QLineEdit *suiCodeWhere;
    QComboBox *suicmbSelectType;
    QPushButton *siobtQuery;
    QLabel *lblHint;
    QPushButton *suibtSelect;
    QPushButton *suibtEdit;
    QPushButton *suibtAdd;
    QPushButton *suibtQuit;

    void InitRight() override;
    void IniForm() override;

    void siobtQueryClick();
    // Choosing: the current row into the results, then the picker closes;
    // nothing happens on an empty list. Multi-row pickers hand on more rows.
    virtual void suibtSelectClick();
    // The current row into the results; false when the list is empty.
    bool TakeCurrentRow();
    void bAddExecute();
    void bEditExecute();
    virtual void suiTreeSelectClick(QTreeWidgetItem *node);
    void AddTypeNodes(QTreeWidget *tree, QTreeWidgetItem *node, const QVariant &parentNo);
    void BuildTypeTree(QTreeWidget *tree);

    bool FormKeyDown(QKeyEvent *event) override;

protected:
    void FormShow() override;

private:
    void openSelect(const QString &extra, const Params &params);
    bool mayChange(const char *right);
    void prepareDialog(int mode);
    QString m_listSql; // the catalogue text before its WHERE text
};

// Set by a document window right before it looks up an expense item: true
// for the other-income document, whose picker opens on the income branch.
extern bool ExpenseIsIncome;

// Runs a picker for the picker service: the request's prefill pre-searches
// code and name, the options "where", "code" and "name" set strWhereSelect,
// strCodeFieldValue and strNameFieldValue, and "params" (a map of names to
// values) the values that "where" binds. The chosen row comes back with its
// columns and "returnKeyValue", "returnCodeValue", "returnNameValue".
PickResult runSelect(TfrmSelect &picker, const PickRequest &request);

template<typename T>
PickResult pickWith(const PickRequest &request)
{
    T picker(QApplication::activeWindow());
    return runSelect(picker, request);
}

// Makes a picker class available to look-ups by its class name.
template<typename T>
void registerPickerWindow(const QString &className)
{
    services::registerPicker(className, &pickWith<T>);
}
