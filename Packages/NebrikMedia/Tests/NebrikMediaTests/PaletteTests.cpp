#include "NebrikMedia/GIFColorQuantizer.h"
#include "NebrikMedia/MedianCut.h"

#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

using NebrikMedia::GIFColorQuantizer;
namespace MedianCut = NebrikMedia::MedianCut;

namespace {

struct CutCase {
    const char* name;
    QList<uint32_t> samples;
    int maxColors;
    QList<uint32_t> palette;
};

TEST(MedianCutTest, PalettesOfSmallSampleSets)
{
    const CutCase cases[] = {
        {"no samples", {}, 256, {}},
        {"maxColors 0", {0x102030}, 0, {}},
        {"few distinct values come back sorted", {0x0000FF, 0x000000, 0x0000FF}, 256, {0x000000, 0x0000FF}},
        // One box, blue spread 255: sorted by blue, mid 1, means 0x000000 and 0x0000FE.
        {"three colours split on blue", {0x000000, 0x0000FF, 0x0000FE}, 2, {0x000000, 0x0000FE}},
        // (0x10 + 0x21 + 0x30) / 3 = 0x20 for red, the others likewise truncated.
        {"one colour: truncated means", {0x100000, 0x210001, 0x300F02}, 1, {0x200501}},
        // Red and green spread 100 each, blue 0: red wins, so the split keeps the
        // two low-red samples together.
        {"red wins ties", {0x006400, 0x640000, 0x000000, 0x646400}, 2, {0x003200, 0x643200}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MedianCut::palette(c.samples, c.maxColors), c.palette) << c.name;
}

TEST(MedianCutTest, SingleColourBoxesStayWholeAndEqualEntriesAreKept)
{
    // Blue splits A×6 B C D at 4: the box of four A's has no spread and is
    // left, the other splits into A A and B C D. Both black entries stay.
    QList<uint32_t> samples(6, 0x000000);
    samples << 0x0000F0 << 0x0000FE << 0x0000FF;
    EXPECT_EQ(MedianCut::palette(samples, 3), (QList<uint32_t>{0x000000, 0x000000, 0x0000F9}));
}

TEST(MedianCutTest, ManyColoursGiveAtMostMaxColorsAscending)
{
    QList<uint32_t> samples;
    for (uint32_t i = 0; i < 5000; ++i)
        samples << ((i * 2654435761u) & 0xFFFFFFu);
    const auto palette = MedianCut::palette(samples, 256);
    EXPECT_EQ(palette.size(), 256);
    EXPECT_TRUE(std::is_sorted(palette.cbegin(), palette.cend()));
}

TEST(GIFColorQuantizerTest, NearestTable)
{
    QList<uint32_t> long_;
    for (uint32_t i = 0; i < 300; ++i)
        long_ << i * 0x010101u % 0x1000000u;
    EXPECT_EQ(GIFColorQuantizer(long_).palette().size(), 256);

    const GIFColorQuantizer twins({0x000000, 0x000000});
    for (int cell = 0; cell < 32768; cell += 97)
        EXPECT_EQ(twins.nearest(cell), 0) << cell;
    EXPECT_EQ(twins.nearest(32767), 0);

    const GIFColorQuantizer blackWhite({0x000000, 0xFFFFFF});
    EXPECT_EQ(blackWhite.nearest(0), 0);
    EXPECT_EQ(blackWhite.nearest(32767), 1);
    // Cell 15/15/15 has the centre 124: nearer to black; 16/16/16 (132) to white.
    EXPECT_EQ(blackWhite.nearest(15 << 10 | 15 << 5 | 15), 0);
    EXPECT_EQ(blackWhite.nearest(16 << 10 | 16 << 5 | 16), 1);
}

TEST(GIFColorQuantizerTest, DitherCarriesTheErrorRight)
{
    const GIFColorQuantizer blackWhite({0x000000, 0xFFFFFF});
    // Grey 128: white first (error −127), then 128 − 127 × 7/16 = 72.4375 → black.
    std::vector<uint8_t> grey{128, 128, 128, 255, 128, 128, 128, 255};
    blackWhite.ditherInPlace(grey, 2, 1);
    EXPECT_EQ(grey, (std::vector<uint8_t>{255, 255, 255, 255, 0, 0, 0, 255}));

    // Alpha plays no part and comes out opaque.
    std::vector<uint8_t> clear{250, 250, 250, 0};
    blackWhite.ditherInPlace(clear, 1, 1);
    EXPECT_EQ(clear, (std::vector<uint8_t>{255, 255, 255, 255}));

    // The error reaches the row below: a 1 × 2 column of grey 128.
    std::vector<uint8_t> column{128, 128, 128, 255, 128, 128, 128, 255};
    blackWhite.ditherInPlace(column, 1, 2);
    EXPECT_EQ(column[0], 255);
    EXPECT_EQ(column[4], 0) << "128 − 127 × 5/16 = 88.3 maps to black";
}

TEST(GIFColorQuantizerTest, BuffersThatDoNotFitAreLeftAlone)
{
    const GIFColorQuantizer blackWhite({0x000000, 0xFFFFFF});
    const std::vector<uint8_t> original{128, 128, 128, 255, 128, 128, 128};
    struct Case {
        const char* name;
        int width, height;
    } cases[] = {{"short buffer", 2, 1}, {"width 0", 0, 1}, {"height 0", 1, 0}, {"negative", -1, 1}};
    for (const auto& c : cases) {
        auto buffer = original;
        blackWhite.ditherInPlace(buffer, c.width, c.height);
        EXPECT_EQ(buffer, original) << c.name;
    }
    auto buffer = original;
    GIFColorQuantizer({}).ditherInPlace(buffer, 1, 1);
    EXPECT_EQ(buffer, original) << "empty palette";
    EXPECT_FALSE(GIFColorQuantizer({}).quantizedImage(QImage(2, 2, QImage::Format_RGB32)));
}

TEST(GIFColorQuantizerTest, SamplingStride)
{
    QImage small(100, 100, QImage::Format_RGB32);
    small.fill(QColor(0x12, 0x34, 0x56));
    const auto samples = GIFColorQuantizer::samplePixels(small, 12000);
    EXPECT_EQ(samples.size(), 10000);
    EXPECT_EQ(samples.first(), 0x123456u);

    QImage large(1000, 1000, QImage::Format_RGB32);
    large.fill(Qt::black);
    // Position 83 is the second sample (stride 83), read row by row.
    large.setPixel(83, 0, qRgb(1, 2, 3));
    const auto many = GIFColorQuantizer::samplePixels(large, 12000);
    EXPECT_EQ(many.size(), 12049);
    EXPECT_EQ(many[1], 0x010203u);
    EXPECT_TRUE(GIFColorQuantizer::samplePixels(QImage(), 10).isEmpty());
}

TEST(GIFColorQuantizerTest, QuantizedImageHoldsOnlyPaletteColours)
{
    QImage gradient(64, 8, QImage::Format_RGB32);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 8; ++y)
            gradient.setPixel(x, y, qRgb(x * 4, 255 - x * 4, 128));
    const auto quantizer = GIFColorQuantizer::sampling(GIFColorQuantizer::samplePixels(gradient, 12000), 4);
    ASSERT_EQ(quantizer.palette().size(), 4);
    const auto out = quantizer.quantizedImage(gradient);
    ASSERT_TRUE(out);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 8; ++y) {
            const QRgb pixel = out->pixel(x, y);
            EXPECT_EQ(qAlpha(pixel), 255);
            EXPECT_TRUE(quantizer.palette().contains(pixel & 0xFFFFFFu)) << x << "," << y;
        }
    const auto copy = GIFColorQuantizer::image({1, 2, 3, 255}, 1, 1);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->pixel(0, 0), qRgba(3, 2, 1, 255));
    EXPECT_FALSE(GIFColorQuantizer::image({1, 2, 3}, 1, 1));
}

}  // namespace

