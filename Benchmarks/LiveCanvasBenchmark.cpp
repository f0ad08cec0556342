// A frame of live ink: a 1920 × 1080 canvas holding 200 elements and a laser
// trail of 80 samples (goal: the whole frame within 8 ms, room at 60 Hz).
//   LiveCanvas/Paint        the paint alone into a transparent 1920 × 1080 picture,
//                           the ink unchanged since the last frame (the laser moving)
//   LiveCanvas/PaintInkChanged  the same with one element recoloured before each frame
//   LiveCanvas/Frame        the panel's repaint on screen: paint, the upload of the
//                           window's picture to the X server and a round trip
//   LiveCanvas/FrameEmpty   the same frame of an empty canvas: the upload's floor
// Upload = Frame − Paint.
#include "NebrikShared/Capture/Annotation/Live/LiveCanvasLogic.h"
#include "NebrikShared/Capture/Annotation/Live/UI/KeyableOverlayPanel.h"
#include "NebrikShared/Capture/Annotation/Live/UI/LiveAnnotationCanvasView.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/WindowStack.h"
#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11Session.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

using namespace NebrikShared;

namespace {

// Draws 200 elements with the pointer, then a laser trail that stays fresh
// (the manual clock does not move).
void fill(LiveCanvasLogic& canvas, bool withInk)
{
    canvas.drawingEnabled = true;
    canvas.selectionRequiresCommand = true;
    QRandomGenerator random(5);
    const auto at = [&] { return QPointF(60 + random.bounded(1700), 60 + random.bounded(900)); };
    const LiveAnnotationTool tools[] = {LiveAnnotationTool::pen,       LiveAnnotationTool::highlighter,
                                        LiveAnnotationTool::arrow,     LiveAnnotationTool::line,
                                        LiveAnnotationTool::rectangle, LiveAnnotationTool::ellipse,
                                        LiveAnnotationTool::step};
    for (int i = 0; withInk && i < 200; ++i) {
        canvas.tool = tools[i % 7];
        const QPointF p = at();
        canvas.press(p, 1, {});
        for (int k = 1; k <= 12; ++k)
            canvas.drag(p + QPointF(k * 12, 30 * std::sin(k * 0.6) + k * 4), {});
        canvas.release();
    }
    canvas.tool = LiveAnnotationTool::laser;
    canvas.press({300, 900}, 1, {});
    for (int k = 1; k < 80; ++k)
        canvas.drag(QPointF(300 + k * 8, 900 - 60 * std::sin(k * 0.1)), {});
}

void roundTrip()
{
    if (xcb_connection_t* c = Platform::X11Session::connection())
        Platform::X11::Reply<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void Paint(benchmark::State& state, bool inkChanges)
{
    Platform::ManualScheduler clock;
    LiveCanvasLogic canvas(QSizeF(1920, 1080), clock, NebrikAnnotation::PixelBufferPool::shared());
    fill(canvas, true);
    if (inkChanges) {
        // Selects the topmost element.
        const NebrikAnnotation::AnnotationElement& last = canvas.document().elements.last();
        canvas.tool = LiveAnnotationTool::pen;
        canvas.press(last.geometry.boundingBox().topLeft(), 1, {true, false, false});
        canvas.release();
        canvas.tool = LiveAnnotationTool::laser;
    }
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QImage layer;
    int round = 0;
    for (auto _ : state) {
        if (inkChanges)
            canvas.setColor(++round % 2 ? NebrikAnnotation::RGBAColor::blueColor()
                                        : NebrikAnnotation::RGBAColor::redColor());
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        canvas.paint(painter, layer);
    }
    state.counters["elements"] = double(canvas.document().elements.size());
}

void Frame(benchmark::State& state, bool withInk)
{
    Platform::ManualScheduler clock;
    KeyableOverlayPanel panel(Platform::WindowLevel::presentation, Platform::WindowStack::shared());
    panel.setGeometry(0, 0, 1920, 1080);
    auto* view = new LiveAnnotationCanvasView(&panel, clock, Platform::Pasteboard::general(),
                                              NebrikAnnotation::PixelBufferPool::shared());
    panel.floating().show();
    QApplication::processEvents();
    fill(view->logic(), withInk);
    view->repaint();
    roundTrip();
    for (auto _ : state) {
        view->repaint();
        roundTrip();
    }
    state.counters["elements"] = double(view->logic().document().elements.size());
}

}  // namespace

BENCHMARK_CAPTURE(Paint, Steady, false)->Name("LiveCanvas/Paint")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Paint, InkChanged, true)->Name("LiveCanvas/PaintInkChanged")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frame, Ink, true)->Name("LiveCanvas/Frame")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frame, Empty, false)->Name("LiveCanvas/FrameEmpty")->Unit(benchmark::kMillisecond);
