#include "NebrikAnnotation/SegmentCurve.h"

#include <algorithm>
#include <cmath>

namespace NebrikAnnotation {

namespace {

struct Chord {
    QPointF middle;
    QPointF normal;
    double length;
};

Chord chord(QPointF from, QPointF to)
{
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    const QPointF normal = length > 0 ? QPointF(-d.y() / length, d.x() / length) : QPointF();
    return {(from + to) / 2, normal, length};
}

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

}  // namespace

QPointF SegmentCurve::control(QPointF from, QPointF to, double curvature)
{
    const Chord c = chord(from, to);
    if (curvature == 0 || !(c.length > 0))
        return c.middle;
    return c.middle + 2 * curvature * c.normal;
}

QPointF SegmentCurve::apex(QPointF from, QPointF to, double curvature)
{
    const Chord c = chord(from, to);
    if (curvature == 0 || !(c.length > 0))
        return c.middle;
    return c.middle + curvature * c.normal;
}

double SegmentCurve::curvature(QPointF from, QPointF to, QPointF apex)
{
    const Chord c = chord(from, to);
    if (!(c.length > 0))
        return 0;
    const QPointF offset = apex - c.middle;
    return offset.x() * c.normal.x() + offset.y() * c.normal.y();
}

QList<QPointF> SegmentCurve::samples(QPointF from, QPointF control, QPointF to, int count)
{
    const int m = std::max(count, 2);
    QList<QPointF> points;
    points.reserve(m + 1);
    for (int i = 0; i <= m; ++i) {
        const double t = double(i) / m;
        const double u = 1 - t;
        points.append(u * u * from + 2 * u * t * control + t * t * to);
    }
    return points;
}

QList<QPointF> SegmentCurve::spine(QPointF from, QPointF to, const AnnotationStyle& style, int perSegment)
{
    if (style.midPoints && !style.midPoints->isEmpty()) {
        QList<QPointF> through;
        through.reserve(style.midPoints->size() + 2);
        through.append(from);
        through.append(*style.midPoints);
        through.append(to);
        return splineSamples(through, perSegment);
    }
    if (style.curvature == 0)
        return {from, to};
    return samples(from, control(from, to, style.curvature), to, 2 * perSegment);
}

QList<QPointF> SegmentCurve::splineSamples(const QList<QPointF>& points, int perSegment)
{
    const qsizetype count = points.size();
    if (count < 3)
        return points;
    const int k = std::max(perSegment, 2);
    static constexpr double epsilon = 0.0001;
    const auto divided = [](double numerator, double q) { return numerator / std::max(q, epsilon); };
    QList<QPointF> out;
    out.reserve(1 + (count - 1) * k);
    out.append(points.first());
    for (qsizetype i = 0; i + 1 < count; ++i) {
        const QPointF p0 = points[std::max<qsizetype>(i - 1, 0)];
        const QPointF p1 = points[i];
        const QPointF p2 = points[i + 1];
        const QPointF p3 = points[std::min<qsizetype>(i + 2, count - 1)];
        const double t0 = 0;
        const double t1 = t0 + std::sqrt(std::max(distance(p1, p0), epsilon));
        const double t2 = t1 + std::sqrt(std::max(distance(p2, p1), epsilon));
        const double t3 = t2 + std::sqrt(std::max(distance(p3, p2), epsilon));
        for (int j = 1; j <= k; ++j) {
            const double t = t1 + (t2 - t1) * j / k;
            const QPointF a1 = p0 + (p1 - p0) * divided(t - t0, t1 - t0);
            const QPointF a2 = p1 + (p2 - p1) * divided(t - t1, t2 - t1);
            const QPointF a3 = p2 + (p3 - p2) * divided(t - t2, t3 - t2);
            const QPointF b1 = a1 + (a2 - a1) * divided(t - t0, t2 - t0);
            const QPointF b2 = a2 + (a3 - a2) * divided(t - t1, t3 - t1);
            out.append(b1 + (b2 - b1) * divided(t - t1, t2 - t1));
        }
    }
    return out;
}

std::optional<double> SegmentCurve::pathBendOffset(QPointF start, QPointF end, const QList<QPointF>& path,
                                                   double minDeviation)
{
    const double length = distance(start, end);
    if (!(length > 0))
        return std::nullopt;
    if (path.isEmpty())
        return minDeviation <= 0 ? std::optional<double>(0) : std::nullopt;
    double largest = 0;
    bool first = true;
    for (const QPointF& p : path) {
        const double e =
            ((end.x() - start.x()) * (p.y() - start.y()) - (end.y() - start.y()) * (p.x() - start.x())) / length;
        if (first || std::abs(e) > std::abs(largest))
            largest = e;
        first = false;
    }
    if (std::abs(largest) >= minDeviation)
        return largest;
    return std::nullopt;
}

}  // namespace NebrikAnnotation
