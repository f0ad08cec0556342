// The live canvas's document: its base, resizing, the selection list, the chrome
// it draws and the ink it hands out.
#include "LiveCanvasFixture.h"

#include <QPainter>
#include <cmath>

using namespace LiveCanvasTesting;
using namespace NebrikAnnotation;
using NebrikShared::LiveCanvasLogic;

TEST_F(LiveCanvasTest, BaseIsTheRoundedSizeAtLeastOnePoint)
{
    LiveCanvasLogic empty(QSizeF(0, 0), clock, NebrikAnnotation::PixelBufferPool::shared());
    EXPECT_EQ(empty.document().pixelSize(), QSizeF(1, 1));
    EXPECT_EQ(empty.document().base.pixel(0, 0), 0u);

    canvas.resizeCanvas(QSizeF(1279.6, 800.4));
    EXPECT_EQ(canvas.document().pixelSize(), QSizeF(1280, 800));

    // A size that rounds the same keeps the history; one that is not finite is ignored.
    rectangle(QRectF(10, 10, 50, 50));
    ASSERT_TRUE(canvas.undoStack().canUndo());
    canvas.resizeCanvas(QSizeF(1280.2, 799.9));
    canvas.resizeCanvas(QSizeF(qInf(), 500));
    canvas.resizeCanvas(QSizeF(std::nan(""), 500));
    EXPECT_EQ(canvas.document().pixelSize(), QSizeF(1280, 800));
    EXPECT_TRUE(canvas.undoStack().canUndo());
}

TEST_F(LiveCanvasTest, ResizingScalesTheInkAndForgetsTheHistory)
{
    struct Case {
        QSizeF to;
        double sx, sy, s;
    };
    for (const Case& c : {Case{{2000, 500}, 2, 1, 1}, Case{{500, 500}, 0.5, 1, 0.5}}) {
        SCOPED_TRACE(c.to.width());
        LiveCanvasLogic resized(QSizeF(1000, 500), clock, NebrikAnnotation::PixelBufferPool::shared());
        resized.drawingEnabled = true;
        const auto draw = [&](LiveAnnotationTool tool, QList<QPointF> points) {
            resized.tool = tool;
            resized.press(points.takeFirst(), 1, {});
            for (QPointF point : points)
                resized.drag(point, {});
            resized.release();
        };
        draw(LiveAnnotationTool::arrow, {{100, 100}, {300, 200}});
        draw(LiveAnnotationTool::pen, {{10, 20}, {40, 60}, {90, 20}});
        draw(LiveAnnotationTool::laser, {{5, 5}});
        ASSERT_FALSE(resized.laser().strokes().isEmpty());
        const QList<AnnotationElement> before = resized.document().elements;

        resized.resizeCanvas(c.to);
        const QList<AnnotationElement>& after = resized.document().elements;
        ASSERT_EQ(after.size(), 2);
        const auto* arrow = after[0].geometry.asSegment();
        EXPECT_EQ(arrow->from, QPointF(100 * c.sx, 100 * c.sy));
        EXPECT_EQ(arrow->to, QPointF(300 * c.sx, 200 * c.sy));
        EXPECT_DOUBLE_EQ(after[0].style.lineWidth, before[0].style.lineWidth * c.s);
        EXPECT_DOUBLE_EQ(after[0].style.fontSize, before[0].style.fontSize * c.s);
        EXPECT_EQ(after[1].geometry.asPath()->points.last(), QPointF(90 * c.sx, 20 * c.sy));
        EXPECT_FALSE(resized.undoStack().canUndo());
        EXPECT_TRUE(resized.laser().strokes().isEmpty());
        EXPECT_FALSE(resized.timers().isRunning(LiveCanvasTimer::laser));
    }
}

TEST_F(LiveCanvasTest, SelectionListsEveryIdOnceWithThePrimaryLast)
{
    const QUuid a = rectangle(QRectF(10, 10, 50, 50));
    const QUuid b = rectangle(QRectF(100, 10, 50, 50));
    EXPECT_TRUE(canvas.allSelectedIDs().isEmpty());
    canvas.tool = LiveAnnotationTool::pen;
    canvas.press({10, 30}, 1, command());
    canvas.release();
    canvas.press({100, 30}, 1, command());
    canvas.release();
    EXPECT_EQ(canvas.allSelectedIDs(), (QList<QUuid>{a, b}));
    EXPECT_EQ(canvas.selection().primary(), b);

    const int before = redraws;
    canvas.clearSelection();
    EXPECT_FALSE(canvas.hasSelection());
    canvas.clearSelection();
    EXPECT_EQ(redraws, before + 1);  // nothing to clear, nothing redrawn
}

