#pragma once
// Where the floating bar of a committed region sits in the overlay: under the
// region when there is room, else over it, else inside it near its bottom,
// centred on it and kept 8 points from the display's edges; or where the
// person dragged it. Points, y up, in the overlay. Pure functions; any thread.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace NebrikShared::RegionToolbarPlacement {

inline constexpr double edgeMargin = 8.0;
inline constexpr double regionGap = 10.0;
inline constexpr double insideInset = 16.0;
// The hosted content's least size and the container's insets.
inline constexpr double annotationMinWidth = 360.0;
inline constexpr double recordingMinWidth = 240.0;
inline constexpr double minHeight = 34.0;
inline constexpr double horizontalInset = 5.0;
inline constexpr double verticalInset = 4.0;
inline constexpr double cornerRadius = 10.0;

struct Placed {
    QRectF frame;
    // The editor is told whether its bar is over the region.
    bool above = false;
};

// `manualAnchor`: the middle of the bar's top edge, once dragged.
Placed place(QSizeF bar, const QRectF& region, QSizeF bounds, const std::optional<QPointF>& manualAnchor);
// The frame a manual anchor gives.
QRectF manualFrame(QSizeF bar, QPointF anchor, QSizeF bounds);

// A drag of the bar: `translation` is the whole movement since the press (y
// down). The anchor is fixed at the first event; the result is the new manual anchor.
struct Drag {
    std::optional<QPointF> anchor;
    QPointF move(const QRectF& barFrame, QSizeF translation, bool isFirst);
};

}  // namespace NebrikShared::RegionToolbarPlacement