namespace {

// BGRA pixels of 0x00RRGGBB colours, opaque.
std::vector<uint8_t> pixels(const QList<uint32_t>& colours)
{
    std::vector<uint8_t> bytes;
    for (uint32_t c : colours)
        bytes.insert(bytes.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 255});
    return bytes;
}

TEST(MedianCutTest, FrequentColoursComeThroughExactly)
{
    // A page: mostly white, black text, a blue bar, and a ramp of many greys
    // that median cut alone would average white and black into.
    QList<uint32_t> samples;
    for (int i = 0; i < 6000; ++i)
        samples.append(0xFFFFFF);
    for (int i = 0; i < 1500; ++i)
        samples.append(0x000000);
    for (int i = 0; i < 40; ++i)
        samples.append(0x3070C0);
    for (int i = 0; i < 2000; ++i)
        samples.append(uint32_t(0x010101) * uint32_t(1 + i % 254));
    const QList<uint32_t> kept = MedianCut::paletteKeepingFrequent(samples, 16);
    EXPECT_LE(kept.size(), 16);
    for (uint32_t colour : {0xFFFFFFu, 0x000000u, 0x3070C0u})
        EXPECT_TRUE(kept.contains(colour)) << std::hex << colour;
    EXPECT_TRUE(std::is_sorted(kept.cbegin(), kept.cend()));

    // A single white sample is kept before more frequent colours.
    QList<uint32_t> rare = samples.mid(6000 + 1500);
    rare.append(0xFFFFFF);
    EXPECT_TRUE(MedianCut::paletteKeepingFrequent(rare, 16).contains(0xFFFFFF));

    // Few colours: the colours themselves, as the plain cut gives them.
    const QList<uint32_t> few{0x0000FF, 0x000000, 0x0000FF};
    EXPECT_EQ(MedianCut::paletteKeepingFrequent(few, 255), MedianCut::palette(few, 255));
    EXPECT_TRUE(MedianCut::paletteKeepingFrequent({}, 16).isEmpty());
    EXPECT_TRUE(MedianCut::paletteKeepingFrequent(samples, 0).isEmpty());
}

