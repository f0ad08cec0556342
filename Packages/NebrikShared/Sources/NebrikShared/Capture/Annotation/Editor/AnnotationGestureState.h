#pragma once
// The working state of the annotation editor's pointer gestures, from the press
// to the release: the document as it was at the press (the gesture's undo
// baseline), the element being drawn and its bend easing, the moved elements'
// starting geometry, the watermark pattern or magnifier being dragged, the
// resize handle, the crop being drawn and the marquee. Only the one gesture
// the press started holds values; the release clears them.
//
// The bend easing: the draft shows `curveDisplayed`, which moves a fraction
// `bendEasingFactor` of the way towards `curveTarget` on each tick until it is
// within half a point, then takes the target.
#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikAnnotation/AnnotationSnapshot.h"
#include "NebrikAnnotation/DraftBendGesture.h"
#include "NebrikAnnotation/Handle.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUuid>
#include <optional>

namespace NebrikShared {

class AnnotationGestureState {
public:
    // Seconds between two ticks of the bend easing.
    static constexpr double bendEasingInterval = 1.0 / 60;
    static constexpr double bendEasingFactor = 0.22;

    struct WatermarkMove {
        QUuid id;
        QPointF grab;
        QSizeF offset;
    };
    struct MarqueeBaseline {
        std::optional<QUuid> primary;
        QList<QUuid> co;
    };

    AnnotationGestureState() = default;
    ~AnnotationGestureState() { curveTick.cancel(); }
    AnnotationGestureState(const AnnotationGestureState&) = delete;
    AnnotationGestureState& operator=(const AnnotationGestureState&) = delete;

    // A new bend gesture from `at`, straight and not easing.
    void resetBend(QPointF at);
    // One tick of the easing; true when the bend has settled on its target.
    bool stepBend();
    bool bendSettled() const { return curveTarget == curveDisplayed; }
    void stopBendEasing();

    std::optional<NebrikAnnotation::AnnotationSnapshot> baseline;
    // Shift and Option at the press.
    bool constrained = false;
    bool fromCenter = false;

    std::optional<QUuid> draftID;
    std::optional<QPointF> draftStart;
    NebrikAnnotation::DraftBendGesture bend;
    double curveTarget = 0;
    double curveDisplayed = 0;
    Platform::ScheduledAction curveTick;

    std::optional<QPointF> moveStart;
    QHash<QUuid, NebrikAnnotation::Geometry> moveOriginalGeometries;
    QHash<QUuid, QList<QPointF>> moveOriginalMidPoints;
    // The axis a constrained move keeps, once the drag has shown it.
    std::optional<bool> moveAxisHorizontal;
    std::optional<WatermarkMove> watermarkMove;
    std::optional<QUuid> lensPanID;
    std::optional<QPointF> lensPanLast;
    std::optional<NebrikAnnotation::Handle> activeHandle;
    std::optional<NebrikAnnotation::AnnotationElement> resizeOriginalElement;
    std::optional<QPointF> cropStart;
    std::optional<QPointF> marqueeStart;
    std::optional<MarqueeBaseline> marqueeBaseline;
    std::optional<QRectF> marqueeRect;
};

}  // namespace NebrikShared
