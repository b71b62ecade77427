#pragma once

#include "app/frmroot.h"

class QMdiArea;
class QMdiSubWindow;

// A module window inside the main window's MDI area, destroyed when it closes.
class TfrmRootMDI : public TfrmRoot
{
    Q_OBJECT
public:
    explicit TfrmRootMDI(const QString &componentName, QWidget *parent = nullptr);

    // Puts the window into the area, centred, and shows it.
    QMdiSubWindow *showIn(QMdiArea *area);

protected:
    void FormClose(TCloseAction &action) override;
};
