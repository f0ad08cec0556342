// Pixellated and blurred copies: strengths and caching, the block grid and
// edge blocks, the blur's clamped edge and its downsampled path, tiles against
// the whole-image filter, a single draw's exact areas, and the memory bound
// while a region is dragged.
#include "NebrikAnnotation/MosaicEngine.h"

#include "NebrikAnnotation/FilteredCopy.h"
#include "NebrikAnnotation/ImageKernels.h"
#include "NebrikAnnotation/PixelBufferPool.h"

#include <QColor>
#include <QImage>
#include <QRandomGenerator>
#include <QRect>
#include <QThread>
#include <algorithm>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

using namespace NebrikAnnotation;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Smooth colour ramps with hard-edged shapes and a little noise: blocks and blur
// both have something to average, and a wrong offset shows.
QImage scene(int width, int height, bool translucent = false)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int red = 255 * x / std::max(width - 1, 1);
            int green = 255 * y / std::max(height - 1, 1);
            int blue = ((x / 23 + y / 17) % 2) ? 230 : 20;
            red = std::clamp(red + int(random.bounded(21)) - 10, 0, 255);
            const int alpha = translucent ? 60 + (x * 7 + y * 3) % 196 : 255;
            image.setPixel(x, y, qPremultiply(qRgba(red, green, blue, alpha)));
        }
    return image;
}

// The block means the test expects: a block corner at (W / 2, H / 2), each block
// the rounded mean of its pixels inside the image.
QImage referencePixellate(const QImage& image, int block)
{
    const int width = image.width();
    const int height = image.height();
    const int ax = width / 2;
    const int ay = height / 2;
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    const auto first = [block](int pixel, int anchor) {
        return anchor + int(std::floor(double(pixel - anchor) / block)) * block;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int x0 = std::max(first(x, ax), 0), x1 = std::min(first(x, ax) + block, width);
            const int y0 = std::max(first(y, ay), 0), y1 = std::min(first(y, ay) + block, height);
            quint64 sums[4] = {0, 0, 0, 0};
            for (int v = y0; v < y1; ++v)
                for (int u = x0; u < x1; ++u) {
                    const QRgb p = image.pixel(u, v);
                    sums[0] += qBlue(p), sums[1] += qGreen(p), sums[2] += qRed(p), sums[3] += qAlpha(p);
                }
            const quint64 n = quint64(x1 - x0) * quint64(y1 - y0);
            out.setPixel(x, y,
                         qRgba(int((sums[2] + n / 2) / n), int((sums[1] + n / 2) / n), int((sums[0] + n / 2) / n),
                               int((sums[3] + n / 2) / n)));
        }
    return out;
}

// An exact Gaussian of deviation sigma, edges clamped, in double precision.
std::vector<double> referenceBlur(const QImage& image, double sigma)
{
    const int width = image.width();
    const int height = image.height();
    const int radius = int(std::ceil(4 * sigma));
    std::vector<double> kernel(size_t(2 * radius + 1));
    double total = 0;
    for (int k = -radius; k <= radius; ++k)
        total += kernel[size_t(k + radius)] = std::exp(-double(k * k) / (2 * sigma * sigma));
    for (double& w : kernel)
        w /= total;
    std::vector<double> plane(size_t(width) * height * 4), across(plane.size()), out(plane.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb p = image.pixel(x, y);
            const double values[4] = {double(qRed(p)), double(qGreen(p)), double(qBlue(p)), double(qAlpha(p))};
            std::copy_n(values, 4, plane.begin() + (size_t(y) * width + x) * 4);
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                double sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    sum += kernel[size_t(k + radius)] *
                           plane[(size_t(y) * width + std::clamp(x + k, 0, width - 1)) * 4 + c];
                across[(size_t(y) * width + x) * 4 + c] = sum;
            }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                double sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    sum += kernel[size_t(k + radius)] *
                           across[(size_t(std::clamp(y + k, 0, height - 1)) * width + x) * 4 + c];
                out[(size_t(y) * width + x) * 4 + c] = sum;
            }
    return out;
}

// Largest channel difference between a copy and the reference over a rectangle.
double largestDifference(const QImage& copy, const std::vector<double>& reference, int width, const QRect& rect)
{
    double worst = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = copy.pixel(x, y);
            const double values[4] = {double(qRed(p)), double(qGreen(p)), double(qBlue(p)), double(qAlpha(p))};
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(values[c] - reference[(size_t(y) * width + x) * 4 + c]));
        }
    return worst;
}

}  // namespace

