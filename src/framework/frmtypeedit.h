#pragma once

#include "app/frmrootdialog.h"
#include "platform/database.h"
#include "platform/dataset.h"

class QPushButton;
class TDBEdit;

// The small dialog that adds or renames one category of a category tree. A
// subclass names its code and name columns (strFieldCode, strFieldName);
// the tree window sets the rest before each showing.
class TfrmTypeEdit : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmTypeEdit(const QString &componentName = QStringLiteral("frmTypeEdit"), QWidget *owner = nullptr);

    QString strFieldCode;  // code column
    QString strFieldName;  // name column
    QString strTableName;  // category table
    QString KeyNo;         // number column
    QString strFieldPID;   // parent column
    QVariant intPIDValue = 0; // parent number, 0 at the top
    QString strPAutoValue; // the parent's AutoCode, empty at the top
    QVariant varKeyValue;  // the category renamed; invalid to add one

    // Results: the name saved (empty when nothing was), and for a new
    // category the number and AutoCode actually stored.
    QString strName;
    QString strSavedKey;
    QString strSavedAutoCode;

    DataSet dtsDialog;
    TDBEdit *suidbCode;
    TDBEdit *suidnName;
    QPushButton *suibtSave;
    QPushButton *suibtQuit;

    void IniForm() override;
    void suibtSaveClick();

protected:
    void FormClose(TCloseAction &action) override;
};
