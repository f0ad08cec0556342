#include "LiveBackdropView.h"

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

void LiveSpotlightView::paintEvent(QPaintEvent*)
{
    if (!m_washVisible)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(washPath(), QColor::fromRgbF(0, 0, 0, 0.55f));
}

}  // namespace NebrikShared
