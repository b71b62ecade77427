#pragma once

#include "app/frmrootdialog.h"
#include "platform/dataset.h"

class DataGrid;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "设置列": the account set's own caption, width and visibility of a module's
// grid columns, chosen in the tree of catalogue entries that operators may
// set, and the way back to the delivered defaults.
class TfrmSetColumns : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmSetColumns(QWidget *parent = nullptr);

    QString strIniDataNo;  // the module to open at once; empty from the main menu
    bool blnSave = false;  // saved while a module was given
    bool blnChange = false; // the operator changed a column since the last save

    QLineEdit *suiEdtModlueName;
    QLineEdit *suiEdtDataNo;
    QPushButton *suiButton1;
    QTreeWidget *suiTreeModule;
    DataGrid *dbgColumns;
    DataSet dtsColumns;
    QPushButton *spbtSave;
    QPushButton *spbtCancel;
    QPushButton *spbtDefault;

    // Adds the entries of a data type under a node, each with its own below.
    void AddModuleNodes(QTreeWidgetItem *node, const QString &dataType);
    // Fills missing client values from the defaults, then opens the module's columns.
    void OpenColumns(const QString &dataNo);

    void suiButton1Click();
    void suiTreeModuleClick(QTreeWidgetItem *node);
    void spbtSaveClick();
    void spbtDefaultClick();

    bool FormKeyDown(QKeyEvent *event) override;

protected:
    void FormShow() override;

private:
    bool hasUnsavedChanges() const;
};

// Opens the settings for a grid's module, as "修改模块列" does: administrators
// only ("对不起，只有系统管理才有该权限！"); a save is reported with
// "模块列已保存，重新打开此窗体可改变列设置！". True when saved.
bool OpenColumnSettings(QWidget *owner, const QString &dataNo);
