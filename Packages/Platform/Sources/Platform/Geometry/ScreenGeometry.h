#pragma once
// The model keeps global geometry with the origin at the bottom left of the
// primary screen and y growing upwards; Qt and X11 use the top left of the root
// window (which need not be a corner of the primary screen) with y growing down.
// This is the only place that converts between the two.
#include <QPointF>
#include <QRectF>

namespace Platform::ScreenGeometry {

// `primary` is the primary screen's geometry in Qt coordinates.
QPointF toQt(const QPointF& yUp, const QRectF& primary);
QPointF fromQt(const QPointF& qt, const QRectF& primary);
QRectF toQt(const QRectF& yUp, const QRectF& primary);
QRectF fromQt(const QRectF& qt, const QRectF& primary);

// Same, against the running application's primary screen (an empty rectangle
// when there is none, which leaves y flipped around 0).
QRectF primaryScreenGeometry();
QPointF toQt(const QPointF& yUp);
QPointF fromQt(const QPointF& qt);
QRectF toQt(const QRectF& yUp);
QRectF fromQt(const QRectF& qt);

}  // namespace Platform::ScreenGeometry
