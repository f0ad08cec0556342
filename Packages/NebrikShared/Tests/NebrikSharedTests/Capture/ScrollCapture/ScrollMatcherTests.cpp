// Frame patches and the band comparisons of scroll matching.
#include "NebrikShared/Capture/ScrollCapture/ScrollMatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace NebrikShared;

namespace {

// A patch whose rows are the given rows, each of the same width.
ScrollPatch patchOfRows(const std::vector<std::vector<float>>& rows)
{
    std::vector<float> pixels;
    for (const auto& row : rows)
        pixels.insert(pixels.end(), row.begin(), row.end());
    return ScrollPatch(int(rows.front().size()), int(rows.size()), pixels);
}

std::vector<float> randomRow(int width, std::mt19937& random)
{
    std::uniform_real_distribution<float> grey(0, 255);
    std::vector<float> row(static_cast<std::size_t>(width));
    for (float& v : row)
        v = grey(random);
    return row;
}

// A row whose correlation with `base` is `rho` (to float precision).
std::vector<float> rowCorrelatedWith(const std::vector<float>& base, double rho, std::mt19937& random)
{
    const std::size_t n = base.size();
    std::vector<double> a(base.begin(), base.end());
    std::vector<double> noise(n);
    std::normal_distribution<double> normal;
    for (double& v : noise)
        v = normal(random);
    const auto centre = [](std::vector<double>& v) {
        double mean = 0;
        for (double x : v)
            mean += x;
        mean /= double(v.size());
        for (double& x : v)
            x -= mean;
    };
    centre(a);
    centre(noise);
    double aa = 0, an = 0;
    for (std::size_t i = 0; i < n; ++i) {
        aa += a[i] * a[i];
        an += a[i] * noise[i];
    }
    double nn = 0;
    for (std::size_t i = 0; i < n; ++i) {
        noise[i] -= an / aa * a[i];
        nn += noise[i] * noise[i];
    }
    const double scale = std::sqrt(aa / nn);
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = float(128 + rho * a[i] + std::sqrt(1 - rho * rho) * noise[i] * scale);
    return out;
}

QImage solidImage(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

}  // namespace

TEST(ScrollPatch, ColumnsFollowTheWidthTheInsetAndTheLimit)
{
    struct Case {
        int width;
        int maxColumns;
        int inset;
        int columns;
    };
    for (const Case c : {Case{1000, 384, 0, 384}, Case{200, 384, 0, 200}, Case{128, 384, 32, 128},
                         Case{129, 384, 32, 97}, Case{96, 384, 32, 96}, Case{0, 384, 0, -1}, Case{10, 0, 0, -1}}) {
        SCOPED_TRACE(testing::Message() << c.width << " wide, inset " << c.inset);
        const auto patch = ScrollPatch::fromImage(solidImage(c.width, 7, 0xff000000), c.maxColumns, c.inset);
        if (c.columns < 0) {
            EXPECT_FALSE(patch);
            continue;
        }
        ASSERT_TRUE(patch);
        EXPECT_EQ(patch->width, c.columns);
        EXPECT_EQ(patch->height, 7);
    }
}

TEST(ScrollPatch, TheInsetStripIsNotSampledAndGreyIsLuma)
{
    // Black content with a white strip of 32 columns at the right: cropped away.
    QImage image = solidImage(129, 3, 0xffff0000);
    for (int y = 0; y < 3; ++y)
        for (int x = 97; x < 129; ++x)
            image.setPixel(x, y, 0xffffffff);
    const auto patch = ScrollPatch::fromImage(image, 64, 32);
    ASSERT_TRUE(patch);
    for (float v : patch->pixels)
        EXPECT_EQ(v, 76.0f);  // pure red

    // Every format gives the same grey.
    const auto converted = ScrollPatch::fromImage(image.convertToFormat(QImage::Format_RGB888), 64, 32);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->pixels, patch->pixels);
}

TEST(ScrollPatch, CoarseningAveragesWholeBlocks)
{
    std::vector<float> pixels;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 7; ++x)
            pixels.push_back(float(y * 7 + x * x));
    const ScrollPatch patch(7, 10, pixels);
    EXPECT_EQ(patch.coarsened(1, 1), patch);

    const ScrollPatch coarse = patch.coarsened(4, 2);
    ASSERT_EQ(coarse.width, 3);
    ASSERT_EQ(coarse.height, 2);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            double sum = 0;
            for (int y = 4 * r; y < 4 * r + 4; ++y)
                for (int x = 2 * c; x < 2 * c + 2; ++x)
                    sum += patch.at(y, x);
            EXPECT_NEAR(coarse.at(r, c), sum / 8, 1e-4) << r << "," << c;
        }
    }
}

