// The laser trail: sampling, ageing, smoothing and its ribbon.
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
    ASSERT_TRUE(canvas.isTimerRunning(LiveCanvasTimer::laser));
    clock.advance(0.1);
    canvas.drag({101, 101}, {});  // 1.41 away: refreshes the time only
    ASSERT_EQ(canvas.laserStrokes().last().size(), 1);
    EXPECT_EQ(canvas.laserStrokes().last()[0], (Sample{{100, 100}, 0.1}));
    canvas.drag({101.5, 100}, {});  // 1.5 away: a new sample
    EXPECT_EQ(canvas.laserStrokes().last().size(), 2);
    canvas.release();
    EXPECT_TRUE(canvas.document().elements.isEmpty());
    EXPECT_FALSE(canvas.canUndo());
}

TEST_F(LiveCanvasTest, LaserSamplesGoAfterTheirTimeAndTheTimerWithThem)
{
    canvas.tool = LiveAnnotationTool::laser;
    canvas.press({100, 100}, 1, {});
    canvas.release();
    clock.advance(0.3);
    canvas.press({200, 200}, 1, {});  // a second stroke
    canvas.release();
    ASSERT_EQ(canvas.laserStrokes().size(), 2);
    clock.advance(0.25);  // the first is exactly 0.55 s old: it stays
    canvas.tickLaser();
    EXPECT_EQ(canvas.laserStrokes().size(), 2);
    clock.advance(0.01);
    canvas.tickLaser();
    EXPECT_EQ(canvas.laserStrokes().size(), 1);
    clock.advance(0.3);
    canvas.tickLaser();
    EXPECT_TRUE(canvas.laserStrokes().isEmpty());
    EXPECT_FALSE(canvas.isTimerRunning(LiveCanvasTimer::laser));
    const std::optional<QImage> ink = canvas.renderInk(1);
    ASSERT_TRUE(ink);
    EXPECT_EQ(qAlpha(ink->pixel(100, 100)), 0);
}

TEST(LiveCanvasLaser, HalfWidthShrinksWithAge)
{
    EXPECT_EQ(LiveCanvasLogic::laserHalfWidth(0), 4.0);
    EXPECT_NEAR(LiveCanvasLogic::laserHalfWidth(0.3), 2.64, 0.005);
    EXPECT_EQ(LiveCanvasLogic::laserHalfWidth(0.55), 1.5);
    EXPECT_EQ(LiveCanvasLogic::laserHalfWidth(2), 1.5);
}

TEST(LiveCanvasLaser, SmoothingPassesThroughEverySample)
{
    const QList<Sample> two{{{0, 0}, 0}, {{10, 0}, 1}};
    EXPECT_EQ(LiveCanvasLogic::laserSmoothed(two, 4), two);
    const QList<Sample> three{{{0, 0}, 0}, {{10, 10}, 1}, {{20, 0}, 2}};
    const QList<Sample> smooth = LiveCanvasLogic::laserSmoothed(three, 4);
    ASSERT_EQ(smooth.size(), 9);
    EXPECT_EQ(smooth[0], three[0]);
    EXPECT_EQ(smooth[4], three[1]);
    EXPECT_EQ(smooth[8], three[2]);
    EXPECT_DOUBLE_EQ(smooth[2].at, 0.5);
    EXPECT_EQ(LiveCanvasLogic::laserSmoothed(three, 1), three);
}

TEST(LiveCanvasLaser, RibbonIsAsWideAsTheSamplesAreYoung)
{
    const QList<Sample> line{{{0, 50}, 1.0}, {{100, 50}, 1.0}};
    const QPainterPath ribbon = LiveCanvasLogic::laserRibbon(line, 1.0);
    EXPECT_EQ(ribbon.boundingRect(), QRectF(0, 46, 100, 8));
    EXPECT_TRUE(LiveCanvasLogic::laserRibbon({}, 0).isEmpty());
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
