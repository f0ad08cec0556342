#pragma once
// The one place where bent arrows, lines and callout leaders become control
// points and sampled centre lines, so a curve is the same wherever it is drawn,
// measured or hit.
//
// For a chord from A to B: M is its midpoint, n = (-d.y, d.x) / |d| its unit
// normal (to the right of the drawing direction on screen, y being down). A
// bend of curvature c has its apex at M + c n and its quadratic control point
// at M + 2c n. Explicit bend points (style.midPoints) replace the curvature by
// a centripetal Catmull-Rom spline through start, bend points and end.
#include "NebrikAnnotation/AnnotationStyle.h"

#include <QList>
#include <QPointF>
#include <optional>

namespace NebrikAnnotation::SegmentCurve {

// Chord length from which the bend side locks and a bend keeps its ratio.
inline constexpr double bendDirectionThreshold = 300;
// Largest bend, as a fraction of the chord.
inline constexpr double maxBendRatio = 0.25;
// Pointer deviation that starts a bend on a chord under 300, and on a longer one.
inline constexpr double bendMinDeviation = 30;
inline constexpr double bendReEngageDeviation = 60;

// M when the curvature is 0 or A = B.
QPointF control(QPointF from, QPointF to, double curvature);
QPointF apex(QPointF from, QPointF to, double curvature);
// The curvature whose apex is the point's projection on the normal through M;
// 0 when A = B.
double curvature(QPointF from, QPointF to, QPointF apex);
// The quadratic curve at m + 1 evenly spaced parameters, m = max(count, 2).
QList<QPointF> samples(QPointF from, QPointF control, QPointF to, int count);
// The centre line as the style bends it: the spline through the mid points when
// there are any, [A, B] when straight, else 2 * perSegment + 1 curve samples.
QList<QPointF> spine(QPointF from, QPointF to, const AnnotationStyle& style, int perSegment);
// A smooth curve through every point: 1 + (count - 1) * max(perSegment, 2)
// samples; fewer than three points come back unchanged.
QList<QPointF> splineSamples(const QList<QPointF>& points, int perSegment);
// The signed largest deviation of the path from the chord (the earlier point on
// a tie), or nothing when it stays under minDeviation or the chord is empty. An
// empty path deviates by 0.
std::optional<double> pathBendOffset(QPointF start, QPointF end, const QList<QPointF>& path, double minDeviation);

}  // namespace NebrikAnnotation::SegmentCurve
