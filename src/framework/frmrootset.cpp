/*
 * The edit dialog behind a master-data list: a form of data-bound controls over dtsBaseInfo, with
 * save, cancel and a box to keep going with a new row. Before exec the opener sets the table, key
 * column, list text, mode and key. IniForm then opens one row (modes 2 and 3) or none (mode 1),
 * enables controls by mode and binds those not yet bound. A subclass adds controls through addEdit
 * and the like and supplies CheckData. A save writes through SaveMasterRow, emits baseInfoSaved,
 * and then either closes or starts a new row filled from the saved one.
 */
#include "framework/frmrootset.h"

#include "app/dmfm.h"
#include "app/logincontext.h"
#include "app/ordernumbers.h"
#include "framework/dbcontrols.h"
#include "framework/formparts.h"
#include "framework/masterkeys.h"
#include "platform/services.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmRootSet::TfrmRootSet(const QString &componentName, QWidget *owner) : TfrmRootDialog(componentName, owner)
{
    resize(485, 335);
    auto *layout = new QVBoxLayout(this);
    pnlBody = new QWidget(this);
    pnlBody->setObjectName(QStringLiteral("pnlBody"));
    m_form = new QFormLayout(pnlBody);
    layout->addWidget(pnlBody, 1);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFixedHeight(41);
    auto *bottom = new QHBoxLayout(pnlBottom);
    suichkContinue = new QCheckBox(QStringLiteral("保留当前数据继续录入"), pnlBottom);
    suichkContinue->setObjectName(QStringLiteral("suichkContinue"));
    suibtSave = makeButton(QStringLiteral("保存[F5]"), "suibtSave", pnlBottom);
    suibtCancel = makeButton(QStringLiteral("取消[Esc]"), "suibtCancel", pnlBottom);
    bottom->addWidget(suichkContinue);
    bottom->addStretch();
    bottom->addWidget(suibtSave);
    bottom->addWidget(suibtCancel);
    layout->addWidget(pnlBottom);

    connect(suibtSave, &QPushButton::clicked, this, &TfrmRootSet::suibtSaveClick);
    connect(suibtCancel, &QPushButton::clicked, this, &QWidget::close);
}

TfrmRootSet::~TfrmRootSet() = default;

void TfrmRootSet::setKeyValue(const QVariant &key)
{
    // Both forms are kept; IniForm uses the variant when it is valid and otherwise the text.
    varKeyValue = key;
    strKeyValue = key.toString();
}

void TfrmRootSet::IniForm()
{
    TfrmRootDialog::IniForm();
    QString sql = strBaseSQL;
    Params params = baseParams;
    if (intEdit == 2 || intEdit == 3) {
        // The key goes in as a parameter, so with a list text ending "where 1=1" the query becomes
        // "... where 1=1 And <key> = :RootSetKey".
        sql += QStringLiteral(" And ") + strTableKey + QStringLiteral(" = :RootSetKey");
        params.append({QStringLiteral("RootSetKey"), varKeyValue.isValid() ? varKeyValue : QVariant(strKeyValue)});
    } else {
        // In add mode the set opens empty and gets its row later.
        sql += QStringLiteral(" and 1=2");
    }
    dtsBaseInfo.close();
    dtsBaseInfo.open(sharedConnection(), sql, params);
    // View mode disables saving, and both the button and F5 check this state.
    suibtSave->setEnabled(intEdit != 3);
    EnableEditControls();
    // Controls are bound after the open so that they show the row just read.
    bindControls();
}

void TfrmRootSet::bindControls()
{
    // Controls made by addEdit and the like carry a field name but no data set and are attached
    // here; controls that are already bound are only refreshed.
    for (DataAware *c : dataAwareControls(this))
        if (!c->dataSet() && !c->dataField().isEmpty())
            c->setDataField(&dtsBaseInfo, c->dataField());
        else
            c->refresh();
}

