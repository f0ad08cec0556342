// The canvas's click counting: quick presses near each other count up, and a
// slow press, one too far either way, or a clock that went back starts again.
#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasGesture.h"

#include <gtest/gtest.h>

namespace {

using NebrikShared::AnnotationCanvasGesture::ClickCounter;

TEST(CanvasGesturePart, QuickNearPressesCountUpAndOthersStartAgain)
{
    constexpr double interval = 0.5, distance = 4;
    struct Press {
        QPointF at;
        double time;
        int count;
    };
    const Press presses[] = {
        {{100, 100}, 1.0, 1},  {{102, 99}, 1.3, 2},   {{104, 103}, 1.7, 3}, {{104, 103}, 2.3, 1},  // too slow
        {{109, 103}, 2.4, 1},                                                                      // too far sideways
        {{109, 107}, 2.5, 2},                          // as far as it may be
        {{109, 107}, 2.45, 1},                         // the clock went back
        {{109, 107}, 2.5, 2},  {{109, 112}, 2.55, 1},  // too far down
    };
    ClickCounter counter;
    for (const Press& press : presses) {
        SCOPED_TRACE(testing::Message() << press.at.x() << "," << press.at.y() << " at " << press.time);
        EXPECT_EQ(counter.press(press.at, press.time, interval, distance), press.count);
    }
}

}  // namespace
