#pragma once

#include "app/frmrootdialog.h"
#include "platform/services.h"

#include <QtCore/QVariant>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmTypeEdit;

// The base of the category trees: the table as a tree under a root node, its
// categories added, renamed, deleted and exported. Opened by any window other
// than the main window, a double-click on a category returns it. A subclass
// names the table and columns and makes its node dialog:
//
//   TfrmGoodsType::TfrmGoodsType(QWidget *owner) : TfrmTypeBase("frmGoodsType", owner)
//   {
//       setWindowTitle("商品类别");
//       strTableName = "JBGoodsType";
//       strSelfID = "GoodsTypeNo";
//       strName = "GoodsTypeName";
//       frmTypeEdit = new TfrmTypeEdit("frmGoodsTypeEdit", this);
//       frmTypeEdit->strFieldCode = "GoodsTypeCode";
//   }
class TfrmTypeBase : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmTypeBase(const QString &componentName, QWidget *owner = nullptr);

    QString strTableName;
    QString strParaID = QStringLiteral("ParentNo");
    QString strSelfID;
    QString strName;
    QString strRootCaption = QStringLiteral("所有类别");
    TfrmTypeEdit *frmTypeEdit = nullptr;

    // The category chosen (pick mode): number, AutoCode and trimmed name.
    QString strReturnTypeNo;
    QString strReturnAutoCode;
    QString strReturnTypeName;
    QString strCaption; // the name the node dialog returned last
    bool blnPickMode;   // opened by a window other than the main window

    QTreeWidget *suitreeBase;
    QPushButton *btAdd;
    QPushButton *btEdit;
    QPushButton *btDelete;
    QPushButton *btExport;
    QPushButton *btQuit;

    void IniForm() override;
    void BuildTypeTree();
    void AddChildNodes(QTreeWidgetItem *parent, const QVariant &parentNo);

    // A tree may refuse changing its own rows (system subjects) first.
    virtual void bAddExecute();
    virtual void bEditExecute();
    virtual void bDeleteOrderExecute();
    void bExportExecute();
    void ReturnSelectedType();

protected:
    void FormShow() override;
    QTreeWidgetItem *root() const;
    QTreeWidgetItem *selectedNode() const;

private:
    void prepareNodeDialog(const QVariant &key);
    bool m_loaded = false;
};

// Runs a category tree as a picker: the row returned holds "TypeNo",
// "AutoCode" and "TypeName" of the chosen category.
PickResult runTypePicker(TfrmTypeBase &tree);

template<typename T>
PickResult pickTypeWith(const PickRequest &)
{
    T tree(nullptr);
    return runTypePicker(tree);
}

template<typename T>
void registerTypePicker(const QString &className)
{
    services::registerPicker(className, &pickTypeWith<T>);
}
