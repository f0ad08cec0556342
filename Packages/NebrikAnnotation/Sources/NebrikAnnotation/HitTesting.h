#pragma once
// Which annotation lies under the pointer. A hit is decided in the element's
// local frame, so rotated elements are hit where they are drawn; callout
// leaders, laid out in image coordinates, are tested with the point unturned.
// Strokes are hit within a band along their line, filled and area elements
// anywhere inside. Points and tolerances in base-image pixels.
//
// `topmost` runs on every pointer move: the sampled curves of freehand
// strokes, bent arrows and leaders are kept in a small bounded cache keyed by
// the values they come from. Callable from any thread.
#include "NebrikAnnotation/AnnotationElement.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QUuid>
#include <optional>

namespace NebrikAnnotation::HitTesting {

// The last element of the z-ordered list that is hit.
std::optional<QUuid> topmost(const QList<AnnotationElement>& elements, QPointF point, double tolerance);
bool hitTest(const AnnotationElement& element, QPointF point, double tolerance);
// On the callout leader of a text or step badge, and not over its body.
bool isOverLeader(const AnnotationElement& element, QPointF point, double tolerance);

double distanceToSegment(QPointF point, QPointF a, QPointF b);
double distanceToRectBorder(QPointF point, const QRectF& rect);
// Along the ray from the centre; the rectangle distance for an ellipse with a
// half-axis of 0.5 or less.
double distanceToEllipseBorder(QPointF point, const QRectF& rect);

// Left and top edges belong to a rectangle, right and bottom ones do not.
bool contains(const QRectF& rect, QPointF point);

}  // namespace NebrikAnnotation::HitTesting