TEST(MosaicEngine, StrengthsRoundBeforeConversionAndShareOneCopy)
{
    struct Case {
        double given;
        int block;
        int radius;
    };
    const Case cases[] = {{.given = 0.3, .block = 1, .radius = 0},
                          {.given = 0, .block = 1, .radius = 0},
                          {.given = -5, .block = 1, .radius = 0},
                          {.given = notANumber, .block = 1, .radius = 0},
                          {.given = 16.4, .block = 16, .radius = 16},
                          {.given = 16.5, .block = 17, .radius = 17},
                          {.given = 2.5, .block = 3, .radius = 3},
                          {.given = -3, .block = 1, .radius = 0},
                          {.given = 1e9, .block = 1000000000, .radius = MosaicEngine::maximumRadius},
                          {.given = 1e300, .block = INT_MAX, .radius = MosaicEngine::maximumRadius}};
    for (const Case& c : cases) {
        EXPECT_EQ(MosaicEngine::effectiveBlockSize(c.given), c.block) << c.given;
        EXPECT_EQ(MosaicEngine::effectiveRadius(c.given), c.radius) << c.given;
    }

    MosaicEngine engine(scene(40, 30), PixelBufferPool::shared());
    EXPECT_EQ(engine.pixelated(16.4), engine.pixelated(16));
    EXPECT_NE(engine.pixelated(16.5), engine.pixelated(16));
    EXPECT_EQ(engine.blurred(-3), engine.blurred(0));
    EXPECT_TRUE(engine.hasBlurred(0));
    EXPECT_EQ(engine.blurred(2.5)->strength(), 3);
}

TEST(MosaicEngine, TheSeventhStrengthEmptiesOnlyItsOwnKind)
{
    MosaicEngine engine(scene(40, 30), PixelBufferPool::shared());
    ASSERT_TRUE(engine.blurred(1));
    ASSERT_TRUE(engine.blurred(2));
    for (int block = 1; block <= 6; ++block)
        ASSERT_TRUE(engine.pixelated(block));
    EXPECT_EQ(engine.pixelCacheCount(), 6);
    ASSERT_TRUE(engine.pixelated(7));
    EXPECT_EQ(engine.pixelCacheCount(), 1);
    EXPECT_TRUE(engine.hasPixelated(7));
    EXPECT_EQ(engine.blurCacheCount(), 2);
}

TEST(MosaicEngine, ACachedCopyFillsOnlyTilesNotYetShown)
{
    MosaicEngine engine(scene(700, 530), PixelBufferPool::shared());
    const auto first = engine.blurred(4, QRect(10, 10, 50, 50));
    ASSERT_TRUE(first);
    EXPECT_EQ(engine.tileFills(), 1);
    EXPECT_TRUE(first->isFilled(QRect(0, 0, 256, 256)));
    EXPECT_FALSE(first->isFilled(QRect(0, 0, 300, 10)));

    // The same rectangle again: the same copy, nothing filtered.
    EXPECT_EQ(engine.blurred(4, QRect(10, 10, 50, 50)), first);
    EXPECT_EQ(engine.tileFills(), 1);
    // A rectangle over four tiles, one of them filled: three more.
    EXPECT_EQ(engine.blurred(4, QRect(200, 200, 100, 100)), first);
    EXPECT_EQ(engine.tileFills(), 4);
    // The whole image: the nine tiles in all.
    EXPECT_EQ(engine.blurred(4), first);
    EXPECT_EQ(engine.tileFills(), 9);
    EXPECT_EQ(engine.tileBytes(), qint64(700) * 530 * 4);
}

TEST(MosaicEngine, AFailedFillLeavesNoEntryAndIsTriedAgain)
{
    MosaicEngine engine(scene(300, 200), PixelBufferPool::shared());
    ASSERT_TRUE(engine.pixelated(8, QRect(0, 0, 10, 10)));
    engine.setFillsFailForTesting(true);
    EXPECT_FALSE(engine.pixelated(8));
    EXPECT_FALSE(engine.hasPixelated(8));
    EXPECT_FALSE(engine.blurred(5));
    EXPECT_FALSE(engine.hasBlurred(5));
    EXPECT_EQ(engine.tileBytes(), 0);
    engine.setFillsFailForTesting(false);
    const auto copy = engine.blurred(5);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isFilled(QRect(0, 0, 300, 200)));
    EXPECT_TRUE(engine.hasBlurred(5));
}

