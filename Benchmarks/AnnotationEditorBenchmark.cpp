// The annotation editor's model on its two busy paths.
//  - A drag step moving 50 selected elements of a 500-element document
//    (arrows, rectangles, freehand strokes of 40 points, texts with callouts).
//    Goal: at most 0.5 ms a step. The reference writes each moved element as
//    one write of the document, finding it by a scan, as the rule is worded.
//  - Resident memory after 100 undo steps (moves of a picture) over a document
//    holding a 4000 × 3000 picture (48 MB of bytes that do not compress). Goal:
//    the picture's bytes held once, within 10 %. The reference is the resident
//    growth of holding those bytes alone.
//  - The style commands a toolbar sends while 50 elements of the 500 are
//    selected: width, colour, dash, shadow, opacity, each followed by its
//    reset, and the visibility questions the toolbar asks after each.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"

#include "NebrikAnnotation/ToolDraft.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "ResidentMemory.h"

#include <QFile>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace NebrikAnnotation;
using NebrikShared::AnnotationEditorController;
using NebrikShared::AnnotationStyleRowPart;
namespace AnnotationStyleControls = NebrikShared::AnnotationStyleControls;

namespace {

NebrikShared::AnnotationEditorOptions noSaving()
{
    NebrikShared::AnnotationEditorOptions options;
    options.persistsDefaults = false;
    return options;
}

AnnotationDocument document(int elementCount, QSize base)
{
    AnnotationDocument doc;
    doc.base = QImage(base, QImage::Format_ARGB32_Premultiplied);
    doc.base.fill(Qt::white);
    QRandomGenerator random(7);
    for (int i = 0; i < elementCount; ++i) {
        const QPointF at(random.bounded(3000), random.bounded(2000));
        AnnotationStyle style;
        switch (i % 4) {
        case 0:
            style.midPoints = QList<QPointF>{at + QPointF(40, 30)};
            doc.elements.append(
                {QUuid::createUuid(), AnnotationKindCase::arrow, Geometry::segment(at, at + QPointF(120, 40)), style});
            break;
        case 1:
            doc.elements.append({QUuid::createUuid(), AnnotationKindCase::rectangle,
                                 Geometry::rect(QRectF(at, QSizeF(90, 60))), style});
            break;
        case 2: {
            QList<QPointF> points;
            for (int k = 0; k < 40; ++k)
                points.append(at + QPointF(k * 3, (k % 5) * 2));
            doc.elements.append({QUuid::createUuid(), AnnotationKindCase::freehand, Geometry::path(points), style});
            break;
        }
        default:
            style.leaderTip = at + QPointF(200, 100);
            doc.elements.append({QUuid::createUuid(), AnnotationKind::text(QStringLiteral("note %1").arg(i)),
                                 Geometry::point(at), style});
            break;
        }
    }
    return doc;
}

struct Editor {
    Platform::UserDefaults defaults;
    Platform::ManualScheduler scheduler;
    std::unique_ptr<AnnotationEditorController> controller;
    Editor(AnnotationDocument doc)
    {
        Platform::UserDefaults::setStandardForTesting(&defaults);
        controller = std::make_unique<AnnotationEditorController>(std::move(doc), noSaving(), defaults, scheduler,
                                                                  NebrikAnnotation::PixelBufferPool::shared());
    }
    ~Editor() { Platform::UserDefaults::setStandardForTesting(nullptr); }
};

// 50 of the 500 spread over the z-order, the first one primary.
QList<QUuid> selection(const AnnotationDocument& doc)
{
    QList<QUuid> ids;
    for (qsizetype i = 5; i < doc.elements.size() && ids.size() < 50; i += 10)
        ids.append(doc.elements.at(i).id);
    return ids;
}

// The select tool with the 50 selected.
void selectFifty(AnnotationEditorController& e)
{
    const QList<QUuid> ids = selection(e.document());
    e.setTool(AnnotationTool::select);
    e.selection().setPrimary(ids.first());
    e.selection().setCoSelected(ids.mid(1));
}

void BM_EditorDragStep(benchmark::State& state)
{
    Editor editor(document(500, QSize(1000, 800)));
    AnnotationEditorController& e = *editor.controller;
    selectFifty(e);
    e.beginSelectionMove(QPointF(0, 0));
    int step = 0;
    for (auto _ : state) {
        ++step;
        e.pointerDragged(QPointF(step % 97, step % 53), false, false);
    }
    e.pointerUp();
    benchmark::DoNotOptimize(e.document().elements.constData());
}
BENCHMARK(BM_EditorDragStep)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// One write of the whole document per moved element, each found by a scan.
void BM_EditorDragStepReference(benchmark::State& state)
{
    AnnotationDocument current = document(500, QSize(1000, 800));
    const QList<QUuid> ids = selection(current);
    QHash<QUuid, Geometry> original;
    for (const AnnotationElement& e : current.elements) {
        if (ids.contains(e.id))
            original.insert(e.id, e.geometry);
    }
    AnnotationDocument published = current;  // what observers hold
    int step = 0;
    for (auto _ : state) {
        ++step;
        const QSizeF d(step % 97, step % 53);
        for (const QUuid& id : ids) {
            AnnotationDocument next = published;
            for (AnnotationElement& e : next.elements) {
                if (e.id == id) {
                    e.geometry = ToolDraft::translate(original.value(id), d);
                    break;
                }
            }
            published = std::move(next);
        }
    }
    benchmark::DoNotOptimize(published.elements.constData());
}
BENCHMARK(BM_EditorDragStepReference)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_EditorStyleCommands(benchmark::State& state)
{
    Editor editor(document(500, QSize(1000, 800)));
    AnnotationEditorController& e = *editor.controller;
    selectFifty(e);
    int step = 0;
    int shown = 0;
    for (auto _ : state) {
        ++step;
        e.styleCommands().setLineWidth(4 + step % 20);
        e.styleCommands().setStrokeColor(step % 2 ? RGBAColor::redColor() : RGBAColor{0, 0, 1, 1});
        e.styleCommands().setToggle(AnnotationStyleControls::dashed, step % 2);
        e.styleCommands().setToggle(AnnotationStyleControls::shadow, step % 3 == 0);
        e.styleCommands().setElementOpacity(0.5 + (step % 5) * 0.1);
        e.styleCommands().resetToggle(AnnotationStyleControls::dashed);
        e.styleCommands().resetToggle(AnnotationStyleControls::shadow);
        e.styleCommands().resetToggle(AnnotationStyleControls::outline);
        shown += e.styleCommands().shows(AnnotationStyleRowPart::color) +
                 e.styleCommands().shows(AnnotationStyleRowPart::width) +
                 e.styleCommands().shows(AnnotationStyleRowPart::opacity) +
                 e.styleCommands().shows(AnnotationStyleRowPart::fill) +
                 e.styleCommands().shows(AnnotationStyleRowPart::outline) +
                 e.styleCommands().shows(AnnotationStyleRowPart::text) +
                 e.styleCommands().shows(AnnotationStyleRowPart::effect);
    }
    benchmark::DoNotOptimize(shown);
    benchmark::DoNotOptimize(e.document().elements.constData());
}
BENCHMARK(BM_EditorStyleCommands)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

QByteArray pictureBytes()
{
    QByteArray bytes(4000 * 3000 * 4, Qt::Uninitialized);
    QRandomGenerator random(11);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return bytes;
}

void BM_EditorUndoMemory(benchmark::State& state)
{
    for (auto _ : state) {
        const double before = residentMiB();
        Editor editor(document(0, QSize(800, 600)));
        AnnotationEditorController& e = *editor.controller;
        const double opened = residentMiB();
        const QUuid id =
            e.elementCommands().insertImage({QUuid::createUuid(), pictureBytes(), 4000, 3000}, std::nullopt);
        e.setTool(AnnotationTool::select);
        for (int i = 0; i < 100; ++i) {
            const QPointF grab = e.element(id)->geometry.asRect()->rect.center();
            e.pointerDown(grab, false, false, false);
            e.pointerDragged(grab + QPointF(1, 1), false, false);
            e.pointerUp();
        }
        const double after = residentMiB();
        state.counters["undo_steps"] = double(e.history().stack().pastCount());
        state.counters["picture_mib"] = 4000.0 * 3000 * 4 / (1 << 20);
        state.counters["editor_open_mib"] = opened - before;
        state.counters["growth_mib"] = after - opened;
    }
}
BENCHMARK(BM_EditorUndoMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_EditorUndoMemoryReference(benchmark::State& state)
{
    for (auto _ : state) {
        const double before = residentMiB();
        const QByteArray held = pictureBytes();
        benchmark::DoNotOptimize(held.constData());
        state.counters["growth_mib"] = residentMiB() - before;
    }
}
BENCHMARK(BM_EditorUndoMemoryReference)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
