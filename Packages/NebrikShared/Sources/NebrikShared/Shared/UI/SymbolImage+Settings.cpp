#include "NebrikShared/Shared/UI/SymbolGeometry.h"
#include "NebrikShared/Shared/UI/SymbolImageDrawings.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <initializer_list>
#include <utility>

namespace NebrikShared::SymbolImage {

namespace {

using SymbolGeometry::at;
using SymbolGeometry::box;
using SymbolGeometry::line;
using SymbolGeometry::polygonPath;

void outline(QPainter& p, const QRectF& b, const QColor& c, double weight = 0.9)
{
    SymbolGeometry::outline(p, b, c, 0.1, weight);
}

void sliders(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c, 0.8);
    for (double y : {0.25, 0.5, 0.75})
        line(p, b, {{0.1, y}, {0.9, y}});
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    const double r = b.width() * 0.09;
    for (auto [x, y] : {std::pair{0.65, 0.25}, {0.35, 0.5}, {0.55, 0.75}})
        p.drawEllipse(at(b, x, y), r, r);
}

void docOnClipboard(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c, 0.85);
    const double r = b.width() * 0.08;
    p.drawRoundedRect(box(b, 0.18, 0.14, 0.82, 0.92), r, r);
    p.setBrush(c);
    p.drawRoundedRect(box(b, 0.36, 0.06, 0.64, 0.2), r * 0.6, r * 0.6);
    p.setBrush(Qt::NoBrush);
    line(p, b, {{0.34, 0.46}, {0.66, 0.46}});
    line(p, b, {{0.34, 0.64}, {0.58, 0.64}});
}

void cameraViewfinder(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c, 0.85);
    line(p, b, {{0.08, 0.3}, {0.08, 0.08}, {0.3, 0.08}});
    line(p, b, {{0.7, 0.08}, {0.92, 0.08}, {0.92, 0.3}});
    line(p, b, {{0.92, 0.7}, {0.92, 0.92}, {0.7, 0.92}});
    line(p, b, {{0.3, 0.92}, {0.08, 0.92}, {0.08, 0.7}});
    const double r = b.width() * 0.06;
    p.drawRoundedRect(box(b, 0.26, 0.36, 0.74, 0.7), r, r);
    p.drawEllipse(at(b, 0.5, 0.53), b.width() * 0.09, b.width() * 0.09);
}

void recordCircle(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c, 0.85);
    p.drawEllipse(box(b, 0.08, 0.08, 0.92, 0.92));
    QPainterPath dot;
    dot.addEllipse(at(b, 0.5, 0.5), b.width() * 0.2, b.width() * 0.2);
    p.fillPath(dot, c);
}

void mic(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c, 0.85);
    const double w = b.width();
    p.drawRoundedRect(box(b, 0.36, 0.06, 0.64, 0.58), w * 0.14, w * 0.14);
    QPainterPath cup;
    cup.moveTo(at(b, 0.22, 0.44));
    cup.cubicTo(at(b, 0.22, 0.86), at(b, 0.78, 0.86), at(b, 0.78, 0.44));
    p.drawPath(cup);
    line(p, b, {{0.5, 0.76}, {0.5, 0.94}});
}

void personAndBackground(QPainter& p, const QRectF& b, const QColor& c)
{
    p.setPen(QPen(c, b.width() * 0.07, Qt::DotLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box(b, 0.06, 0.1, 0.94, 0.9), b.width() * 0.1, b.width() * 0.1);
    QPainterPath person;
    person.addEllipse(at(b, 0.5, 0.38), b.width() * 0.11, b.width() * 0.11);
    QPainterPath body;
    body.moveTo(at(b, 0.28, 0.8));
    body.cubicTo(at(b, 0.28, 0.52), at(b, 0.72, 0.52), at(b, 0.72, 0.8));
    body.closeSubpath();
    p.fillPath(person, c);
    p.fillPath(body, c);
}

// A head and shoulders inside a ring: the camera bubble's placeholder.
void personCropCircle(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c, 0.8);
    p.drawEllipse(box(b, 0.06, 0.06, 0.94, 0.94));
    QPainterPath inside;
    inside.addEllipse(box(b, 0.06, 0.06, 0.94, 0.94));
    QPainterPath person;
    person.addEllipse(at(b, 0.5, 0.4), b.width() * 0.15, b.width() * 0.15);
    QPainterPath body;
    body.moveTo(at(b, 0.2, 0.86));
    body.cubicTo(at(b, 0.24, 0.6), at(b, 0.76, 0.6), at(b, 0.8, 0.86));
    body.closeSubpath();
    p.fillPath(person.united(body).intersected(inside), c);
}

// An upright push pin; the settings search turns it by 45 degrees.
void pin(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c, 0.85);
    p.drawPath(polygonPath(b, {{0.34, 0.08}, {0.66, 0.08}, {0.62, 0.36}, {0.76, 0.56}, {0.24, 0.56}, {0.38, 0.36}}));
    line(p, b, {{0.5, 0.56}, {0.5, 0.94}});
}

void translate(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c, 0.75);
    const double r = b.width() * 0.06;
    p.drawRoundedRect(box(b, 0.06, 0.06, 0.56, 0.56), r, r);
    p.drawRoundedRect(box(b, 0.44, 0.44, 0.94, 0.94), r, r);
    // "A" in the front card, a stroke glyph in the back one.
    line(p, b, {{0.2, 0.46}, {0.31, 0.16}, {0.42, 0.46}});
    line(p, b, {{0.24, 0.36}, {0.38, 0.36}});
    line(p, b, {{0.56, 0.6}, {0.82, 0.6}});
    line(p, b, {{0.69, 0.54}, {0.69, 0.6}});
    line(p, b, {{0.6, 0.84}, {0.76, 0.6}});
    line(p, b, {{0.66, 0.68}, {0.82, 0.84}});
}