TEST(MosaicEngine, BlocksLieOnOneGridAnchoredAtTheImageCentre)
{
    // A checker of four colours in cells of the block size with a cell corner
    // at the centre: blocks on the centre grid each cover one colour and leave
    // the image as it is; a grid from the corner would mix neighbours.
    const int block = 9;
    const QRgb colours[4] = {qRgb(230, 20, 20), qRgb(20, 200, 40), qRgb(30, 40, 220), qRgb(240, 240, 30)};
    QImage checker(203, 121, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < checker.height(); ++y)
        for (int x = 0; x < checker.width(); ++x) {
            const int cx = int(std::floor(double(x - 101) / block));
            const int cy = int(std::floor(double(y - 60) / block));
            checker.setPixel(x, y, colours[((cx % 2 + 2) % 2) + 2 * ((cy % 2 + 2) % 2)]);
        }
    MosaicEngine engine(checker, PixelBufferPool::shared());
    const QRect topLeft(3, 2, 40, 30);
    const QRect bottomRight(150, 80, 50, 40);
    const auto copy = engine.pixelated(block, topLeft);
    ASSERT_TRUE(engine.pixelated(block, bottomRight));
    for (const QRect& area : {topLeft, bottomRight}) {
        const QImage pixels = copy->copy(area);
        ASSERT_FALSE(pixels.isNull());
        EXPECT_EQ(pixels, checker.copy(area));
    }

    // On a busy picture, the two regions hold exactly the centre-grid means.
    const QImage busy = scene(203, 121, true);
    MosaicEngine busyEngine(busy, PixelBufferPool::shared());
    const QImage expected = referencePixellate(busy, block);
    for (const QRect& area : {topLeft, bottomRight}) {
        const auto region = busyEngine.pixelated(block, area);
        ASSERT_TRUE(region);
        EXPECT_EQ(region->copy(area), expected.copy(area));
    }
}

TEST(MosaicEngine, EdgeBlocksAreOpaqueMeansOfTheirPixelsInsideTheImage)
{
    const QImage image = scene(101, 57);
    for (int block : {7, 13, 60, 101, 1000000000}) {
        MosaicEngine engine(image, PixelBufferPool::shared());
        const auto copy = engine.pixelated(block);
        ASSERT_TRUE(copy);
        const QImage pixels = copy->copy(image.rect());
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                ASSERT_EQ(qAlpha(pixels.pixel(x, y)), 255) << block << " at " << x << "," << y;
        if (block < 101) {
            EXPECT_EQ(pixels, referencePixellate(image, block)) << block;
        }
    }
    // A block as large as the image: one block, the mean of the whole image.
    MosaicEngine engine(image, PixelBufferPool::shared());
    const QImage whole = engine.pixelated(1e9)->copy(image.rect());
    quint64 sums[4] = {0, 0, 0, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            sums[0] += qRed(p), sums[1] += qGreen(p), sums[2] += qBlue(p), sums[3] += qAlpha(p);
        }
    const quint64 n = quint64(image.width()) * image.height();
    const QRgb mean = qRgba(int((sums[0] + n / 2) / n), int((sums[1] + n / 2) / n), int((sums[2] + n / 2) / n),
                            int((sums[3] + n / 2) / n));
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            ASSERT_EQ(whole.pixel(x, y), mean);
}

TEST(MosaicEngine, BlurOfAnOpaqueImageHasNoRim)
{
    const QImage image = scene(180, 130);
    MosaicEngine engine(image, PixelBufferPool::shared());
    for (int radius : {3, 12, 30}) {
        const auto copy = engine.blurred(radius);
        ASSERT_TRUE(copy);
        const QImage pixels = copy->copy(image.rect());
        const std::vector<double> reference = referenceBlur(image, radius);
        for (const QRect& border :
             {QRect(0, 0, 180, 2), QRect(0, 128, 180, 2), QRect(0, 0, 2, 130), QRect(178, 0, 2, 130)}) {
            EXPECT_LE(largestDifference(pixels, reference, image.width(), border), 2.0) << radius;
            for (int y = border.top(); y <= border.bottom(); ++y)
                for (int x = border.left(); x <= border.right(); ++x)
                    ASSERT_EQ(qAlpha(pixels.pixel(x, y)), 255);
        }
    }
}

