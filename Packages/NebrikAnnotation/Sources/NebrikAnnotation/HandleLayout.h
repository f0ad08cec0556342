#pragma once
// Which edit handles an element has, where they sit, and what dragging one does.
// Box handles, knobs and text frame corners are in the element's unturned local
// frame; handles on a callout leader (tip, bend points, apex) and the ends of
// arrows are in image coordinates, since leaders and arrows are never turned.
// Every function takes values and returns new ones. Pure; any thread.
#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikAnnotation/Handle.h"

#include <QList>
#include <QPointF>
#include <QRectF>

namespace NebrikAnnotation::HandleLayout {

inline constexpr double textFramePadding = 20;
inline constexpr double textFrameLiftRatio = 0.1;
// The corner-radius knob sits at least this far in from the corner.
inline constexpr double minimumCornerKnobInset = 18;

QList<PlacedHandle> handles(const AnnotationElement& element);
// midPoint(i) at every point of a path; empty for other geometries.
QList<PlacedHandle> pathPointHandles(const AnnotationElement& element);
// A text's body grown by the padding and lifted by round(fontSize × 0.1).
QRectF textFrameBox(const QRectF& body, double fontSize);
// The handle a box drag continues as: it flips only once the pointer passes
// the opposite edge of the box the drag began with.
RectHandle effectiveHandle(RectHandle handle, const QRectF& original, QPointF point);

AnnotationElement insertingMidPoint(const AnnotationElement& element, QPointF point);
AnnotationElement removingMidPoint(const AnnotationElement& element, int index);

// Pictures keep their proportions unless asked not to; every other kind is
// free unless asked to keep them.
bool effectiveConstraint(const AnnotationKind& kind, bool requested);
// The element after its handle is dragged to `point` (image coordinates): a
// rotated element is resized in its local frame and moved so that what the drag
// did not move stays where it was on screen.
AnnotationElement resizeRotated(const AnnotationElement& element, const Handle& handle, QPointF point, bool constrained,
                                bool fromCenter);
// The same without rotation; `point` in the frame the handle lives in.
AnnotationElement resize(const AnnotationElement& element, const Handle& handle, QPointF point, bool constrained,
                         bool fromCenter);
// A bare geometry: segment ends and the box handles of a rectangle (the
// capture overlays resize their selections with it).
Geometry resize(const Geometry& geometry, const Handle& handle, QPointF point, bool constrained, bool fromCenter);

}  // namespace NebrikAnnotation::HandleLayout
