// The symbols of the annotation toolbar: its tools, output actions, style
// toggles and colour controls, and those the live canvas's menu adds.
#include "NebrikShared/Shared/UI/SymbolGeometry.h"
#include "NebrikShared/Shared/UI/SymbolImageDrawings.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace NebrikShared::SymbolImage {

namespace {

using SymbolGeometry::at;
using SymbolGeometry::line;

QPen pen(const QRectF& box, const QColor& color, double weight = 1.0)
{
    return SymbolGeometry::roundPen(box, color, 0.09, weight);
}

void outlined(QPainter& painter, const QRectF& box, const QColor& color, double weight = 1.0)
{
    SymbolGeometry::outline(painter, box, color, 0.09, weight);
}

void rectangle(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c);
    p.drawRoundedRect(SymbolGeometry::box(b, 0.12, 0.24, 0.88, 0.76), b.width() * 0.06, b.width() * 0.06);
}

void circle(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c);
    p.drawEllipse(SymbolGeometry::box(b, 0.14, 0.14, 0.86, 0.86));
}

void scribble(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c);
    QPainterPath path;
    path.moveTo(at(b, 0.1, 0.7));
    path.cubicTo(at(b, 0.25, 0.1), at(b, 0.4, 0.1), at(b, 0.42, 0.5));
    path.cubicTo(at(b, 0.44, 0.9), at(b, 0.62, 0.9), at(b, 0.66, 0.45));
    path.cubicTo(at(b, 0.7, 0.15), at(b, 0.86, 0.2), at(b, 0.9, 0.4));
    p.drawPath(path);
}

void arrowUpRight(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c);
    line(p, b, {{0.2, 0.8}, {0.8, 0.2}});
    line(p, b, {{0.4, 0.2}, {0.8, 0.2}, {0.8, 0.6}});
}

void lineDiagonal(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c);
    line(p, b, {{0.18, 0.82}, {0.82, 0.18}});
}

void oneCircle(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c, 0.9);
    p.drawEllipse(SymbolGeometry::box(b, 0.1, 0.1, 0.9, 0.9));
    line(p, b, {{0.4, 0.36}, {0.52, 0.28}, {0.52, 0.72}});
    line(p, b, {{0.4, 0.72}, {0.63, 0.72}});
}

void grid(QPainter& p, const QRectF& b, const QColor& c, bool filled)
{
    const double cell = 0.24, gap = 0.04, start = 0.12;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const QRectF square =
                SymbolGeometry::box(b, start + col * (cell + gap), start + row * (cell + gap),
                                    start + col * (cell + gap) + cell, start + row * (cell + gap) + cell);
            if (filled && (row + col) % 2 == 0) {
                p.fillRect(square, c);
            } else {
                outlined(p, b, c, 0.5);
                p.drawRect(square);
            }
        }
}

void gridOutline(QPainter& p, const QRectF& b, const QColor& c)
{
    grid(p, b, c, false);
}

void gridFill(QPainter& p, const QRectF& b, const QColor& c)
{
    grid(p, b, c, true);
}

void flashlight(QPainter& p, const QRectF& b, const QColor& c)
{
    QPolygonF head;
    head << at(b, 0.3, 0.1) << at(b, 0.7, 0.1) << at(b, 0.62, 0.4) << at(b, 0.38, 0.4);
    QPainterPath body;
    body.addPolygon(head);
    body.addRect(SymbolGeometry::box(b, 0.4, 0.42, 0.6, 0.92));
    p.fillPath(body, c);
    outlined(p, b, c, 0.6);
    line(p, b, {{0.5, 0.0}, {0.5, 0.04}});
    line(p, b, {{0.2, 0.04}, {0.26, 0.08}});
    line(p, b, {{0.8, 0.04}, {0.74, 0.08}});
}

void seal(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c, 0.8);
    QPolygonF star;
    const QPointF centre = at(b, 0.5, 0.5);
    for (int i = 0; i < 24; ++i) {
        const double radius = b.width() * (i % 2 == 0 ? 0.42 : 0.34);
        const double angle = i * 3.14159265358979 / 12;
        star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    star << star.first();
    p.drawPolygon(star);
}

void crop(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c);
    line(p, b, {{0.28, 0.08}, {0.28, 0.72}, {0.92, 0.72}});
    line(p, b, {{0.08, 0.28}, {0.72, 0.28}, {0.72, 0.92}});
}

void scroll(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c, 0.85);
    p.drawRoundedRect(SymbolGeometry::box(b, 0.2, 0.08, 0.8, 0.92), b.width() * 0.08, b.width() * 0.08);
    line(p, b, {{0.35, 0.35}, {0.5, 0.22}, {0.65, 0.35}});
    line(p, b, {{0.35, 0.65}, {0.5, 0.78}, {0.65, 0.65}});
}

