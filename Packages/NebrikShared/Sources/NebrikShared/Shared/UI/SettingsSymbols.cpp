#include "NebrikShared/Shared/UI/SettingsSymbols.h"
#include "NebrikShared/Shared/UI/SymbolGeometry.h"

#include <QPainter>
#include <QPainterPath>
#include <initializer_list>
#include <utility>

namespace NebrikShared::SettingsSymbols {

namespace {

using SymbolGeometry::at;
using SymbolGeometry::linePath;

QPen pen(const QRectF& box, const QColor& color, double weight = 1.0)
{
    return SymbolGeometry::roundPen(box, color, 0.09, weight);
}

}  // namespace

// A figure with open arms in a ring.
void accessibility(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.setPen(pen(box, color, 0.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.adjusted(box.width() * 0.06, box.width() * 0.06, -box.width() * 0.06, -box.width() * 0.06));
    QPainterPath head;
    head.addEllipse(at(box, 0.5, 0.28), box.width() * 0.07, box.width() * 0.07);
    painter.fillPath(head, color);
    painter.drawPath(linePath(box, {{0.28, 0.4}, {0.5, 0.44}, {0.72, 0.4}}));
    painter.drawPath(linePath(box, {{0.5, 0.44}, {0.5, 0.6}}));
    painter.drawPath(linePath(box, {{0.38, 0.78}, {0.5, 0.6}, {0.62, 0.78}}));
}

void video(QPainter& painter, const QRectF& box, const QColor& color)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(at(box, 0.06, 0.28), at(box, 0.66, 0.72)), box.width() * 0.08, box.width() * 0.08);
    QPainterPath lens = linePath(box, {{0.7, 0.45}, {0.94, 0.3}, {0.94, 0.7}, {0.7, 0.55}});
    lens.closeSubpath();
    painter.fillPath(body.united(lens), color);
}

// A flat drive with a light on its front.
void externaldrive(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.setPen(pen(box, color, 0.85));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(at(box, 0.08, 0.3), at(box, 0.92, 0.72)), box.width() * 0.1, box.width() * 0.1);
    painter.drawPath(linePath(box, {{0.08, 0.55}, {0.92, 0.55}}));
    QPainterPath light;
    light.addEllipse(at(box, 0.76, 0.635), box.width() * 0.04, box.width() * 0.04);
    painter.fillPath(light, color);
}

}  // namespace NebrikShared::SettingsSymbols
