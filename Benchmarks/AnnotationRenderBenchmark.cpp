// Flattening and drawing an annotated 4K screenshot, each beside a naive
// baseline in the same run: whole-image filters, glyph outlines stroked on
// every draw, no kept sprites, paths or prescaled base.
//
// The document: 3840 x 2160 with 50 elements (4 mosaic, 4 blur, a magnifier,
// 2 spotlights, 10 outlined arrows, 4 outlined multi-line texts, 8 badges with
// leaders, rectangles, ellipses, lines, freehand and highlighter strokes; 4 of
// them shadowed).
// The Render rows count the CPU time of every thread of the process: the
// renderer makes its sprites on the pool's threads.
//   RenderFirstInProcess   the first render of the process (run it first:
//                          --benchmark_filter=Render)
//   Render/Cold            a fresh engine, the process's pools warm (goal <= 40 ms)
//   Render/Warm            drawn into a 4K image with a warm engine
//   Render/Naive           the baseline
//   ViewDraw/Full          into a 1920 x 1080 view at scale 0.5 (goal <= 16 ms)
//   ViewDraw/Clipped       400 x 300 after one element moved (goal <= 5 ms)
//   ViewDraw/Naive*        the same without kept state
//   OutlinedText           12 outlined lines, sprites against paths
//   Watermark/<font>       on 4K at fonts 8, 24 and 200, one sprite against
//                          drawing every tile
//   RenderPng              our encoder against Qt's PNG writer (goal <= 0.5x)
//   StickerFinish          what Return does to an annotated sticker before the
//                          clipboard: flatten to PNG and read it back for the
//                          sticker (goal <= 1 s), beside Qt's writer and reader
#include "DesktopScreenshot.h"
#include "NebrikAnnotation/AnnotationRenderer.h"
#include "NebrikAnnotation/AnnotationText.h"
#include "NebrikAnnotation/GlyphOutlines.h"
#include "NebrikAnnotation/MosaicEngine.h"
#include "NebrikAnnotation/PreparedGeometry.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QUuid>
#include <benchmark/benchmark.h>

using namespace NebrikAnnotation;

