// The remembered region: its text in the defaults and how each display maps
// it onto itself.
#include "NebrikShared/Capture/Screenshot/RegionLastRegion.h"

#include "Platform/Defaults/UserDefaults.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

TEST(RegionLastRegion, StoredRegionsMapOntoTheirDisplayOnly)
{
    const QRectF left(0, 0, 1440, 900), right(1440, 0, 1280, 800);
    const struct {
        const char* name;
        std::optional<QString> stored;
        QRectF display;
        std::optional<QRectF> local;
    } cases[] = {
        {"same display, same place", QStringLiteral("{{100, 200}, {300, 150}}"), left, QRectF(100, 200, 300, 150)},
        {"on the other display", QStringLiteral("{{100, 200}, {300, 150}}"), right, std::nullopt},
        {"mapped onto the right display", QStringLiteral("{{1500, 50}, {80, 40}}"), right, QRectF(60, 50, 80, 40)},
        {"partly beyond: moved in", QStringLiteral("{{1300, 800}, {300, 200}}"), left, QRectF(1140, 700, 300, 200)},
        {"larger than the display", QStringLiteral("{{-10, -10}, {5000, 5000}}"), left, QRectF(0, 0, 1440, 900)},
        {"six points wide", QStringLiteral("{{10, 10}, {6, 100}}"), left, std::nullopt},
        {"absent", std::nullopt, left, std::nullopt},
        {"not a rectangle", QStringLiteral("{{10, 10}, {60}}"), left, std::nullopt},
        {"garbage", QStringLiteral("hello"), left, std::nullopt},
        {"not finite", QStringLiteral("{{nan, 10}, {60, 60}}"), left, std::nullopt},
        {"infinite size", QStringLiteral("{{0, 0}, {inf, 60}}"), left, std::nullopt},
        {"astronomically large", QStringLiteral("{{-1e300, -1e300}, {1e308, 1e308}}"), left, QRectF(0, 0, 1440, 900)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegionLastRegion::local(c.stored, c.display), c.local) << c.name;
}

TEST(RegionLastRegion, ASavedRegionComesBackThroughTheDefaults)
{
    Platform::UserDefaults defaults;
    EXPECT_EQ(RegionLastRegion::local(defaults, QRectF(0, 0, 800, 600)), std::nullopt);
    RegionLastRegion::save(defaults, QRectF(12.5, 40, 200.25, 99));
    EXPECT_EQ(defaults.string(RegionLastRegion::key), QStringLiteral("{{12.5, 40}, {200.25, 99}}"));
    EXPECT_EQ(RegionLastRegion::local(defaults, QRectF(0, 0, 800, 600)), QRectF(12.5, 40, 200.25, 99));
}
