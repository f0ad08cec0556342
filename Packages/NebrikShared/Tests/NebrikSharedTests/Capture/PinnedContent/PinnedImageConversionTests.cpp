// Image downsampling and the conversions of a sticker's image for editing.
#include "NebrikShared/Capture/PinnedContent/Image/PinnedImageCGConversion.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageFrameCount.h"
#include "NebrikShared/Shared/System/ImageDownsampler.h"
#include "PinnedImageFixtures.h"
#include "TestSupport/TestSupport.h"

#include <QTemporaryDir>
#include <QUrl>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace NebrikShared;

namespace {

QUrl written(const QTemporaryDir& dir, const QString& name, const QByteArray& data)
{
    const QString path = dir.filePath(name);
    TestSupport::writeFile(path, data);
    return QUrl::fromLocalFile(path);
}

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qBlue(pixel) < 60;
}

}  // namespace

TEST(ImageDownsampler, ThumbnailsKeepTheNaturalSize)
{
    const QByteArray png = PinnedImageFixtures::png(4000, 3000);
    const auto image = ImageDownsampler::downsample(png, 1024);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(1024, 768));
    EXPECT_EQ(image->deviceIndependentSize(), QSizeF(4000, 3000));
    const auto thumbnail = ImageDownsampler::downsampledCGImageWithNaturalSize(png, 1024);
    ASSERT_TRUE(thumbnail.has_value());
    EXPECT_EQ(thumbnail->naturalSize, QSizeF(4000, 3000));

    // Never enlarged; a maximum below 1 counts as 1.
    EXPECT_EQ(ImageDownsampler::downsampledCGImage(PinnedImageFixtures::png(60, 40), 1024)->size(), QSize(60, 40));
    EXPECT_EQ(ImageDownsampler::downsampledCGImage(png, 0)->size(), QSize(1, 1));
    EXPECT_FALSE(ImageDownsampler::downsample(QByteArray("not an image"), 10).has_value());
    EXPECT_FALSE(ImageDownsampler::downsample(QByteArray(), 10).has_value());
}

TEST(ImageDownsampler, AnImageTurnedByItsMetadataIsMeasuredAndDecodedUpright)
{
    const QImage stored = PinnedImageFixtures::quartered(400, 300);
    const QByteArray turned = PinnedImageFixtures::orientedJpeg(stored, QImageIOHandler::TransformationRotate90);
    EXPECT_EQ(ImageDownsampler::naturalPixelSize(turned), QSize(300, 400));
    const auto thumbnail = ImageDownsampler::downsampledCGImageWithNaturalSize(turned, 100);
    ASSERT_TRUE(thumbnail.has_value());
    EXPECT_EQ(thumbnail->image.size(), QSize(75, 100));
    EXPECT_EQ(thumbnail->naturalSize, QSizeF(300, 400));
    EXPECT_EQ(ImageDownsampler::naturalSize(turned, thumbnail->image), QSizeF(300, 400));

    const QByteArray upsideDown = PinnedImageFixtures::orientedJpeg(stored, QImageIOHandler::TransformationRotate180);
    const auto full = ImageDownsampler::fullResolutionDecode(upsideDown);
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->size(), QSize(400, 300));
    // The red quarter was top left; turned half around it is bottom right.
    EXPECT_TRUE(isRed(full->pixel(350, 250)));
    EXPECT_FALSE(isRed(full->pixel(50, 50)));
    const auto plain = ImageDownsampler::fullResolutionDecode(PinnedImageFixtures::png(40, 30));
    ASSERT_TRUE(plain.has_value());
    EXPECT_TRUE(isRed(plain->pixel(5, 5)));
}

TEST(ImageDownsampler, OrientedNaturalSize)
{
    EXPECT_EQ(ImageDownsampler::orientedNaturalSize(4000, 3000, 768, 1024), QSizeF(3000, 4000));
    EXPECT_EQ(ImageDownsampler::orientedNaturalSize(100, 100, 0, 0), QSizeF(1, 1));
    EXPECT_EQ(ImageDownsampler::orientedNaturalSize(0, 0, 30, 20), QSizeF(30, 20));
    EXPECT_FALSE(ImageDownsampler::naturalPixelSize(QByteArray("GIF89a")).has_value());
}

