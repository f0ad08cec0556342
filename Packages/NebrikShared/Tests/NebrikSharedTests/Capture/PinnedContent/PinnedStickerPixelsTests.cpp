// A picture sticker's pixels on their own, over a payload and a shown size the
// test sets: the reduction to the limit runs once and keeps the size in
// points; a picture decoded small is decoded again only when shown clearly
// larger, at twice the size shown and never past the limit.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerPixels.h"

#include "StickerTestEnvironment.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

struct PixelsRig {
    PinnedContentPayload payload;
    double shown = 0;
    int reductions = 0, sharpenings = 0;
    PinnedStickerPixels pixels;

    PixelsRig(const QImage& image, const QByteArray& data, int limit)
        : payload(imagePayload({1, 1}))
        , pixels(payload, limit,
                 {
                     .shownPixels = [this] { return shown; },
                     .imageReduced = [this] { ++reductions; },
                     .imageSharpened = [this] { ++sharpenings; },
                 })
    {
        payload.get<PinnedImagePayload>()->image = image;
        payload.get<PinnedImagePayload>()->data = data;
    }
    QImage image() const { return payload.get<PinnedImagePayload>()->image; }
};

TEST(PinnedStickerPixelsPart, AReductionToTheLimitRunsOnceAndKeepsTheSizeInPoints)
{
    QImage large(3000, 1500, QImage::Format_RGB32);
    large.fill(Qt::darkCyan);
    PixelsRig rig(large, "bytes", 1200);
    rig.pixels.keepOnlyShowablePixels();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rig.reductions == 1; }, 20000));
    EXPECT_EQ(rig.image().size(), QSize(1200, 600));
    EXPECT_EQ(rig.image().deviceIndependentSize(), QSizeF(3000, 1500));
    EXPECT_EQ(rig.payload.get<PinnedImagePayload>()->data, QByteArray("bytes"));

    // Once per sticker, even with a larger picture put in meanwhile.
    rig.payload.get<PinnedImagePayload>()->image = large;
    rig.pixels.keepOnlyShowablePixels();
    EXPECT_FALSE(TestSupport::waitUntil([&] { return rig.reductions > 1; }, 300));
}

// Until its reduction is done a shown picture past the limit is not through
// with its first drawing, however soon the worker ends: the reduced picture
// comes on a later turn. One within the limit awaits nothing, nor does one
// put away before its reduction began.
TEST(PinnedStickerPixelsPart, APictureAwaitsItsReductionUntilItIsDoneOrWhenItNeedsNone)
{
    QImage wide(2500, 30, QImage::Format_RGB32);
    wide.fill(Qt::darkYellow);
    PixelsRig large(wide, "bytes", 1200);
    EXPECT_TRUE(large.pixels.awaitsReduction(true));
    EXPECT_FALSE(large.pixels.awaitsReduction(false)) << "put away before it began";
    large.pixels.keepOnlyShowablePixels();
    EXPECT_TRUE(large.pixels.awaitsReduction(false)) << "running, shown or not";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return large.reductions == 1; }, 20000));
    EXPECT_FALSE(large.pixels.awaitsReduction(true));
    EXPECT_FALSE(large.pixels.awaitsReduction(false));

    PixelsRig small(wide.copy(0, 0, 1200, 30), "bytes", 1200);
    EXPECT_FALSE(small.pixels.awaitsReduction(true));
    small.pixels.keepOnlyShowablePixels();
    EXPECT_FALSE(small.pixels.awaitsReduction(true));
}

TEST(PinnedStickerPixelsPart, APictureDecodedSmallIsDecodedAgainWhenShownClearlyLarger)
{
    QImage natural(1600, 1000, QImage::Format_RGB32);
    natural.fill(Qt::darkMagenta);
    QImage decoded = natural.scaled(200, 125);
    decoded.setDevicePixelRatio(0.125);
    PixelsRig rig(decoded, TestSupport::pngBytes(natural), 1200);

    // Within a quarter of what it holds: no new decode.
    rig.shown = 250;
    rig.pixels.keepEnoughPixels();
    EXPECT_FALSE(TestSupport::waitUntil([&] { return rig.sharpenings > 0; }, 300));

    // Twice the size shown: 2 × 400.
    rig.shown = 400;
    rig.pixels.keepEnoughPixels();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rig.sharpenings == 1; }, 20000));
    EXPECT_EQ(rig.image().width(), 800);
    EXPECT_EQ(rig.image().deviceIndependentSize(), QSizeF(1600, 1000));

    // Shown larger still: no further than the limit.
    rig.shown = 1100;
    rig.pixels.keepEnoughPixels();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rig.sharpenings == 2; }, 20000));
    EXPECT_EQ(rig.image().width(), 1200);
}

}  // namespace
