#pragma once

#include "report/datasource.h"

#include <QtCore/QMap>
#include <QtWidgets/QDialog>

#include <functional>
#include <memory>

class QAbstractItemView;
class QAction;
class QKeyEvent;
class QMenu;

namespace report {
class Report;
}

// The base of every window of the system (but the three plain ones). When it
// is created it fixes the process-wide date formats and takes its module
// number from its component name; when it is shown it checks the operator's
// rights on the module, lets the subclass load its data (IniForm) and writes
// the " 进入X 模块" log line; closing writes " 退出X 模块". Its keys move the
// focus like a data-entry form, Esc closes, and Ctrl+Shift+Alt+A and Z open
// the developer tools for administrators.
//
// A QDialog, so that the dialog variants run modally with exec(); the other
// variants are plain windows (top-level or MDI child).
class TfrmRoot : public QDialog
{
    Q_OBJECT
public:
    enum TCloseAction { caNone, caHide, caFree };

    // componentName: "frm" + the class name without "Tfrm" ("frmBuyOrder").
    explicit TfrmRoot(const QString &componentName, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~TfrmRoot() override;

    QString strModuleNo;    // the component name; key of rights, templates, layouts
    QString strModuleCName; // the module's display name, filled when shown
    QString strMDataSQL;    // XTSqlData key of the main SQL, the module number unless replaced
    QString strDDataSQL;
    QString strMTableName;
    QString strDTableName;
    bool OpNoViewRight = false; // the operator may not use the module; the window closes

    // The 23 actions, in list order. Eight of them are right-controlled:
    // their tag (property "Tag") is 1 when the operator holds the right.
    QAction *bAdd, *bEdit, *bDeleteLine, *bDeleteOrder, *bSave, *bCancel, *bPrint, *bExport, *bExcel, *bRed,
        *bCheck, *bQuit, *bQuery, *bCopy, *bOtherA, *bOtherB, *bOtherC, *bOtherD, *bFirOrder, *bLastOrder,
        *bPreOrder, *bNextOrder, *bUnCheck;
    QList<QAction *> misAction;
    QMenu *suiDetailMenu;
    QMenu *suiPrintMenu;
    // The data a print template reads, by source name ("Main", "Detail"): set
    // by the windows that print; the template manager designs against it too.
    QMap<QString, std::shared_ptr<const report::DataSource>> frDBDataSet1;

    static int actionTag(const QAction *action);
    static void setActionTag(QAction *action, int tag);

    // Grid set-up from the catalogue.
    virtual void SetGridColor();
    virtual void initDbGrid(QAbstractItemView *grid, const QString &dataNo);

    // Printing. InitPrintMenu fills suiPrintMenu with the module's templates
    // and the designer item; a click goes to PrintMenuClick, which prints with
    // the chosen template (preview first when PrintPrivew is set) or opens the
    // template manager. Nothing prints unless CanPrint says so.
    virtual void InitPrintMenu();
    // The report's variables: "操作员" is the operator's name, as a value.
    virtual void SetReportVars(report::Report &report);
    virtual bool CanPrint();
    virtual void PrintMenuClick(QAction *sender);
    // The template is loaded and its data set, right before it prints: where a
    // window orders its lines by the template (SortByTemplate).
    virtual void frDBDataSet1Open(report::Report &report);
    // Applies the operator's rights on the module to the eight actions.
    virtual void InitRight();
    // Subclasses load their data here.
    virtual void IniForm();

    // One operator-log line; a failure is shown and the window goes on.
    void WriteUserLog(const QString &userName, const QString &content);
    // Input methods are the desktop's business: kept as a no-op for the callers.
    void SetImeName(const QString &imeName);
    // Empties every edit, combo box, list and memo of the window.
    void ClearControls();
    void UpdateSuiStye();

    // The developer tools of Ctrl+Shift+Alt+A (the SQL catalogue editor) and
    // Ctrl+Shift+Alt+Z (the upgrade-package maker), set by the windows that
    // provide them; each opens its dialog modally over the owner.
    static std::function<void(QWidget *owner)> &sqlCatalogueEditor();
    static std::function<void(QWidget *owner)> &upgradePackageMaker();

    // Handles a key before the focused control; true when the key is consumed.
    virtual bool FormKeyDown(QKeyEvent *event);

protected:
    virtual void FormShow();
    virtual void FormClose(TCloseAction &action);
    virtual void FormActivate();

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

    QString moduleDisplayName() const;

private:
    bool runFormClose();
    void openDeveloperTool(const std::function<void(QWidget *)> &tool);

    bool m_open = false;    // shown and not closed since
    bool m_closing = false;
};
