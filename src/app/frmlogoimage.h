#pragma once

#include <QtWidgets/QWidget>

class QLabel;

// The invisible holder of the brand pictures, created once by the main window
// and kept for the whole run: the banner of the start dialog, the splash
// picture and the main-window background.
class TfrmLogoImage : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmLogoImage(QWidget *parent = nullptr);
    ~TfrmLogoImage() override;

    // The one instance, created by the main window; null before.
    static TfrmLogoImage *instance();

    QLabel *imgSolva_Factory1;
    QLabel *imgSolva_Factory2;
    QLabel *imgSolva_Welcome;
    QLabel *imgSolva_Background;

    // The start dialog's banner: the brand picture of that program title; any
    // other title leaves the picture as it is.
    void LoadImage(const QString &softwareName, QLabel *image) const;
};
