// Each tool's next size: its base follows the owner's font size for text and
// badges, a chosen size wins, and the wheel keeps within the tool's bounds.
#include "NebrikShared/Capture/Annotation/Live/LiveToolSizes.h"
#include "Platform/Concurrency/Scheduler.h"

#include <gtest/gtest.h>

using NebrikShared::LiveAnnotationTool;
namespace LiveAnnotationTools = NebrikShared::LiveAnnotationTools;
using NebrikShared::LiveToolSizes;

TEST(LiveToolSizes, BaseFollowsTheFontSizeUntilASizeIsChosen)
{
    Platform::ManualScheduler clock;
    double fontSize = 18;
    LiveToolSizes sizes(clock, fontSize, [] {});
    fontSize = 30;  // the host changed it after construction
    EXPECT_EQ(sizes.effectiveSize(LiveAnnotationTool::text), 30);
    EXPECT_EQ(sizes.effectiveSize(LiveAnnotationTool::step), 30);
    EXPECT_EQ(sizes.effectiveSize(LiveAnnotationTool::pen),
              LiveAnnotationTools::defaultLineWidth(LiveAnnotationTool::pen));
    sizes.setPending(LiveAnnotationTool::text, 44);
    fontSize = 12;
    EXPECT_EQ(sizes.effectiveSize(LiveAnnotationTool::text), 44);
    EXPECT_EQ(sizes.effectiveSize(LiveAnnotationTool::step), 12);  // one tool's choice is its own
    EXPECT_FALSE(sizes.pendingSize(LiveAnnotationTool::step));
}

TEST(LiveToolSizes, WheelStepsKeepWithinTheToolsBounds)
{
    struct Case {
        LiveAnnotationTool tool;
        double start;
        double step;
        double expected;
    };
    const Case cases[] = {
        {.tool = LiveAnnotationTool::pen, .start = 3, .step = -10, .expected = 1},
        {.tool = LiveAnnotationTool::pen, .start = 55, .step = 10, .expected = 60},
        {.tool = LiveAnnotationTool::rectangle, .start = 4, .step = 2.5, .expected = 6.5},
        {.tool = LiveAnnotationTool::text, .start = 12, .step = -10, .expected = 10},
        {.tool = LiveAnnotationTool::step, .start = 150, .step = 30, .expected = 160},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(int(test.tool));
        Platform::ManualScheduler clock;
        const double fontSize = 18;
        int redraws = 0;
        LiveToolSizes sizes(clock, fontSize, [&] { ++redraws; });
        sizes.setPending(test.tool, test.start);
        sizes.step(test.tool, test.step, {40, 50});
        EXPECT_EQ(sizes.effectiveSize(test.tool), test.expected);
        ASSERT_TRUE(sizes.hint());
        EXPECT_EQ(sizes.hint()->at, QPointF(40, 50));
        // The read-out goes after its time, with a last frame without it.
        clock.advance(LiveToolSizes::hintDuration + 0.1);
        EXPECT_FALSE(sizes.hint());
        const int afterwards = redraws;
        clock.advance(1);
        EXPECT_EQ(redraws, afterwards);  // and no tick keeps running
    }
}
