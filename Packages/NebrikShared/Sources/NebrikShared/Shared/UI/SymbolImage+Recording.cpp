// The symbols of the bar that sets up a screen recording.
#include "NebrikShared/Shared/UI/SymbolGeometry.h"
#include "NebrikShared/Shared/UI/SymbolImageDrawings.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace NebrikShared::SymbolImage {

namespace {

using SymbolGeometry::at;
using SymbolGeometry::box;
using SymbolGeometry::line;

void outline(QPainter& p, const QRectF& b, const QColor& c, double weight = 0.85)
{
    SymbolGeometry::outline(p, b, c, 0.1, weight);
}

void pinFill(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c);
    QPainterPath head;
    head.moveTo(at(b, 0.34, 0.08));
    for (auto [x, y] : {std::pair{0.66, 0.08}, {0.62, 0.36}, {0.76, 0.56}, {0.24, 0.56}, {0.38, 0.36}})
        head.lineTo(at(b, x, y));
    head.closeSubpath();
    p.setBrush(c);
    p.drawPath(head);
    p.setBrush(Qt::NoBrush);
    line(p, b, {{0.5, 0.56}, {0.5, 0.94}});
}

void camera(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c);
    const double r = b.width() * 0.08;
    p.drawRoundedRect(box(b, 0.08, 0.28, 0.92, 0.84), r, r);
    line(p, b, {{0.34, 0.28}, {0.4, 0.16}, {0.6, 0.16}, {0.66, 0.28}});
    p.drawEllipse(at(b, 0.5, 0.56), b.width() * 0.16, b.width() * 0.16);
}

void speedometer(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c);
    QPainterPath dial;
    dial.arcMoveTo(box(b, 0.08, 0.14, 0.92, 0.98), 200);
    dial.arcTo(box(b, 0.08, 0.14, 0.92, 0.98), 200, -220);
    p.drawPath(dial);
    line(p, b, {{0.5, 0.56}, {0.7, 0.34}});
    p.setBrush(c);
    p.drawEllipse(at(b, 0.5, 0.56), b.width() * 0.07, b.width() * 0.07);
}

void expand(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c);
    line(p, b, {{0.14, 0.14}, {0.86, 0.86}});
    line(p, b, {{0.14, 0.44}, {0.14, 0.14}, {0.44, 0.14}});
    line(p, b, {{0.56, 0.86}, {0.86, 0.86}, {0.86, 0.56}});
}

void timer(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c);
    p.drawEllipse(box(b, 0.12, 0.18, 0.88, 0.94));
    line(p, b, {{0.4, 0.06}, {0.6, 0.06}});
    line(p, b, {{0.5, 0.06}, {0.5, 0.18}});
    line(p, b, {{0.5, 0.56}, {0.66, 0.4}});
}

QPainterPath arrowPath(const QRectF& b)
{
    QPainterPath arrow;
    arrow.moveTo(at(b, 0.24, 0.08));
    for (auto [x, y] : {std::pair{0.24, 0.8}, {0.42, 0.64}, {0.56, 0.92}, {0.66, 0.87}, {0.53, 0.6}, {0.76, 0.6}})
        arrow.lineTo(at(b, x, y));
    arrow.closeSubpath();
    return arrow;
}

void cursorArrow(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c, 0.7);
    p.drawPath(arrowPath(b));
}

void cursorArrowRays(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c, 0.7);
    p.drawPath(arrowPath(box(b, 0.24, 0.24, 1.0, 1.0)));
    line(p, b, {{0.3, 0.04}, {0.3, 0.16}});
    line(p, b, {{0.04, 0.3}, {0.16, 0.3}});
    line(p, b, {{0.1, 0.1}, {0.18, 0.18}});
    line(p, b, {{0.5, 0.1}, {0.42, 0.18}});
    line(p, b, {{0.1, 0.5}, {0.18, 0.42}});
}

void personCropCircleFill(QPainter& p, const QRectF& b, const QColor& c)
{
    QPainterPath disc;
    disc.addEllipse(box(b, 0.06, 0.06, 0.94, 0.94));
    QPainterPath person;
    person.addEllipse(at(b, 0.5, 0.4), b.width() * 0.15, b.width() * 0.15);
    QPainterPath body;
    body.moveTo(at(b, 0.2, 0.86));
    body.cubicTo(at(b, 0.24, 0.6), at(b, 0.76, 0.6), at(b, 0.8, 0.86));
    body.closeSubpath();
    p.fillPath(disc.subtracted(person.united(body)), c);
}

