#pragma once
// Helpers shared by the handle layout and the handle drags; not for callers.
#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikAnnotation/Handle.h"

#include <QPointF>
#include <QRectF>

namespace NebrikAnnotation::HandleLayout::Detail {

QPointF watermarkDialPosition(const AnnotationElement& element, const QRectF& rect);
QPointF watermarkSizeGrip(const AnnotationElement& element, const QRectF& rect);
// The leader's start as handles see it (the body centre when it has none).
QPointF leaderStart(const AnnotationElement& element);
// Where the corner-radius knob is drawn, in from the top-left corner.
double cornerKnobInset(const QRectF& rect, double cornerRadius);
bool isCorner(RectHandle handle);
// The corner opposite a box handle (min, min for the edge handles).
QPointF oppositeCorner(const QRectF& rect, RectHandle handle);

}  // namespace NebrikAnnotation::HandleLayout::Detail
