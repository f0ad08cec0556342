#include "NebrikShared/Capture/Translation/Card/UI/CardPanel.h"

#include <QPainter>

namespace NebrikShared {

void CardPanel::setPanelColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void CardPanel::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    hoverChanged();
}

void CardPanel::leaveEvent(QEvent*)
{
    m_hovered = false;
    hoverChanged();
}

void CardPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

}  // namespace NebrikShared
