#include "NebrikShared/Shared/UI/SettingsSymbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <initializer_list>
#include <utility>

namespace NebrikShared::SettingsSymbols {

namespace {

using Points = std::initializer_list<std::pair<double, double>>;

QPointF at(const QRectF& box, double x, double y)
{
    return {box.left() + box.width() * x, box.top() + box.height() * y};
}

QPainterPath line(const QRectF& box, Points points)
{
    QPainterPath path;
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first)
            path.moveTo(at(box, x, y));
        else
            path.lineTo(at(box, x, y));
        first = false;
    }
    return path;
}

// The outline of a path stroked at a fraction of the box's side.
QPainterPath stroked(const QPainterPath& path, const QRectF& box, double width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(box.width() * width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

QPen pen(const QRectF& box, const QColor& color, double weight = 1.0)
{
    return QPen(color, box.width() * 0.09 * weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPainterPath disc(const QRectF& box)
{
    QPainterPath path;
    path.addEllipse(box.adjusted(box.width() * 0.04, box.width() * 0.04, -box.width() * 0.04, -box.width() * 0.04));
    return path;
}

}  // namespace

void checkmarkCircleFill(QPainter& painter, const QRectF& box, const QColor& color)
{
    const QPainterPath mark = stroked(line(box, {{0.3, 0.52}, {0.45, 0.67}, {0.71, 0.36}}), box, 0.11);
    painter.fillPath(disc(box).subtracted(mark), color);
}

void arrowDownCircleFill(QPainter& painter, const QRectF& box, const QColor& color)
{
    QPainterPath arrow = line(box, {{0.5, 0.26}, {0.5, 0.72}});
    arrow.addPath(line(box, {{0.32, 0.55}, {0.5, 0.73}, {0.68, 0.55}}));
    painter.fillPath(disc(box).subtracted(stroked(arrow, box, 0.11)), color);
}

void exclamationmarkTriangleFill(QPainter& painter, const QRectF& box, const QColor& color)
{
    QPainterPath triangle = line(box, {{0.5, 0.1}, {0.93, 0.86}, {0.07, 0.86}});
    triangle.closeSubpath();
    triangle = triangle.united(stroked(triangle, box, 0.1));
    QPainterPath mark = stroked(line(box, {{0.5, 0.36}, {0.5, 0.6}}), box, 0.1);
    mark.addEllipse(at(box, 0.5, 0.73), box.width() * 0.055, box.width() * 0.055);
    painter.fillPath(triangle.subtracted(mark), color);
}

// A figure with open arms in a ring.
void accessibility(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.setPen(pen(box, color, 0.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.adjusted(box.width() * 0.06, box.width() * 0.06, -box.width() * 0.06, -box.width() * 0.06));
    QPainterPath head;
    head.addEllipse(at(box, 0.5, 0.28), box.width() * 0.07, box.width() * 0.07);
    painter.fillPath(head, color);
    painter.drawPath(line(box, {{0.28, 0.4}, {0.5, 0.44}, {0.72, 0.4}}));
    painter.drawPath(line(box, {{0.5, 0.44}, {0.5, 0.6}}));
    painter.drawPath(line(box, {{0.38, 0.78}, {0.5, 0.6}, {0.62, 0.78}}));
}

// Corner brackets around a camera.
void cameraViewfinder(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.setPen(pen(box, color, 0.85));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line(box, {{0.08, 0.28}, {0.08, 0.08}, {0.28, 0.08}}));
    painter.drawPath(line(box, {{0.72, 0.08}, {0.92, 0.08}, {0.92, 0.28}}));
    painter.drawPath(line(box, {{0.92, 0.72}, {0.92, 0.92}, {0.72, 0.92}}));
    painter.drawPath(line(box, {{0.28, 0.92}, {0.08, 0.92}, {0.08, 0.72}}));
    QPainterPath body;
    body.addRoundedRect(QRectF(at(box, 0.26, 0.36), at(box, 0.74, 0.7)), box.width() * 0.06, box.width() * 0.06);
    body.addRect(QRectF(at(box, 0.42, 0.3), at(box, 0.58, 0.37)));
    QPainterPath lens;
    lens.addEllipse(at(box, 0.5, 0.53), box.width() * 0.09, box.width() * 0.09);
    painter.fillPath(body.simplified().subtracted(lens), color);
}

void mic(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.setPen(pen(box, color, 0.85));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(at(box, 0.37, 0.08), at(box, 0.63, 0.6)), box.width() * 0.13, box.width() * 0.13);
    QPainterPath stand;
    stand.moveTo(at(box, 0.24, 0.44));
    stand.cubicTo(at(box, 0.24, 0.86), at(box, 0.76, 0.86), at(box, 0.76, 0.44));
    painter.drawPath(stand);
    painter.drawPath(line(box, {{0.5, 0.76}, {0.5, 0.92}}));
}

void video(QPainter& painter, const QRectF& box, const QColor& color)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(at(box, 0.06, 0.28), at(box, 0.66, 0.72)), box.width() * 0.08, box.width() * 0.08);
    QPainterPath lens = line(box, {{0.7, 0.45}, {0.94, 0.3}, {0.94, 0.7}, {0.7, 0.55}});
    lens.closeSubpath();
    painter.fillPath(body.united(lens), color);
}

// A flat drive with a light on its front.
void externaldrive(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.setPen(pen(box, color, 0.85));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(at(box, 0.08, 0.3), at(box, 0.92, 0.72)), box.width() * 0.1, box.width() * 0.1);
    painter.drawPath(line(box, {{0.08, 0.55}, {0.92, 0.55}}));
    QPainterPath light;
    light.addEllipse(at(box, 0.76, 0.635), box.width() * 0.04, box.width() * 0.04);
    painter.fillPath(light, color);
}

void docOnClipboard(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.setPen(pen(box, color, 0.85));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(at(box, 0.18, 0.14), at(box, 0.82, 0.92)), box.width() * 0.08, box.width() * 0.08);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(at(box, 0.36, 0.06), at(box, 0.64, 0.22)), box.width() * 0.05, box.width() * 0.05);
    painter.fillPath(clip, color);
    painter.drawPath(line(box, {{0.34, 0.44}, {0.66, 0.44}}));
    painter.drawPath(line(box, {{0.34, 0.6}, {0.66, 0.6}}));
    painter.drawPath(line(box, {{0.34, 0.76}, {0.54, 0.76}}));
}

}  // namespace NebrikShared::SettingsSymbols