TEST(ScrollPatch, TexturesAndColumnComparisons)
{
    EXPECT_EQ(ScrollPatch(3, 1, {1, 2, 3}).rowTexture(), std::vector<float>{0});
    const ScrollPatch patch(2, 3, {0, 0, 10, 20, 10, 20});
    EXPECT_EQ(patch.rowTexture(), (std::vector<float>{15, 0, 0}));
    EXPECT_EQ(patch.columnTexture(1, 1, 2), 0);
    EXPECT_EQ(patch.columnTexture(1, 0, 3), 10);
    EXPECT_EQ(patch.columnMAD(0, patch, 1, 2, 2), 0);
    EXPECT_EQ(patch.columnMAD(0, patch, 1, 0, 3), 20.0 / 3);
    EXPECT_EQ(patch.rowMAD(0, patch, 1), 15);
}

TEST(ScrollMatcher, BandScoresLeaveOutPlacesOutsideTheFrames)
{
    std::mt19937 random(1);
    std::vector<std::vector<float>> rows;
    for (int i = 0; i < 12; ++i)
        rows.push_back(randomRow(16, random));
    const ScrollPatch patch = patchOfRows(rows);
    const auto scores = ScrollMatcher::bandScores(patch, patch, {0, 4}, -3, 3);
    ASSERT_EQ(scores.size(), 7u);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(scores[std::size_t(i)]);
    EXPECT_EQ(scores[3], 0.0);
    for (int i = 4; i < 7; ++i)
        EXPECT_GT(scores[std::size_t(i)].value_or(0), 10);
}

TEST(ScrollMatcher, LocalMinimaKeepTiesInDeltaOrderAndHonourSeparation)
{
    const std::vector<std::optional<double>> scores{5, 3, 3, 4};
    using C = ScrollCandidate;
    EXPECT_EQ(ScrollMatcher::localMinima(scores, 10, 10, 5, 1), (std::vector<C>{{11, 3}, {12, 3}}));
    EXPECT_EQ(ScrollMatcher::localMinima(scores, 10, 10, 5, 2), (std::vector<C>{{11, 3}}));
    EXPECT_EQ(ScrollMatcher::localMinima(scores, 10, 10, 0, 1), (std::vector<C>{{11, 3}}));
    EXPECT_EQ(ScrollMatcher::localMinima(scores, 10, 2.5, 5, 1), (std::vector<C>{}));
    // A missing neighbour does not block a minimum.
    EXPECT_EQ(ScrollMatcher::localMinima({std::nullopt, 6, 2, std::nullopt, 1}, 0, 10, 5, 1),
              (std::vector<C>{{4, 1}, {2, 2}}));
    EXPECT_TRUE(ScrollMatcher::localMinima({}, 0, 10, 5, 1).empty());
}

TEST(ScrollMatcher, RefineKeepsTheSmallerOfTiedDeltas)
{
    std::mt19937 random(2);
    const auto a = randomRow(16, random);
    const ScrollPatch next = patchOfRows({a});
    const ScrollPatch prev = patchOfRows({randomRow(16, random), a, randomRow(16, random), a, randomRow(16, random)});
    const auto best = ScrollMatcher::refine(next, prev, {0, 1}, 2, 2, 0, 4);
    ASSERT_TRUE(best);
    EXPECT_EQ(*best, (ScrollCandidate{1, 0}));
    EXPECT_FALSE(ScrollMatcher::refine(next, prev, {0, 1}, 2, 2, 5, 9));
}

TEST(ScrollMatcher, CorrelationPeaksThatAreTooCommonAreRefused)
{
    struct Case {
        const char* name;
        int deltas;
        int copies;
        bool found;
    };
    for (const Case c : {Case{"9 deltas, 3 near", 9, 3, true}, Case{"9 deltas, 4 near", 9, 4, false},
                         Case{"20 deltas, 5 near", 20, 5, true}, Case{"20 deltas, 6 near", 20, 6, false}}) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(3);
        const auto a = randomRow(512, random);
        std::vector<std::vector<float>> rows;
        for (int d = 0; d < c.deltas; ++d)
            rows.push_back(d % 2 == 1 && d / 2 < c.copies ? a : randomRow(512, random));
        const ScrollPatch prev = patchOfRows(rows);
        const auto found = ScrollMatcher::bandNCC(patchOfRows({a}), prev, {0, 1}, 0, c.deltas - 1, 0.8, 0);
        EXPECT_EQ(bool(found), c.found);
        if (found) {
            EXPECT_EQ(found->delta, 1);
            EXPECT_NEAR(found->mad, 0, 1e-3);
        }
    }
}