void TfrmRootSet::EnableEditControls()
{
    const bool editable = intEdit != 3;
    for (QWidget *w : findChildren<QWidget *>()) {
        if (qobject_cast<TDBEdit *>(w) || qobject_cast<QCheckBox *>(w))
            w->setEnabled(editable);
        // Memos and lists stay enabled for reading, but a row shown only is never written.
        else if (auto *m = qobject_cast<TDBMemo *>(w))
            m->setReadOnly(!editable);
        else if (qobject_cast<TDBComboBox *>(w) || qobject_cast<TDBLookupComboBox *>(w))
            w->setProperty("readOnly", !editable);
    }
}

void TfrmRootSet::SetFieldValue(const QString &field, const QVariant &value)
{
    if (dtsBaseInfo.state() == DataSet::State::Browse)
        dtsBaseInfo.edit(); // on an empty set this starts the new row
    dtsBaseInfo.field(field).setValue(value);
}

void TfrmRootSet::ProposeCode(const QString &codeField, int width)
{
    const Field *f = dtsBaseInfo.isEmpty() ? nullptr : dtsBaseInfo.findField(codeField);
    // A code is proposed only when the set is empty or the field is blank, so a typed code is
    // never overwritten.
    if (!f || f->asString().trimmed().isEmpty())
        SetFieldValue(codeField, GetNextNumCode(strTableName, codeField, width));
}

bool TfrmRootSet::SaveData()
{
    const MasterRowWrite w = SaveMasterRow(sharedConnection(), dtsBaseInfo, strTableName, strTableKey, intEdit == 1,
                                           loginContext().OrgDptNo);
    // A row that was not written sends no signal and writes no log.
    if (!w.written)
        return false;
    // The key is read back from the row, since an insert can set it during the write.
    setKeyValue(dtsBaseInfo.field(strTableKey).value());
    Q_EMIT baseInfoSaved();
    WriteUserLog(loginContext().UserName,
                 (intEdit == 1 ? QStringLiteral("新增完毕") : QStringLiteral("修改完毕")) + moduleDisplayName());
    return true;
}

void TfrmRootSet::AddData()
{
    if (loginContext().OrgDptNo.isEmpty()) {
        ShowHint(QStringLiteral("请先设置机构标志号！"));
        return;
    }
    strKeyValue.clear();
    varKeyValue = QVariant();
    // The table's own columns of the last row, the one just saved.
    QList<QPair<QString, QVariant>> values;
    if (!dtsBaseInfo.isEmpty()) {
        const int last = dtsBaseInfo.recordCount() - 1;
        // Only the table's own columns are copied, so columns the list text adds are left empty.
        for (const QString &column : tableColumns(sharedConnection(), strTableName))
            if (const int f = dtsBaseInfo.fieldIndex(column); f >= 0)
                values.append({dtsBaseInfo.field(f).name(), dtsBaseInfo.value(last, f)});
    }
    // A row that is already being inserted is reused rather than appended again.
    if (dtsBaseInfo.state() != DataSet::State::Insert)
        dtsBaseInfo.append();
    intEdit = 1;
    for (const auto &[name, value] : values)
        dtsBaseInfo.field(name).setValue(value);
}

bool TfrmRootSet::requireText(QWidget *control, const QString &message)
{
    QString text;
    // Any other kind of control reads as empty, so it always fails the check.
    if (auto *e = qobject_cast<QLineEdit *>(control))
        text = e->text();
    else if (auto *m = qobject_cast<QPlainTextEdit *>(control))
        text = m->toPlainText();
    else if (auto *c = qobject_cast<QComboBox *>(control))
        text = c->currentText();
    if (!text.trimmed().isEmpty())
        return true;
    ShowHint(message);
    control->setFocus();
    return false;
}

QWidget *TfrmRootSet::firstEditControl() const
{
    // Rows with only a label, or with a layout in the field place, are skipped; null when the form
    // has no field widget.
    for (int i = 0; i < m_form->rowCount(); ++i)
        if (QLayoutItem *item = m_form->itemAt(i, QFormLayout::FieldRole); item && item->widget())
            return item->widget();
    return nullptr;
}

