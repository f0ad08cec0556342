#pragma once
// The pure geometry of presentation mode: where the floating toolbar goes and
// how its place is kept relative to a screen, which edge a dragged toolbar
// docks to and where along it, where the magnifier lens sits beside the
// pointer, the conversions to the top-left display spaces and which displays a
// scope presents. (How ink follows a canvas that changes size is the live
// canvas's own: LiveInkScaling.)
//
// Rectangles and points are global points with the origin at the bottom left
// of the primary screen and y up (a QRectF's y is its bottom edge), unless a
// function says otherwise. Stateless; any thread.
#include "NebrikShared/Presentation/PresentationPreferences.h"
#include "NebrikShared/Presentation/PresentationToolbarDock.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <optional>

namespace NebrikShared::PresentationLayout {

// Kept between the toolbar and the edges of a visible frame.
inline constexpr double toolbarMargin = 12;
// How near an edge a horizontal toolbar docks; a vertical one uses 160.
inline constexpr double dockThreshold = 60;
inline constexpr double verticalDockThreshold = 160;

// Centred, its top 12 points below the top of the frame.
QPointF defaultToolbarOrigin(QSizeF barSize, const QRectF& frame);
// (0, 0) is 12 points in from the bottom-left corner, (1, 1) from the top-right.
QPointF toolbarOrigin(QPointF relative, QSizeF barSize, const QRectF& frame);
QPointF toolbarRelativeOrigin(QPointF origin, QSizeF barSize, const QRectF& frame);
// Inside the frame with the margin; a bar too large sits at the minimum edges + 12.
QPointF clampedToolbarOrigin(QPointF origin, QSizeF barSize, const QRectF& frame);

// A horizontal bar is held by its grip and hangs out to the right of the
// pointer: the right edge is near once a third of the bar would pass it.
double rightThreshold(double base, double horizontalBarWidth, double gripX);

struct HorizontalBar {
    double width = 0;
    double gripX = 0;
};
// The edge within its threshold with the smallest distance / threshold (ties
// in the order top, bottom, left, right). With a start point an edge counts
// only when the pointer is strictly nearer to it than the start was.
std::optional<PresentationToolbarDock> dockEdge(QPointF pointer, std::optional<QPointF> start, const QRectF& frame,
                                                double threshold, std::optional<HorizontalBar> horizontalBar);
// `along` 0 is the left end of a horizontal edge, the bottom of a vertical one.
QRectF dockedFrame(PresentationToolbarDock edge, QSizeF barSize, double along, const QRectF& frame);
double dockAlong(const QRectF& barFrame, PresentationToolbarDock edge, const QRectF& frame);

// The distance from the pointer to the lens for a sampled square of that side.
double magnifierGap(double sourceSide);
// Up and right of the pointer, flipped near the right or top edge, clamped
// into the frame.
QPointF magnifierOrigin(QPointF pointer, QSizeF size, double gap, const QRectF& frame);

// To the global display space whose origin is the primary screen's top left, y down.
QRectF cgRect(const QRectF& rect, double primaryHeight);
// Relative to the top-left corner of the display whose frame is given, y down.
QRectF displayLocalRect(const QRectF& rect, const QRectF& screenFrame);

QList<uint32_t> displaysToPresent(PresentationScope scope, std::optional<uint32_t> pinned,
                                  std::optional<uint32_t> pointer, const QList<uint32_t>& available);

}  // namespace NebrikShared::PresentationLayout
