// The editing maths on the paths that run often or long.
//  - Fitting a translation: the fit shapes the text once and breaks lines from
//    scaled advances; the reference lays the text out afresh for every size and
//    width tried, as the rules are written. Goal: at least 5 times faster.
//    The box never holds the text, so every size down to the smallest is tried.
//  - Hit testing: `topmost` over 500 mixed elements at a point none of them
//    covers, so every element is tested. Goal: at most 1 ms a call.
//  - Watermark tiles on a 3840 × 2160 canvas: the full list and the clipped walk
//    over the whole canvas and over a 256 × 256 dirty area.
#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikAnnotation/HitTesting.h"
#include "NebrikAnnotation/TranslatedTextLayout.h"
#include "NebrikAnnotation/WatermarkLayout.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace NebrikAnnotation;
namespace TTL = TranslatedTextLayout;

namespace {

QString words(int count)
{
    static const QStringList vocabulary{
        QStringLiteral("translation"), QStringLiteral("of"),   QStringLiteral("the"),    QStringLiteral("recognised"),
        QStringLiteral("block"),       QStringLiteral("fits"), QStringLiteral("into"),   QStringLiteral("a"),
        QStringLiteral("plate"),       QStringLiteral("over"), QStringLiteral("its"),    QStringLiteral("source"),
        QStringLiteral("box"),         QStringLiteral("when"), QStringLiteral("longer"), QStringLiteral("than"),
        QStringLiteral("original"),    QStringLiteral("text")};
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(vocabulary.at((i * 7 + 3) % vocabulary.size()));
    return list.join(u' ');
}

const QRectF fitBox(100, 100, 300, 20);

// Every try with a fresh layout, as the rules state the fit.
TTL::Fit freshFit(const QString& text, const QRectF& b, double start, const TTL::Space& space)
{
    const double top = std::min(b.top(), space.minTop), bottom = std::max(b.bottom(), space.maxBottom);
    const double left = std::min(b.left(), space.minLeft), right = std::max(b.right(), space.maxRight);
    const double m = std::max(start * 0.55, 8.0);
    const QList<double> widths = TTL::widthOptions(b, {top, bottom, left, right});
    for (double f = start; f >= m; f -= 0.5) {
        for (double w : widths) {
            const double h = std::max(b.height(), TTL::requiredHeight(text, w, f));
            if (b.top() + h <= bottom + 0.5)
                return {f, QRectF(b.left(), b.top(), w, h), false};
        }
    }
    for (double w : widths) {
        const double h = std::max(b.height(), TTL::requiredHeight(text, w, m));
        if (bottom - h >= top - 0.5)
            return {m, QRectF(b.left(), std::min(b.top(), bottom - h), w, h), false};
    }
    return {m, QRectF(b.left(), b.top(), widths.last(), std::max(b.height(), bottom - b.top())), true};
}

void BM_Fit(benchmark::State& state)
{
    const QString text = words(int(state.range(1)));
    const double start = double(state.range(0));
    const TTL::Space space{100, 120, 100, 420};  // a little room to the right: two widths
    for (auto _ : state)
        benchmark::DoNotOptimize(TTL::fit(text, fitBox, start, space));
}

void BM_Fit_FreshLayoutsReference(benchmark::State& state)
{
    const QString text = words(int(state.range(1)));
    const double start = double(state.range(0));
    const TTL::Space space{100, 120, 100, 420};
    for (auto _ : state)
        benchmark::DoNotOptimize(freshFit(text, fitBox, start, space));
}

QList<AnnotationElement> mixedElements(int count)
{
    QRandomGenerator random(500);
    const auto at = [&](double span) { return 100 + random.generateDouble() * span; };
    QList<AnnotationElement> elements;
    for (int i = 0; i < count; ++i) {
        AnnotationElement e;
        e.id = QUuid::createUuid();
        const QPointF origin(at(3000), at(1800));
        switch (i % 6) {
        case 0:
            e.kind = AnnotationKindCase::arrow;
            e.geometry = Geometry::segment(origin, origin + QPointF(at(200), at(100)));
            e.style.curvature = 25;
            break;
        case 1:
            e.kind = AnnotationKindCase::rectangle;
            e.geometry = Geometry::rect({origin, QSizeF(at(200), at(100))});
            e.style.rotation = 15;
            break;
        case 2: {
            e.kind = AnnotationKindCase::freehand;
            QList<QPointF> points;
            for (int k = 0; k < 40; ++k)
                points.append(origin + QPointF(k * 4, (k % 5) * 3));
            e.geometry = Geometry::path(points);
            break;
        }
        case 3:
            e.kind = AnnotationKind::text(QStringLiteral("Label %1").arg(i));
            e.geometry = Geometry::point(origin);
            e.style.leaderTip = origin + QPointF(200, 150);
            e.style.curvature = 20;
            break;
        case 4:
            e.kind = AnnotationKind::stepBadge(QString::number(i));
            e.geometry = Geometry::point(origin);
            e.style.leaderTip = origin + QPointF(-150, 80);
            break;
        default: e.kind = AnnotationKindCase::ellipse; e.geometry = Geometry::rect({origin, QSizeF(at(150), at(150))});
        }
        elements.append(e);
    }
    return elements;
}

void BM_Topmost500(benchmark::State& state)
{
    const QList<AnnotationElement> elements = mixedElements(500);
    for (auto _ : state)
        benchmark::DoNotOptimize(HitTesting::topmost(elements, QPointF(20, 20), 6));
}

const QSizeF canvas4k(3840, 2160);

void BM_WatermarkTiles(benchmark::State& state)
{
    const double fontSize = double(state.range(0));
    qsizetype count = 0;
    for (auto _ : state) {
        const QList<QPointF> centers =
            WatermarkLayout::tileCenters(QStringLiteral("CONFIDENTIAL"), fontSize, -45, 1, {0, 0}, canvas4k);
        count = centers.size();
        benchmark::DoNotOptimize(centers.constData());
    }
    state.counters["tiles"] = double(count);
}

void BM_WatermarkClippedWalk(benchmark::State& state)
{
    const double fontSize = double(state.range(0));
    const QRectF clip = state.range(1) ? QRectF(1800, 900, 256, 256) : QRectF(QPointF(0, 0), canvas4k);
    qsizetype count = 0;
    for (auto _ : state) {
        count = 0;
        WatermarkLayout::forEachTileCenter(QStringLiteral("CONFIDENTIAL"), fontSize, -45, 1, {0, 0}, canvas4k, clip,
                                           [&](QPointF p) {
                                               benchmark::DoNotOptimize(p);
                                               ++count;
                                           });
    }
    state.counters["tiles"] = double(count);
}

}  // namespace

BENCHMARK(BM_Fit)->ArgsProduct({{10, 40, 100}, {20, 200}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fit_FreshLayoutsReference)->ArgsProduct({{10, 40, 100}, {20, 200}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Topmost500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WatermarkTiles)->Arg(8)->Arg(24)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WatermarkClippedWalk)->ArgsProduct({{8, 24, 200}, {0, 1}})->Unit(benchmark::kMicrosecond);
