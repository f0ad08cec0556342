// Ink that fades after its lifetime, on a manual clock.
#include "LiveCanvasFixture.h"

using namespace LiveCanvasTesting;
using namespace NebrikAnnotation;

namespace {

// Ticks while the timer runs, every 1/32 s (exact in binary, so the clock
// lands on whole and quarter seconds), up to `seconds` from now.
void runFor(Platform::ManualScheduler& clock, NebrikShared::LiveCanvasLogic& canvas, double seconds)
{
    const double end = clock.uptime() + seconds;
    while (clock.uptime() < end - 1e-9) {
        clock.advance(std::min(1.0 / 32, end - clock.uptime()));
        if (canvas.timers().isRunning(LiveCanvasTimer::expiry))
            canvas.tickExpiry();
    }
}

}  // namespace

TEST_F(LiveCanvasTest, InkFadesInItsLastSixTenthsAndGoesWithOneChange)
{
    canvas.setElementLifetime(5);
    canvas.tickExpiry();  // nothing to age: the timer stops at its first tick
    EXPECT_FALSE(canvas.timers().isRunning(LiveCanvasTimer::expiry));
    const QUuid a = rectangle(QRectF(10, 10, 50, 50));
    const QUuid b = rectangle(QRectF(100, 10, 50, 50));
    EXPECT_TRUE(canvas.timers().isRunning(LiveCanvasTimer::expiry));
    canvas.tool = LiveAnnotationTool::pen;
    canvas.press({10, 30}, 1, command());
    canvas.release();
    ASSERT_EQ(canvas.selection().primary(), a);
    const qsizetype steps = canvas.undoStack().pastCount();
    const int changes = documentChanges;

    runFor(clock, canvas, 4.375);
    EXPECT_EQ(canvas.element(a)->style.opacity, 1);
    runFor(clock, canvas, 0.3125);  // 4.6875 s: 0.3125 s left of the 0.6 s fade
    EXPECT_NEAR(canvas.element(a)->style.opacity, 0.3125 / 0.6, 0.002);
    EXPECT_EQ(documentChanges, changes);
    runFor(clock, canvas, 0.3125);  // 5.0 s: both go in the same tick
    EXPECT_FALSE(canvas.element(a));
    EXPECT_FALSE(canvas.element(b));
    EXPECT_EQ(documentChanges, changes + 1);
    EXPECT_FALSE(canvas.hasSelection());
    EXPECT_EQ(canvas.undoStack().pastCount(), steps);  // no undo step for an expiry
    EXPECT_FALSE(canvas.timers().isRunning(LiveCanvasTimer::expiry));

    // New ink starts the timer again.
    rectangle(QRectF(10, 10, 50, 50));
    EXPECT_TRUE(canvas.timers().isRunning(LiveCanvasTimer::expiry));
}

TEST_F(LiveCanvasTest, InkBeingDrawnNeverFades)
{
    canvas.setElementLifetime(1);
    rectangle(QRectF(300, 300, 50, 50));
    canvas.tool = LiveAnnotationTool::pen;
    canvas.press({10, 10}, 1, {});
    canvas.drag({50, 50}, {});
    const QUuid drafted = canvas.document().elements.last().id;
    runFor(clock, canvas, 3);
    ASSERT_TRUE(canvas.element(drafted));
    EXPECT_EQ(canvas.element(drafted)->style.opacity, 1);
    EXPECT_EQ(canvas.document().elements.size(), 1);  // the finished one went
    canvas.release();                                 // the finished draft starts its life now
    runFor(clock, canvas, 0.5);
    EXPECT_TRUE(canvas.element(drafted));
    runFor(clock, canvas, 0.55);
    EXPECT_FALSE(canvas.element(drafted));
}

TEST_F(LiveCanvasTest, SwitchingTheLifetimeOffRestoresAndOnAgainKeepsTheOldBirthdays)
{
    canvas.setElementLifetime(5);
    const QUuid a = rectangle(QRectF(10, 10, 50, 50));
    runFor(clock, canvas, 4.7);
    ASSERT_NEAR(canvas.element(a)->style.opacity, 0.5, 0.003);

    canvas.setElementLifetime(0);
    EXPECT_EQ(canvas.element(a)->style.opacity, 1);
    EXPECT_FALSE(canvas.timers().isRunning(LiveCanvasTimer::expiry));
    runFor(clock, canvas, 10);
    EXPECT_TRUE(canvas.element(a));

    const int changes = documentChanges;
    canvas.setElementLifetime(5);
    canvas.tickExpiry();
    EXPECT_FALSE(canvas.element(a));  // born more than 5 s ago
    EXPECT_EQ(documentChanges, changes + 1);
}
