// The loupe's zoom levels and their memory, its place beside the pointer, the
// pixels it magnifies and the colour texts of a picked pixel.
#include "NebrikShared/Capture/Screenshot/RegionLoupe.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace NebrikShared;
namespace Loupe = RegionLoupe;

TEST(RegionLoupe, StoredZoomRoundsToALevelAndNonsenseGivesEight)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        std::optional<double> stored;
        double zoom;
    } cases[] = {
        {std::nullopt, 8}, {1.9, 8},  {2, 2},   {3, 4},   {5.7, 8},  {11, 8},
        {12, 16},          {100, 32}, {nan, 8}, {inf, 8}, {-inf, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Loupe::zoomFromStored(c.stored), c.zoom) << (c.stored ? *c.stored : -1);
}

TEST(RegionLoupe, ZoomStepsByWholeLevelsAndKeepsTheFraction)
{
    Loupe::Zoom zoom;
    EXPECT_TRUE(zoom.adjust(1));
    EXPECT_TRUE(zoom.adjust(1));
    EXPECT_EQ(zoom.level, 32);
    EXPECT_FALSE(zoom.adjust(1));
    EXPECT_EQ(zoom.level, 32);

    // Trackpad scrolling of 30 points four times: 0.3 each.
    Loupe::Zoom pad;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(pad.adjust(0.3));
    EXPECT_TRUE(pad.adjust(0.3));
    EXPECT_EQ(pad.level, 16);
    EXPECT_NEAR(pad.accumulator, 0.2, 1e-9);

    Loupe::Zoom pinch;
    EXPECT_TRUE(pinch.adjust(0.7 * 1.5));
    EXPECT_EQ(pinch.level, 16);
    EXPECT_NEAR(pinch.accumulator, 0.05, 1e-9);
    Loupe::Zoom wheel;
    EXPECT_TRUE(wheel.adjust(-6.0 / 6));
    EXPECT_EQ(wheel.level, 4);
    EXPECT_FALSE(wheel.adjust(std::numeric_limits<double>::quiet_NaN()));
}

TEST(RegionLoupe, PlacementTriesTheFourCornersAndClampsWhenNoneFits)
{
    const QRectF bounds(0, 0, 1440, 900);
    // Open space: above right (y up).
    EXPECT_EQ(Loupe::placement({500, 400}, 110, bounds, std::nullopt), QRectF(522, 422, 110, 110));
    // Near the top-right corner: below left.
    EXPECT_EQ(Loupe::placement({1400, 880}, 110, bounds, std::nullopt), QRectF(1268, 748, 110, 110));
    // Avoiding a selection to the upper right: above left.
    EXPECT_EQ(Loupe::placement({500, 400}, 110, bounds, QRectF(510, 410, 300, 300)), QRectF(368, 422, 110, 110));
    // A view too small for any: above right clamped into the margin.
    EXPECT_EQ(Loupe::placement({50, 50}, 110, QRectF(0, 0, 120, 120), std::nullopt), QRectF(2, 2, 110, 110));
}

TEST(RegionLoupe, TheSampleIsAnOddSquareThatStopsAtThePictureEdge)
{
    const QSize image(2880, 1800);
    // Zoom 8 at scale 2: 4 points a pixel, 28 pixels across, made odd.
    const auto s = Loupe::sample({720, 450}, 8, 2, 900, image);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->pixelSide, 4);
    EXPECT_EQ(s->source, QRect(1440 - 14, 900 - 14, 29, 29));
    const auto big = Loupe::sample({100, 100}, 32, 1, 900, QSize(1440, 900));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->source.size(), QSize(5, 5));
    // At the top-left corner the square no longer slides.
    const auto corner = Loupe::sample({0, 900}, 8, 1, 900, QSize(1440, 900));
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->source.topLeft(), QPoint(0, 0));
}

TEST(RegionLoupe, PixelsUnderPointsAndTheirColourTexts)
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    image.setPixelColor(3, 0, QColor(255, 0, 0));
    // The view is y up: (3.5, 1.5) at scale 1 in a view 2 high is the top row.
    EXPECT_EQ(Loupe::pixelColor(image, {3.5, 1.5}, 1, 2), QColor(255, 0, 0));
    EXPECT_EQ(Loupe::pixelColor(image, {4.0, 1.5}, 1, 2), std::nullopt);
    EXPECT_EQ(Loupe::pixelColor(image, {-0.5, 1.5}, 1, 2), std::nullopt);
    EXPECT_EQ(Loupe::pixelColor(image, {1, std::numeric_limits<double>::quiet_NaN()}, 1, 2), std::nullopt);

    const struct {
        int r, g, b;
        const char *hex, *rgb, *hsl;
    } cases[] = {
        {255, 0, 0, "#FF0000", "rgb(255, 0, 0)", "hsl(0, 100%, 50%)"},
        {128, 128, 128, "#808080", "rgb(128, 128, 128)", "hsl(0, 0%, 50%)"},
        {0, 0, 255, "#0000FF", "rgb(0, 0, 255)", "hsl(240, 100%, 50%)"},
        {255, 0, 1, "#FF0001", "rgb(255, 0, 1)", "hsl(360, 100%, 50%)"},
        {10, 200, 90, "#0AC85A", "rgb(10, 200, 90)", "hsl(145, 90%, 41%)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Loupe::hexText(c.r, c.g, c.b), QLatin1String(c.hex));
        EXPECT_EQ(Loupe::rgbText(c.r, c.g, c.b), QLatin1String(c.rgb));
        EXPECT_EQ(Loupe::hslText(c.r, c.g, c.b), QString::fromUtf8(c.hsl));
    }
}
