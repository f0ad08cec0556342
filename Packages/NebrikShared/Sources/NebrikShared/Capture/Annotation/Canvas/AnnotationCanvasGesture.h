#pragma once
// The annotation canvas's gestures as values: the one gesture a press arms
// (none, a pan, a lens pan or dial, a handle drag, a turn, a pending text
// draft), held by the canvas logic until the release, and the counting of
// quick presses into single, double and triple clicks.
#include "NebrikAnnotation/Handle.h"

#include <QPointF>
#include <optional>
#include <variant>

namespace NebrikShared::AnnotationCanvasGesture {

struct NoGesture {};
// The space bar held: the selection moves with the pointer.
struct SpacePan {};
// A magnifier's view dragged.
struct LensPan {};
// A magnifier's zoom dialled sideways from where the press was.
struct LensDialDrag {
    double startZoom = 4.0;
    double startImageX = 0;
};
// A resize, bend or path-point handle dragged.
struct HandleDrag {};
struct RotationDrag {
    NebrikAnnotation::RectHandle corner = NebrikAnnotation::RectHandle::topLeft;
    QPointF center;
    double startAngle = 0;
    double startRotation = 0;
};
// A new text drafted: its field opens at the release.
struct PendingTextDraft {};
using Gesture = std::variant<NoGesture, SpacePan, LensPan, LensDialDrag, HandleDrag, RotationDrag, PendingTextDraft>;

// Counts quick presses near each other: 1, 2, 3 … (a new count after the
// interval, beyond the distance either way, or when the clock went back).
struct ClickCounter {
    int press(QPointF view, double now, double intervalSeconds, double distance);
    std::optional<double> lastTime;
    QPointF lastPoint;
    int count = 0;
};

}  // namespace NebrikShared::AnnotationCanvasGesture
