// The plate colours read from pictures drawn here: which colour the ring and
// the inside give, the contrast fallback, the sample region of small and
// outside boxes, rows read in the region's own order, and unified().
#include "NebrikShared/Capture/PictureTranslation/BackdropSampler.h"
#include "TestSupport/TestSupport.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using namespace NebrikShared::BackdropSampler;
namespace BackdropSampler = NebrikShared::BackdropSampler;

QImage page(QSize size, QColor background)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(background);
    return image;
}

void fill(QImage& image, QRect rect, QColor color)
{
    QPainter painter(&image);
    painter.fillRect(rect, color);
}

constexpr double cell(int nibble)
{
    return (nibble * 16 + 8) / 255.0;
}

TEST(BackdropSampler, BlackTextOnWhiteGivesNearBlackOnTheWhiteKey)
{
    QImage image = page({200, 60}, Qt::white);
    // Heavy strokes, so that some survive the scaling down unblended.
    fill(image, QRect(30, 20, 140, 8), Qt::black);
    fill(image, QRect(30, 32, 140, 8), Qt::black);
    const Colors colors = BackdropSampler::colors(image, QRectF(20, 15, 160, 30));
    EXPECT_EQ(colors.backdrop, (RGBAColor{cell(15), cell(15), cell(15), 1}));
    EXPECT_EQ(colors.foreground, (RGBAColor{8 / 255.0, 8 / 255.0, 8 / 255.0, 1}));
}

struct GreyCase {
    const char* name;
    int background;
    int text;
    RGBAColor foreground;
};

class BackdropSamplerGrey : public ::testing::TestWithParam<GreyCase> {};

TEST_P(BackdropSamplerGrey, LowContrastFallsBackByLuminance)
{
    const GreyCase& c = GetParam();
    QImage image = page({120, 40}, QColor(c.background, c.background, c.background));
    fill(image, QRect(20, 14, 80, 12), QColor(c.text, c.text, c.text));
    const Colors colors = BackdropSampler::colors(image, QRectF(15, 10, 90, 20));
    EXPECT_EQ(colors.backdrop, keyColor(((c.background >> 4) << 8) | ((c.background >> 4) << 4) | (c.background >> 4)));
    EXPECT_EQ(colors.foreground, c.foreground);
}

INSTANTIATE_TEST_SUITE_P(Cases, BackdropSamplerGrey,
                         ::testing::Values(GreyCase{"darkGrey", 0x70, 0x90, RGBAColor::whiteColor()},
                                           GreyCase{"lightGrey", 0xD0, 0xB0, RGBAColor::blackColor()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BackdropSampler, SampleRegionGrowsByThreeAndClipsToThePicture)
{
    EXPECT_EQ(sampleRegion(QRectF(500, 500, 1, 1), QSize(1000, 1000)), QRect(497, 497, 7, 7));
    EXPECT_EQ(sampleRegion(QRectF(0.5, 10, 4, 4), QSize(100, 100)), QRect(0, 7, 8, 10));
    EXPECT_EQ(sampleRegion(QRectF(2000, 2000, 40, 40), QSize(100, 100)), std::nullopt);
    // Only a sliver of the grown box reaches into the picture.
    EXPECT_EQ(sampleRegion(QRectF(102.5, 10, 40, 40), QSize(100, 100)), std::nullopt);

    const std::optional<Pixels> tiny = Pixels::sample(page({1000, 1000}, Qt::white), QRect(497, 497, 7, 7));
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->width, 7);  // small regions are not enlarged, nor scaled down
    EXPECT_EQ(tiny->height, 7);
    const std::optional<Pixels> large = Pixels::sample(page({1000, 1000}, Qt::white), QRect(0, 0, 960, 240));
    ASSERT_TRUE(large);
    EXPECT_EQ(large->width, 48);
    EXPECT_EQ(large->height, 12);
    EXPECT_EQ(large->bytes.size(), 48 * 4 * 12);
}

TEST(BackdropSampler, BoxOutsideThePictureGivesTheDefaults)
{
    const QImage image = page({100, 100}, Qt::blue);
    EXPECT_EQ(BackdropSampler::colors(image, QRectF(300, 300, 20, 20)), Colors{});
    EXPECT_EQ(BackdropSampler::colors(image, QRectF(-50, -50, 10, 10)), Colors{});
}

TEST(BackdropSampler, AColourSeenOnceNeverBecomesTheForeground)
{
    QImage image = page({40, 40}, Qt::white);
    image.setPixelColor(20, 20, Qt::black);
    const Colors colors = BackdropSampler::colors(image, QRectF(10, 10, 20, 20));
    // The luminance fallback's exact black, not the black key's 8/255.
    EXPECT_EQ(colors.foreground, RGBAColor::blackColor());
}

TEST(BackdropSampler, RowsAreReadInTheRegionsOwnOrderWhereTheRegionIsClippedAtTheTop)
{
    // A box at the picture's top filled with text colour: the region is
    // clipped above the box, so only a correct row order keeps the white
    // below it in the ring.
    QImage image = page({60, 40}, Qt::white);
    fill(image, QRect(10, 0, 30, 10), Qt::black);
    const Colors colors = BackdropSampler::colors(image, QRectF(10, 0, 30, 10));
    EXPECT_EQ(colors.backdrop, keyColor(0xFFF));
    EXPECT_EQ(colors.foreground, keyColor(0x000));
}

TEST(BackdropSampler, LuminanceAndContrastFollowTheUsualDefinitions)
{
    EXPECT_DOUBLE_EQ(luminance(RGBAColor::whiteColor()), 1.0);
    EXPECT_DOUBLE_EQ(contrastRatio(RGBAColor::whiteColor(), RGBAColor::blackColor()), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(RGBAColor::blackColor(), RGBAColor::whiteColor()), 21.0);
    EXPECT_EQ(keyColor(0xFFF), (RGBAColor{248 / 255.0, 248 / 255.0, 248 / 255.0, 1}));
}

TEST(BackdropSampler, UnifiedJoinsBackdropsNearTheDominantOne)
{
    const Colors white{RGBAColor::whiteColor(), RGBAColor::blackColor()};
    const Colors nearWhite{{0.95, 0.95, 0.97, 1}, {0.2, 0.2, 0.2, 1}};
    const Colors blue{{0, 0, 1, 1}, RGBAColor::whiteColor()};
    const Colors red{{1, 0, 0, 1}, RGBAColor::whiteColor()};

    EXPECT_EQ(unified({nearWhite, blue, white}, sameBackgroundTolerance), (QList<Colors>{nearWhite, blue, nearWhite}));
    EXPECT_EQ(unified({white, nearWhite, blue}, sameBackgroundTolerance), (QList<Colors>{white, white, blue}));
    // All apart: the first is dominant and nothing changes.
    EXPECT_EQ(unified({red, blue, white}, sameBackgroundTolerance), (QList<Colors>{red, blue, white}));
    EXPECT_EQ(unified({blue}, sameBackgroundTolerance), QList<Colors>{blue});
    EXPECT_EQ(unified({}, sameBackgroundTolerance), QList<Colors>{});
}

}  // namespace
