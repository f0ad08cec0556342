#include "NebrikShared/Shared/UI/ProgressSpinner.h"

#include <QPainter>
#include <QPointer>

namespace NebrikShared {

ProgressSpinner::ProgressSpinner(Platform::Scheduler& scheduler, QColor color, QWidget* parent)
    : QWidget(parent), m_scheduler(scheduler), m_color(std::move(color))
{
    setFixedSize(14, 14);
    setAccessibleName(QStringLiteral("progress"));
}

ProgressSpinner::~ProgressSpinner()
{
    m_next.cancel();
}

void ProgressSpinner::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ProgressSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    painter.setPen(QPen(m_color, 1.6 * side / 14, Qt::SolidLine, Qt::RoundCap));
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    painter.drawArc(box.adjusted(1.5, 1.5, -1.5, -1.5), -m_angle * 16, 270 * 16);
}

void ProgressSpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_turning)
        turn();
}

void ProgressSpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_next.cancel();
    m_turning = false;
}

void ProgressSpinner::turn()
{
    m_turning = true;
    m_next = m_scheduler.after(1.0 / 12, [guard = QPointer<ProgressSpinner>(this)] {
        if (!guard)
            return;
        guard->m_angle = (guard->m_angle + 30) % 360;
        guard->update();
        guard->turn();
    });
}

}  // namespace NebrikShared
