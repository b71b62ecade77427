#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class QProgressBar;

// A borderless, always-on-top notice with a busy animation, centred on the
// desktop, for a step that keeps the program busy (the default account set).
// A plain window, not a root window.
class TfrmShowMessage : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmShowMessage(QWidget *parent = nullptr);

    QLabel *lblMsg;
    QProgressBar *Animate1; // runs by itself while shown

    // Shows it and paints it at once, since the busy step blocks the loop.
    void showNow();

protected:
    void changeEvent(QEvent *event) override;
};
