#pragma once

#include "app/frmroot.h"

// The skinned window: a top-level root window that keeps at least 130 by 23
// pixels (the skins of the original give way to the Fusion style).
class TfrmRootSui : public TfrmRoot
{
    Q_OBJECT
public:
    explicit TfrmRootSui(const QString &componentName, QWidget *parent = nullptr,
                         Qt::WindowFlags flags = Qt::Window);
};
