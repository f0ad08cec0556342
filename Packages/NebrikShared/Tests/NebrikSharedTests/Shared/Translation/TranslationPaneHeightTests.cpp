// The translation pane's height: its range, and the room it leaves above it.
#include "NebrikShared/Shared/Translation/TranslationPaneHeight.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

TEST(TranslationPaneHeight, ClampsAndLeavesRoomAbove)
{
    namespace Pane = TranslationPaneHeight;
    EXPECT_EQ(Pane::clamped(50), 80);
    EXPECT_EQ(Pane::clamped(1000), 720);
    EXPECT_EQ(Pane::clamped(300), 300);
    struct Case {
        double height, available, expected;
    };
    for (const Case& c : {Case{300, 0, 300}, Case{1000, 0, 720}, Case{300, 250, 140}, Case{300, 150, 80},
                          Case{100, 500, 100}, Case{300, -5, 300}})
        EXPECT_EQ(Pane::resolved(c.height, c.available), c.expected) << c.height << " in " << c.available;
}

}  // namespace
