// Reducing a finished freehand stroke. Goal: at most 2 ms for a stroke of
// 10,000 points. The strokes are pointer traces as a hand draws them (smooth
// turns, a few pixels per event, sub-pixel jitter), made from a fixed seed; the
// reference is one pass over the same points measuring each against the chord,
// the least any simplification must do. The zigzag is the worst case: every
// point is a corner, so each split peels off one point.
#include "NebrikAnnotation/PathSimplify.h"

#include <QList>
#include <QPointF>
#include <QRandomGenerator>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace NebrikAnnotation;

namespace {

QList<QPointF> handDrawnStroke(int count)
{
    QRandomGenerator random(31);
    QList<QPointF> points;
    points.reserve(count);
    QPointF position(400, 300);
    double heading = 0;
    double turn = 0;
    for (int i = 0; i < count; ++i) {
        // The turn rate drifts slowly, so the stroke curls and straightens.
        turn = std::clamp(turn + (random.generateDouble() - 0.5) * 0.02, -0.08, 0.08);
        heading += turn;
        const double step = 1 + 2 * random.generateDouble();
        position += QPointF(std::cos(heading) * step, std::sin(heading) * step);
        const QPointF jitter((random.generateDouble() - 0.5) * 0.6, (random.generateDouble() - 0.5) * 0.6);
        points.append(position + jitter);
    }
    return points;
}

QList<QPointF> zigzag(int count)
{
    QList<QPointF> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i)
        points.append(QPointF(i, (i % 2) * 10));
    return points;
}

void simplify(benchmark::State& state, const QList<QPointF>& points)
{
    qsizetype kept = 0;
    for (auto _ : state) {
        const QList<QPointF> result = PathSimplify::simplify(points, PathSimplify::freehandTolerance);
        kept = result.size();
        benchmark::DoNotOptimize(result.constData());
    }
    state.counters["points"] = double(points.size());
    state.counters["kept"] = double(kept);
}

void onePassReference(benchmark::State& state, const QList<QPointF>& points)
{
    for (auto _ : state) {
        const QPointF a = points.first();
        const QPointF d = points.last() - a;
        const double lengthSquared = d.x() * d.x() + d.y() * d.y();
        double farthest = 0;
        for (const QPointF& p : points) {
            const double t = std::clamp(((p - a).x() * d.x() + (p - a).y() * d.y()) / lengthSquared, 0.0, 1.0);
            const QPointF e = p - (a + t * d);
            farthest = std::max(farthest, e.x() * e.x() + e.y() * e.y());
        }
        benchmark::DoNotOptimize(farthest);
    }
    state.counters["points"] = double(points.size());
}

void BM_PathSimplify_Stroke10k(benchmark::State& state)
{
    simplify(state, handDrawnStroke(10000));
}
void BM_PathSimplify_Stroke10k_OnePassReference(benchmark::State& state)
{
    onePassReference(state, handDrawnStroke(10000));
}
void BM_PathSimplify_Stroke100k(benchmark::State& state)
{
    simplify(state, handDrawnStroke(100000));
}
void BM_PathSimplify_Stroke100k_OnePassReference(benchmark::State& state)
{
    onePassReference(state, handDrawnStroke(100000));
}
void BM_PathSimplify_Zigzag10k(benchmark::State& state)
{
    simplify(state, zigzag(10000));
}
void BM_PathSimplify_Zigzag10k_OnePassReference(benchmark::State& state)
{
    onePassReference(state, zigzag(10000));
}

}  // namespace

BENCHMARK(BM_PathSimplify_Stroke10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathSimplify_Stroke10k_OnePassReference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathSimplify_Stroke100k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathSimplify_Stroke100k_OnePassReference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathSimplify_Zigzag10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathSimplify_Zigzag10k_OnePassReference)->Unit(benchmark::kMicrosecond);
