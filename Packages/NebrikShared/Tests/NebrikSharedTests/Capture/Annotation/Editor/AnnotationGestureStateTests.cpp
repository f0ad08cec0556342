// The gesture state on its own: the bend easing of the element being drawn.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationGestureState.h"

#include <gtest/gtest.h>

namespace {

using NebrikShared::AnnotationGestureState;

TEST(GestureStatePart, TheBendEasesTowardsItsTargetAndSettlesOnIt)
{
    AnnotationGestureState gesture;
    gesture.curveTarget = 40;
    double last = gesture.curveDisplayed;
    int ticks = 0;
    while (!gesture.stepBend()) {
        ASSERT_LT(++ticks, 100) << "the easing ends";
        EXPECT_GT(gesture.curveDisplayed, last) << "each tick moves towards the target";
        EXPECT_LT(gesture.curveDisplayed, 40) << "and never past it";
        last = gesture.curveDisplayed;
    }
    EXPECT_EQ(gesture.curveDisplayed, 40) << "the last tick lands on the target";
    EXPECT_TRUE(gesture.bendSettled());
    EXPECT_NEAR(
        40 * AnnotationGestureState::bendEasingFactor,
        [] {
            AnnotationGestureState first;
            first.curveTarget = 40;
            first.stepBend();
            return first.curveDisplayed;
        }(),
        1e-9)
        << "the first tick covers the factor's share";
}

TEST(GestureStatePart, ANewBendStartsStraightAndStopsTheEasing)
{
    Platform::ManualScheduler scheduler;
    AnnotationGestureState gesture;
    gesture.curveTarget = -30;
    gesture.stepBend();
    int ran = 0;
    gesture.curveTick = scheduler.after(AnnotationGestureState::bendEasingInterval, [&] { ++ran; });
    gesture.resetBend(QPointF(10, 10));
    EXPECT_EQ(gesture.curveTarget, 0);
    EXPECT_EQ(gesture.curveDisplayed, 0);
    EXPECT_FALSE(gesture.curveTick.isValid());
    scheduler.advance(1);
    EXPECT_EQ(ran, 0) << "the pending tick was cancelled";
}

}  // namespace