void keyboard(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c, 0.8);
    const double r = b.width() * 0.08;
    p.drawRoundedRect(box(b, 0.04, 0.2, 0.96, 0.8), r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const double k = b.width() * 0.1;
    for (double y : {0.34, 0.48})
        for (double x : {0.16, 0.32, 0.48, 0.64, 0.74})
            p.drawRect(QRectF(at(b, x, y), QSizeF(k, k * 0.8)));
    p.drawRect(QRectF(at(b, 0.28, 0.63), at(b, 0.72, 0.7)));
}

void infoCircle(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c, 0.85);
    p.drawEllipse(box(b, 0.08, 0.08, 0.92, 0.92));
    line(p, b, {{0.5, 0.45}, {0.5, 0.72}});
    QPainterPath dot;
    dot.addEllipse(at(b, 0.5, 0.3), b.width() * 0.06, b.width() * 0.06);
    p.fillPath(dot, c);
}

void shield(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c, 0.85);
    QPainterPath path;
    path.moveTo(at(b, 0.5, 0.06));
    path.lineTo(at(b, 0.86, 0.2));
    path.cubicTo(at(b, 0.86, 0.6), at(b, 0.7, 0.82), at(b, 0.5, 0.94));
    path.cubicTo(at(b, 0.3, 0.82), at(b, 0.14, 0.6), at(b, 0.14, 0.2));
    path.closeSubpath();
    p.drawPath(path);
}

void chevronBackward(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c, 1.2);
    line(p, b, {{0.62, 0.18}, {0.32, 0.5}, {0.62, 0.82}});
}

void chevronForward(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c, 1.2);
    line(p, b, {{0.38, 0.18}, {0.68, 0.5}, {0.38, 0.82}});
}

void magnifyingglass(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c, 1.0);
    p.drawEllipse(box(b, 0.1, 0.1, 0.68, 0.68));
    line(p, b, {{0.62, 0.62}, {0.9, 0.9}});
}

void checkmarkCircleFill(QPainter& p, const QRectF& b, const QColor& c)
{
    QPainterPath disc;
    disc.addEllipse(box(b, 0.04, 0.04, 0.96, 0.96));
    QPainterPathStroker stroker;
    stroker.setWidth(b.width() * 0.12);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath tick;
    tick.moveTo(at(b, 0.28, 0.52));
    tick.lineTo(at(b, 0.44, 0.68));
    tick.lineTo(at(b, 0.72, 0.34));
    p.fillPath(disc.subtracted(stroker.createStroke(tick)), c);
}

void arrowDownCircleFill(QPainter& p, const QRectF& b, const QColor& c)
{
    QPainterPath disc;
    disc.addEllipse(box(b, 0.04, 0.04, 0.96, 0.96));
    QPainterPathStroker stroker;
    stroker.setWidth(b.width() * 0.11);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath arrow;
    arrow.moveTo(at(b, 0.5, 0.24));
    arrow.lineTo(at(b, 0.5, 0.74));
    arrow.moveTo(at(b, 0.3, 0.54));
    arrow.lineTo(at(b, 0.5, 0.74));
    arrow.lineTo(at(b, 0.7, 0.54));
    p.fillPath(disc.subtracted(stroker.createStroke(arrow)), c);
}

void exclamationmarkTriangleFill(QPainter& p, const QRectF& b, const QColor& c)
{
    QPainterPath triangle = polygonPath(b, {{0.5, 0.06}, {0.96, 0.9}, {0.04, 0.9}});
    QPainterPath mark;
    mark.addRoundedRect(box(b, 0.45, 0.34, 0.55, 0.64), b.width() * 0.05, b.width() * 0.05);
    mark.addEllipse(at(b, 0.5, 0.76), b.width() * 0.06, b.width() * 0.06);
    p.fillPath(triangle.subtracted(mark), c);
}

}  // namespace

const QHash<QString, Drawing>& settingsDrawings()
{
    static const QHash<QString, Drawing> table{
        {QStringLiteral("slider.horizontal.3"), sliders},
        {QStringLiteral("doc.on.clipboard"), docOnClipboard},
        {QStringLiteral("camera.viewfinder"), cameraViewfinder},
        {QStringLiteral("record.circle"), recordCircle},
        {QStringLiteral("mic"), mic},
        {QStringLiteral("person.and.background.dotted"), personAndBackground},
        {QStringLiteral("person.crop.circle"), personCropCircle},
        {QStringLiteral("pin"), pin},
        {QStringLiteral("translate"), translate},
        {QStringLiteral("keyboard"), keyboard},
        {QStringLiteral("info.circle"), infoCircle},
        {QStringLiteral("shield"), shield},
        {QStringLiteral("chevron.backward"), chevronBackward},
        {QStringLiteral("chevron.forward"), chevronForward},
        {QStringLiteral("chevron.right"), chevronForward},
        {QStringLiteral("magnifyingglass"), magnifyingglass},
        {QStringLiteral("checkmark.circle.fill"), checkmarkCircleFill},
        {QStringLiteral("arrow.down.circle.fill"), arrowDownCircleFill},
        {QStringLiteral("exclamationmark.triangle.fill"), exclamationmarkTriangleFill},
    };
    return table;
}

}  // namespace NebrikShared::SymbolImage
