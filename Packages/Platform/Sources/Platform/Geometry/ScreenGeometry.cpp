#include "Platform/Geometry/ScreenGeometry.h"

#include <QGuiApplication>
#include <QScreen>

namespace Platform::ScreenGeometry {

// The y-up origin is the primary screen's bottom-left corner, wherever that
// screen sits on the X11 root window: x is shifted by the primary's left edge
// and y is flipped around its bottom edge.
namespace {
double originX(const QRectF& primary)
{
    return primary.x();
}
double flipBase(const QRectF& primary)
{
    return primary.y() + primary.height();
}
}  // namespace

QPointF toQt(const QPointF& p, const QRectF& primary)
{
    return {p.x() + originX(primary), flipBase(primary) - p.y()};
}

QPointF fromQt(const QPointF& p, const QRectF& primary)
{
    return {p.x() - originX(primary), flipBase(primary) - p.y()};
}

QRectF toQt(const QRectF& r, const QRectF& primary)
{
    return {r.x() + originX(primary), flipBase(primary) - (r.y() + r.height()), r.width(), r.height()};
}

QRectF fromQt(const QRectF& r, const QRectF& primary)
{
    return {r.x() - originX(primary), flipBase(primary) - (r.y() + r.height()), r.width(), r.height()};
}

QRectF primaryScreenGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? QRectF(screen->geometry()) : QRectF();
}

QPointF toQt(const QPointF& p)
{
    return toQt(p, primaryScreenGeometry());
}
QPointF fromQt(const QPointF& p)
{
    return fromQt(p, primaryScreenGeometry());
}
QRectF toQt(const QRectF& r)
{
    return toQt(r, primaryScreenGeometry());
}
QRectF fromQt(const QRectF& r)
{
    return fromQt(r, primaryScreenGeometry());
}

}  // namespace Platform::ScreenGeometry
