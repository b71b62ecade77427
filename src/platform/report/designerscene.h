#pragma once

#include "report/barcode.h"
#include "report/reporttemplate.h"

#include <QtGui/QImage>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QGraphicsScene>

namespace report {

class Designer;

// The page as the designer shows it: one strip a band, the objects on it.
// Scene units are screen pixels at 96 dpi.
class DesignerScene : public QGraphicsScene
{
    Q_OBJECT

public:
    static constexpr double PxPerMm = 96.0 / 25.4;
    static constexpr double CaptionHeight = 18; // px above each band
    static constexpr double BandGap = 4;

    explicit DesignerScene(Designer *designer);

    void build(const Template &t, QPair<int, int> selection);
    QRectF bandArea(int band) const; // scene rect of the band's printable area
    int bandAt(const QPointF &scenePos) const;
    QGraphicsItem *graphicOf(int band, int item) const;
    Designer *designer() const { return m_designer; }

private:
    Designer *m_designer;
    QList<QRectF> m_bandAreas;
    QHash<QPair<int, int>, QGraphicsItem *> m_graphics;
};

// A band's caption strip and area; its bottom edge sizes the band.
class BandGraphic : public QGraphicsItem
{
public:
    BandGraphic(DesignerScene *scene, int band, const Band &b, const QRectF &area);
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int band() const { return m_band; }

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool onBottomEdge(const QPointF &pos) const;

    DesignerScene *m_scene;
    int m_band;
    QString m_caption;
    QRectF m_area; // local coordinates
    bool m_sizing = false;
};

// An object on a band: moved by dragging, sized by its eight handles.
class ItemGraphic : public QGraphicsItem
{
public:
    ItemGraphic(DesignerScene *scene, int band, int index, const Item &item);
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int band() const { return m_band; }
    int index() const { return m_index; }
    QRectF sceneRectOfItem() const { return QRectF(pos(), m_size); }

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QList<QRectF> handles() const;
    int handleAt(const QPointF &pos) const;

    DesignerScene *m_scene;
    int m_band;
    int m_index;
    Item m_item;
    QSizeF m_size;
    QImage m_picture;
    BarcodeDrawing m_barcode;
    int m_handle = -1;          // the handle being dragged
    QRectF m_startRect;         // scene rect when the drag began
    QPointF m_startMouse;
    QPointF m_startPos;
};

} // namespace report
