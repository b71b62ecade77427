#pragma once

#include "app/frmrootdialog.h"
#include "platform/database.h"
#include "platform/dataset.h"

class QFormLayout;
class QLabel;
class QPushButton;
class TDBEdit;
class TDBMemo;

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
    QLabel *lblCode; // "类别编号"
    QLabel *lblName; // "类别名称"
    TDBEdit *suidbCode;
    TDBEdit *suidnName;
    QPushButton *suibtSave;
    QPushButton *suibtQuit;

    void IniForm() override;
    void suibtSaveClick();

    // A memo below the name, bound to a further column of the category and
    // saved with it (the note of an accounting subject).
    TDBMemo *addMemo(const QString &label, const QString &field);

protected:
    void FormClose(TCloseAction &action) override;

private:
    QFormLayout *m_form;
    QList<TDBMemo *> m_extra;
};
