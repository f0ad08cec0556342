// The symbols of the translation settings: the engine rows' edit and status
// marks, the add menu, the pair rows, and the history tab's actions and
// placeholders.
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

// `width`: a fraction of the side.
void outline(QPainter& p, const QRectF& b, const QColor& c, double width = 0.09)
{
    SymbolGeometry::outline(p, b, c, width);
}

// A ring with a cross in it.
void xmarkCircle(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c);
    p.drawEllipse(box(b, 0.08, 0.08, 0.92, 0.92));
    line(p, b, {{0.35, 0.35}, {0.65, 0.65}});
    line(p, b, {{0.65, 0.35}, {0.35, 0.65}});
}

// A pencil leaning to the right.
void pencil(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c);
    QPolygonF body;
    body << at(b, 0.68, 0.12) << at(b, 0.88, 0.32) << at(b, 0.34, 0.86) << at(b, 0.12, 0.88) << at(b, 0.14, 0.66);
    p.drawPolygon(body);
    line(p, b, {{0.58, 0.22}, {0.78, 0.42}});
}

void plus(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c, 0.11);
    line(p, b, {{0.5, 0.16}, {0.5, 0.84}});
    line(p, b, {{0.16, 0.5}, {0.84, 0.5}});
}

// A window with its title bar.
void macwindow(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c);
    p.drawRoundedRect(box(b, 0.08, 0.16, 0.92, 0.84), b.width() * 0.1, b.width() * 0.1);
    line(p, b, {{0.08, 0.34}, {0.92, 0.34}});
}

// A clock with an arrow running round it.
void clockArrowCirclepath(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c);
    const QRectF ring = box(b, 0.1, 0.1, 0.9, 0.9);
    p.drawArc(ring, 200 * 16, -310 * 16);
    line(p, b, {{0.06, 0.42}, {0.14, 0.58}, {0.26, 0.46}});
    line(p, b, {{0.5, 0.28}, {0.5, 0.52}, {0.66, 0.62}});
}

// An eye, struck through.
void eyeSlash(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c);
    QPainterPath eye;
    eye.moveTo(at(b, 0.06, 0.5));
    eye.quadTo(at(b, 0.5, 0.08), at(b, 0.94, 0.5));
    eye.quadTo(at(b, 0.5, 0.92), at(b, 0.06, 0.5));
    p.drawPath(eye);
    p.drawEllipse(box(b, 0.38, 0.38, 0.62, 0.62));
    line(p, b, {{0.14, 0.14}, {0.86, 0.86}});
}

// A closed book with a letter on its cover.
void characterBookClosed(QPainter& p, const QRectF& b, const QColor& c)
{
    outline(p, b, c);
    p.drawRoundedRect(box(b, 0.2, 0.08, 0.84, 0.92), b.width() * 0.06, b.width() * 0.06);
    line(p, b, {{0.32, 0.08}, {0.32, 0.92}});
    line(p, b, {{0.46, 0.62}, {0.58, 0.28}, {0.7, 0.62}});
    line(p, b, {{0.51, 0.5}, {0.65, 0.5}});
}

}  // namespace

const QHash<QString, Drawing>& translationSettingsDrawings()
{
    static const QHash<QString, Drawing> table{
        {QStringLiteral("xmark.circle"), xmarkCircle},
        {QStringLiteral("pencil"), pencil},
        {QStringLiteral("plus"), plus},
        {QStringLiteral("macwindow"), macwindow},
        {QStringLiteral("clock.arrow.circlepath"), clockArrowCirclepath},
        {QStringLiteral("eye.slash"), eyeSlash},
        {QStringLiteral("character.book.closed"), characterBookClosed},
    };
    return table;
}

}  // namespace NebrikShared::SymbolImage
