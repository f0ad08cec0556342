// The draw modifier alone: which presses and releases are taps, what spoils
// one, when the watch for spoiling clicks starts and ends, and the held state.
#include "NebrikShared/Presentation/PresentationDrawKey.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using Watch = PresentationDrawKey::Watch;

namespace {

constexpr quint64 option = 0x80000;
constexpr quint64 shift = 0x20000;

TEST(PresentationDrawKeyTest, APressAndReleaseIsATapUnlessSlowOrSpoiled)
{
    struct Case {
        const char* name;
        double releasedAfter;
        bool otherModifierJoins;
        bool keyBetween;
        bool tapped;
    };
    const Case cases[] = {
        {"quick and alone", 0.1, false, false, true},
        {"just under the tap time", PresentationDrawKey::tapThreshold - 0.01, false, false, true},
        {"held past the tap time", PresentationDrawKey::tapThreshold, false, false, false},
        {"with another modifier", 0.1, true, false, false},
        {"with a key, click or scroll", 0.1, false, true, false},
    };
    for (const Case& c : cases) {
        PresentationDrawKey key;
        const auto down = key.flagsChanged(option, option, true, 10);
        EXPECT_EQ(down.watch, Watch::begin) << c.name;
        EXPECT_TRUE(key.isWatching()) << c.name;
        key.setHeld(true);
        if (c.otherModifierJoins) {
            EXPECT_EQ(key.flagsChanged(option | shift, option, true, 10.05).watch, Watch::unchanged) << c.name;
            key.flagsChanged(option, option, true, 10.06);
        }
        if (c.keyBetween)
            key.spoil();
        const auto up = key.flagsChanged(0, option, false, 10 + c.releasedAfter);
        EXPECT_EQ(up.watch, Watch::end) << c.name;
        EXPECT_EQ(up.tapped, c.tapped) << c.name;
        EXPECT_FALSE(key.isWatching()) << c.name;
        // A tap lets the held state go; otherwise the caller applies the release.
        EXPECT_EQ(key.isHeld(), !c.tapped) << c.name;
    }
}

TEST(PresentationDrawKeyTest, APressBesideAnotherModifierWatchesForNoTap)
{
    PresentationDrawKey key;
    EXPECT_EQ(key.flagsChanged(option | shift, option, true, 1).watch, Watch::unchanged);
    EXPECT_FALSE(key.isWatching());
    const auto up = key.flagsChanged(0, option, false, 1.1);
    EXPECT_EQ(up.watch, Watch::unchanged);
    EXPECT_FALSE(up.tapped);
    // Not held in this mode: nothing to watch either.
    EXPECT_EQ(key.flagsChanged(option, option, false, 2).watch, Watch::unchanged);
}

TEST(PresentationDrawKeyTest, ASpoilBeforeAPressDoesNotCarryOverAndResetLetsAllGo)
{
    PresentationDrawKey key;
    key.spoil();
    key.flagsChanged(option, option, true, 1);
    EXPECT_TRUE(key.flagsChanged(0, option, false, 1.1).tapped);

    EXPECT_TRUE(key.setHeld(true));
    EXPECT_FALSE(key.setHeld(true));
    key.flagsChanged(option, option, true, 2);
    key.reset();
    EXPECT_FALSE(key.isHeld());
    EXPECT_FALSE(key.isWatching());
    EXPECT_FALSE(key.flagsChanged(0, option, false, 2.1).tapped) << "a release after a reset is no tap";
}

}  // namespace
