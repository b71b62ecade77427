/*
 * Runs the print-template manager of one module. Its six toolbar actions go through guarded and
 * read the current grid row with currentReportNo. The ones that touch a template fetch it again
 * from the shared connection, write the change at once and reload the list with reopen, which puts
 * the cursor back on the affected row. Names and model choices come from modal dialogs through
 * chooseWith, where an empty result means cancel. design opens the designer modally, and its save
 * handler stores into the row it was opened for. ShowReportDesign is the entry point from a module
 * window.
 */
#include "app/frmreportdesign.h"

#include "app/dmfm.h"
#include "app/frmrepnameinput.h"
#include "app/frmreptmodel.h"
#include "app/frmupdaterptname.h"
#include "app/printmenu.h"
#include "app/printtemplates.h"
#include "platform/datagrid.h"
#include "app/printtemplatewidgets.h"
#include "app/reconnect.h"
#include "platform/services.h"
#include "report/designer.h"
#include "report/report.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The filter has the form "description|pattern" and is shared by export and import.
const QString FrfFilter = QStringLiteral("打印报表(*.frf)|*.frf");

void tell(const QString &text)
{
    services::messages().show({QStringLiteral("提示"), text, MessageIcon::Information, MessageButtons::Ok});
}

// Shows one of the manager's dialogs modally and returns its result field.
template<typename Dialog>
QString chooseWith(QWidget *owner, QString Dialog::*result, const std::function<void(Dialog &)> &prepare = {})
{
    // The dialog lives on the stack and exec blocks until it closes, so its result field is read
    // after it is hidden but before it is destroyed.
    Dialog dialog(owner);
    // prepare runs before exec, so the fields it sets are already in place when the dialog loads
    // its data on showing; TfrmReptModel gets its module this way.
    if (prepare)
        prepare(dialog);
    dialog.exec();
    return dialog.*result;
}

// The manager's actions run from its buttons: a database failure goes to the
// program's handler, which shows the server's reason (or reconnects).
void guarded(const std::function<void()> &action)
{
    // When runGuarded returns false, the application's event loop is asked to quit with code 1.
    if (!runGuarded(action))
        QCoreApplication::exit(1);
}

} // namespace