TEST(GIFColorQuantizerTest, FramesKeepExactColoursAndWhatDidNotChange)
{
    const GIFColorQuantizer quantizer({0x000000, 0x808080, 0xFFFFFF, 0xFFFFFF});
    EXPECT_EQ(quantizer.exactIndex(0xFFFFFF), std::optional<uint8_t>(2)) << "the lowest of equal entries";
    EXPECT_EQ(quantizer.exactIndex(0xFF808080), std::optional<uint8_t>(1)) << "the top byte plays no part";
    EXPECT_EQ(quantizer.exactIndex(0x7F7F7F), std::nullopt);

    struct Case {
        const char* name;
        QList<uint32_t> frame;
        QList<uint32_t> previous;  // empty: the first frame
        std::vector<uint8_t> indices;
    } cases[] = {
        {"exact colours, no error passed on", {0xFFFFFF, 0x000000, 0x808080, 0xFFFFFF}, {}, {2, 0, 1, 2}},
        // 48 maps to black (its cell's centre 52 is nearer 0 than 128); its
        // error 48 × 7/16 = 21 makes the next 48 a 69, grey.
        {"dithered pixels pass the error on", {0x303030, 0x303030}, {}, {0, 1}},
        // Were black dithered, it would pass 21 × 7/16 = 9.2 on and make 58 a 67, grey.
        {"an exact pixel takes none of it and passes none", {0x303030, 0x000000, 0x3A3A3A}, {}, {0, 0, 0}},
        {"unchanged pixels are marked and pass nothing on",
         {0x303030, 0x303030, 0xFFFFFF},
         {0x303030, 0x000000, 0xFFFFFF},
         {9, 0, 9}},
        {"a changed pixel is mapped anew", {0x000000, 0xFFFFFF}, {0xFFFFFF, 0xFFFFFF}, {0, 9}},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> frame = pixels(c.frame);
        const std::vector<uint8_t> previous = pixels(c.previous);
        std::vector<uint8_t> indices(c.frame.size(), 77);
        quantizer.mapFrame(frame.data(), c.previous.isEmpty() ? nullptr : previous.data(), int(c.frame.size()), 1,
                           indices.data(), 9);
        EXPECT_EQ(indices, c.indices) << c.name;
    }

    // The error still reaches the row below between dithered pixels.
    const std::vector<uint8_t> column = pixels({0x303030, 0x383838});
    std::vector<uint8_t> indices(2);
    quantizer.mapFrame(column.data(), nullptr, 1, 2, indices.data(), 9);
    EXPECT_EQ(indices, (std::vector<uint8_t>{0, 1})) << "56 + 48 × 5/16 = 71 maps to grey";

    std::vector<uint8_t> untouched(1, 77);
    GIFColorQuantizer({}).mapFrame(column.data(), nullptr, 1, 1, untouched.data(), 9);
    EXPECT_EQ(untouched[0], 77) << "empty palette";
}

}  // namespace
