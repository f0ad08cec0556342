// One keystroke in the in-place watermark field until the canvas is repainted:
// a 4K document with a tiled watermark and 50 other elements in a 1920 × 1080
// view. The keystroke relays the field out, hands the text to the watermark
// (every tile follows it, so the whole view is repainted) and paints the field.
// Beside it, in the same run, the same whole-view repaint without a keystroke.
//   InlineField/WatermarkKeystroke   (goal <= 16 ms)
//   InlineField/RepaintOnly          the reference
//   InlineField/FieldOnly            the keystroke and the field's own paint
//                                    over its dirty rectangle, without the canvas
#include "Capture/Annotation/RecordingAnnotationEditor.h"

#include "NebrikShared/Capture/Annotation/InlineTextField.h"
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

void fill(Testing::RecordingAnnotationEditor& editor)
{
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 3840, 2160);
        gradient.setColorAt(0, QColor(240, 240, 250));
        gradient.setColorAt(1, QColor(60, 90, 140));
        painter.fillRect(image.rect(), gradient);
    }
    editor.doc.base = image;
    QRandomGenerator random(11);
    for (int i = 0; i < 50; ++i) {
        AnnotationElement element;
        element.id = QUuid::createUuid();
        const QPointF p(200 + random.bounded(3400), 200 + random.bounded(1700));
        switch (i % 4) {
        case 0:
            element.kind = AnnotationKind::text(QStringLiteral("Step %1: check this").arg(i));
            element.geometry = Geometry::point(p);
            break;
        case 1:
            element.kind = AnnotationKindCase::ellipse;
            element.geometry = Geometry::rect({p, QSizeF(260, 180)});
            break;
        case 2:
            element.kind = AnnotationKind::stepBadge(QString::number(i));
            element.geometry = Geometry::point(p);
            break;
        default:
            element.kind = AnnotationKindCase::arrow;
            element.geometry = Geometry::segment(p, p + QPointF(300, 160));
            break;
        }
        element.style.shadow = i % 6 == 0;
        editor.doc.elements.append(element);
    }
    AnnotationElement watermark;
    watermark.id = QUuid::createUuid();
    watermark.kind = AnnotationKind::watermark(QStringLiteral("Confidential"));
    watermark.geometry = Geometry::rect({0, 0, 3840, 2160});
    watermark.style.fontSize = 72;
    watermark.style.opacity = 0.4;
    editor.doc.elements.append(watermark);
    editor.editWatermark = true;
    editor.style.watermarkAngle = watermark.style.watermarkAngle;
}

enum class Mode { keystroke, repaintOnly, fieldOnly };

void InlineField(benchmark::State& state, Mode mode)
{
    Testing::RecordingAnnotationEditor editor;
    fill(editor);
    AnnotationCanvasView::Services services;
    services.largestCursor = [] { return std::optional<QSize>(QSize(64, 64)); };
    Platform::SystemScheduler scheduler;
    AnnotationCanvasView view(editor, scheduler, services);
    view.resize(1920, 1080);
    view.logic().mapping().setViewSize(QSizeF(1920, 1080));
    InlineTextField field(editor.textField(), view.logic().mapping(), view.logic().inlineState(), scheduler);
    field.beginWatermark(QStringLiteral("Confidential"), 72, RGBAColor::redColor());
    AnnotationElement& watermark = editor.doc.elements.last();

    QImage screen(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QRectF dirty;
    field.onRepaint = [&](const QRectF& rect) { dirty = dirty.united(rect); };
    const auto paint = [&] {
        QPainter painter(&screen);
        if (mode == Mode::fieldOnly) {
            painter.setClipRect(dirty);
            painter.fillRect(dirty, Qt::white);
        } else {
            view.render(&painter, QPoint(), QRegion(0, 0, 1920, 1080), QWidget::RenderFlags());
        }
        field.paint(painter);
        dirty = QRectF();
    };
    paint();
    int step = 0;
    for (auto _ : state) {
        if (mode != Mode::repaintOnly) {
            // Typing and taking back one letter, so the text stays as long.
            if (step++ % 2)
                field.keyPress(Qt::Key_Backspace, Qt::NoModifier, QString());
            else
                field.keyPress(Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
            // What the editor does with updateWatermarkText.
            watermark.kind = AnnotationKind::watermark(field.displayText());
        }
        paint();
    }
    benchmark::DoNotOptimize(screen.constBits());
}

BENCHMARK_CAPTURE(InlineField, WatermarkKeystroke, Mode::keystroke)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InlineField, RepaintOnly, Mode::repaintOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InlineField, FieldOnly, Mode::fieldOnly)->Unit(benchmark::kMillisecond);

}  // namespace
