#pragma once
// Reduces a freehand stroke's points (Ramer-Douglas-Peucker, distances to the
// chord's segment rather than its line). Iterative with an explicit stack, so a
// long stroke cannot exhaust the call stack; the worst case is quadratic.
#include <QList>
#include <QPointF>

namespace NebrikAnnotation::PathSimplify {

// The tolerance a finished freehand stroke is reduced with, in pixels.
inline constexpr double freehandTolerance = 3.0;

// A subsequence of the points that keeps the first and the last; points whose
// distance is not greater than the tolerance go. Fewer than three points, or a
// tolerance that is not positive, give the input unchanged.
QList<QPointF> simplify(const QList<QPointF>& points, double tolerance);

}  // namespace NebrikAnnotation::PathSimplify
