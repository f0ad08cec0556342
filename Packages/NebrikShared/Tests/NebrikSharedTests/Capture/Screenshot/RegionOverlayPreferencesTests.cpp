// The overlay's typed preferences: what they read from and write to the store
// they are handed, under the keys the store has always used.
#include "NebrikShared/Capture/Screenshot/RegionOverlayPreferences.h"

#include "NebrikShared/Capture/Screenshot/RegionLastRegion.h"
#include "Platform/Defaults/UserDefaults.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

TEST(RegionOverlayPreferences, AFreshStoreKeepsNothing)
{
    Platform::UserDefaults defaults;
    const RegionOverlayPreferences preferences(defaults);
    EXPECT_EQ(preferences.loupeZoom(), std::nullopt);
    EXPECT_EQ(preferences.lastRegion(QRectF(0, 0, 800, 600)), std::nullopt);
    EXPECT_FALSE(preferences.hintsHidden());
}

TEST(RegionOverlayPreferences, TheLoupeZoomRoundTripsAndAWordIsNoZoom)
{
    Platform::UserDefaults defaults;
    RegionOverlayPreferences preferences(defaults);
    preferences.setLoupeZoom(16);
    EXPECT_EQ(preferences.loupeZoom(), 16.0);
    EXPECT_EQ(defaults.object(QStringLiteral("screenshot.loupeZoom")).toDouble(), 16.0);
    defaults.set(QStringLiteral("screenshot.loupeZoom"), QStringLiteral("eight"));
    EXPECT_EQ(preferences.loupeZoom(), std::nullopt);
}

TEST(RegionOverlayPreferences, TheLastRegionIsTheStoredOneOnThatDisplay)
{
    Platform::UserDefaults defaults;
    RegionLastRegion::save(defaults, QRectF(1500, 50, 80, 40));
    const RegionOverlayPreferences preferences(defaults);
    EXPECT_EQ(preferences.lastRegion(QRectF(1440, 0, 1280, 800)), QRectF(60, 50, 80, 40));
    EXPECT_EQ(preferences.lastRegion(QRectF(0, 0, 1440, 900)), std::nullopt);
}

TEST(RegionOverlayPreferences, TheHintSwitchTogglesInTheStore)
{
    Platform::UserDefaults defaults;
    RegionOverlayPreferences preferences(defaults);
    preferences.toggleHintsHidden();
    EXPECT_TRUE(preferences.hintsHidden());
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("screenshot.hintPanelHidden")));
    preferences.toggleHintsHidden();
    EXPECT_FALSE(preferences.hintsHidden());
}

TEST(RegionOverlayPreferences, SnappingFollowsTheStoredSwitch)
{
    Platform::UserDefaults defaults;
    const RegionOverlayPreferences preferences(defaults);
    const bool unset = preferences.snapsToElements();
    defaults.set(QStringLiteral("screenshotElementSnap"), !unset);
    EXPECT_EQ(preferences.snapsToElements(), !unset);
}
