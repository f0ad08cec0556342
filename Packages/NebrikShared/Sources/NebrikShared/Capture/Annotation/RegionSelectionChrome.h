#pragma once
// The chrome of a rectangle adjusted on screen (a crop, a region being
// selected): an accent border, corner and edge marks on a white edge, the hit
// zones of the marks and resizing by one. Pure functions; drawing goes into the
// caller's painter, in its view points (y down: topLeft, top and topRight lie
// on the edge at minimum y). Main thread for drawing, any thread otherwise.
#include "NebrikAnnotation/Handle.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <utility>

class QPainter;

namespace NebrikShared::RegionSelectionChrome {

inline constexpr double borderWidth = 1.5;
inline constexpr double cornerLeg = 20;
inline constexpr double edgeHalfLength = 13;

// The eight handles and their points, in handle order.
QList<std::pair<NebrikAnnotation::RectHandle, QPointF>> handleEntries(const QRectF& rect);
double distanceToSegment(QPointF point, QPointF a, QPointF b);
// The handle whose corner legs or edge stretch lie within the tolerance (the
// inner tolerance inside the rectangle, when given); corners win over edges,
// top and bottom over left and right.
std::optional<NebrikAnnotation::RectHandle> handleHit(const QRectF& rect, QPointF point, double tolerance, double leg,
                                                      std::optional<double> innerTolerance);
// The radius the border is drawn with: at most half the shorter side, never negative.
double borderRadius(const QRectF& rect, double cornerRadius);
void strokeBorder(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& accent);
// The mark of one handle, an open path.
QPainterPath markPath(const QRectF& rect, NebrikAnnotation::RectHandle handle);
void drawHandles(QPainter& painter, const QRectF& rect, std::optional<NebrikAnnotation::RectHandle> highlight,
                 const QColor& accent);
// The handle whose resize cursor a handle shows. The view is y down, so every
// handle shows its own.
NebrikAnnotation::RectHandle cursorHandle(NebrikAnnotation::RectHandle handle);
// The rectangle after dragging a handle to the point (clamped into the
// bounds); a dragged edge stays at least minSize from the opposite one.
QRectF resized(const QRectF& rect, NebrikAnnotation::RectHandle handle, QPointF to, double minSize,
               const QRectF& bounds);

}  // namespace NebrikShared::RegionSelectionChrome
