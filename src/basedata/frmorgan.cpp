/*
 * Dialog that edits the firm's own row of JBOrgan directly through dtsOrgan. IniForm reopens the
 * table and makes the organisation code read-only when OrganCodeLocked says so. Saving first
 * requires number, code and name, then lets OrganCodeRefusal veto the code. It then writes the row
 * inside a transaction keyed by OrganNO, and only after commit publishes the code and closes.
 * Plain F2 toggles the development menu.
 */
#include "basedata/frmorgan.h"

#include "app/dmfm.h"
#include "app/logincontext.h"
#include "basedata/devmenu.h"
#include "basedata/organcode.h"
#include "framework/dbcontrols.h"
#include "framework/formparts.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmOrgan::TfrmOrgan(QWidget *owner) : TfrmRootDialog(QStringLiteral("frmOrgan"), owner)
{
    setWindowTitle(QStringLiteral("本单位信息"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Each edit is named "suidb" plus its field and is bound to that field of dtsOrgan.
    const auto edit = [&](const QString &label, const QString &field) {
        auto *e = new TDBEdit(this);
        e->setObjectName(QStringLiteral("suidb") + field);
        e->setDataField(&dtsOrgan, field);
        form->addRow(label, e);
        return e;
    };
    suidbOrganNO = edit(QStringLiteral("单位编号"), QStringLiteral("OrganNO"));
    suidbOrganCode = edit(QStringLiteral("机构标识"), QStringLiteral("OrganCode"));
    suidbOrganName = edit(QStringLiteral("单位名称"), QStringLiteral("OrganName"));
    suidbTelephone = edit(QStringLiteral("电   话"), QStringLiteral("Telephone"));
    suidbFax = edit(QStringLiteral("传    真"), QStringLiteral("Fax"));
    suidbLegMan = edit(QStringLiteral("法    人"), QStringLiteral("LegMan"));
    suidbAddress = edit(QStringLiteral("地    址"), QStringLiteral("Address"));
    suidbEmail = edit(QStringLiteral("Email"), QStringLiteral("Email"));
    suidbUrl = edit(QStringLiteral("网    址"), QStringLiteral("Url"));
    suidbMemo = new TDBMemo(this);
    suidbMemo->setObjectName(QStringLiteral("suidbMemo"));
    suidbMemo->setDataField(&dtsOrgan, QStringLiteral("Memo"));
    form->addRow(QStringLiteral("备    注"), suidbMemo);
    layout->addLayout(form);
    // Digits only, typed or pasted.
    suidbOrganCode->setMaxLength(4);
    suidbOrganCode->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), suidbOrganCode));

    suidbSave = makeButton(QStringLiteral("确  定"), "suidbSave", this);
    suidbCancel = makeButton(QStringLiteral("取 消"), "suidbCancel", this);
    layout->addLayout(buttonRow({suidbSave, suidbCancel}));
    connect(suidbSave, &QPushButton::clicked, this, &TfrmOrgan::suidbSaveClick);
    connect(suidbCancel, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmOrgan::IniForm()
{
    TfrmRootDialog::IniForm();
    Database &db = sharedConnection();
    // Closed before it is opened, so that a repeated IniForm reloads the row instead of keeping
    // stale data.
    dtsOrgan.close();
    dtsOrgan.open(db, QStringLiteral("SELECT * FROM JBOrgan ORDER BY OrganNO"));
    suidbOrganCode->setReadOnly(OrganCodeLocked(db));
}

bool TfrmOrgan::required(TDBEdit *edit, const QString &message)
{
    // Text made only of whitespace counts as empty.
    if (!edit->text().trimmed().isEmpty())
        return true;
    ShowHint(message);
    edit->setFocus();
    return false;
}

void TfrmOrgan::refuseCode(const QString &message)
{
    // An empty message skips the box but still selects and focuses the code for retyping.
    if (!message.isEmpty())
        ShowBox(QString(), message);
    suidbOrganCode->selectAll();
    suidbOrganCode->setFocus();
}

void TfrmOrgan::suidbSaveClick()
{
    if (!required(suidbOrganNO, QStringLiteral("单位编号不能为空"))
        || !required(suidbOrganCode, QStringLiteral("机构标志不能为空"))
        || !required(suidbOrganName, QStringLiteral("单位名称不能为空")))
        return;
    // Any non-empty refusal text means the code is rejected, and the save stops before the
    // database is touched.
    if (const QString refusal = OrganCodeRefusal(suidbOrganCode->text()); !refusal.isEmpty()) {
        refuseCode(refusal);
        return;
    }
    Database &db = sharedConnection();
    QString code;
    try {
        Transaction t(db);
        // The row is put into edit state only if the bound edits have not already done so.
        if (dtsOrgan.state() == DataSet::State::Browse)
            dtsOrgan.edit();
        // Documents may have come since the dialog opened: the stored code stays then.
        Field &stored = dtsOrgan.field(QStringLiteral("OrganCode"));
        // The old value is restored only if one existed, so a first code can still be set even
        // while the code is locked.
        if (OrganCodeLocked(db) && !stored.oldValue().toString().isEmpty())
            stored.setValue(stored.oldValue());
        // Captured before post so that the code can be published after the try block.
        code = stored.asString();
        dtsOrgan.post();
        // The update is keyed by OrganNO and writes every field of the dataset.
        dtsOrgan.applyUpdates(db, QStringLiteral("JBOrgan"), {dtsOrgan.field(QStringLiteral("OrganNO")).name()},
                              dtsOrgan.fieldNames());
        t.commit();
        // Changes are accepted only after the commit, so a failed commit leaves them pending and
        // the user can save again.
        dtsOrgan.acceptChanges();
    } catch (const std::exception &) { // DbError, DataSetError: rolled back, the input stays
        ShowError(QStringLiteral("保存失败"));
        // The row goes back into editing so the user's input can be corrected and saved again.
        if (dtsOrgan.state() == DataSet::State::Browse && !dtsOrgan.isEmpty())
            dtsOrgan.edit();
        return;
    }
    // Reached only after a successful commit, so a failed save changes neither the register nor
    // the login context.
    PublishOrganCode(TDMFM::instance()->Register, loginContext(), code);
    accept();
}

bool TfrmOrgan::FormKeyDown(QKeyEvent *event)
{
    // Only F2 with no modifier; any other combination goes on to the base handler.
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        ToggleDevelopmentMenu();
        return true;
    }
    return TfrmRootDialog::FormKeyDown(event);
}