TEST(MosaicEngine, ExactAndDownsampledBlursMatchAnExactGaussian)
{
    const QImage image = scene(260, 190, true);
    MosaicEngine engine(image, PixelBufferPool::shared());
    for (int radius : {2, 5, 6, 12, 24, 40}) {
        const auto copy = engine.blurred(radius);
        ASSERT_TRUE(copy);
        EXPECT_LE(largestDifference(copy->copy(image.rect()), referenceBlur(image, radius), image.width(),
                                    image.rect()),
                  2.0)
            << radius;
    }
}

TEST(MosaicEngine, TilesInAnyOrderEqualTheWholeImageFilter)
{
    const QImage image = scene(700, 530, true);
    struct Case {
        FilteredCopy::Kind kind;
        int strength;
    };
    const Case cases[] = {{FilteredCopy::Kind::Blur, 3},       {FilteredCopy::Kind::Blur, 12},
                          {FilteredCopy::Kind::Blur, 60},      {FilteredCopy::Kind::Pixellate, 5},
                          {FilteredCopy::Kind::Pixellate, 16}, {FilteredCopy::Kind::Pixellate, 300}};
    QRandomGenerator random(33);
    for (const Case& c : cases) {
        const auto request = [&](MosaicEngine& engine, const QRect& area) {
            return c.kind == FilteredCopy::Kind::Blur ? engine.blurred(c.strength, area)
                                                      : engine.pixelated(c.strength, area);
        };
        MosaicEngine whole(image, PixelBufferPool::shared());
        const QImage expected = request(whole, QRect())->copy(image.rect());
        MosaicEngine tiled(image, PixelBufferPool::shared());
        std::shared_ptr<const FilteredCopy> copy;
        for (int step = 0; step < 12; ++step) {
            const int x = int(random.bounded(690)), y = int(random.bounded(520));
            const QRect area(x, y, 1 + int(random.bounded(700 - x)) / 3, 1 + int(random.bounded(530 - y)) / 3);
            copy = request(tiled, area);
            ASSERT_TRUE(copy);
            ASSERT_EQ(copy->copy(area), expected.copy(area)) << int(c.kind) << " " << c.strength;
        }
        copy = request(tiled, QRect());
        EXPECT_EQ(copy->copy(image.rect()), expected) << int(c.kind) << " " << c.strength;
    }
}

TEST(MosaicEngine, AShadowBlurredByItsAlphaEqualsTheBlurOfTheBlackImage)
{
    // A shadow's alpha with hard edges, soft ramps and noise.
    const QImage source = scene(330, 250, true);
    QImage alpha(source.size(), QImage::Format_Alpha8);
    QImage black(source.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            const int a = qAlpha(source.pixel(x, y)) * qRed(source.pixel(x, y)) / 255;
            alpha.scanLine(y)[x] = uchar(a);
            black.setPixel(x, y, qRgba(0, 0, 0, a));
        }
    // Whole images, and tiles touching and away from the edges, exact and downsampled.
    const QRect tiles[] = {source.rect(), QRect(0, 0, 70, 45), QRect(120, 90, 101, 77), QRect(260, 200, 70, 50)};
    for (double sigma : {0.0, 1.5, 4.0, 6.0, 11.0, 37.0})
        for (const QRect& tile : tiles) {
            QImage expected(tile.size(), QImage::Format_ARGB32_Premultiplied);
            QImage actual(tile.size(), QImage::Format_ARGB32_Premultiplied);
            ASSERT_TRUE(ImageKernels::gaussianTile(black, sigma, tile, expected));
            ASSERT_TRUE(ImageKernels::gaussianAlphaTile(alpha, sigma, tile, actual));
            EXPECT_EQ(actual, expected) << "sigma " << sigma << " tile " << tile.x() << "," << tile.y();
        }
}

