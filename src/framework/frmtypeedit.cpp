/*
 * A dialog that adds or renames one category. IniForm runs before each showing and opens dtsDialog
 * either on the category's row, or on an empty result with the table's columns so the bound edits
 * start blank. It then binds the code, name and memo editors. Save fills an empty code, checks
 * code and name, and writes through UpdateCategory or InsertCategory instead of posting the data
 * set. Afterwards the set's pending edits are discarded, and the caller reads strName, strSavedKey
 * and strSavedAutoCode.
 */
#include "framework/frmtypeedit.h"

#include "app/dmfm.h"
#include "app/logincontext.h"
#include "app/ordernumbers.h"
#include "framework/formparts.h"
#include "framework/dbcontrols.h"
#include "framework/typetree.h"
#include "platform/sqltext.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmTypeEdit::TfrmTypeEdit(const QString &componentName, QWidget *owner) : TfrmRootDialog(componentName, owner)
{
    auto *layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    suidbCode = new TDBEdit(this);
    suidbCode->setObjectName(QStringLiteral("suidbCode"));
    suidnName = new TDBEdit(this);
    suidnName->setObjectName(QStringLiteral("suidnName"));
    lblCode = new QLabel(QStringLiteral("类别编号"), this);
    lblName = new QLabel(QStringLiteral("类别名称"), this);
    m_form->addRow(lblCode, suidbCode);
    m_form->addRow(lblName, suidnName);
    layout->addLayout(m_form);
    suibtSave = makeButton(QStringLiteral("保存"), "suibtSave", this);
    suibtQuit = makeButton(QStringLiteral("退出"), "suibtQuit", this);
    layout->addLayout(buttonRow({suibtSave, suibtQuit}));
    connect(suibtSave, &QPushButton::clicked, this, &TfrmTypeEdit::suibtSaveClick);
    connect(suibtQuit, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmTypeEdit::IniForm()
{
    TfrmRootDialog::IniForm();
    // Identifiers cannot be bound, so table and key column are checked before being joined into
    // the SQL; the key value itself is bound as :key.
    const QString table = sqltext::checkIdentifier(strTableName);
    dtsDialog.close();
    if (varKeyValue.isValid())
        dtsDialog.open(sharedConnection(),
                       QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + sqltext::checkIdentifier(KeyNo)
                           + QStringLiteral(" = :key"),
                       {{QStringLiteral("key"), varKeyValue}});
    else
        dtsDialog.open(sharedConnection(), QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1=2"));
    suidbCode->setDataField(&dtsDialog, strFieldCode);
    suidnName->setDataField(&dtsDialog, strFieldName);
    for (TDBMemo *m : std::as_const(m_extra))
        m->setDataField(&dtsDialog, m->dataField());
    // The results are cleared on every showing, so a dialog closed without saving reports an empty
    // name to the tree window.
    strName.clear();
    strSavedKey.clear();
    strSavedAutoCode.clear();
}

void TfrmTypeEdit::suibtSaveClick()
{
    if (suidbCode->text().trimmed().isEmpty()) {
        const QString next = GetNextNumCode(strTableName, strFieldCode, 3);
        suidbCode->setText(next);
    }
    // This is checked again because the generated code may itself be empty.
    if (suidbCode->text().trimmed().isEmpty()) {
        ShowBox(ProgramTitle, QStringLiteral("编号不能为空！"), MessageIcon::None);
        suidbCode->setFocus();
        return;
    }
    if (suidnName->text().trimmed().isEmpty()) {
        ShowBox(ProgramTitle, QStringLiteral("名称不能为空！"), MessageIcon::None);
        suidnName->setFocus();
        return;
    }
    const TypeTable t{strTableName, KeyNo, strFieldCode, strFieldName, strFieldPID};
    QVariantMap extra;
    for (TDBMemo *m : std::as_const(m_extra))
        extra.insert(m->dataField(), m->toPlainText().isEmpty() ? QVariant() : QVariant(m->toPlainText()));
    try {
        if (varKeyValue.isValid()) {
            UpdateCategory(sharedConnection(), t, varKeyValue, suidbCode->text(), suidnName->text(), extra);
        } else {
            const SavedCategory saved = InsertCategory(sharedConnection(), t, loginContext().OrgDptNo, intPIDValue,
                                                       strPAutoValue, suidbCode->text(), suidnName->text(), extra);
            // An empty key means no row was stored. The dialog stays open and the results stay
            // empty.
            if (saved.key.isEmpty())
                return;
            strSavedKey = saved.key;
            strSavedAutoCode = saved.autoCode;
        }
    } catch (const CategoryRefusal &r) {
        ShowHint(r.text);
        return;
    } catch (const DbError &e) {
        // A unique-constraint error is reported as an existing code; any other database error goes
        // to the generic failure box.
        if (e.errorClass() == ErrorClass::Unique)
            ShowHint(QStringLiteral("已存在该编号！"));
        else
            ShowDbFailure(QStringLiteral("保存失败！"), e);
        return;
    }
    strName = suidnName->text().trimmed();
    // The row was written by the category calls, so the set's own edits are dropped rather than
    // posted.
    dtsDialog.cancelChanges();
    accept();
}

TDBMemo *TfrmTypeEdit::addMemo(const QString &label, const QString &field)
{
    auto *m = new TDBMemo(this);
    m->setObjectName(QStringLiteral("suidb") + field);
    // The memo has no data set until IniForm binds it to dtsDialog.
    m->setDataField(nullptr, field);
    m_form->addRow(label, m);
    m_extra << m;
    return m;
}

void TfrmTypeEdit::FormClose(TCloseAction &action)
{
    TfrmRootDialog::FormClose(action);
    if (dtsDialog.isActive()) {
        // A pending edit or insert is cancelled first, so the set never stays in an editing state
        // after the dialog closes.
        if (dtsDialog.state() != DataSet::State::Browse)
            dtsDialog.cancel();
        dtsDialog.cancelChanges();
    }
}