void squareAndArrowDown(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c, 0.9);
    line(p, b, {{0.34, 0.38}, {0.18, 0.38}, {0.18, 0.92}, {0.82, 0.92}, {0.82, 0.38}, {0.66, 0.38}});
    line(p, b, {{0.5, 0.06}, {0.5, 0.66}});
    line(p, b, {{0.34, 0.5}, {0.5, 0.66}, {0.66, 0.5}});
}

QPainterPath dropPath(const QRectF& b)
{
    QPainterPath drop;
    drop.moveTo(at(b, 0.5, 0.06));
    drop.cubicTo(at(b, 0.62, 0.3), at(b, 0.82, 0.48), at(b, 0.82, 0.64));
    drop.cubicTo(at(b, 0.82, 0.84), at(b, 0.66, 0.94), at(b, 0.5, 0.94));
    drop.cubicTo(at(b, 0.34, 0.94), at(b, 0.18, 0.84), at(b, 0.18, 0.64));
    drop.cubicTo(at(b, 0.18, 0.48), at(b, 0.38, 0.3), at(b, 0.5, 0.06));
    return drop;
}

void drop(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c, 0.9);
    p.drawPath(dropPath(b));
}

void dropFill(QPainter& p, const QRectF& b, const QColor& c)
{
    p.fillPath(dropPath(b), c);
}

void squareDashed(QPainter& p, const QRectF& b, const QColor& c)
{
    QPen dashed = pen(b, c, 0.9);
    dashed.setCapStyle(Qt::FlatCap);
    dashed.setDashPattern({2.0, 1.6});
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawRect(SymbolGeometry::box(b, 0.14, 0.14, 0.86, 0.86));
}

void shadow(QPainter& p, const QRectF& b, const QColor& c)
{
    QColor faint = c;
    faint.setAlphaF(c.alphaF() * 0.45f);
    p.fillRect(SymbolGeometry::box(b, 0.3, 0.3, 0.9, 0.9), faint);
    outlined(p, b, c, 0.9);
    p.setBrush(QColor(0, 0, 0, 0));
    p.drawRect(SymbolGeometry::box(b, 0.1, 0.1, 0.7, 0.7));
}

void circleInsetFilled(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c, 0.9);
    p.drawEllipse(SymbolGeometry::box(b, 0.08, 0.08, 0.92, 0.92));
    QPainterPath inner;
    inner.addEllipse(SymbolGeometry::box(b, 0.26, 0.26, 0.74, 0.74));
    p.fillPath(inner, c);
}

void circleFill(QPainter& p, const QRectF& b, const QColor& c)
{
    QPainterPath disc;
    disc.addEllipse(SymbolGeometry::box(b, 0.12, 0.12, 0.88, 0.88));
    p.fillPath(disc, c);
}

void squareFill(QPainter& p, const QRectF& b, const QColor& c)
{
    QPainterPath square;
    square.addRoundedRect(SymbolGeometry::box(b, 0.12, 0.12, 0.88, 0.88), b.width() * 0.08, b.width() * 0.08);
    p.fillPath(square, c);
}

void aCircle(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c, 0.85);
    p.drawEllipse(SymbolGeometry::box(b, 0.08, 0.08, 0.92, 0.92));
    line(p, b, {{0.32, 0.72}, {0.5, 0.26}, {0.68, 0.72}});
    line(p, b, {{0.38, 0.57}, {0.62, 0.57}});
}

void paintpalette(QPainter& p, const QRectF& b, const QColor& c)
{
    QPainterPath palette;
    palette.addEllipse(SymbolGeometry::box(b, 0.08, 0.12, 0.92, 0.88));
    QPainterPath hole;
    hole.addEllipse(SymbolGeometry::box(b, 0.56, 0.54, 0.74, 0.72));
    p.fillPath(palette.subtracted(hole), c);
    const QColor paints[] = {QColor(255, 59, 48), QColor(255, 204, 0), QColor(52, 199, 89), QColor(0, 122, 255)};
    const std::pair<double, double> spots[] = {{0.3, 0.36}, {0.5, 0.26}, {0.7, 0.36}, {0.3, 0.6}};
    for (int i = 0; i < 4; ++i) {
        QPainterPath spot;
        spot.addEllipse(at(b, spots[i].first, spots[i].second), b.width() * 0.075, b.width() * 0.075);
        p.fillPath(spot, paints[i]);
    }
}

void chevronDown(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c, 1.3);
    line(p, b, {{0.2, 0.36}, {0.5, 0.66}, {0.8, 0.36}});
}