void micFill(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c);
    const double w = b.width();
    p.setBrush(c);
    p.drawRoundedRect(box(b, 0.36, 0.06, 0.64, 0.58), w * 0.14, w * 0.14);
    p.setBrush(Qt::NoBrush);
    QPainterPath cup;
    cup.moveTo(at(b, 0.22, 0.44));
    cup.cubicTo(at(b, 0.22, 0.86), at(b, 0.78, 0.86), at(b, 0.78, 0.44));
    p.drawPath(cup);
    line(p, b, {{0.5, 0.76}, {0.5, 0.94}});
}

// The running and paused looks of the tray icon: a filled disc with the mark
// cut out of it, so it reads on light and dark panels alike.
void recordCircleFill(QPainter& p, const QRectF& b, const QColor& c)
{
    QPainterPath disc;
    disc.setFillRule(Qt::OddEvenFill);
    disc.addEllipse(box(b, 0.06, 0.06, 0.94, 0.94));
    disc.addEllipse(at(b, 0.5, 0.5), b.width() * 0.26, b.width() * 0.26);
    p.fillPath(disc, c);
    QPainterPath dot;
    dot.addEllipse(at(b, 0.5, 0.5), b.width() * 0.18, b.width() * 0.18);
    p.fillPath(dot, c);
}

void pauseCircleFill(QPainter& p, const QRectF& b, const QColor& c)
{
    QPainterPath disc;
    disc.setFillRule(Qt::OddEvenFill);
    disc.addEllipse(box(b, 0.06, 0.06, 0.94, 0.94));
    disc.addRect(box(b, 0.36, 0.3, 0.45, 0.7));
    disc.addRect(box(b, 0.55, 0.3, 0.64, 0.7));
    p.fillPath(disc, c);
}

void stopFill(QPainter& p, const QRectF& b, const QColor& c)
{
    QPainterPath square;
    square.addRoundedRect(box(b, 0.18, 0.18, 0.82, 0.82), b.width() * 0.08, b.width() * 0.08);
    p.fillPath(square, c);
}

void pencilTip(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c);
    line(p, b, {{0.3, 0.1}, {0.3, 0.56}, {0.5, 0.92}, {0.7, 0.56}, {0.7, 0.1}});
    line(p, b, {{0.3, 0.56}, {0.7, 0.56}});
    QPainterPath point;
    point.moveTo(at(b, 0.42, 0.78));
    point.lineTo(at(b, 0.5, 0.92));
    point.lineTo(at(b, 0.58, 0.78));
    point.closeSubpath();
    p.fillPath(point, c);
}

// Four-pointed stars, one large and two small.
void sparkles(QPainter& p, const QRectF& b, const QColor& c)
{
    const auto star = [&](double cx, double cy, double r) {
        QPainterPath path;
        const double w = b.width(), k = 0.22;
        const QPointF o = at(b, cx, cy);
        path.moveTo(o + QPointF(0, -r * w));
        path.quadTo(o + QPointF(k * r * w, -k * r * w), o + QPointF(r * w, 0));
        path.quadTo(o + QPointF(k * r * w, k * r * w), o + QPointF(0, r * w));
        path.quadTo(o + QPointF(-k * r * w, k * r * w), o + QPointF(-r * w, 0));
        path.quadTo(o + QPointF(-k * r * w, -k * r * w), o + QPointF(0, -r * w));
        p.fillPath(path, c);
    };
    star(0.4, 0.58, 0.34);
    star(0.76, 0.22, 0.16);
    star(0.8, 0.8, 0.12);
}

}  // namespace

const QHash<QString, Drawing>& recordingDrawings()
{
    static const QHash<QString, Drawing> table{
        {QStringLiteral("pin.fill"), pinFill},
        {QStringLiteral("camera"), camera},
        {QStringLiteral("speedometer"), speedometer},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"), expand},
        {QStringLiteral("timer"), timer},
        {QStringLiteral("cursorarrow"), cursorArrow},
        {QStringLiteral("cursorarrow.rays"), cursorArrowRays},
        {QStringLiteral("person.crop.circle.fill"), personCropCircleFill},
        {QStringLiteral("mic.fill"), micFill},
        {QStringLiteral("record.circle.fill"), recordCircleFill},
        {QStringLiteral("pause.circle.fill"), pauseCircleFill},
        {QStringLiteral("stop.fill"), stopFill},
        {QStringLiteral("pencil.tip"), pencilTip},
        {QStringLiteral("sparkles"), sparkles},
    };
    return table;
}

}  // namespace NebrikShared::SymbolImage