void TfrmRootSet::suibtSaveClick()
{
    // The enabled check also covers a call that did not come from the button.
    if (!suibtSave->isEnabled() || !CheckData())
        return;
    bool written = false;
    try {
        written = SaveData();
    } catch (const DbError &e) {
        if (e.errorClass() == ErrorClass::Unique)
            ShowError(QStringLiteral("保存失败，已存在相同编号"));
        else
            ShowDbFailure(QStringLiteral("保存失败！"), e);
    } catch (const DataSetError &e) {
        ShowError(QStringLiteral("保存失败！\n原因：") + e.message());
    }
    // Changes still pending after the attempt mean the row was not stored, whichever error was
    // shown.
    if (dtsBaseInfo.hasChanges()) {
        // Failed: back to editing the row as it was typed.
        if (dtsBaseInfo.state() == DataSet::State::Browse && !dtsBaseInfo.isEmpty())
            dtsBaseInfo.edit();
        if (QWidget *w = firstEditControl())
            w->setFocus();
        return;
    }
    // A SaveData that returns false without changes shows no hint but still goes on to close or
    // continue.
    if (written)
        ShowHint(QStringLiteral("保存成功"));
    // With the box checked, the dialog stays open on a new row copied from the saved one.
    if (suichkContinue->isChecked()) {
        AddData();
        if (QWidget *w = firstEditControl())
            w->setFocus();
    } else {
        accept();
    }
}

bool TfrmRootSet::FormKeyDown(QKeyEvent *event)
{
    if (TfrmRootDialog::FormKeyDown(event))
        return true;
    // The base handler goes first; F5 saves only without modifiers and while saving is enabled.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier && suibtSave->isEnabled()) {
        suibtSaveClick();
        return true;
    }
    return false;
}

void TfrmRootSet::FormClose(TCloseAction &action)
{
    const bool editing = dtsBaseInfo.state() == DataSet::State::Edit || dtsBaseInfo.state() == DataSet::State::Insert;
    // The question comes up for a row being edited in a non-empty set or for stored changes not
    // yet written; a refusal keeps the dialog open.
    if ((editing && !dtsBaseInfo.isEmpty()) || dtsBaseInfo.hasChanges()) {
        if (!AskQuestion(QStringLiteral("基本资料未保存,是否要退出吗？"), QStringLiteral("询问"))) {
            action = caNone;
            return;
        }
        focusNextChild();
        if (editing)
            dtsBaseInfo.cancel();
        // Pending cached changes are dropped as well, so a later reopening starts clean.
        dtsBaseInfo.cancelChanges();
    }
    TfrmRootDialog::FormClose(action);
}

namespace {

template<typename T>
T *bound(T *control, const QString &field)
{
    // The data set is left null on purpose, so that bindControls attaches the control to
    // dtsBaseInfo once it is open.
    control->setObjectName(QStringLiteral("suidb") + field);
    control->setDataField(nullptr, field);
    return control;
}

} // namespace

TDBEdit *TfrmRootSet::addEdit(const QString &label, const QString &field)
{
    auto *e = new TDBEdit(pnlBody);
    m_form->addRow(label, e);
    return bound(e, field);
}

TDBCheckBox *TfrmRootSet::addCheck(const QString &caption, const QString &field)
{
    auto *c = new TDBCheckBox(caption, pnlBody);
    // A check box has no label; its caption is on the box itself.
    m_form->addRow(QString(), c);
    return bound(c, field);
}

TDBMemo *TfrmRootSet::addMemo(const QString &label, const QString &field)
{
    auto *m = new TDBMemo(pnlBody);
    m_form->addRow(label, m);
    return bound(m, field);
}

TDBComboBox *TfrmRootSet::addCombo(const QString &label, const QString &field, const QStringList &items)
{
    auto *c = new TDBComboBox(pnlBody);
    c->addItems(items);
    m_form->addRow(label, c);
    return bound(c, field);
}

TDBLookupComboBox *TfrmRootSet::addLookup(const QString &label, const QString &field)
{
    auto *c = new TDBLookupComboBox(pnlBody);
    m_form->addRow(label, c);
    return bound(c, field);
}
