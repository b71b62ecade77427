/*
 * Paints the four brand pictures in memory as hidden labels on one holder widget and records that
 * holder in a file-level pointer, so the start dialog can copy a banner from it without owning any
 * image. The pointer is cleared only when the holder it names is destroyed.
 */
#include "app/frmlogoimage.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>

namespace {

// Set by each construction, so a second holder would replace the first as the instance.
TfrmLogoImage *g_instance = nullptr;

// The pictures are drawn, not shipped: a blue gradient with the title.
QPixmap brandPicture(QSize size, const QString &title)
{
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x39, 0x73, 0xC4));
    g.setColorAt(1, QColor(0x1B, 0x3A, 0x6B));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    // The text height is an eighth of the picture height, at least 14 pixels and at most the width
    // shared among the title's characters plus two. For 480×80 and a 10-character title: 80/8 =
    // 10, the upper bound is max(14, 480/12 = 40) = 40, so the result is 14.
    f.setPixelSize(std::clamp(size.height() / 8, 14, std::max(14, int(size.width() / (title.size() + 2)))));
    f.setBold(true);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, title);
    return pm;
}

QLabel *picture(QWidget *owner, const char *name, const QPixmap &pm)
{
    auto *l = new QLabel(owner);
    l->setObjectName(QString::fromLatin1(name));
    l->setPixmap(pm);
    l->hide();
    return l;
}

} // namespace

TfrmLogoImage::TfrmLogoImage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLogoImage"));
    const QString title = QStringLiteral("钧岳工厂生产管理软件");
    imgSolva_Factory1 = picture(this, "imgSolva_Factory1", brandPicture({480, 80}, title));
    imgSolva_Factory2 = picture(this, "imgSolva_Factory2", brandPicture({480, 80}, title));
    imgSolva_Welcome = picture(this, "imgSolva_Welcome", brandPicture({420, 240}, title));
    imgSolva_Background = picture(this, "imgSolva_Background", brandPicture({1024, 640}, title));
    g_instance = this;
}

TfrmLogoImage::~TfrmLogoImage()
{
    if (g_instance == this)
        g_instance = nullptr;
}

TfrmLogoImage *TfrmLogoImage::instance()
{
    return g_instance;
}

void TfrmLogoImage::LoadImage(const QString &softwareName, QLabel *image) const
{
    // Only an exact title match changes the label, and the banner is copied from the second
    // factory picture.
    if (softwareName == QStringLiteral("钧岳工厂生产管理软件"))
        image->setPixmap(imgSolva_Factory2->pixmap());
}
