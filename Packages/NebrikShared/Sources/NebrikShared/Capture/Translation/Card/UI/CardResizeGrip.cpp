#include "NebrikShared/Capture/Translation/Card/UI/CardResizeGrip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace NebrikShared {

CardResizeGrip::CardResizeGrip(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SizeFDiagCursor);
    setFixedSize(sizeHint());
}

void CardResizeGrip::mousePressEvent(QMouseEvent* event)
{
    m_press = event->globalPosition();
    if (onPress)
        onPress();
}

void CardResizeGrip::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_press || !onDrag)
        return;
    const QPointF travel = event->globalPosition() - *m_press;
    onDrag(QSizeF(travel.x(), -travel.y()));
}

void CardResizeGrip::mouseReleaseEvent(QMouseEvent*)
{
    if (m_press && onRelease)
        onRelease();
    m_press.reset();
}

void CardResizeGrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor stroke = palette().color(QPalette::WindowText);
    stroke.setAlphaF(0.55 * 0.6);
    painter.setPen(QPen(stroke, 1));
    const double r = width(), b = height();
    for (double d : {3.0, 7.0, 11.0})
        painter.drawLine(QPointF(r - d, b - 2), QPointF(r - 2, b - d));
}

}  // namespace NebrikShared
