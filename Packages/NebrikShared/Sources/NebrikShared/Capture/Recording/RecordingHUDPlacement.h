#pragma once
// Where the recording control bar sits beside the recorded region, and how the
// grip keeps the pointer on it when the bar jumps sides during a drag. All in
// global points with y growing upwards, as BarTooltip::screenRect gives them.
#include <QList>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace NebrikShared {

namespace RecordingHUDPlacement {

enum class Side { below, above };

struct Placement {
    QPointF origin;
    Side side;
    bool operator==(const Placement&) const = default;
};

// Below the region when there is room, else above; a bar kept above stays
// there while it fits, so a moving region does not make it flicker. Kept 8 pt
// inside the visible area, over the region's top when neither side fits.
Placement place(QSizeF barSize, const QRectF& region, const QRectF& visible, std::optional<Side> keeping);

// The visible area of the first screen (in the order given) that meets the
// region; the region itself when none does.
QRectF visibleArea(const QRectF& region, const QList<QPair<QRectF, QRectF>>& screenFramesAndVisible);

// A drag of the grip: the pointer's offset from where the drag began. When the
// bar jumps sides the pointer is moved along with the grip, and the start point
// by the same amount, so the next offset is unchanged.
struct GripDrag {
    QPointF start;
    QPointF anchorInGrip;

    static GripDrag begin(QPointF pointer, QPointF gripOrigin) { return {pointer, pointer - gripOrigin}; }
    QPointF offset(QPointF pointer) const { return pointer - start; }
    // The pointer's new place after the grip moved to gripOrigin, or nothing
    // when it is within a point of it already.
    std::optional<QPointF> followJump(QPointF pointer, QPointF gripOrigin);
};

}  // namespace RecordingHUDPlacement

}  // namespace NebrikShared
