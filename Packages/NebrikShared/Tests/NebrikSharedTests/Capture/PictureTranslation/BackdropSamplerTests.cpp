// The plate colours read from pictures drawn here: which colour the ring and
// the inside give, the contrast fallback, the sample region of small and
// outside boxes, rows read in the region's own order, lines of text in wide
// boxes on plain and photo-like pages, and unified().
#include "NebrikShared/Capture/PictureTranslation/BackdropSampler.h"
#include "TestSupport/TestSupport.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>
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

INSTANTIATE_TEST_SUITE_P(
    Cases, BackdropSamplerGrey,
    ::testing::Values(
        GreyCase{.name = "darkGrey", .background = 0x70, .text = 0x90, .foreground = RGBAColor::whiteColor()},
        GreyCase{.name = "lightGrey", .background = 0xD0, .text = 0xB0, .foreground = RGBAColor::blackColor()}),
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
    // Large regions keep their shape within about 48 × 48 pixels; a thin one
    // keeps three rows, so that a line of text never shrinks to one.
    const std::optional<Pixels> large = Pixels::sample(page({1000, 1000}, Qt::white), QRect(0, 0, 960, 240));
    ASSERT_TRUE(large);
    EXPECT_EQ(large->width, 96);
    EXPECT_EQ(large->height, 24);
    EXPECT_EQ(large->bytes.size(), 96 * 4 * 24);
    const std::optional<Pixels> line = Pixels::sample(page({9000, 100}, Qt::white), QRect(0, 40, 8000, 9));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->height, 3);
    EXPECT_LE(qint64(line->width) * line->height, maxSamplePixels);
    // The region's edges are always among the rows and columns read.
    EXPECT_EQ(large->sourceColumns.first(), 0);
    EXPECT_EQ(large->sourceColumns.last(), 959);
    EXPECT_EQ(line->sourceRows, (QList<int>{40, 44, 48}));
}

// A line of text in a box as wide as a paragraph's (825 × 27, the size of a
// recognised line in a screenshot), on a plain or a photo-like page, in a
// sparse, an ordinary and a dense hand.
struct LineCase {
    const char* name;
    QColor left;   // the page at the box's left end
    QColor right;  // and at its right end: a gradient when they differ
    QColor ink;
    const char* text;
    int pixelSize;
    bool bold;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class BackdropSamplerLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(BackdropSamplerLine, TheRingGivesThePageAndTheTextDoesNotBlendIntoIt)
{
    const LineCase& c = GetParam();
    QImage image(1000, 120, QImage::Format_ARGB32);
    {
        QPainter painter(&image);
        QLinearGradient gradient(80, 0, 910, 0);
        gradient.setColorAt(0, c.left);
        gradient.setColorAt(1, c.right);
        painter.fillRect(image.rect(), gradient);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(c.pixelSize);
        font.setBold(c.bold);
        painter.setFont(font);
        painter.setPen(c.ink);
        painter.drawText(QRect(90, 40, 820, 27), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(c.text));
    }
    const QRectF box(88, 40, 825, 27);
    const Colors colors = BackdropSampler::colors(image, box);

    // The backdrop is a colour of the page inside the ring: within one key
    // cell of the nearest page colour along the box.
    double nearest = 10;
    for (int x = 85; x <= 916; ++x) {
        const QColor page = image.pixelColor(x, 37);
        const double dr = page.redF() - colors.backdrop.red;
        const double dg = page.greenF() - colors.backdrop.green;
        const double db = page.blueF() - colors.backdrop.blue;
        nearest = std::min(nearest, std::sqrt(dr * dr + dg * dg + db * db));
    }
    EXPECT_LE(nearest, 0.06) << "backdrop " << colors.backdrop.red << " " << colors.backdrop.green << " "
                             << colors.backdrop.blue;
    // The text reads on it: the foreground lies on the ink's side.
    EXPECT_GE(contrastRatio(colors.foreground, colors.backdrop), 4.5);
    const RGBAColor ink{c.ink.redF(), c.ink.greenF(), c.ink.blueF(), 1};
    EXPECT_LT(std::abs(luminance(colors.foreground) - luminance(ink)), 0.15);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackdropSamplerLine,
    ::testing::Values(
        LineCase{.name = "whiteSparse",
                 .left = Qt::white,
                 .right = Qt::white,
                 .ink = Qt::black,
                 .text = "Hi",
                 .pixelSize = 20,
                 .bold = false},
        LineCase{.name = "whiteOrdinary",
                 .left = Qt::white,
                 .right = Qt::white,
                 .ink = Qt::black,
                 .text = "The quick brown fox jumps over the lazy dog while the cat sleeps on the warm mat.",
                 .pixelSize = 20,
                 .bold = false},
        LineCase{.name = "whiteDense",
                 .left = Qt::white,
                 .right = Qt::white,
                 .ink = Qt::black,
                 .text = "WMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWM",
                 .pixelSize = 26,
                 .bold = true},
        LineCase{.name = "darkOrdinary",
                 .left = QColor(0x1E, 0x1E, 0x1E),
                 .right = QColor(0x1E, 0x1E, 0x1E),
                 .ink = QColor(0xF0, 0xF0, 0xF0),
                 .text = "The quick brown fox jumps over the lazy dog while the cat sleeps on the warm mat.",
                 .pixelSize = 20,
                 .bold = false},
        LineCase{.name = "darkDense",
                 .left = QColor(0x1E, 0x1E, 0x1E),
                 .right = QColor(0x1E, 0x1E, 0x1E),
                 .ink = QColor(0xF0, 0xF0, 0xF0),
                 .text = "WMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWM",
                 .pixelSize = 26,
                 .bold = true},
        LineCase{.name = "gradientOrdinary",
                 .left = QColor(0xF4, 0xE4, 0xC8),
                 .right = QColor(0xC8, 0xDC, 0xF0),
                 .ink = QColor(0x20, 0x20, 0x28),
                 .text = "The quick brown fox jumps over the lazy dog while the cat sleeps on the warm mat.",
                 .pixelSize = 20,
                 .bold = false},
        LineCase{.name = "gradientDense",
                 .left = QColor(0xF4, 0xE4, 0xC8),
                 .right = QColor(0xC8, 0xDC, 0xF0),
                 .ink = QColor(0x20, 0x20, 0x28),
                 .text = "WMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWM",
                 .pixelSize = 26,
                 .bold = true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackdropSampler, BlackTextOnAWhitePageGivesTheNearWhiteKeyOnEveryLine)
{
    // Lines of different lengths over one white page: one plate colour, the
    // near-white key, and near-black text on each.
    QImage image = page({900, 200}, Qt::white);
    const QStringList lines{QStringLiteral("A short line."),
                            QStringLiteral("A much longer line of text that runs nearly across the whole page here."),
                            QStringLiteral("Middle length line of ordinary words.")};
    {
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(20);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(QRect(20, 20 + 50 * i, 860, 27), Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    }
    for (int i = 0; i < lines.size(); ++i) {
        const Colors colors = BackdropSampler::colors(image, QRectF(18, 20 + 50 * i, 825, 27));
        EXPECT_EQ(colors.backdrop, keyColor(0xFFF)) << i;
        // The black key, or black itself where the strokes are too few.
        EXPECT_LE(colors.foreground.red, 8 / 255.0) << i;
        EXPECT_EQ(colors.foreground.red, colors.foreground.green);
        EXPECT_EQ(colors.foreground.red, colors.foreground.blue);
    }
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
