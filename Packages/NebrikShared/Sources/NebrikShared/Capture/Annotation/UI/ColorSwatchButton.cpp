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
    const QRectF whole = QRectF(rect());
    const QColor text = palette().color(QPalette::WindowText);
    if (m_selected) {
        painter.setPen(QPen(text, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(whole.adjusted(0.75, 0.75, -0.75, -0.75));
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color.toQColor());
        painter.drawEllipse(whole.adjusted(3, 3, -3, -3));
        return;
    }
    const QRectF dot = whole.adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color.toQColor());
    painter.drawEllipse(dot);
    painter.setBrush(Qt::NoBrush);
    QColor ring = text;
    ring.setAlphaF(0.4f * 0.6f);
    painter.setPen(QPen(ring, 1));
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
