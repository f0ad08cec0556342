#pragma once
// A live canvas on a manual clock, with the timers it asks for counted and
// helpers that draw with the pointer.
#include "NebrikShared/Capture/Annotation/Live/LiveCanvasLogic.h"
#include "Platform/Concurrency/Scheduler.h"

#include <gtest/gtest.h>

namespace LiveCanvasTesting {

using NebrikShared::LiveAnnotationTool;
using NebrikShared::LiveCanvasModifiers;
using NebrikShared::LiveCanvasTimer;

class LiveCanvasTest : public ::testing::Test {
protected:
    LiveCanvasTest() : canvas(QSizeF(800, 600), clock, NebrikAnnotation::PixelBufferPool::shared())
    {
        canvas.drawingEnabled = true;
        // As both hosts set it.
        canvas.selectionRequiresCommand = true;
        canvas.setOnDocumentChange([this] { ++documentChanges; });
        canvas.onRedraw = [this] { ++redraws; };
    }

    // A press, drags through the points, and a release.
    void stroke(LiveAnnotationTool tool, QList<QPointF> points, LiveCanvasModifiers modifiers = {})
    {
        canvas.tool = tool;
        canvas.press(points.takeFirst(), 1, modifiers);
        for (QPointF point : points)
            canvas.drag(point, modifiers);
        canvas.release();
    }
    // A rectangle with its top left and size; its id.
    QUuid rectangle(QRectF rect)
    {
        stroke(LiveAnnotationTool::rectangle, {rect.topLeft(), rect.bottomRight()});
        return canvas.document().elements.last().id;
    }
    QSet<QUuid> selection() const
    {
        const QList<QUuid> ids = canvas.allSelectedIDs();
        return {ids.cbegin(), ids.cend()};
    }
    static LiveCanvasModifiers command() { return {true, false, false}; }
    static LiveCanvasModifiers shift() { return {false, true, false}; }

    Platform::ManualScheduler clock;
    NebrikShared::LiveCanvasLogic canvas;
    int documentChanges = 0;
    int redraws = 0;
};

}  // namespace LiveCanvasTesting
