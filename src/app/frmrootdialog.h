#pragma once

#include "app/frmrootsui.h"

// The modal dialog: a dialog border without minimise and maximise buttons,
// centred on the desktop; run it with exec().
class TfrmRootDialog : public TfrmRootSui
{
    Q_OBJECT
public:
    explicit TfrmRootDialog(const QString &componentName, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};
