#include "Platform/Geometry/ScreenGeometry.h"

#include <QGuiApplication>
#include <QScreen>

namespace Platform::ScreenGeometry {

// The flip axis is the primary screen's bottom edge: y-up 0 is Qt's primary.bottom edge.
static double flipBase(const QRectF& primary)
{
    return primary.y() + primary.height();
}

QPointF toQt(const QPointF& p, const QRectF& primary)
{
    return {p.x(), flipBase(primary) - p.y()};
}

QPointF fromQt(const QPointF& p, const QRectF& primary)
{
    return {p.x(), flipBase(primary) - p.y()};
}

QRectF toQt(const QRectF& r, const QRectF& primary)
{
    return {r.x(), flipBase(primary) - (r.y() + r.height()), r.width(), r.height()};
}

QRectF fromQt(const QRectF& r, const QRectF& primary)
{
    return {r.x(), flipBase(primary) - (r.y() + r.height()), r.width(), r.height()};
}

QRectF primaryScreenGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? QRectF(screen->geometry()) : QRectF();
}

QPointF toQt(const QPointF& p) { return toQt(p, primaryScreenGeometry()); }
QPointF fromQt(const QPointF& p) { return fromQt(p, primaryScreenGeometry()); }
QRectF toQt(const QRectF& r) { return toQt(r, primaryScreenGeometry()); }
QRectF fromQt(const QRectF& r) { return fromQt(r, primaryScreenGeometry()); }

}  // namespace Platform::ScreenGeometry
