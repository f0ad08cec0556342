// The annotation canvas widget painting a 4K document with 50 elements into a
// 1920 × 1080 view, each beside the same paint with a fresh engine (nothing
// kept between passes: the uncached draw), in the same run.
//   CanvasView/Full/Cached     the whole view (goal <= 16 ms)
//   CanvasView/Full/Uncached
//   CanvasView/Drag/Cached     the 400 × 300 region one drag step repaints (goal <= 5 ms)
//   CanvasView/Drag/Uncached
#include "Capture/Annotation/RecordingAnnotationEditor.h"

#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasView.h"

#include "NebrikAnnotation/AnnotationKind.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using namespace NebrikShared;
using namespace NebrikAnnotation;

namespace {

QImage fourK()
{
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 3840, 2160);
    gradient.setColorAt(0, QColor(240, 240, 250));
    gradient.setColorAt(1, QColor(60, 90, 140));
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator random(7);
    for (int i = 0; i < 400; ++i)
        painter.fillRect(QRect(random.bounded(3800), random.bounded(2120), 40 + random.bounded(200), 12),
                         QColor::fromHsv(random.bounded(360), 120, 200));
    return image;
}

AnnotationElement make(AnnotationKind kind, Geometry geometry)
{
    AnnotationElement element;
    element.id = QUuid::createUuid();
    element.kind = std::move(kind);
    element.geometry = std::move(geometry);
    return element;
}

void fill(Testing::RecordingAnnotationEditor& editor)
{
    editor.doc.base = fourK();
    QRandomGenerator random(11);
    auto at = [&] { return QPointF(200 + random.bounded(3400), 200 + random.bounded(1700)); };
    for (int i = 0; i < 50; ++i) {
        const QPointF p = at();
        AnnotationElement element;
        switch (i % 10) {
        case 0: element = make(AnnotationKindCase::mosaic, Geometry::rect({p, QSizeF(300, 200)})); break;
        case 1: element = make(AnnotationKindCase::blur, Geometry::rect({p, QSizeF(300, 200)})); break;
        case 2:
            element = make(AnnotationKind::text(QStringLiteral("Step %1: check this").arg(i)), Geometry::point(p));
            element.style.outline = true;
            break;
        case 3: element = make(AnnotationKind::stepBadge(QString::number(i)), Geometry::point(p)); break;
        case 4: element = make(AnnotationKindCase::ellipse, Geometry::rect({p, QSizeF(260, 180)})); break;
        case 5:
            element = make(AnnotationKindCase::freehand,
                           Geometry::path({p, p + QPointF(80, 40), p + QPointF(160, 10), p + QPointF(260, 90)}));
            break;
        default:
            element = make(AnnotationKindCase::arrow, Geometry::segment(p, p + QPointF(300, 160)));
            element.style.outline = true;
            break;
        }
        element.style.shadow = i % 6 == 0;
        editor.doc.elements.append(element);
    }
    editor.doc.elements[24] = make(AnnotationKindCase::magnifier, Geometry::rect({1800, 900, 360, 360}));
    // The element a drag moves: a shadowed rectangle in the middle.
    AnnotationElement dragged = make(AnnotationKindCase::rectangle, Geometry::rect({1700, 1000, 300, 200}));
    dragged.style.shadow = true;
    editor.doc.elements[25] = dragged;
    editor.selected = dragged.id;
}

void CanvasView(benchmark::State& state, bool drag, bool cached)
{
    Testing::RecordingAnnotationEditor editor;
    fill(editor);
    AnnotationCanvasView::Services services;
    services.largestCursor = [] { return std::optional<QSize>(QSize(64, 64)); };
    Platform::SystemScheduler scheduler;
    AnnotationCanvasView view(editor, scheduler, services);
    view.resize(1920, 1080);
    view.logic().mapping().setViewSize(QSizeF(1920, 1080));
    QImage screen(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    auto paint = [&](const QRegion& region) {
        QPainter painter(&screen);
        view.render(&painter, region.boundingRect().topLeft(), region, QWidget::RenderFlags());
    };
    paint(QRegion(0, 0, 1920, 1080));
    Geometry& geometry = editor.doc.elements[25].geometry;
    const QRectF start = geometry.boundingBox();
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!cached)
            editor.engine.reset();
        QRegion region(0, 0, 1920, 1080);
        if (drag) {
            geometry = Geometry::rect(start.translated(step % 2 ? 4 : 0, 0));
            ++step;
            const QPointF centre = view.logic().mapping().viewPoint(start.center());
            region = QRegion(QRectF(centre - QPointF(200, 150), QSizeF(400, 300)).toAlignedRect());
        }
        state.ResumeTiming();
        paint(region);
    }
}

BENCHMARK_CAPTURE(CanvasView, Full / Cached, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CanvasView, Full / Uncached, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CanvasView, Drag / Cached, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CanvasView, Drag / Uncached, true, false)->Unit(benchmark::kMillisecond);

}  // namespace
