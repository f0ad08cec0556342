#include "NebrikAnnotation/PathSimplify.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace NebrikAnnotation {

QList<QPointF> PathSimplify::simplify(const QList<QPointF>& points, double tolerance)
{
    const qsizetype n = points.size();
    if (n < 3 || !(tolerance > 0))
        return points;
    std::vector<bool> keep(std::size_t(n), false);
    keep.front() = keep.back() = true;
    std::vector<std::pair<qsizetype, qsizetype>> ranges{{0, n - 1}};
    const QPointF* p = points.constData();
    while (!ranges.empty()) {
        const auto [first, last] = ranges.back();
        ranges.pop_back();
        if (last <= first + 1)
            continue;
        const QPointF a = p[first];
        const double dx = p[last].x() - a.x();
        const double dy = p[last].y() - a.y();
        const double lengthSquared = dx * dx + dy * dy;
        // Compared squared: the same order, no square roots in the loop.
        double farthest = -1;
        qsizetype farthestIndex = first;
        for (qsizetype i = first + 1; i < last; ++i) {
            double ex = p[i].x() - a.x();
            double ey = p[i].y() - a.y();
            if (lengthSquared > 0) {
                const double t = std::clamp((ex * dx + ey * dy) / lengthSquared, 0.0, 1.0);
                ex -= t * dx;
                ey -= t * dy;
            }
            const double distanceSquared = ex * ex + ey * ey;
            if (distanceSquared > farthest) {
                farthest = distanceSquared;
                farthestIndex = i;
            }
        }
        if (std::sqrt(farthest) > tolerance) {
            keep[std::size_t(farthestIndex)] = true;
            ranges.emplace_back(first, farthestIndex);
            ranges.emplace_back(farthestIndex, last);
        }
    }
    QList<QPointF> kept;
    for (qsizetype i = 0; i < n; ++i)
        if (keep[std::size_t(i)])
            kept.append(p[i]);
    return kept;
}

}  // namespace NebrikAnnotation