TfrmReportDesign::TfrmReportDesign(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmReportDesign"), parent)
{
    setWindowTitle(QStringLiteral("报表设计"));
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Creates one toolbar button, stores it in the given member and wires its click to the given
    // handler through guarded, so a database failure in any of these six actions takes the same
    // path.
    const auto button = [&](QToolButton *&slot, const char *name, const QString &caption, void (TfrmReportDesign::*click)()) {
        slot = new QToolButton(bar);
        slot->setObjectName(QString::fromLatin1(name));
        slot->setText(caption);
        bar->addWidget(slot);
        // click is captured by value. The inner lambda's by-reference capture only has to last
        // while guarded runs it.
        connect(slot, &QToolButton::clicked, this, [this, click] { guarded([&] { (this->*click)(); }); });
    };
    button(suitbAdd, "suitbAdd", QStringLiteral("新 增"), &TfrmReportDesign::suitbAddClick);
    button(suitbEdit, "suitbEdit", QStringLiteral("修 改"), &TfrmReportDesign::suitbEditClick);
    button(suitbPrint, "suitbPrint", QStringLiteral("改名"), &TfrmReportDesign::suitbPrintClick);
    button(suitbDeleteOrder, "suitbDeleteOrder", QStringLiteral("删 除"), &TfrmReportDesign::suitbDeleteOrderClick);
    button(suitbSave, "suitbSave", QStringLiteral("导 出"), &TfrmReportDesign::suitbSaveClick);
    button(suitbQuery, "suitbQuery", QStringLiteral("导 入"), &TfrmReportDesign::suitbQueryClick);
    // Quit is built differently: the button shows the inherited bQuit action and closes through
    // bQuitExecute, outside guarded.
    suitbQuit = new QToolButton(bar);
    suitbQuit->setObjectName(QStringLiteral("suitbQuit"));
    bQuit->setText(QStringLiteral("退 出"));
    suitbQuit->setDefaultAction(bQuit);
    bar->addWidget(suitbQuit);
    connect(bQuit, &QAction::triggered, this, &TfrmReportDesign::bQuitExecute);

    dbgRpt = makeTemplateGrid(this, dtsRept, QStringLiteral("dbgRpt"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(dbgRpt);
    resize(520, 380);
}

TfrmReportDesign::~TfrmReportDesign() = default;

void TfrmReportDesign::IniForm()
{
    OpenTemplateList(dtsRept, strPrintModule);
}

qint64 TfrmReportDesign::currentReportNo() const
{
    // Returns 0 when the list is closed or has no rows; every action treats 0 as "no current
    // template".
    return dtsRept.isActive() && !dtsRept.isEmpty() ? dtsRept.field(QStringLiteral("ReportNo")).asInteger() : 0;
}

bool TfrmReportDesign::currentIsDefault() const
{
    // IsDefault is read only when there is a current row; a nonzero value marks a delivered
    // template.
    return currentReportNo() != 0 && dtsRept.field(QStringLiteral("IsDefault")).asInteger() != 0;
}

void TfrmReportDesign::reopen(qint64 reportNo)
{
    // Reloading moves the cursor. A nonzero reportNo puts it back on that row if the row still
    // exists; 0 leaves it where the reload put it.
    OpenTemplateList(dtsRept, strPrintModule);
    if (reportNo != 0)
        dtsRept.locate(QStringLiteral("ReportNo"), {reportNo});
}

bool TfrmReportDesign::templateGone(qint64 reportNo)
{
    // Always returns false, so frDesigner1SaveReport can report "not stored" by returning this
    // result directly.
    ShowHint(QStringLiteral("该报表已被删除！"));
    reopen(reportNo);
    return false;
}

void TfrmReportDesign::suitbAddClick()
{
    // An empty result means the name dialog was cancelled, and nothing is written.
    const QString name = chooseWith(this, &TfrmRepNameInPut::strReptName);
    if (name.isEmpty())
        return;

    QByteArray model;
    // The new template's bytes come from a blank page titled with the name when the module has no
    // templates yet, or else from a copy of a chosen one.
    if (dtsRept.isEmpty()) {
        // Nothing of the module to copy: a blank page.
        report::Template blank = report::blankTemplate();
        blank.title = name;
        model = blank.toBytes();
    } else {
        const QString chosen = chooseWith<TfrmReptModel>(
            this, &TfrmReptModel::strReptNo, [this](TfrmReptModel &d) { d.strModuleModel = strPrintModule; });
        // No model chosen: the add ends, nothing is written.
        if (chosen.isEmpty())
            return;
        // The chosen model is read again by its number, so a model deleted in the meantime ends up
        // here as "gone".
        const std::optional<PrintTemplate> source = findTemplate(sharedConnection(), chosen.toLongLong());
        if (!source) {
            templateGone(currentReportNo());
            return;
        }
        model = source->Report;
    }
    // The row is written first, then the list is reloaded onto it, then the designer opens on its
    // bytes; saves from the designer go to this new reportNo.
    const qint64 reportNo = addTemplate(sharedConnection(), strPrintModule, name, model);
    reopen(reportNo);
    design(reportNo, name, model);
}

void TfrmReportDesign::suitbEditClick()
{
    const qint64 reportNo = currentReportNo();
    if (reportNo == 0)
        return;
    // The delivered check comes before the database read, so a delivered row never reaches the
    // designer.
    if (currentIsDefault()) {
        tell(QStringLiteral("系统默认样式不能修改，如需修改请新增一个样式再修改！ "));
        return;
    }
    // Name and bytes come from the database row rather than the grid, so the designer opens what
    // is stored now.
    const std::optional<PrintTemplate> row = findTemplate(sharedConnection(), reportNo);
    if (!row) {
        templateGone(reportNo);
        return;
    }
    design(reportNo, row->ReportName, row->Report);
}

void TfrmReportDesign::design(qint64 reportNo, const QString &name, const QByteArray &bytes)
{
    report::Template t;
    try {
        // When the bytes cannot be parsed, the error is shown and the designer does not open.
        t = report::Template::fromBytes(bytes);
    } catch (const report::TemplateFileError &e) {
        ShowError(e.message());
        return;
    }
    report::Designer designer(this);
    designer.setTemplate(t);
    designer.setFileName(name);
    designer.setDataSources(frDBDataSet1);
    designer.setPreviewVariables(previewVariables);
    // The handler captures reportNo, so each save writes the row the designer was opened for,
    // wherever the grid cursor has moved.
    designer.setSaveHandler([this, reportNo](const QByteArray &blob) { return frDesigner1SaveReport(reportNo, blob); });
    // frDesigner1 points at the stack designer only while showModal runs and is reset before the
    // designer is destroyed.
    frDesigner1 = &designer;
    designer.showModal();
    frDesigner1 = nullptr;
}

bool TfrmReportDesign::frDesigner1SaveReport(qint64 reportNo, const QByteArray &report)
{
    TemplateChange change = TemplateChange::Done;
    // Called from the designer's own menu: nothing may escape into its event loop.
    if (!runGuarded([&] { change = storeTemplateDesign(sharedConnection(), reportNo, report); }))
        return false;
    switch (change) {
    case TemplateChange::Done:
        return true;
    case TemplateChange::Delivered:
        tell(QStringLiteral("系统默认样式不能修改，如需修改请新增一个样式再修改！ "));
        return false;
    case TemplateChange::Missing:
        break;
    }
    // Missing: templateGone reports the row as gone, reloads the list and returns false.
    return templateGone(currentReportNo());
}

void TfrmReportDesign::suitbPrintClick()
{
    const qint64 reportNo = currentReportNo();
    // currentIsDefault is false when there is no current row, so that case falls through to the
    // zero test below.
    if (currentIsDefault()) {
        tell(QStringLiteral("系统默认样式不能改名！ "));
        return;
    }
    if (reportNo == 0)
        return;
    const QString name = chooseWith(this, &TfrmUpdateRptName::strNewName);
    if (name.isEmpty())
        return;
    // Done reloads onto the renamed row; Delivered is told and the list is reloaded; Missing is
    // reported as gone.
    switch (renameTemplate(sharedConnection(), reportNo, name)) {
    case TemplateChange::Done:
        reopen(reportNo);
        break;
    case TemplateChange::Delivered:
        tell(QStringLiteral("系统默认样式不能改名！ "));
        reopen(reportNo);
        break;
    case TemplateChange::Missing:
        templateGone(reportNo);
        break;
    }
}

void TfrmReportDesign::suitbDeleteOrderClick()
{
    const qint64 reportNo = currentReportNo();
    if (currentIsDefault()) {
        tell(QStringLiteral("系统默认样式不能删除！ "));
        return;
    }
    if (!AskQuestion(QStringLiteral("您确实要删除该报表吗？ "), QStringLiteral("提示")))
        return;
    if (reportNo == 0)
        return;
    // A Missing result is not reported, and the list is reloaded either way.
    if (deleteTemplate(sharedConnection(), reportNo) == TemplateChange::Delivered)
        tell(QStringLiteral("系统默认样式不能删除！ "));
    // The position is kept by record number, not by key. For example, after deleting row 5 of 5
    // the reload has 4 rows, and the cursor goes to min(5, 4) = 4.
    const int recNo = dtsRept.recNo();
    reopen(0);
    if (!dtsRept.isEmpty())
        dtsRept.setRecNo(std::min(recNo, dtsRept.recordCount()));
}

void TfrmReportDesign::suitbSaveClick()
{
    const qint64 reportNo = currentReportNo();
    if (reportNo == 0)
        return;
    FileRequest request;
    request.kind = FileRequest::Save;
    request.fileName = dtsRept.field(QStringLiteral("ReportName")).asString();
    request.filter = FrfFilter;
    const QString path = services::files().choose(request);
    if (path.isEmpty())
        return;
    // The exported bytes come from the database row, not from the grid.
    const std::optional<PrintTemplate> row = findTemplate(sharedConnection(), reportNo);
    if (!row) {
        templateGone(reportNo);
        return;
    }
    try {
        // The file is written under the name templateFileName derives from the chosen path.
        report::writeTemplateFile(report::templateFileName(path), row->Report);
    } catch (const report::TemplateFileError &e) {
        ShowError(e.message());
        return;
    }
    ShowHint(QStringLiteral("导出成功！"));
}

void TfrmReportDesign::suitbQueryClick()
{
    FileRequest request;
    request.kind = FileRequest::Open;
    request.filter = FrfFilter;
    const QString path = services::files().choose(request);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    try {
        bytes = report::readTemplateFile(path);
    } catch (const report::TemplateFileError &e) {
        ShowError(QStringLiteral("文件“%1”无法导入：%2").arg(QFileInfo(path).fileName(), e.message()));
        return;
    }
    // The imported template is named by templateNameOfFile from the path, and the list is reloaded
    // onto the new row.
    reopen(addTemplate(sharedConnection(), strPrintModule, report::templateNameOfFile(path), bytes));
}

void TfrmReportDesign::bQuitExecute()
{
    close();
}

void ShowReportDesign(TfrmRoot &window)
{
    // The variables the window gives its reports, for the designer's preview.
    report::Report probe;
    window.SetReportVars(probe);
    QVariantMap variables;
    for (const QString &name : probe.variableNames())
        variables.insert(name, probe.variable(name));

    // The module, data sources and variables must be set before exec, because the manager loads
    // its list when it is shown.
    TfrmReportDesign manager(&window);
    manager.strPrintModule = window.strModuleNo;
    manager.frDBDataSet1 = window.frDBDataSet1;
    manager.previewVariables = variables;
    manager.exec();
}
