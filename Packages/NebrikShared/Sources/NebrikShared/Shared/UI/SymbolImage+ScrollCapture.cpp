// The symbols of the scroll capture's head-up display and preview: a page
// with a downward arrow, a wand with rays, and a hand drawing.
#include "NebrikShared/Shared/UI/SymbolGeometry.h"
#include "NebrikShared/Shared/UI/SymbolImageDrawings.h"

#include <QPainter>
#include <QPolygonF>
#include <initializer_list>
#include <utility>

namespace NebrikShared::SymbolImage {

namespace {

using SymbolGeometry::at;

void stroke(QPainter& p, const QRectF& b, const QColor& c)
{
    SymbolGeometry::outline(p, b, c, 0.08);
}

void polyline(QPainter& p, const QRectF& b, std::initializer_list<std::pair<double, double>> points)
{
    QPolygonF line;
    for (const auto& [x, y] : points)
        line << at(b, x, y);
    p.drawPolyline(line);
}

void arrowDownDoc(QPainter& p, const QRectF& b, const QColor& c)
{
    stroke(p, b, c);
    polyline(p, b,
             {{0.6, 0.08}, {0.2, 0.08}, {0.2, 0.92}, {0.8, 0.92}, {0.8, 0.28}, {0.6, 0.08}, {0.6, 0.28}, {0.8, 0.28}});
    polyline(p, b, {{0.5, 0.38}, {0.5, 0.78}});
    polyline(p, b, {{0.36, 0.64}, {0.5, 0.78}, {0.64, 0.64}});
}

void wandAndRays(QPainter& p, const QRectF& b, const QColor& c)
{
    stroke(p, b, c);
    polyline(p, b, {{0.14, 0.86}, {0.62, 0.38}});
    polyline(p, b, {{0.72, 0.08}, {0.72, 0.22}});
    polyline(p, b, {{0.92, 0.28}, {0.78, 0.28}});
    polyline(p, b, {{0.86, 0.12}, {0.8, 0.18}});
    polyline(p, b, {{0.52, 0.14}, {0.58, 0.2}});
    polyline(p, b, {{0.88, 0.5}, {0.82, 0.44}});
}

void handDraw(QPainter& p, const QRectF& b, const QColor& c)
{
    stroke(p, b, c);
    // A hand's outline holding a line that waves under it.
    polyline(p, b, {{0.3, 0.62}, {0.3, 0.2}, {0.4, 0.2}, {0.4, 0.48}});
    polyline(p, b, {{0.4, 0.16}, {0.5, 0.16}, {0.5, 0.46}});
    polyline(p, b, {{0.5, 0.2}, {0.6, 0.2}, {0.6, 0.48}});
    polyline(p, b, {{0.6, 0.3}, {0.7, 0.3}, {0.7, 0.62}, {0.6, 0.72}, {0.38, 0.72}, {0.22, 0.52}});
    polyline(p, b, {{0.1, 0.9}, {0.3, 0.82}, {0.5, 0.9}, {0.7, 0.82}, {0.9, 0.9}});
}

}  // namespace

const QHash<QString, Drawing>& scrollCaptureDrawings()
{
    static const QHash<QString, Drawing> table{
        {QStringLiteral("arrow.down.doc"), arrowDownDoc},
        {QStringLiteral("wand.and.rays"), wandAndRays},
        {QStringLiteral("hand.draw"), handDraw},
    };
    return table;
}

}  // namespace NebrikShared::SymbolImage