TEST(MosaicEngine, PrefilledCopiesServeTheLaterCallsOfASingleDraw)
{
    const QImage image = scene(400, 300);
    const QRect blurArea(20, 30, 150, 90), blockArea(200, 100, 120, 150), elsewhere(0, 200, 100, 100);
    MosaicEngine engine(image, PixelBufferPool::shared());
    engine.setSingleDraw(true);
    engine.prefill({{FilteredCopy::Kind::Blur, 6.2, blurArea},
                    {FilteredCopy::Kind::Pixellate, 8, blockArea},
                    {FilteredCopy::Kind::Blur, 6, elsewhere},  // the same strength: the first request counts
                    {FilteredCopy::Kind::Pixellate, 4, QRect(500, 500, 10, 10)}});  // outside the image
    EXPECT_EQ(engine.tileFills(), 2);

    MosaicEngine fresh(image, PixelBufferPool::shared());
    fresh.setSingleDraw(true);
    EXPECT_EQ(engine.blurred(6, blurArea)->copy(blurArea), fresh.blurred(6, blurArea)->copy(blurArea));
    EXPECT_EQ(engine.pixelated(8, blockArea)->copy(blockArea), fresh.pixelated(8, blockArea)->copy(blockArea));
    EXPECT_EQ(engine.tileFills(), 2);
    // Another area of a prefilled strength is filled when it is asked for.
    EXPECT_EQ(engine.blurred(6, elsewhere)->copy(elsewhere), fresh.blurred(6, elsewhere)->copy(elsewhere));
    EXPECT_EQ(engine.tileFills(), 3);

    // An engine that keeps its copies, or whose fills fail, is left to the later calls.
    MosaicEngine kept(image, PixelBufferPool::shared());
    kept.prefill({{FilteredCopy::Kind::Blur, 6, blurArea}});
    MosaicEngine failing(image, PixelBufferPool::shared());
    failing.setSingleDraw(true);
    failing.setFillsFailForTesting(true);
    failing.prefill({{FilteredCopy::Kind::Blur, 6, blurArea}});
    EXPECT_EQ(kept.tileFills() + failing.tileFills(), 0);
    EXPECT_FALSE(failing.hasBlurred(6));
    EXPECT_EQ(failing.blurred(6, blurArea), nullptr);
}

TEST(MosaicEngine, ASingleDrawFillsExactlyTheAreaWithTheTilesPixels)
{
    const QImage image = scene(700, 530, true);
    struct Case {
        FilteredCopy::Kind kind;
        int strength;
    };
    const Case cases[] = {{FilteredCopy::Kind::Blur, 3},
                          {FilteredCopy::Kind::Blur, 12},
                          {FilteredCopy::Kind::Blur, 60},
                          {FilteredCopy::Kind::Pixellate, 5},
                          {FilteredCopy::Kind::Pixellate, 300}};
    // Inside, at the image's corners, and reaching past its edge.
    const QRect areas[] = {QRect(123, 77, 201, 95), QRect(0, 0, 40, 30), QRect(650, 500, 100, 100)};
    for (const Case& c : cases) {
        const auto request = [&](MosaicEngine& engine, const QRect& area) {
            return c.kind == FilteredCopy::Kind::Blur ? engine.blurred(c.strength, area)
                                                      : engine.pixelated(c.strength, area);
        };
        MosaicEngine whole(image, PixelBufferPool::shared());
        const QImage expected = request(whole, QRect())->copy(image.rect());
        for (const QRect& area : areas) {
            MosaicEngine single(image, PixelBufferPool::shared());
            single.setSingleDraw(true);
            const auto copy = request(single, area);
            ASSERT_TRUE(copy);
            const QRect inside = area.intersected(image.rect());
            EXPECT_EQ(copy->copy(inside), expected.copy(inside)) << int(c.kind) << " " << c.strength;
            EXPECT_EQ(single.tileBytes(), qint64(inside.width()) * inside.height() * 4) << "only the area is filtered";
            EXPECT_TRUE(copy->isFilled(inside.adjusted(2, 2, -2, -2)));
            EXPECT_FALSE(copy->isFilled(inside.adjusted(-1, -1, 1, 1)));
            // A request inside the area takes the same copy; one beside it makes another.
            EXPECT_EQ(request(single, inside.adjusted(1, 1, -1, -1)), copy);
            EXPECT_EQ(single.tileFills(), 1);
            const QRect beside(5, 400, 60, 60);
            const auto other = request(single, beside);
            ASSERT_TRUE(other);
            EXPECT_NE(other, copy);
            EXPECT_EQ(other->copy(beside), expected.copy(beside));
            EXPECT_EQ(single.tileBytes(), qint64(60) * 60 * 4);
        }
    }
}

