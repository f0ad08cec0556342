// The laser on the canvas: sampling, ageing and a frame of crossing strokes.
#include "LiveCanvasFixture.h"

#include <QImage>
#include <QPainter>

using namespace LiveCanvasTesting;
using NebrikShared::LiveCanvasLogic;
using Sample = LiveCanvasLogic::LaserSample;

TEST_F(LiveCanvasTest, LaserSamplesAreOneAndAHalfPointsApart)
{
    canvas.tool = LiveAnnotationTool::laser;
    canvas.press({100, 100}, 1, {});
    ASSERT_TRUE(canvas.timers().isRunning(LiveCanvasTimer::laser));
    clock.advance(0.1);
    canvas.drag({101, 101}, {});  // 1.41 away: refreshes the time only
    ASSERT_EQ(canvas.laser().strokes().last().size(), 1);
    EXPECT_EQ(canvas.laser().strokes().last()[0], (Sample{{100, 100}, 0.1}));
    canvas.drag({101.5, 100}, {});  // 1.5 away: a new sample
    EXPECT_EQ(canvas.laser().strokes().last().size(), 2);
    canvas.release();
    EXPECT_TRUE(canvas.document().elements.isEmpty());
    EXPECT_FALSE(canvas.undoStack().canUndo());
}

TEST_F(LiveCanvasTest, LaserSamplesGoAfterTheirTimeAndTheTimerWithThem)
{
    canvas.tool = LiveAnnotationTool::laser;
    canvas.press({100, 100}, 1, {});
    canvas.release();
    clock.advance(0.3);
    canvas.press({200, 200}, 1, {});  // a second stroke
    canvas.release();
    ASSERT_EQ(canvas.laser().strokes().size(), 2);
    clock.advance(0.25);  // the first is exactly 0.55 s old: it stays
    canvas.laser().tick();
    EXPECT_EQ(canvas.laser().strokes().size(), 2);
    clock.advance(0.01);
    canvas.laser().tick();
    EXPECT_EQ(canvas.laser().strokes().size(), 1);
    clock.advance(0.3);
    canvas.laser().tick();
    EXPECT_TRUE(canvas.laser().strokes().isEmpty());
    EXPECT_FALSE(canvas.timers().isRunning(LiveCanvasTimer::laser));
    const std::optional<QImage> ink = canvas.renderInk(1);
    ASSERT_TRUE(ink);
    EXPECT_EQ(qAlpha(ink->pixel(100, 100)), 0);
}

TEST_F(LiveCanvasTest, CrossingLaserStrokesShowNoSeam)
{
    canvas.setColor(NebrikAnnotation::RGBAColor::blueColor());
    canvas.tool = LiveAnnotationTool::laser;
    canvas.press({20, 50}, 1, {});
    for (double x = 20; x <= 180; x += 4)
        canvas.drag({x, 50}, {});
    canvas.release();
    canvas.press({100, 10}, 1, {});
    for (double y = 10; y <= 90; y += 4)
        canvas.drag({100, y}, {});
    canvas.release();
    QImage frame(200, 100, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    QImage layer;
    {
        QPainter painter(&frame);
        canvas.paint(painter, layer);
    }
    // Where the two cross is no darker than where one lies alone.
    EXPECT_EQ(frame.pixel(100, 50 - 0), frame.pixel(60, 50));
    EXPECT_NE(frame.pixel(60, 50), qRgb(255, 255, 255));
    EXPECT_EQ(frame.pixel(60, 20), qRgb(255, 255, 255));
}
