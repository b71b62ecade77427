/*
 * Turns a Template into the designer's graphics scene. Each band becomes a BandGraphic (caption
 * strip plus area), stacked top to bottom. Each object becomes an ItemGraphic, placed by its
 * millimetre rect converted to pixels. The scene remembers each band's area and maps (band, item)
 * to its graphic for hit testing and lookup. Mouse gestures go back to the Designer: a press calls
 * select, a finished edge drag calls bandResized in millimetres, and a finished move or resize
 * calls objectDragged with the new scene rect. Graphics hold copies of the caption and item, so a
 * changed template shows only after build runs again.
 */
#include "report/designerscene.h"

#include "report/designer.h"
#include "report/render.h"

#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsSceneMouseEvent>

namespace report {

namespace {

// Serves both as the side of each handle square and as the margin added to an item's bounding
// rect, so handles centred on the edges lie inside it.
constexpr double kHandle = 6; // px
// Applied on both sides of the edge, so the grab zone is 8 px tall and centred on the band's
// bottom.
constexpr double kEdge = 4;   // px of a band's bottom edge that sizes it

// What a barcode shows while its data is an expression.
QString sampleData(BarcodeType type)
{
    // The encoder gets a fixed placeholder for each type, so a preview can be drawn without
    // evaluating the expression.
    switch (type) {
    case BarcodeType::Ean13: return QStringLiteral("690123456789");
    case BarcodeType::QrCode: return QStringLiteral("JY");
    default: return QStringLiteral("123456");
    }
}

QString bandInfo(const Band &b)
{
    // Caption text is the kind caption and name, then the data source if one is set; a condition
    // is added only for group headers.
    QString s = bandKindCaption(b.kind) + QStringLiteral("：") + b.name;
    if (!b.dataSource.isEmpty())
        s += QStringLiteral("  数据源 ") + b.dataSource;
    if (b.kind == BandKind::GroupHeader && !b.condition.isEmpty())
        s += QStringLiteral("  条件 ") + b.condition;
    return s;
}

} // namespace

DesignerScene::DesignerScene(Designer *designer) : QGraphicsScene(designer), m_designer(designer) {}

void DesignerScene::build(const Template &t, QPair<int, int> selection)
{
    // clear() deletes every graphic, so the hash and area list are reset too; otherwise they would
    // point at deleted items and stale rects.
    clear();
    m_graphics.clear();
    m_bandAreas.clear();
    // Printable width in millimetres scaled to pixels; for example, 190 mm gives 190 × 96 / 25.4 ≈
    // 718.1 px.
    const double width = t.page.printableRect().width() * PxPerMm;
    double y = 0;
    for (int i = 0; i < t.bands.size(); ++i) {
        const Band &b = t.bands[i];
        // Each area starts below its caption strip. For example, a first band 20 mm tall has its
        // area from 18 to 93.6; the next caption then starts at 97.6 and its area at 115.6.
        const QRectF area(0, y + CaptionHeight, width, b.height * PxPerMm);
        m_bandAreas.append(area);
        addItem(new BandGraphic(this, i, b, area));
        for (int k = 0; k < b.items.size(); ++k) {
            auto *g = new ItemGraphic(this, i, k, b.items[k]);
            // Item rects are relative to their band, so the band area's top-left is added after
            // the millimetre offset is scaled.
            g->setPos(area.topLeft() + b.items[k].rect.topLeft() * PxPerMm);
            addItem(g);
            m_graphics.insert({i, k}, g);
            // A band selection is (band, -1), which never matches an item pair, so it selects no
            // object here.
            if (selection == qMakePair(i, k))
                g->setSelected(true);
        }
        y = area.bottom() + BandGap;
    }
    // Pads 20 px on every side; the height floor of 100 keeps a usable scene even with no bands.
    setSceneRect(QRectF(-20, -20, width + 40, std::max(y, 100.0) + 40));
}

QRectF DesignerScene::bandArea(int band) const
{
    // Out-of-range indexes give a null QRectF rather than failing.
    return m_bandAreas.value(band);
}

int DesignerScene::bandAt(const QPointF &scenePos) const
{
    for (int i = 0; i < m_bandAreas.size(); ++i) {
        const QRectF &a = m_bandAreas[i];
        // Each band claims its caption above and the gap below, so a point in a gap belongs to the
        // band above it; points above the first caption or below the last gap give -1.
        if (scenePos.y() >= a.top() - CaptionHeight && scenePos.y() <= a.bottom() + BandGap)
            return i;
    }
    return -1;
}

QGraphicsItem *DesignerScene::graphicOf(int band, int item) const
{
    // Unknown pairs give nullptr.
    return m_graphics.value({band, item});
}

// ---------------------------------------------------------------------------

BandGraphic::BandGraphic(DesignerScene *scene, int band, const Band &b, const QRectF &area)
    : m_scene(scene), m_band(band), m_caption(bandInfo(b))
{
    // The item's origin is the caption's top-left, so m_area is shifted down by CaptionHeight in
    // local coordinates.
    setPos(area.topLeft() - QPointF(0, DesignerScene::CaptionHeight));
    m_area = QRectF(0, DesignerScene::CaptionHeight, area.width(), area.height());
    setAcceptHoverEvents(true);
    // Kept below the objects so that clicks on an object reach its ItemGraphic rather than the
    // band.
    setZValue(-1);
}

QRectF BandGraphic::boundingRect() const
{
    // Extends kEdge below the area so that the lower half of the grab zone still gets hover and
    // press events.
    return QRectF(0, 0, m_area.width(), m_area.bottom() + kEdge);
}

void BandGraphic::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF caption(0, 0, m_area.width(), DesignerScene::CaptionHeight);
    // The band shows as selected only when the designer's selection is this band with no object.
    const bool selected = m_scene->designer()->selection() == qMakePair(m_band, -1);
    p->fillRect(caption, selected ? QColor(0x39, 0x73, 0xC4) : QColor(0xD8, 0xDE, 0xE8));
    p->setPen(selected ? Qt::white : QColor(0x30, 0x30, 0x30));
    QFont f = reportFont(TextFont{QString(), 9}, DesignerScene::PxPerMm, p->device());
    p->setFont(f);
    p->drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, m_caption);
    p->fillRect(m_area, Qt::white);
    // A dot every 5 mm helps placing objects.
    p->setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 1));
    // One step is 5 mm ≈ 18.9 px; dots start one step inside the area, so none lie on its border.
    const double step = 5 * DesignerScene::PxPerMm;
    for (double y = m_area.top() + step; y < m_area.bottom(); y += step)
        for (double x = step; x < m_area.width(); x += step)
            p->drawPoint(QPointF(x, y));
    p->setPen(QPen(QColor(0x90, 0x90, 0x90), 1, Qt::DashLine));
    p->drawRect(m_area);
}

