#pragma once

#include "app/frmrootdialog.h"
#include "framework/conditions.h"

class DataGrid;
class DataSet;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QWidget;
class TfrmRoot;

// "查找条件设置": the operator puts conditions together from the condition
// fields of the window's module (XTFCondition); the rows stay in the opener's
// set, so the dialog shows them again next time.
class TfrmFilterCondition : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmFilterCondition(QWidget *owner = nullptr);

    QString strRealValue;  // the key a picker returned
    FilterSql filter;      // the result: strFilterString and strFilterExplain with their values
    bool blnIsOK = false;
    DataSet *dtsFields = nullptr; // condition fields, set by the opener
    DataSet *dtsQuery = nullptr;  // the opener's condition rows

    QComboBox *cmbFieldName;
    QComboBox *cmbOperator;
    QLineEdit *edtValue;
    QPushButton *btSelectType;
    QComboBox *cmbValue;
    QWidget *pnlValue;
    QDateEdit *dteStart;
    QDateEdit *dteEnd;
    QComboBox *suiComboBox1;
    QPushButton *suitbAdd;
    DataGrid *grdCondition;
    QPushButton *suibtDelete;
    QPushButton *suibtClear;
    QPushButton *suitbSave;
    QPushButton *suitbCancel;

    // Chooses a condition field by its caption, as the look-up box does.
    void chooseField(const QString &caption);
    void cmbFieldNameClick();
    void btSelectTypeClick();
    void suitbAddClick();
    void suibtDeleteClick();
    void suibtClearClick();
    void suitbSaveClick();
    void suitbCancelClick();

protected:
    void FormShow() override;

private:
    int fieldInt(const char *name) const;
    QString fieldText(const char *name) const;
    bool refuse(const QString &text, QWidget *focus);
    int m_typeValue = 0;
    QString m_picker;     // the picker the button opens, by class
    QString m_keyField;   // its key and shown columns
    QString m_nameField;
};

// Runs the condition dialog over the window's module: true when it ran (a
// cancel leaves `where` empty), false after a database failure, which is
// shown. `where` comes without its leading connective.
bool ShowFilter(TfrmRoot *window, DataSet &dtsQuery, FilterSql &where);
