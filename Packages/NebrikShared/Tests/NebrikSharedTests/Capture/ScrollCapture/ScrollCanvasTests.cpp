// The coarse copy of the stitched document and the search for a band in it.
#include "NebrikShared/Capture/ScrollCapture/ScrollCanvas.h"

#include <gtest/gtest.h>

#include <random>

using namespace NebrikShared;

namespace {

// Rows of random grey, `width` columns.
ScrollPatch randomPatch(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> grey(0, 255);
    std::vector<float> pixels(std::size_t(width) * std::size_t(height));
    for (float& v : pixels)
        v = grey(random);
    return ScrollPatch(width, height, pixels);
}

}  // namespace

TEST(ScrollCanvas, RowsCompleteInGroupsOfTheRowScale)
{
    const ScrollCanvas raised(0, 0);
    EXPECT_EQ(raised.width(), 1);
    EXPECT_EQ(raised.rowScale(), 1);

    const ScrollPatch patch = randomPatch(8, 12, 1);
    ScrollCanvas canvas(4, 4);
    canvas.push(patch, 0, 10);
    EXPECT_EQ(canvas.height(), 2);
    EXPECT_EQ(canvas.docRows(), 10);
    canvas.push(patch, 10, 20);  // only rows 10 and 11 exist
    EXPECT_EQ(canvas.height(), 3);
    EXPECT_EQ(canvas.docRows(), 12);
    // Coarse row 2 holds rows 8 … 11, each coarse column two patch columns.
    double sum = 0;
    for (int y = 8; y < 12; ++y)
        sum += patch.at(y, 2) + patch.at(y, 3);
    EXPECT_NEAR(canvas.rows()[2 * 4 + 1], sum / 8, 1e-3);

    canvas.push(randomPatch(3, 4, 2), 0, 4);  // narrower than the canvas
    canvas.push(patch, 5, 5);
    EXPECT_EQ(canvas.docRows(), 12);
}

TEST(ScrollCanvas, WidePatchesAverageStepColumnsAndLeaveTheRestUnread)
{
    std::vector<float> pixels(500, 0.0f);
    for (int x = 0; x < 384; ++x)
        pixels[std::size_t(x)] = float(x % 2 ? 10 : 20);
    for (int x = 384; x < 500; ++x)
        pixels[std::size_t(x)] = 1e6f;
    ScrollCanvas canvas(192, 1);
    canvas.push(ScrollPatch(500, 1, pixels), 0, 1);
    ASSERT_EQ(canvas.height(), 1);
    for (float v : canvas.rows())
        EXPECT_EQ(v, 15.0f);
}

TEST(ScrollCanvas, LocateAnswersOnlyAGoodAndDominantPlace)
{
    // A document of 60 coarse rows; the band is document rows 80 … 120.
    const ScrollPatch document = randomPatch(16, 240, 3);
    ScrollCanvas canvas(16, 4);
    canvas.push(document, 0, 240);
    const std::optional<int> found = canvas.locate({80, 40}, document, 18, 4);
    EXPECT_EQ(found, 80);

    // Too short a canvas, too short a band, a gate the match misses.
    ScrollCanvas one(16, 4);
    one.push(document, 0, 4);
    EXPECT_FALSE(one.locate({0, 4}, document, 18, 0));
    EXPECT_FALSE(canvas.locate({80, 3}, document, 18, 0));
    const ScrollPatch other = randomPatch(16, 40, 4);
    EXPECT_FALSE(canvas.locate({0, 40}, other, 18, 0));

    // The same rows twice, 10 coarse rows apart: no dominant place.
    ScrollPatch twice = randomPatch(16, 240, 5);
    std::copy(twice.pixels.begin() + 16 * 40, twice.pixels.begin() + 16 * 80, twice.pixels.begin() + 16 * 80);
    ScrollCanvas repeated(16, 4);
    repeated.push(twice, 0, 240);
    EXPECT_FALSE(repeated.locate({40, 40}, twice, 18, 0.01));

    // Two equal adjacent places (coarse rows 9 and 10), every other place
    // worse by 50: the lower one.
    std::vector<float> pixels(16 * 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 16; ++x)
            pixels[std::size_t(y * 16 + x)] = y < 40 ? 200.0f : y < 44 ? 100.0f : 0.0f;
    const ScrollPatch steps(16, 80, pixels);
    ScrollCanvas adjacent(16, 4);
    adjacent.push(steps, 0, 80);
    std::vector<float> probe(16 * 8, 200.0f);
    std::fill(probe.begin() + 16 * 4, probe.end(), 0.0f);
    EXPECT_EQ(adjacent.locate({0, 8}, ScrollPatch(16, 8, probe), 60, 40), 36);
    EXPECT_FALSE(adjacent.locate({0, 8}, ScrollPatch(16, 8, probe), 60, 60));
}