// The translate row: translate again, engines, target languages, install a pair.
void arrowClockwise(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c);
    p.drawArc(SymbolGeometry::box(b, 0.18, 0.18, 0.82, 0.82), 100 * 16, 290 * 16);
    line(p, b, {{0.52, 0.06}, {0.64, 0.18}, {0.52, 0.3}});
}

void cpu(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c);
    p.drawRoundedRect(SymbolGeometry::box(b, 0.24, 0.24, 0.76, 0.76), b.width() * 0.06, b.width() * 0.06);
    p.drawRect(SymbolGeometry::box(b, 0.4, 0.4, 0.6, 0.6));
    for (const double t : {0.36, 0.5, 0.64}) {
        line(p, b, {{t, 0.08}, {t, 0.24}});
        line(p, b, {{t, 0.76}, {t, 0.92}});
        line(p, b, {{0.08, t}, {0.24, t}});
        line(p, b, {{0.76, t}, {0.92, t}});
    }
}

void globe(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c, 0.9);
    p.drawEllipse(SymbolGeometry::box(b, 0.1, 0.1, 0.9, 0.9));
    p.drawEllipse(SymbolGeometry::box(b, 0.32, 0.1, 0.68, 0.9));
    line(p, b, {{0.1, 0.5}, {0.9, 0.5}});
    line(p, b, {{0.18, 0.3}, {0.82, 0.3}});
    line(p, b, {{0.18, 0.7}, {0.82, 0.7}});
}

void arrowDownCircle(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c);
    p.drawEllipse(SymbolGeometry::box(b, 0.1, 0.1, 0.9, 0.9));
    line(p, b, {{0.5, 0.28}, {0.5, 0.7}});
    line(p, b, {{0.34, 0.54}, {0.5, 0.7}, {0.66, 0.54}});
}

// Three finder squares in the corners and a few modules in the fourth.
void qrcode(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c, 0.8);
    for (const auto& [x, y] : {std::pair{0.1, 0.1}, std::pair{0.6, 0.1}, std::pair{0.1, 0.6}}) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(SymbolGeometry::box(b, x, y, x + 0.3, y + 0.3));
        p.setBrush(c);
        p.drawRect(SymbolGeometry::box(b, x + 0.11, y + 0.11, x + 0.19, y + 0.19));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (const auto& [x, y] : {std::pair{0.6, 0.6}, std::pair{0.78, 0.6}, std::pair{0.69, 0.72}, std::pair{0.6, 0.82},
                               std::pair{0.82, 0.82}})
        p.drawRect(SymbolGeometry::box(b, x, y, x + 0.1, y + 0.1));
}

// --- The live canvas's tools and menu rows ---

void highlighter(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c);
    // A chisel-tipped marker leaning right, over a broad stroke.
    QPolygonF body;
    body << at(b, 0.52, 0.1) << at(b, 0.82, 0.4) << at(b, 0.5, 0.72) << at(b, 0.2, 0.42);
    p.drawPolygon(body);
    line(p, b, {{0.3, 0.52}, {0.22, 0.72}, {0.4, 0.62}});
    p.setPen(pen(b, c, 1.8));
    line(p, b, {{0.12, 0.9}, {0.88, 0.9}});
}

void characterCursorIBeam(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c);
    line(p, b, {{0.5, 0.14}, {0.5, 0.86}});
    line(p, b, {{0.34, 0.12}, {0.42, 0.14}, {0.5, 0.2}, {0.58, 0.14}, {0.66, 0.12}});
    line(p, b, {{0.34, 0.88}, {0.42, 0.86}, {0.5, 0.8}, {0.58, 0.86}, {0.66, 0.88}});
    line(p, b, {{0.4, 0.5}, {0.6, 0.5}});
}

void numberCircle(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c);
    p.drawEllipse(SymbolGeometry::box(b, 0.1, 0.1, 0.9, 0.9));
    // A "1" drawn as strokes: the flag, the stem, the foot.
    line(p, b, {{0.4, 0.36}, {0.52, 0.28}, {0.52, 0.72}});
    line(p, b, {{0.4, 0.72}, {0.64, 0.72}});
}

void cursorArrowRays(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c);
    QPolygonF arrow;
    arrow << at(b, 0.42, 0.4) << at(b, 0.42, 0.9) << at(b, 0.54, 0.78) << at(b, 0.64, 0.94) << at(b, 0.7, 0.9)
          << at(b, 0.6, 0.74) << at(b, 0.76, 0.72);
    p.drawPolygon(arrow);
    line(p, b, {{0.42, 0.08}, {0.42, 0.24}});
    line(p, b, {{0.1, 0.4}, {0.26, 0.4}});
    line(p, b, {{0.2, 0.18}, {0.3, 0.28}});
    line(p, b, {{0.64, 0.18}, {0.54, 0.28}});
    line(p, b, {{0.2, 0.62}, {0.3, 0.52}});
}