TEST(MosaicEngine, DraggingAWideBlurAcrossA4KImageStaysWithinTheBudget)
{
    PixelBufferPool pool;
    const qint64 budget = qint64(12) << 20;
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(90, 140, 200));
    MosaicEngine engine(image, pool, budget);
    qint64 largestRequest = 0;
    for (int step = 0; step < 300; ++step) {
        // A zigzag sweep, as a hand drags a region over the whole picture.
        const int x = (step * 37) % (3840 - 420);
        const int y = (step * 11) % (2160 - 260);
        const QRect area(x, y, 420, 260);
        const auto copy = engine.blurred(60, area);
        ASSERT_TRUE(copy);
        ASSERT_TRUE(copy->isFilled(area));
        largestRequest = std::max<qint64>(largestRequest, qint64(copy->tilesUnder(area).size()) * 256 * 256 * 4);
        ASSERT_LE(engine.tileBytes(), budget);
    }
    // The sweep filled more than the budget holds, so the caches were emptied on the way.
    EXPECT_GT(engine.tileFills() * 256 * 256 * 4, budget);
    EXPECT_LE(pool.statistics().peakBytesInUse, budget + largestRequest);
    EXPECT_GT(pool.statistics().reuses, 0);
}

TEST(MosaicEngine, EnginesOnEightThreadsShareThePoolSafely)
{
    // As renders on several threads do: one engine each, one base, one pool.
    const QImage image = scene(600, 400, true);
    PixelBufferPool pool;
    MosaicEngine reference(image, pool);
    const QImage blurred = reference.blurred(9)->copy(image.rect());
    const QImage pixellated = reference.pixelated(12)->copy(image.rect());
    std::vector<std::unique_ptr<QThread>> threads;
    std::vector<int> matches(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back(QThread::create([&, t] {
            for (int round = 0; round < 3; ++round) {
                MosaicEngine engine(image, pool);
                const QRect area(t * 40, round * 60, 200, 150);
                const auto blur = engine.blurred(9, area);
                const auto mosaic = engine.pixelated(12, area);
                if (blur && mosaic && blur->copy(area) == blurred.copy(area) &&
                    mosaic->copy(area) == pixellated.copy(area))
                    ++matches[size_t(t)];
            }
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        ASSERT_TRUE(thread->wait(QDeadlineTimer(120000)));
    EXPECT_EQ(matches, std::vector<int>(8, 3));
}

TEST(MosaicEngine, KeptImagesAreEmptiedWholeAtTheirBudget)
{
    MosaicEngine engine(scene(20, 20), PixelBufferPool::shared(), MosaicEngine::defaultByteBudget, 100 * 100 * 4 * 2);
    MosaicEngine::KeptImages& kept = engine.keptImages();
    QImage square(100, 100, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::red);
    kept.keep("a", square);
    kept.keep("b", square);
    EXPECT_EQ(kept.count(), 2);
    kept.keep("a", square);  // replacing keeps the count
    EXPECT_EQ(kept.count(), 2);
    kept.keep("c", square);
    EXPECT_EQ(kept.count(), 1);
    EXPECT_TRUE(kept.find("c"));
    EXPECT_FALSE(kept.find("a"));
    kept.keep("huge", QImage(300, 300, QImage::Format_ARGB32_Premultiplied));
    EXPECT_FALSE(kept.find("huge"));
    EXPECT_TRUE(kept.find("c"));
}

TEST(PixelBufferPool, ReturnedBuffersServeTheNextImageUpToTheFreeBound)
{
    PixelBufferPool pool(qint64(3) << 20);
    {
        QImage first = pool.image(QSize(512, 512));
        ASSERT_FALSE(first.isNull());
        first.fill(Qt::blue);
        EXPECT_EQ(pool.statistics().bytesInUse, 512 * 512 * 4);
    }
    EXPECT_EQ(pool.statistics().bytesInUse, 0);
    EXPECT_EQ(pool.statistics().bytesFree, 512 * 512 * 4);
    // A slightly smaller image takes the same size class.
    QImage second = pool.image(QSize(500, 510));
    EXPECT_EQ(pool.statistics().reuses, 1);
    EXPECT_EQ(pool.statistics().freshAllocations, 1);
    second = QImage();
    {
        // More than the bound comes back: the rest goes to the system.
        std::vector<QImage> many;
        for (int i = 0; i < 4; ++i)
            many.push_back(pool.image(QSize(512, 512)));
    }
    EXPECT_LE(pool.statistics().bytesFree, qint64(3) << 20);
    EXPECT_TRUE(pool.image(QSize(0, 10)).isNull());
    EXPECT_TRUE(pool.image(QSize(1 << 30, 1 << 30)).isNull());
    EXPECT_EQ(PixelBufferPool::capacityFor(1000), 4096u);
    EXPECT_EQ(PixelBufferPool::capacityFor(33177600), 33554432u);
}
