#include "LiveBackdropView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

LiveBackdropView::LiveBackdropView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

QColor LiveBackdropView::color(LiveAnnotationBackdrop backdrop)
{
    switch (backdrop) {
    case LiveAnnotationBackdrop::none: return Qt::transparent;
    case LiveAnnotationBackdrop::dim: return QColor::fromRgbF(0, 0, 0, 0.45f);
    case LiveAnnotationBackdrop::whiteboard: return QColor::fromRgbF(0.97f, 0.97f, 0.97f);
    case LiveAnnotationBackdrop::blackboard: return QColor::fromRgbF(0.11f, 0.11f, 0.11f);
    }
    return Qt::transparent;
}

void LiveBackdropView::apply(LiveAnnotationBackdrop backdrop)
{
    m_backdrop = backdrop;
    QWidget::update();
}

void LiveBackdropView::paintEvent(QPaintEvent*)
{
    if (m_backdrop == LiveAnnotationBackdrop::none)
        return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(rect(), color(m_backdrop));
}

LiveSpotlightView::LiveSpotlightView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void LiveSpotlightView::setRadius(double radius)
{
    m_radius = radius;
}

void LiveSpotlightView::setOn(bool on)
{
    m_on = on;
    if (!on && m_washVisible) {
        m_washVisible = false;
        QWidget::update();
    }
}

void LiveSpotlightView::update(QPointF at, bool visible)
{
    const bool wasVisible = m_washVisible;
    const std::optional<QPointF> before = m_centre;
    const double radiusBefore = m_paintedRadius;
    m_washVisible = visible && m_on;
    if (m_washVisible) {
        m_centre = at;
        m_paintedRadius = m_radius;
    }
    if (wasVisible && m_washVisible && before) {
        // Only the old and the new circle change: a whole wash 60 times a
        // second costs a compositor a good part of a core.
        if (*before == at && radiusBefore == m_radius)
            return;
        const auto circle = [](QPointF centre, double radius) {
            return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius)
                .toAlignedRect()
                .adjusted(-2, -2, 2, 2);
        };
        QWidget::update(QRegion(circle(*before, radiusBefore)) + circle(at, m_radius));
    } else if (wasVisible || m_washVisible) {
        QWidget::update();
    }
}

QPainterPath LiveSpotlightView::washPath() const
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(QRectF(rect()));
    if (m_centre)
        path.addEllipse(*m_centre, m_paintedRadius, m_paintedRadius);
    return path;
}

QColor LiveSpotlightView::washColor()
{
    return QColor::fromRgbF(0, 0, 0, 0.55f);
}

QRect LiveSpotlightView::holeRect() const
{
    if (!m_centre)
        return {};
    const double r = m_paintedRadius;
    return QRectF(m_centre->x() - r, m_centre->y() - r, 2 * r, 2 * r).toAlignedRect().adjusted(-1, -1, 1, 1);
}

const QImage& LiveSpotlightView::holeImage(const QRect& hole)
{
    // The wash over the hole's square with the circle taken out, drawn once
    // for each radius and sub-pixel offset of the centre.
    const QPointF offset = *m_centre - QPointF(hole.topLeft());
    if (m_hole.size() != hole.size() || m_holeOffset != offset || m_holeRadius != m_paintedRadius) {
        m_hole = QImage(hole.size(), QImage::Format_ARGB32_Premultiplied);
        m_hole.fill(washColor());
        QPainter painter(&m_hole);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(offset, m_paintedRadius, m_paintedRadius);
        m_holeOffset = offset;
        m_holeRadius = m_paintedRadius;
    }
    return m_hole;
}

void LiveSpotlightView::paintEvent(QPaintEvent* event)
{
    if (!m_washVisible)
        return;
    // Plain rectangles around the circle and a ready square with the hole:
    // rasterising the whole wash as one path, however clipped, spreads each
    // band of a small repaint over the painting threads, which costs more
    // than the pixels.
    QPainter painter(this);
    const QRect hole = holeRect();
    for (const QRect& part : event->region() - QRegion(hole))
        painter.fillRect(part, washColor());
    if (!hole.isEmpty() && event->region().intersects(hole)) {
        painter.setClipRegion(event->region() & hole);
        painter.drawImage(hole.topLeft(), holeImage(hole));
    }
}

}  // namespace NebrikShared
