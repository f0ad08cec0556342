#pragma once
// Where a text's or step badge's body is and where its callout leader becomes
// visible: the drawing, bounds, rotation, hit tests and handles all agree on
// these. Image coordinates. Pure; any thread.
#include "NebrikAnnotation/AnnotationElement.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

namespace NebrikAnnotation::LeaderSupport {

// Text and step badges carry leaders.
bool supportsLeader(const AnnotationKind& kind);
std::optional<QPointF> tip(const AnnotationElement& element);
// A text's box from its top-left point; a badge's square of radius
// max(fontSize, 12); the geometry's box for other kinds.
QRectF bodyRect(const AnnotationElement& element);
QPointF center(const AnnotationElement& element);
// The first point of the leader's path outside the body (a rotated text's exit
// box turns with it); nothing without a tip or when the tip lies inside.
std::optional<QPointF> leaderStart(const AnnotationElement& element);
// The leader's path from the body centre to the tip: 49 points of the quadratic
// bend, or the spline through the mid points at 12 per piece.
QList<QPointF> exitSamples(QPointF center, QPointF tip, const AnnotationStyle& style);

// The leader's start as handles and hit tests use it: leaderStart, or the body
// centre when that gives none.
QPointF visibleStartOrCenter(const AnnotationElement& element);

}  // namespace NebrikAnnotation::LeaderSupport