TEST(ScrollMatcher, CorrelationChoosesTheNearBestDeltaNearestThePrediction)
{
    std::mt19937 random(4);
    const auto a = randomRow(512, random);
    std::vector<std::vector<float>> rows;
    for (int d = 0; d < 10; ++d)
        rows.push_back(d == 2   ? rowCorrelatedWith(a, 0.99, random)
                       : d == 6 ? rowCorrelatedWith(a, 0.98, random)
                                : randomRow(512, random));
    const ScrollPatch prev = patchOfRows(rows);
    const ScrollPatch next = patchOfRows({a});
    EXPECT_NEAR(*ScrollMatcher::bandPearson(next, prev, {0, 1}, 6), 0.98, 1e-4);
    for (const auto& [predicted, delta] : {std::pair{7, 6}, std::pair{1, 2}, std::pair{4, 2}}) {
        const auto found = ScrollMatcher::bandNCC(next, prev, {0, 1}, 0, 9, 0.8, predicted);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->delta, delta) << "predicted " << predicted;
        EXPECT_NEAR(found->mad, 2.55, 1e-3);
    }
    EXPECT_FALSE(ScrollMatcher::bandNCC(next, prev, {0, 1}, 0, 9, 0.995, 0));
    // A flat band correlates with nothing.
    EXPECT_FALSE(ScrollMatcher::bandNCC(patchOfRows({std::vector<float>(512, 9)}), prev, {0, 1}, 0, 9, 0.1, 0));
}

TEST(ScrollMatcher, AdjustedBandStaysInsideTheRegion)
{
    using B = std::optional<ScrollBand>;
    EXPECT_EQ(ScrollMatcher::adjustedBand({100, 50}, 30, 0, 160, 8), B(ScrollBand{100, 30}));
    EXPECT_EQ(ScrollMatcher::adjustedBand({100, 50}, 30, 0, 160, 31), B());
    EXPECT_EQ(ScrollMatcher::adjustedBand({10, 50}, -30, 20, 160, 8), B(ScrollBand{50, 50}));
}

TEST(ScrollMatcher, StickyRunsFindHeadersTheScrollDoesNotExplain)
{
    std::mt19937 random(5);
    std::vector<std::vector<float>> source;
    for (int i = 0; i < 300; ++i)
        source.push_back(randomRow(64, random));
    std::vector<std::vector<float>> header;
    for (int i = 0; i < 40; ++i)
        header.push_back(randomRow(64, random));
    const auto frame = [&](int fixedRows, const std::vector<std::vector<float>>& fixed, int offset) {
        std::vector<std::vector<float>> rows;
        for (int r = 0; r < 200; ++r)
            rows.push_back(r < fixedRows ? fixed[std::size_t(r)] : source[std::size_t(r + offset)]);
        return patchOfRows(rows);
    };
    // A textured header of 40 rows over content scrolled by 30.
    EXPECT_EQ(ScrollMatcher::stickyRuns(frame(40, header, 0), frame(40, header, 30), 30, 3),
              (ScrollMatcher::Runs{40, 0}));
    // A flat band of 50 rows: only rows 20 … 29 find no flat partner.
    const std::vector<std::vector<float>> flat(50, std::vector<float>(64, 200));
    EXPECT_EQ(ScrollMatcher::stickyRuns(frame(50, flat, 0), frame(50, flat, 30), 30, 3), (ScrollMatcher::Runs{30, 0}));
    // Without a displacement nothing is sticky; identical frames are one run.
    EXPECT_EQ(ScrollMatcher::stickyRuns(frame(40, header, 0), frame(40, header, 0), 0, 3), (ScrollMatcher::Runs{}));
    EXPECT_EQ(ScrollMatcher::identicalRuns(frame(40, header, 0), frame(40, header, 0), 3),
              (ScrollMatcher::Runs{200, 0}));
    EXPECT_EQ(ScrollMatcher::identicalRuns(frame(40, header, 0), frame(40, header, 30), 3),
              (ScrollMatcher::Runs{40, 0}));
}