TEST_F(LiveCanvasTest, ChromeFollowsTheSelectedGeometry)
{
    const QUuid r1 = rectangle(QRectF(10, 10, 50, 40));
    const QUuid r2 = rectangle(QRectF(200, 10, 50, 40));
    stroke(LiveAnnotationTool::pen, {{300, 300}, {340, 320}, {380, 300}});
    const QUuid pen = canvas.document().elements.last().id;
    stroke(LiveAnnotationTool::arrow, {{100, 400}, {200, 400}});
    const QUuid arrow = canvas.document().elements.last().id;
    stroke(LiveAnnotationTool::arrow, {{100, 500}, {200, 500}});
    const QUuid arrow2 = canvas.document().elements.last().id;
    canvas.tool = LiveAnnotationTool::pen;
    const auto select = [&](QList<QPointF> points) {
        canvas.clearSelection();
        for (QPointF point : points) {
            canvas.press(point, 1, command());
            canvas.release();
        }
    };

    select({{10, 30}});  // one rectangle: frame and handles
    LiveCanvasLogic::Chrome chrome = canvas.chrome();
    EXPECT_EQ(chrome.dashedFrames, (QList<QRectF>{QRectF(7, 7, 56, 46)}));
    EXPECT_GE(chrome.handleDots.size(), 4);
    EXPECT_TRUE(chrome.handleDots.contains(QPointF(10, 10)));

    select({{10, 30}, {200, 30}});  // two rectangles: two frames, no handles
    chrome = canvas.chrome();
    EXPECT_EQ(chrome.dashedFrames.size(), 2);
    EXPECT_TRUE(chrome.handleDots.isEmpty());

    select({{340, 320}, {10, 30}});  // a stroke shows its ends only, even among others
    chrome = canvas.chrome();
    EXPECT_EQ(chrome.handleDots, (QList<QPointF>{QPointF(300, 300), QPointF(380, 300)}));

    select({{150, 400}, {150, 500}});  // two arrows: both ends of each
    chrome = canvas.chrome();
    EXPECT_TRUE(chrome.dashedFrames.isEmpty());
    EXPECT_EQ(chrome.handleDots.size(), 4);
    EXPECT_TRUE(chrome.handleDots.contains(QPointF(200, 500)));
    Q_UNUSED(r1)
    Q_UNUSED(r2)
    Q_UNUSED(pen)
    Q_UNUSED(arrow)
    Q_UNUSED(arrow2)
}

TEST_F(LiveCanvasTest, MarqueesOfAPointOrLessAreNotDrawn)
{
    canvas.tool = LiveAnnotationTool::pen;
    canvas.press({100, 100}, 1, command());
    canvas.drag({101, 101}, command());
    EXPECT_FALSE(canvas.chrome().selectionMarquee);
    canvas.drag({101.5, 100.5}, command());
    EXPECT_EQ(canvas.chrome().selectionMarquee, QRectF(100, 100, 1.5, 0.5));
    canvas.release();
    EXPECT_FALSE(canvas.chrome().selectionMarquee);
}

TEST_F(LiveCanvasTest, InkImageHoldsOnlyTheElements)
{
    canvas.resizeCanvas(QSizeF(100.25, 50.25));
    std::optional<QImage> empty = canvas.renderInk(2);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), QSize(201, 101));
    for (int y = 0; y < empty->height(); y += 10)
        for (int x = 0; x < empty->width(); x += 10)
            ASSERT_EQ(qAlpha(empty->pixel(x, y)), 0);

    stroke(LiveAnnotationTool::rectangle, {{10, 10}, {60, 40}});
    canvas.tool = LiveAnnotationTool::laser;
    canvas.press({80, 45}, 1, {});
    canvas.release();
    const std::optional<QImage> ink = canvas.renderInk(2);
    ASSERT_TRUE(ink);
    EXPECT_GT(qAlpha(ink->pixel(70, 20)), 200);  // the rectangle's top edge, 2 px per point
    EXPECT_EQ(qAlpha(ink->pixel(160, 90)), 0);   // no laser
    EXPECT_EQ(qAlpha(ink->pixel(70, 50)), 0);    // inside the frame

    EXPECT_FALSE(canvas.renderInk(qInf()));
    EXPECT_FALSE(canvas.renderInk(1e12));
}

TEST_F(LiveCanvasTest, EveryFrameShowsTheInkAsItIsNow)
{
    canvas.resizeCanvas(QSizeF(200, 100));
    QImage layer;
    const auto frame = [&] {
        QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        canvas.paint(painter, layer);
        return image;
    };
    const QUuid id = rectangle(QRectF(20, 20, 60, 40));
    EXPECT_GT(qAlpha(frame().pixel(50, 20)), 200);
    EXPECT_GT(qAlpha(frame().pixel(50, 20)), 200);  // drawn again from the kept picture

    // Held by the eraser: half as strong; then gone.
    canvas.tool = LiveAnnotationTool::eraser;
    canvas.press({50, 20}, 1, {});
    const int held = qAlpha(frame().pixel(50, 20));
    EXPECT_LT(held, 180);
    EXPECT_GT(held, 60);
    canvas.release();
    EXPECT_FALSE(canvas.element(id));
    EXPECT_EQ(qAlpha(frame().pixel(50, 20)), 0);

    // A resize draws the ink at its new place.
    rectangle(QRectF(20, 20, 60, 40));
    canvas.resizeCanvas(QSizeF(400, 100));
    QImage wide(400, 100, QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::transparent);
    {
        QPainter painter(&wide);
        canvas.paint(painter, layer);
    }
    EXPECT_GT(qAlpha(wide.pixel(100, 20)), 200);
}