namespace {

const QImage& screenshot()
{
    static const QImage image = desktopScreenshot(11);
    return image;
}

AnnotationElement make(AnnotationKind kind, Geometry geometry, const std::function<void(AnnotationStyle&)>& change = {})
{
    AnnotationStyle style;
    if (change)
        change(style);
    return {QUuid::createUuid(), std::move(kind), std::move(geometry), style};
}

AnnotationDocument busyDocument()
{
    AnnotationDocument doc;
    doc.base = screenshot();
    QList<AnnotationElement>& e = doc.elements;
    for (int i = 0; i < 4; ++i) {
        e.append(make(AnnotationKindCase::mosaic, Geometry::rect(QRectF(200 + 900 * i, 150, 420, 260)),
                      [&](AnnotationStyle& s) { s.mosaicBlockSize = 8 + 8 * i; }));
        e.append(make(AnnotationKindCase::blur, Geometry::rect(QRectF(200 + 900 * i, 500, 420, 260)),
                      [&](AnnotationStyle& s) { s.blurRadius = 6 + 10 * i; }));
    }
    e.append(make(AnnotationKindCase::magnifier, Geometry::rect(QRectF(1700, 900, 300, 300)),
                  [](AnnotationStyle& s) { s.magnifierOffset = QSizeF(-1200, -500); }));
    e.append(make(AnnotationKindCase::spotlight, Geometry::rect(QRectF(2300, 1200, 600, 400))));
    for (int i = 0; i < 10; ++i)
        e.append(make(AnnotationKindCase::arrow,
                      Geometry::segment(QPointF(150 + 350 * i, 1900), QPointF(300 + 350 * i, 1300 + 30 * i)),
                      [&](AnnotationStyle& s) {
                          s.outline = true;
                          s.lineWidth = 6 + i;
                          s.curvature = i % 3 == 0 ? 60 : 0;
                          s.shadow = i < 2;
                      }));
    for (int i = 0; i < 4; ++i)
        e.append(
            make(AnnotationKind::text(QStringLiteral("Release notes %1\nSecond line of the note\nThird line").arg(i)),
                 Geometry::point(QPointF(300 + 850 * i, 820)), [&](AnnotationStyle& s) {
                     s.fontSize = 28 + 6 * i;
                     s.leaderTip = i % 2 ? std::optional<QPointF>(QPointF(500 + 850 * i, 1150)) : std::nullopt;
                 }));
    for (int i = 0; i < 8; ++i)
        e.append(make(AnnotationKind::stepBadge(QString::number(i + 1)), Geometry::point(QPointF(260 + 440 * i, 1100)),
                      [&](AnnotationStyle& s) {
                          s.fontSize = 22;
                          s.leaderTip = QPointF(330 + 440 * i, 1200);
                      }));
    for (int i = 0; i < 6; ++i)
        e.append(make(AnnotationKindCase::rectangle, Geometry::rect(QRectF(3000, 100 + 170 * i, 500, 140)),
                      [&](AnnotationStyle& s) {
                          s.shadow = i < 2;
                          if (i % 2)
                              s.fillColor = RGBAColor{1, 1, 0, 0.3};
                      }));
    for (int i = 0; i < 3; ++i)
        e.append(make(AnnotationKindCase::ellipse, Geometry::rect(QRectF(1200 + 300 * i, 1500, 250, 160)),
                      [&](AnnotationStyle& s) { s.rotation = 15.0 * i; }));
    for (int i = 0; i < 3; ++i)
        e.append(make(AnnotationKindCase::line, Geometry::segment(QPointF(100, 2000 + 40 * i), QPointF(1800, 2050)),
                      [&](AnnotationStyle& s) { s.dashed = i == 1; }));
    for (int i = 0; i < 3; ++i) {
        QList<QPointF> points;
        for (int k = 0; k < 120; ++k)
            points.append(QPointF(2000 + 12 * k, 1750 + 60 * std::sin(k / 9.0 + i) + 40 * i));
        e.append(make(AnnotationKindCase::freehand, Geometry::path(points)));
    }
    for (int i = 0; i < 2; ++i)
        e.append(make(AnnotationKindCase::highlighter,
                      Geometry::path({QPointF(400, 1300 + 60 * i), QPointF(1400, 1310 + 60 * i)}),
                      [](AnnotationStyle& s) { s.strokeColor = RGBAColor::yellowColor(); }));
    e.append(make(AnnotationKindCase::spotlight, Geometry::rect(QRectF(3000, 1300, 500, 300))));
    return doc;
}

const AnnotationDocument& document()
{
    static const AnnotationDocument doc = busyDocument();
    return doc;
}

// What a renderer without kept state pays: every filter over the whole image,
// outlines stroked from paths, nothing kept from the last draw.
void naiveDraw(const AnnotationDocument& doc, QPainter& painter)
{
    GlyphOutlines::setSpritesEnabled(false);
    PreparedGeometry::clear();
    MosaicEngine engine(doc.base, PixelBufferPool::shared());
    for (const AnnotationElement& element : doc.elements) {
        if (element.kind.is(AnnotationKindCase::mosaic))
            engine.pixelated(element.style.mosaicBlockSize);
        else if (element.kind.is(AnnotationKindCase::blur))
            engine.blurred(element.style.blurRadius);
    }
    painter.drawImage(QRectF(QPointF(0, 0), doc.pixelSize()), doc.base);
    AnnotationRenderer::drawElements(doc, painter, engine);
    GlyphOutlines::setSpritesEnabled(true);
}

void RenderFirstInProcess(benchmark::State& state)
{
    const AnnotationDocument& doc = document();
    for (auto _ : state)
        benchmark::DoNotOptimize(AnnotationRenderer::render(doc, PixelBufferPool::shared()));
}
BENCHMARK(RenderFirstInProcess)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void Render_Cold(benchmark::State& state)
{
    const AnnotationDocument& doc = document();
    AnnotationRenderer::render(doc, PixelBufferPool::shared());
    for (auto _ : state)
        benchmark::DoNotOptimize(AnnotationRenderer::render(doc, PixelBufferPool::shared()));
}
BENCHMARK(Render_Cold)->Name("Render/Cold")->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void Render_Warm(benchmark::State& state)
{
    const AnnotationDocument& doc = document();
    MosaicEngine engine(doc.base, PixelBufferPool::shared());
    QImage target(doc.base.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        AnnotationRenderer::draw(doc, painter, engine);
    }
}
BENCHMARK(Render_Warm)->Name("Render/Warm")->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void Render_Naive(benchmark::State& state)
{
    const AnnotationDocument& doc = document();
    QImage target(doc.base.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::transparent);
        QPainter painter(&target);
        naiveDraw(doc, painter);
    }
}
BENCHMARK(Render_Naive)->Name("Render/Naive")->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// Into a 1920 x 1080 view at scale 0.5; range(0): 1 = a 400 x 300 clip after one arrow moved.
void ViewDraw(benchmark::State& state, bool naive)
{
    AnnotationDocument doc = document();
    const bool clipped = state.range(0) == 1;
    QImage view(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    MosaicEngine engine(doc.base, PixelBufferPool::shared());
    const auto drawOnce = [&](bool clip) {
        QPainter painter(&view);
        if (clip)
            painter.setClipRect(QRect(700, 700, 400, 300));
        painter.scale(0.5, 0.5);
        if (naive)
            naiveDraw(doc, painter);
        else
            AnnotationRenderer::draw(doc, painter, engine);
    };
    drawOnce(false);
    AnnotationElement& moved = doc.elements[11];  // an outlined arrow under the clip
    const Geometry::Segment original = *moved.geometry.asSegment();
    int step = 0;
    for (auto _ : state) {
        if (clipped) {
            state.PauseTiming();
            const QPointF shift(1400 - 150 + (step++ % 8), 1400 - 1900 + 0.0);
            moved.geometry = Geometry::segment(original.from + shift, original.to + shift);
            state.ResumeTiming();
        }
        drawOnce(clipped);
    }
}
BENCHMARK_CAPTURE(ViewDraw, Ours, false)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ViewDraw, Naive, true)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void OutlinedText(benchmark::State& state)
{
    const GlyphOutlines::Mode mode = state.range(0) ? GlyphOutlines::Mode::automatic : GlyphOutlines::Mode::paths;
    QList<QList<QGlyphRun>> lines;
    for (int i = 0; i < 12; ++i)
        lines.append(
            AnnotationText::glyphRuns(QStringLiteral("Outlined annotation text, line %1 of twelve").arg(i), 28));
    QImage target(1400, 500, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::gray);
        QPainter painter(&target);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 12; ++i)
            GlyphOutlines::stroke(painter, lines[i], QPointF(20, 36 + 38 * i), 6, QColor::fromRgbF(1, 1, 1, 0.9f),
                                  mode);
        painter.setPen(Qt::red);
        for (int i = 0; i < 12; ++i)
            for (const QGlyphRun& run : lines[i])
                painter.drawGlyphRun(QPointF(20, 36 + 38 * i), run);
    }
}
BENCHMARK(OutlinedText)->ArgName("sprites")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// range(0): the font size; range(1): 1 = one sprite, 0 = every tile drawn (a
// transform that is not a plain scale takes that path).
void Watermark(benchmark::State& state)
{
    AnnotationDocument doc;
    doc.base = screenshot();
    doc.elements.append(make(AnnotationKind::watermark(QStringLiteral("Confidential\nStikto")),
                             Geometry::rect(QRectF(0, 0, 3840, 2160)), [&](AnnotationStyle& s) {
                                 s.fontSize = double(state.range(0));
                                 s.strokeColor = RGBAColor{0, 0, 0, 0.25};
                             }));
    MosaicEngine engine(doc.base, PixelBufferPool::shared());
    QImage target(doc.base.size(), QImage::Format_ARGB32_Premultiplied);
    const QTransform transform = state.range(1) ? QTransform() : QTransform::fromScale(1, 1 + 1e-9);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.setTransform(transform);
        AnnotationRenderer::drawElements(doc, painter, engine);
    }
}
BENCHMARK(Watermark)->ArgNames({"font", "sprite"})->ArgsProduct({{8, 24, 200}, {1, 0}})->Unit(benchmark::kMillisecond);

void RenderPng(benchmark::State& state)
{
    const QImage image = *AnnotationRenderer::render(document(), PixelBufferPool::shared());
    const bool ours = state.range(0) == 1;
    qint64 bytes = 0;
    for (auto _ : state) {
        if (ours) {
            bytes = AnnotationRenderer::encodePNG(image)->size();
        } else {
            QByteArray data;
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "png");
            writer.write(image);
            bytes = data.size();
        }
    }
    state.counters["MiB"] = double(bytes) / (1 << 20);
}
BENCHMARK(RenderPng)->ArgName("ours")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void StickerFinish(benchmark::State& state)
{
    const bool ours = state.range(0) == 1;
    const QImage flat = *AnnotationRenderer::render(document(), PixelBufferPool::shared());
    for (auto _ : state) {
        QByteArray png;
        if (ours) {
            png = *AnnotationRenderer::renderPNG(document(), PixelBufferPool::shared());
        } else {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter(&buffer, "png").write(flat);
        }
        QImage shown;
        shown.loadFromData(png, "PNG");
        benchmark::DoNotOptimize(shown.width());
    }
}
BENCHMARK(StickerFinish)->ArgName("ours")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
