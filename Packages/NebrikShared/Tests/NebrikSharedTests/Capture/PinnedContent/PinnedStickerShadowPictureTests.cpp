// The soft shadow's picture: where it falls around a sticker and how it fades.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerShadowPicture.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

int alphaAt(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

}  // namespace

TEST(PinnedStickerShadowPicture, RoomAroundTheStickerFollowsTheScaleAndTheDownwardFall)
{
    struct Case {
        double ratio;
        QMargins margins;
    };
    // Three standard deviations of the blur on each side; the fall of 4 points
    // taken from the top and given to the bottom.
    for (const Case& c : {Case{1, QMargins(15, 11, 15, 19)}, Case{2, QMargins(30, 22, 30, 38)}}) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(PinnedStickerShadowPicture::margins(c.ratio), c.margins);
        const auto picture = PinnedStickerShadowPicture::make({240, 160}, c.ratio, 8);
        EXPECT_EQ(picture.margins, c.margins);
        EXPECT_EQ(picture.image.size(), QSize(240, 160).grownBy(c.margins));
    }
}

TEST(PinnedStickerShadowPicture, ClearUnderTheStickerSoftAroundItAndHeavierBelow)
{
    const QSize size(240, 160);
    const auto picture = PinnedStickerShadowPicture::make(size, 1, 8);
    const QImage& image = picture.image;
    const QMargins m = picture.margins;
    ASSERT_FALSE(image.isNull());

    // Nothing under the sticker, whose rounded outline is cleared: a
    // translucent sticker shows no dark plate through itself. The part said
    // to be clear (which no window covers) lies within it, clear of the
    // rounded corners.
    const QRect sticker(QPoint(m.left(), m.top()), size);
    EXPECT_EQ(picture.clear, sticker.adjusted(8, 8, -8, -8));
    int darkest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = alphaAt(image, x, y);
            darkest = std::max(darkest, alpha);
            if (picture.clear.contains(x, y) || sticker.adjusted(1, 8, -1, -8).contains(x, y)) {
                ASSERT_EQ(alpha, 0) << x << "," << y;
            }
        }
    // Never darker than the shadow's opacity; its darkest visible part, just
    // under the sticker, about three quarters of it.
    EXPECT_LE(darkest, qRound(0.22 * 255));
    EXPECT_GE(darkest, 40);

    // Beside the sticker it fades out over the margin: darkest next to it,
    // nearly nothing at the picture's edge.
    const int middle = m.top() + size.height() / 2;
    int previous = 256;
    for (int x = m.left() - 1; x >= 0; --x) {
        const int alpha = alphaAt(image, x, middle);
        EXPECT_LE(alpha, previous) << x;
        previous = alpha;
    }
    EXPECT_GE(alphaAt(image, m.left() - 1, middle), 20);
    EXPECT_LE(alphaAt(image, 0, middle), 1);

    // It falls downwards: a pixel under the sticker is darker than one the same
    // distance above it.
    const int column = m.left() + size.width() / 2;
    for (int distance : {1, 3, 6}) {
        SCOPED_TRACE(distance);
        EXPECT_GT(alphaAt(image, column, m.top() + size.height() - 1 + distance),
                  alphaAt(image, column, m.top() - distance) + 10);
    }
    // Around a rounded corner the shadow shows where the sticker leaves the
    // rectangle's corner empty.
    EXPECT_GT(alphaAt(image, m.left() + 1, m.top() + size.height() - 2), 0);
}

TEST(PinnedStickerShadowPicture, NoPictureForNoSticker)
{
    EXPECT_TRUE(PinnedStickerShadowPicture::make({}, 1, 8).image.isNull());
    EXPECT_TRUE(PinnedStickerShadowPicture::make({0, 20}, 1, 8).image.isNull());
    EXPECT_TRUE(PinnedStickerShadowPicture::make({20, 20}, 0, 8).image.isNull());
    // The smallest sticker has its picture (nearly clear: one pixel blurred).
    EXPECT_EQ(PinnedStickerShadowPicture::make({1, 1}, 1, 0).image.size(), QSize(31, 31));
}
