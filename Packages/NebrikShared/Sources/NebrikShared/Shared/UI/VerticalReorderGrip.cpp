#include "NebrikShared/Shared/UI/VerticalReorderGrip.h"

#include "NebrikShared/Shared/UI/PanelTheme.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPainter>

namespace NebrikShared {

VerticalReorderGrip::VerticalReorderGrip(int index, std::function<int()> count, VerticalReorder& reorder,
                                         std::function<void(int, int)> onCommit, std::function<void()> onChanged,
                                         QWidget* parent)
    : QWidget(parent)
    , m_index(index)
    , m_count(std::move(count))
    , m_reorder(reorder)
    , m_onCommit(std::move(onCommit))
    , m_onChanged(std::move(onChanged))
{
    setCursor(Qt::OpenHandCursor);
}

void VerticalReorderGrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Measured on the screen: the row, and this grip with it, moves meanwhile.
    m_pressGlobal = event->globalPosition();
    m_dragging = false;
}

void VerticalReorderGrip::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressGlobal)
        return QWidget::mouseMoveEvent(event);
    const QPointF travel = event->globalPosition() - *m_pressGlobal;
    if (!m_dragging && QLineF(QPointF(), travel).length() < minimumDistance)
        return;
    if (!m_dragging) {
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
    }
    m_reorder.dragChanged(m_index, m_count ? m_count() : 0, travel.y());
    if (m_onChanged)
        m_onChanged();
}

void VerticalReorderGrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressGlobal)
        return QWidget::mouseReleaseEvent(event);
    m_pressGlobal.reset();
    if (!m_dragging)
        return;
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    m_reorder.dragEnded(m_onCommit);
    if (m_onChanged)
        m_onChanged();
}

void VerticalReorderGrip::paintEvent(QPaintEvent*)
{
    // Three short lines, the usual sign of a handle.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(panelTheme(this).fgTertiary(), 1.5, Qt::SolidLine, Qt::RoundCap));
    const QPointF centre = QRectF(rect()).center();
    for (const double dy : {-4.0, 0.0, 4.0})
        painter.drawLine(centre + QPointF(-4, dy), centre + QPointF(4, dy));
}

}  // namespace NebrikShared
