#pragma once

#include "app/frmrootdialog.h"
#include "platform/dataset.h"

#include <QtCore/QVariantMap>

class DataGrid;
class QToolButton;

namespace report {
class Designer;
}

// "报表设计": the print templates of one module. Templates are added as copies
// of another of the module (or from a blank page when it has none), designed,
// renamed, deleted, exported to .frf files and imported from them; every
// change is written at once. Delivered templates cannot be designed, renamed
// or deleted. Its data (frDBDataSet1) is the opener's, so that templates are
// designed against real rows.
class TfrmReportDesign : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmReportDesign(QWidget *parent = nullptr);
    ~TfrmReportDesign() override;

    QString strPrintModule; // the module, set by the opener
    QVariantMap previewVariables; // the opener's report variables, for the designer's preview

    DataSet dtsRept;
    DataGrid *dbgRpt;
    QToolButton *suitbAdd, *suitbEdit, *suitbPrint, *suitbDeleteOrder, *suitbSave, *suitbQuery, *suitbQuit;
    // The designer while it is open.
    report::Designer *frDesigner1 = nullptr;

    void suitbAddClick();
    void suitbEditClick();
    void suitbPrintClick();       // "改名"
    void suitbDeleteOrderClick();
    void suitbSaveClick();        // "导 出"
    void suitbQueryClick();       // "导 入"
    void bQuitExecute();
    // The designer's "保存": the template of the designed row. False when it
    // could not be stored (the reason is shown).
    bool frDesigner1SaveReport(qint64 reportNo, const QByteArray &report);

protected:
    void IniForm() override;

private:
    qint64 currentReportNo() const; // 0 without a current row
    bool currentIsDefault() const;
    void reopen(qint64 reportNo);
    void design(qint64 reportNo, const QString &name, const QByteArray &report);
    bool templateGone(qint64 reportNo);
};

// The opener's side of the manager: shows it modally over the window for its
// module, with the window's data and report variables.
class TfrmRoot;
void ShowReportDesign(TfrmRoot &window);
