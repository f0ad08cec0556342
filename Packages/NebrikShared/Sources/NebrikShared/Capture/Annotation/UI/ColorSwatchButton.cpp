#include "NebrikShared/Capture/Annotation/UI/ColorSwatchButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace NebrikShared {

ColorSwatchButton::ColorSwatchButton(QWidget* parent) : QWidget(parent)
{
    setFixedSize(16, 16);
}

void ColorSwatchButton::setColor(const NebrikAnnotation::RGBAColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ColorSwatchButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void ColorSwatchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF dot = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color.toQColor());
    painter.drawEllipse(dot);
    painter.setBrush(Qt::NoBrush);
    if (m_selected) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    } else {
        QColor ring = palette().color(QPalette::WindowText);
        ring.setAlphaF(0.4f * 0.6f);
        painter.setPen(QPen(ring, 1));
    }
    painter.drawEllipse(dot);
}

void ColorSwatchButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && onClick)
        onClick(1);
}

void ColorSwatchButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && onClick)
        onClick(2);
}

}  // namespace NebrikShared
