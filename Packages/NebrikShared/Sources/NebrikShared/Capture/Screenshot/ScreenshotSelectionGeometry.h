#pragma once
// The rectangle maths of a region session's overlay: the live rectangle of a
// drag, snapping a dragged corner onto nearby edges, pixel snapping, keeping a
// rectangle inside the view, the composition remove badges and the
// corner-radius grip.
//
// Everything is in the overlay's points with the origin at the bottom left
// (y up). Handles keep the annotation package's names, which are meant for a
// y-down view: "top" lies at the minimum y, which is the bottom here, so a
// handle's cursor is that of its mirror. Pure functions; any thread.
#include "NebrikAnnotation/Handle.h"
#include "NebrikShared/Capture/PinnedContent/Editing/PinnedImageCropChrome.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace NebrikShared::ScreenshotSelectionGeometry {

// A drag narrower or lower than this is no selection (a click).
inline constexpr double minimumSide = 2.0;
// An edge closer than this on an axis captures a dragged point.
inline constexpr double snapDistance = 8.0;
// Candidates are gathered again only after the pointer moved this far.
inline constexpr double snapQuerySpacing = 6.0;
// The committed region's handle hit test.
inline constexpr double handleTolerance = 10.0;
inline constexpr double handleLeg = 20.0;
inline constexpr double handleInnerTolerance = 4.0;
// The composition remove badges: their centres lie this far inside a layer's
// top-left corner (and inside the view), and take a press within the radius.
inline constexpr double removeBadgeInset = 12.0;
inline constexpr double removeBadgeHitRadius = 11.0;
// Smallest committed region and the margin every changed rectangle is redrawn with.
inline constexpr double minimumCommittedSide = 4.0;
inline constexpr double redrawMargin = 56.0;

// The drag rectangle from start to current (Shift: a square; Option: about
// start), cut to the bounds; nothing under minimumSide on a side.
std::optional<QRectF> liveSelection(QPointF start, QPointF current, const QRectF& bounds, bool constrained,
                                    bool fromCenter);

// x and y snapped apart onto the closest candidate edge nearer than
// snapDistance; on equal distances the earlier candidate and the min edge win.
QPointF snappedPoint(QPointF point, const QList<QRectF>& candidates);

// Every edge on a device pixel at `scale` (halves away from zero); a scale not
// above 0 leaves the rectangle alone.
QRectF snapToPixels(const QRectF& rect, double scale);
// The rectangle moved (not resized) into the bounds; one larger than the bounds
// goes to their minimum edge.
QRectF clampToBounds(const QRectF& rect, const QSizeF& bounds);
// A rectangle grown by the redraw margin on every side.
QRectF redrawArea(const QRectF& rect);

// Where a layer's remove badge sits in a view of that size.
QPointF removeBadgeCentre(const QRectF& layerFrame, const QSizeF& view);
// The first frame whose badge is within the hit radius (inclusive) of the point.
std::optional<int> removeBadgeHit(const QList<QRectF>& layerFrames, const QSizeF& view, QPointF point);

// The corner-radius grip, on the diagonal inside the region's top-left corner,
// at least the sticker crop grip's inset in and hit as that grip is.
QPointF radiusGripCentre(const QRectF& region, double cornerRadius);
bool radiusGripHit(const QRectF& region, double cornerRadius, QPointF point);
// The radius after a grip drag from `grip` (where it started, with radius r0)
// to the point: the smaller of the travels right and down, limited to 0…half
// the shorter side.
double draggedRadius(const QRectF& region, double r0, QPointF grip, QPointF point);

// The handle whose cursor a hit handle shows in this y-up view: top and bottom
// swap, left and right stay.
NebrikAnnotation::RectHandle mirroredHandle(NebrikAnnotation::RectHandle handle);
// The committed region's handle under the point (the overlay's tolerances).
std::optional<NebrikAnnotation::RectHandle> regionHandleHit(const QRectF& region, QPointF point);

}  // namespace NebrikShared::ScreenshotSelectionGeometry
