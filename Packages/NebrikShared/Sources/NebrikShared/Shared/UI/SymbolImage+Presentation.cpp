// The symbols of the presentation toolbar and its effects.
#include "NebrikShared/Shared/UI/SymbolGeometry.h"
#include "NebrikShared/Shared/UI/SymbolImageDrawings.h"

#include <QPainter>
#include <QPainterPath>
#include <initializer_list>
#include <utility>

namespace NebrikShared::SymbolImage {

namespace {

using SymbolGeometry::at;
using SymbolGeometry::box;
using SymbolGeometry::line;

void outline(QPainter& p, const QRectF& b, const QColor& c)
{
    SymbolGeometry::outline(p, b, c, 0.09);
}

// A lens with a plus in it.
void plusMagnifyingglass(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c);
    p.drawEllipse(box(b, 0.1, 0.1, 0.68, 0.68));
    line(p, b, {{0.63, 0.63}, {0.9, 0.9}});
    line(p, b, {{0.39, 0.25}, {0.39, 0.53}});
    line(p, b, {{0.25, 0.39}, {0.53, 0.39}});
}

// A pointer with motion lines behind it.
void cursorarrowMotionlines(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c);
    QPolygonF arrow;
    arrow << at(b, 0.44, 0.12) << at(b, 0.44, 0.76) << at(b, 0.58, 0.62) << at(b, 0.7, 0.86) << at(b, 0.78, 0.82)
          << at(b, 0.66, 0.58) << at(b, 0.86, 0.56);
    p.drawPolygon(arrow);
    line(p, b, {{0.1, 0.34}, {0.3, 0.34}});
    line(p, b, {{0.14, 0.5}, {0.3, 0.5}});
    line(p, b, {{0.18, 0.66}, {0.3, 0.66}});
}

}  // namespace

const QHash<QString, Drawing>& presentationDrawings()
{
    static const QHash<QString, Drawing> table{
        {QStringLiteral("plus.magnifyingglass"), plusMagnifyingglass},
        {QStringLiteral("cursorarrow.motionlines"), cursorarrowMotionlines},
    };
    return table;
}

}  // namespace NebrikShared::SymbolImage
