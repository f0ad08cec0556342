// The symbols of the capture card: its folder, trash and translate buttons,
// a video's play badge and the mark of an audio card without a waveform.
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

void outline(QPainter& p, const QRectF& b, const QColor& c)
{
    SymbolGeometry::outline(p, b, c, 0.085);
}

void folder(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c);
    QPainterPath path;
    path.moveTo(at(b, 0.08, 0.24));
    for (auto [x, y] : {std::pair{0.38, 0.24}, {0.46, 0.34}, {0.92, 0.34}, {0.92, 0.8}, {0.08, 0.8}})
        path.lineTo(at(b, x, y));
    path.closeSubpath();
    p.drawPath(path);
    p.drawLine(at(b, 0.08, 0.44), at(b, 0.92, 0.44));
}

void trash(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c);
    p.drawLine(at(b, 0.14, 0.22), at(b, 0.86, 0.22));
    p.drawPolyline(QPolygonF{at(b, 0.38, 0.22), at(b, 0.4, 0.1), at(b, 0.6, 0.1), at(b, 0.62, 0.22)});
    p.drawPolyline(QPolygonF{at(b, 0.22, 0.22), at(b, 0.28, 0.9), at(b, 0.72, 0.9), at(b, 0.78, 0.22)});
    p.drawLine(at(b, 0.42, 0.38), at(b, 0.43, 0.74));
    p.drawLine(at(b, 0.58, 0.38), at(b, 0.57, 0.74));
}

// A Latin A beside a CJK-like mark.
void translate(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c);
    p.drawPolyline(QPolygonF{at(b, 0.08, 0.9), at(b, 0.28, 0.42), at(b, 0.48, 0.9)});
    p.drawLine(at(b, 0.15, 0.74), at(b, 0.41, 0.74));
    p.drawLine(at(b, 0.5, 0.14), at(b, 0.94, 0.14));
    p.drawLine(at(b, 0.72, 0.06), at(b, 0.72, 0.14));
    p.drawPolyline(QPolygonF{at(b, 0.56, 0.14), at(b, 0.64, 0.34), at(b, 0.9, 0.52)});
    p.drawLine(at(b, 0.88, 0.14), at(b, 0.6, 0.5));
}

void playCircleFill(QPainter& p, const QRectF& b, const QColor& c)
{
    QPainterPath disc;
    disc.addEllipse(b);
    QPainterPath triangle;
    triangle.moveTo(at(b, 0.4, 0.3));
    triangle.lineTo(at(b, 0.72, 0.5));
    triangle.lineTo(at(b, 0.4, 0.7));
    triangle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(disc.subtracted(triangle));
}

void waveformSlash(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c);
    const double heights[] = {0.16, 0.34, 0.5, 0.3, 0.44, 0.2};
    for (int i = 0; i < 6; ++i) {
        const double x = 0.14 + i * 0.144;
        p.drawLine(at(b, x, 0.5 - heights[i] / 2), at(b, x, 0.5 + heights[i] / 2));
    }
    p.drawLine(at(b, 0.1, 0.1), at(b, 0.9, 0.9));
}

}  // namespace

const QHash<QString, Drawing>& captureCardDrawings()
{
    static const QHash<QString, Drawing> table{
        {QStringLiteral("folder"), folder},
        {QStringLiteral("trash"), trash},
        {QStringLiteral("translate"), translate},
        {QStringLiteral("play.circle.fill"), playCircleFill},
        {QStringLiteral("waveform.slash"), waveformSlash},
    };
    return table;
}

}  // namespace NebrikShared::SymbolImage