bool BandGraphic::onBottomEdge(const QPointF &pos) const
{
    return std::abs(pos.y() - m_area.bottom()) <= kEdge;
}

void BandGraphic::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(onBottomEdge(event->pos()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
}

void BandGraphic::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Whether this press resizes is decided once here; a press anywhere else only selects, because
    // mouseMoveEvent then does nothing, so bands are never dragged.
    m_sizing = onBottomEdge(event->pos());
    m_scene->designer()->select(m_band, -1);
    event->accept();
}

void BandGraphic::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_sizing)
        return;
    prepareGeometryChange();
    // The bottom is clamped to the top so the height never goes negative; prepareGeometryChange
    // comes first because boundingRect depends on m_area.
    m_area.setBottom(std::max(m_area.top(), event->pos().y()));
    update();
}

void BandGraphic::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    if (m_sizing)
        m_scene->designer()->bandResized(m_band, m_area.height() / DesignerScene::PxPerMm);
    m_sizing = false;
}

// ---------------------------------------------------------------------------

ItemGraphic::ItemGraphic(DesignerScene *scene, int band, int index, const Item &item)
    : m_scene(scene), m_band(band), m_index(index), m_item(item),
      m_size(item.rect.size() * DesignerScene::PxPerMm)
{
    // Selectable so that isSelected decides whether handles are drawn and hit.
    setFlag(ItemIsSelectable);
    setAcceptHoverEvents(true);
    // The picture is decoded once here, and the barcode encoded once, rather than on every paint.
    if (item.kind == ItemKind::Picture)
        m_picture = QImage::fromData(item.image);
    if (item.kind == ItemKind::Barcode) {
        // Text with a '[' is taken as containing an expression, so placeholder data is encoded in
        // its place.
        const bool literal = !item.text.contains(u'[');
        m_barcode = encodeBarcode(item.barcode, literal ? item.text : sampleData(item.barcode), item.showText);
    }
}