TEST(ImageDownsampler, FilesAreReadOnlyWhenRegular)
{
    QTemporaryDir dir;
    const QUrl png = written(dir, "a.png", PinnedImageFixtures::png(400, 200));
    EXPECT_EQ(ImageDownsampler::naturalPixelSize(png), QSize(400, 200));
    EXPECT_EQ(ImageDownsampler::downsample(png, 100)->size(), QSize(100, 50));
    EXPECT_EQ(ImageDownsampler::fullResolutionDecode(png)->size(), QSize(400, 200));
    EXPECT_FALSE(ImageDownsampler::downsample(QUrl::fromLocalFile(dir.filePath("missing.png")), 100).has_value());
    EXPECT_FALSE(ImageDownsampler::downsample(QUrl::fromLocalFile("/dev/zero"), 100).has_value());
    EXPECT_FALSE(ImageDownsampler::downsample(QUrl("https://example.com/a.png"), 100).has_value());
}

TEST(ImageDownsampler, RasterisingEnlargesToTheMaximumWithinThePixelBudget)
{
    QTemporaryDir dir;
    const QUrl page = written(dir, "page.png", PinnedImageFixtures::png(200, 100));
    const auto raster = ImageDownsampler::rasterizeAppKitImage(page, 400);
    ASSERT_TRUE(raster.has_value());
    EXPECT_EQ(raster->size(), QSize(400, 200));
    EXPECT_EQ(raster->deviceIndependentSize(), QSizeF(200, 100));
    EXPECT_TRUE(isRed(raster->pixel(10, 10)));
    EXPECT_EQ(ImageDownsampler::rasterizeAppKitImage(page, 50)->size(), QSize(50, 25));

    // 5792 × 2896 is within the budget, 8192 × 4096 is not; odd maxima are refused.
    EXPECT_EQ(ImageDownsampler::rasterizeAppKitImage(page, 5792)->size(), QSize(5792, 2896));
    const double refused[] = {8192, 1e12, 0, -5, std::nan(""), std::numeric_limits<double>::infinity()};
    for (double maximum : refused)
        EXPECT_FALSE(ImageDownsampler::rasterizeAppKitImage(page, maximum).has_value()) << maximum;
}

TEST(PinnedImageFrameCount, OnlyAnimationsOfSeveralFramesAreMultiFrame)
{
    EXPECT_TRUE(PinnedImageFrameCount::isMultiFrame(PinnedImageFixtures::gif(2)));
    EXPECT_FALSE(PinnedImageFrameCount::isMultiFrame(PinnedImageFixtures::gif(1)));
    EXPECT_FALSE(PinnedImageFrameCount::isMultiFrame(PinnedImageFixtures::png(4, 4)));
    EXPECT_FALSE(PinnedImageFrameCount::isMultiFrame(QByteArray()));
}

TEST(PinnedImageCGConversion, TurnsClockwiseThenMirrors)
{
    const QImage image = PinnedImageFixtures::quartered(200, 100);
    // Where the red quarter (top left at the start) ends up.
    struct Row {
        int turns;
        bool flipHorizontal, flipVertical;
        QSize size;
        QPoint red;
    };
    const Row rows[] = {
        {.turns = 1,
         .flipHorizontal = false,
         .flipVertical = false,
         .size = {100, 200},
         .red = {75, 50}},  // the former top edge is on the right
        {.turns = 1,
         .flipHorizontal = true,
         .flipVertical = false,
         .size = {100, 200},
         .red = {25, 50}},  // and mirrored, on the left
        {.turns = -1,
         .flipHorizontal = false,
         .flipVertical = false,
         .size = {100, 200},
         .red = {25, 150}},  // one turn anticlockwise
        {.turns = 2, .flipHorizontal = false, .flipVertical = false, .size = {200, 100}, .red = {150, 75}},
        {.turns = 3, .flipHorizontal = false, .flipVertical = true, .size = {100, 200}, .red = {25, 50}},
        {.turns = 0, .flipHorizontal = true, .flipVertical = true, .size = {200, 100}, .red = {150, 75}},
    };
    for (const Row& row : rows) {
        const QImage result =
            PinnedImageCGConversion::transformed(image, row.turns, row.flipHorizontal, row.flipVertical);
        EXPECT_EQ(result.size(), row.size) << row.turns;
        EXPECT_TRUE(isRed(result.pixel(row.red))) << row.turns << row.flipHorizontal << row.flipVertical;
    }
    // No change at all gives the very same image.
    EXPECT_EQ(PinnedImageCGConversion::transformed(image, 4, false, false).constBits(), image.constBits());

    QImage downsampled = image;
    downsampled.setDevicePixelRatio(0.5);
    EXPECT_EQ(PinnedImageCGConversion::cgImage(downsampled)->devicePixelRatio(), 1.0);
    EXPECT_FALSE(PinnedImageCGConversion::cgImage(QImage()).has_value());
}