void eraser(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c);
    QPolygonF block;
    block << at(b, 0.58, 0.12) << at(b, 0.9, 0.44) << at(b, 0.5, 0.84) << at(b, 0.18, 0.52);
    p.drawPolygon(block);
    line(p, b, {{0.38, 0.32}, {0.7, 0.64}});
    line(p, b, {{0.34, 0.88}, {0.88, 0.88}});
}

void squaresFilled(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c);
    p.drawRoundedRect(SymbolGeometry::box(b, 0.1, 0.1, 0.64, 0.64), b.width() * 0.06, b.width() * 0.06);
    p.setBrush(c);
    p.drawRoundedRect(SymbolGeometry::box(b, 0.36, 0.36, 0.9, 0.9), b.width() * 0.06, b.width() * 0.06);
}

void camera(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c);
    QPainterPath body;
    body.moveTo(at(b, 0.1, 0.32));
    body.lineTo(at(b, 0.32, 0.32));
    body.lineTo(at(b, 0.4, 0.2));
    body.lineTo(at(b, 0.6, 0.2));
    body.lineTo(at(b, 0.68, 0.32));
    body.lineTo(at(b, 0.9, 0.32));
    body.lineTo(at(b, 0.9, 0.8));
    body.lineTo(at(b, 0.1, 0.8));
    body.closeSubpath();
    p.drawPath(body);
    p.drawEllipse(SymbolGeometry::box(b, 0.36, 0.4, 0.64, 0.68));
}

void square(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c);
    p.drawRoundedRect(SymbolGeometry::box(b, 0.14, 0.14, 0.86, 0.86), b.width() * 0.08, b.width() * 0.08);
}

void rectangleOnRectangle(QPainter& p, const QRectF& b, const QColor& c)
{
    outlined(p, b, c);
    line(p, b, {{0.28, 0.26}, {0.28, 0.16}, {0.9, 0.16}, {0.9, 0.62}, {0.8, 0.62}});
    p.drawRoundedRect(SymbolGeometry::box(b, 0.1, 0.34, 0.72, 0.84), b.width() * 0.05, b.width() * 0.05);
}

}  // namespace

const QHash<QString, Drawing>& annotationDrawings()
{
    static const QHash<QString, Drawing> table{
        {QStringLiteral("rectangle"), rectangle},
        {QStringLiteral("circle"), circle},
        {QStringLiteral("scribble"), scribble},
        {QStringLiteral("arrow.up.right"), arrowUpRight},
        {QStringLiteral("line.diagonal"), lineDiagonal},
        {QStringLiteral("1.circle"), oneCircle},
        {QStringLiteral("square.grid.3x3"), gridOutline},
        {QStringLiteral("square.grid.3x3.fill"), gridFill},
        {QStringLiteral("flashlight.on.fill"), flashlight},
        {QStringLiteral("seal"), seal},
        {QStringLiteral("crop"), crop},
        {QStringLiteral("scroll"), scroll},
        {QStringLiteral("qrcode"), qrcode},
        {QStringLiteral("square.and.arrow.down"), squareAndArrowDown},
        {QStringLiteral("drop"), drop},
        {QStringLiteral("drop.fill"), dropFill},
        {QStringLiteral("square.dashed"), squareDashed},
        {QStringLiteral("shadow"), shadow},
        {QStringLiteral("circle.inset.filled"), circleInsetFilled},
        {QStringLiteral("circle.fill"), circleFill},
        {QStringLiteral("square.fill"), squareFill},
        {QStringLiteral("a.circle"), aCircle},
        {QStringLiteral("paintpalette"), paintpalette},
        {QStringLiteral("chevron.down"), chevronDown},
        {QStringLiteral("arrow.clockwise"), arrowClockwise},
        {QStringLiteral("cpu"), cpu},
        {QStringLiteral("globe"), globe},
        {QStringLiteral("arrow.down.circle"), arrowDownCircle},
        {QStringLiteral("highlighter"), highlighter},
        {QStringLiteral("character.cursor.ibeam"), characterCursorIBeam},
        {QStringLiteral("number.circle"), numberCircle},
        {QStringLiteral("cursorarrow.rays"), cursorArrowRays},
        {QStringLiteral("eraser"), eraser},
        {QStringLiteral("square.fill.on.square.fill"), squaresFilled},
        {QStringLiteral("camera"), camera},
        {QStringLiteral("square"), square},
        {QStringLiteral("rectangle.on.rectangle"), rectangleOnRectangle},
    };
    return table;
}

}  // namespace NebrikShared::SymbolImage