QRectF ItemGraphic::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size).adjusted(-kHandle, -kHandle, kHandle, kHandle);
}

void ItemGraphic::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF r(QPointF(0, 0), m_size);
    paintItem(*p, m_item, r, m_item.text, DesignerScene::PxPerMm, &m_picture, &m_barcode);
    // Draws a placeholder outline for a picture that failed to decode, and a dotted guide for text
    // not framed on all sides, so that empty or borderless objects stay visible.
    if (m_item.kind == ItemKind::Picture && m_picture.isNull()) {
        p->setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
        p->drawRect(r);
        p->drawText(r, Qt::AlignCenter, QStringLiteral("图片"));
    } else if (m_item.kind == ItemKind::Text && m_item.frame != FrameAll) {
        p->setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1, Qt::DotLine));
        p->drawRect(r);
    }
    if (isSelected()) {
        p->setPen(QPen(QColor(0x39, 0x73, 0xC4), 1, Qt::DashLine));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0x39, 0x73, 0xC4));
        for (const QRectF &h : handles())
            p->drawRect(h);
    }
}

QList<QRectF> ItemGraphic::handles() const
{
    const double w = m_size.width(), h = m_size.height(), s = kHandle;
    // Handle order is clockwise from the top-left: 0 top-left, 1 top, 2 top-right, 3 right, 4
    // bottom-right, 5 bottom, 6 bottom-left, 7 left.
    const QPointF centres[] = {{0, 0}, {w / 2, 0}, {w, 0}, {w, h / 2}, {w, h}, {w / 2, h}, {0, h}, {0, h / 2}};
    QList<QRectF> out;
    for (const QPointF &c : centres)
        out.append(QRectF(c - QPointF(s / 2, s / 2), QSizeF(s, s)));
    return out;
}

int ItemGraphic::handleAt(const QPointF &pos) const
{
    // Unselected objects have no handles, so pressing one always starts a move.
    if (!isSelected())
        return -1;
    const QList<QRectF> hs = handles();
    for (int i = 0; i < hs.size(); ++i)
        if (hs[i].adjusted(-1, -1, 1, 1).contains(pos))
            return i;
    return -1;
}

void ItemGraphic::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    // Indexed by handle order; opposite corners share a diagonal cursor and opposite sides share a
    // straight one.
    static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                             Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                             Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    const int h = handleAt(event->pos());
    setCursor(h >= 0 ? shapes[h] : Qt::SizeAllCursor);
}

void ItemGraphic::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_handle = handleAt(event->pos());
    // The start rect, mouse and position are kept so that each move is computed from the press,
    // not from the previous move, and errors do not build up.
    m_startRect = sceneRectOfItem();
    m_startMouse = event->scenePos();
    m_startPos = pos();
    m_scene->designer()->select(m_band, m_index);
    event->accept();
}

void ItemGraphic::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    const QPointF d = event->scenePos() - m_startMouse;
    // No handle means the whole object follows the mouse.
    if (m_handle < 0) {
        setPos(m_startPos + d);
        return;
    }
    // Handles 0..7 run clockwise from the top-left corner.
    QRectF r = m_startRect;
    const int h = m_handle;
    // Each edge is clamped against the opposite one. For example, handle 0 dragged by (10, 5) on
    // rect (100, 50, 40×20) gives (110, 55, 30×15).
    if (h == 0 || h == 6 || h == 7)
        r.setLeft(std::min(r.right(), r.left() + d.x()));
    if (h == 2 || h == 3 || h == 4)
        r.setRight(std::max(r.left(), r.right() + d.x()));
    if (h == 0 || h == 1 || h == 2)
        r.setTop(std::min(r.bottom(), r.top() + d.y()));
    if (h == 4 || h == 5 || h == 6)
        r.setBottom(std::max(r.top(), r.bottom() + d.y()));
    prepareGeometryChange();
    m_size = r.size();
    // The graphic has no parent item, so its position is the scene top-left of the new rect.
    setPos(r.topLeft());
    update();
}

void ItemGraphic::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    const QRectF now = sceneRectOfItem();
    m_handle = -1;
    // Only a real change is reported, so a plain click just selects.
    if (now != m_startRect)
        m_scene->designer()->objectDragged(m_band, m_index, now);
}

} // namespace report
