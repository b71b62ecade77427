#pragma once

#include "app/frmrootdialog.h"
#include "platform/database.h"
#include "platform/dataset.h"

class QCheckBox;
class QFormLayout;
class QPushButton;
class QWidget;
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;

// The base of every master-data edit dialog: one row of one table, added
// (intEdit 1), edited (2) or shown (3) through dtsBaseInfo, to which the
// subclass binds its data-aware controls by field name. A subclass lays out
// its controls on pnlBody (addEdit, addCheck, ... do it in a form layout),
// checks its required fields in CheckData, and is done:
//
//   TfrmBrandEdit::TfrmBrandEdit(QWidget *owner) : TfrmRootSet("frmBrandEdit", owner)
//   {
//       setWindowTitle("品牌资料编辑");
//       suidbBrandCode = addEdit("品牌编号", "BrandCode");
//       suidbBrandName = addEdit("品牌名称", "BrandName");
//   }
//
// The opener sets the fields below before each showing and runs exec().
class TfrmRootSet : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmRootSet(const QString &componentName, QWidget *owner = nullptr);
    ~TfrmRootSet() override;

    QString strTableName;
    QString strTableKey;
    // The opener's SELECT, formatted so that it ends inside a WHERE clause;
    // the dialog adds its key condition to the text it opens, not to this.
    QString strBaseSQL;
    Params baseParams;       // values the opener's WHERE binds
    QString strKeyValue;     // key of the row to edit or show, as text; empty for add
    QVariant varKeyValue;    // the same as read from the list, bound as its own type
    int intEdit = 1;         // 1 add, 2 edit, 3 view
    QString strTypeNOValue;  // category chosen in the opener's tree, for a new row
    QString strTypeNameValue;

    DataSet dtsBaseInfo;

    QWidget *pnlBody;
    QWidget *pnlBottom;
    QPushButton *suibtSave;
    QPushButton *suibtCancel;
    QCheckBox *suichkContinue;

    // Sets the key of the row to edit or show (text and typed value).
    void setKeyValue(const QVariant &key);

    void IniForm() override;
    // Writes the row; DbError and DataSetError reach the caller. True when
    // something was written (the owner was then told by baseInfoSaved).
    virtual bool SaveData();
    // Starts a new row with the values of the row just saved; dialogs that
    // show more than the table's columns fill those in after the base.
    virtual void AddData();
    void EnableEditControls();
    // Writes a value into the row being edited (a row is started when none is).
    void SetFieldValue(const QString &field, const QVariant &value);
    // An empty code becomes the next code of `width` digits over the table's
    // codes of exactly that many digits ("001" first).
    void ProposeCode(const QString &codeField, int width);

    // The save button: CheckData, SaveData, "保存成功", then continue with
    // AddData or close. A duplicate code shows "保存失败，已存在相同编号",
    // another failure the database's reason; the input stays.
    void suibtSaveClick();

    bool FormKeyDown(QKeyEvent *event) override;

    // Data-aware controls in pnlBody's form layout, bound to dtsBaseInfo.
    TDBEdit *addEdit(const QString &label, const QString &field);
    TDBCheckBox *addCheck(const QString &caption, const QString &field);
    TDBMemo *addMemo(const QString &label, const QString &field);
    TDBComboBox *addCombo(const QString &label, const QString &field, const QStringList &items);
    // A drop-down of another table's rows storing the key (rows set by the caller).
    TDBLookupComboBox *addLookup(const QString &label, const QString &field);
    QFormLayout *bodyLayout() const { return m_form; }

Q_SIGNALS:
    // Sent after each successful write, after the commit.
    void baseInfoSaved();

protected:
    // Required fields: show the field's message and return false to refuse.
    virtual bool CheckData() { return true; }
    // Shows `message` and focuses `control` when its text is empty.
    bool requireText(QWidget *control, const QString &message);
    // The control that gets the focus for a new row and after a failed save.
    virtual QWidget *firstEditControl() const;

    void FormClose(TCloseAction &action) override;

private:
    void bindControls();
    QFormLayout *m_form;
};
