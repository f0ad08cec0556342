#pragma once
// The white page with a fine border that the font specimen and the office
// preview are drawn on.
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRect>

namespace NebrikShared {

inline void paintDocumentPage(QPainter& painter, const QRect& rect)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath page;
    page.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(page, Qt::white);
    painter.setPen(QPen(QColor(0, 0, 0, 31), 1));
    painter.drawPath(page);
}

}  // namespace NebrikShared
