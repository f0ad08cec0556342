// The finished image and the document windows made from the stored strips.
#include "NebrikShared/Capture/ScrollCapture/ScrollStitcher.h"
#include "ScrollStitcherProbe.h"
#include "ScrollTestDocument.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using Kind = ScrollStitcher::Result::Kind;

namespace {

QImage premultiplied(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Ingests frames cut at the offsets; every frame must be placed.
void stitch(ScrollStitcher& stitcher, const QImage& page, int height, std::initializer_list<int> offsets,
            const QImage& footer = {})
{
    for (const int offset : offsets) {
        const auto result = stitcher.ingest(ScrollTestDocument::framed(page, offset, height, {}, footer));
        ASSERT_NE(result.kind, Kind::lowConfidence) << offset;
    }
}

}  // namespace

TEST(ScrollComposition, NothingWithoutFramesAndTheFrameItselfAfterOne)
{
    ScrollStitcher stitcher;
    EXPECT_FALSE(stitcher.composited());
    EXPECT_FALSE(stitcher.composited());
    EXPECT_TRUE(stitcher.isEmpty());
    EXPECT_EQ(stitcher.frameCount(), 0);
    EXPECT_FALSE(stitcher.firstStrip());

    const QImage frame = ScrollTestDocument::cut(ScrollTestDocument::page(300, 600, 1), 0, 500);
    stitcher.ingest(frame);
    EXPECT_EQ(stitcher.frameCount(), 1);
    EXPECT_EQ(*stitcher.composited(), premultiplied(frame));
    EXPECT_EQ(stitcher.composited()->format(), QImage::Format_ARGB32_Premultiplied);
}

TEST(ScrollComposition, TheFooterOfTheLastFrameClosesTheImage)
{
    // Frames of 500 rows with a 40-row footer; appends of 30 and 50.
    const QImage page = ScrollTestDocument::page(400, 800, 2);
    const QImage footer = ScrollTestDocument::band(400, 40, 3);
    ScrollStitcher stitcher;
    stitch(stitcher, page, 500, {0, 30, 80}, footer);
    EXPECT_EQ(stitcher.staticBottom(), 40);
    const QImage image = *stitcher.composited();
    ASSERT_EQ(image.height(), 580);
    EXPECT_EQ(image.copy(0, 0, 400, 540), premultiplied(page.copy(0, 0, 400, 540)));
    EXPECT_EQ(image.copy(0, 540, 400, 40), premultiplied(footer));
}

TEST(ScrollComposition, LimitsOnlyEverShrinkAndEachPartKeepsARow)
{
    const QImage page = ScrollTestDocument::page(800, 4000, 4);
    ScrollStitcher small;
    stitch(small, page, 300, {0, 31});
    struct Case {
        std::optional<int> maxWidth;
        std::optional<int> maxHeight;
        QSize size;
    };
    // Halved: the first frame's 300 rows become 150, the 31-row strip 15.
    for (const Case& c :
         {Case{400, {}, {400, 165}}, Case{2000, {}, {800, 331}}, Case{{}, {}, {800, 331}}, Case{0, {}, {1, 2}}}) {
        const auto image = small.composited(c.maxWidth, c.maxHeight);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), c.size) << c.maxWidth.value_or(-1);
    }

    // 4,000 rows into 1,000: a quarter, and the last strip of one row keeps it.
    ScrollStitcher tall;
    stitch(tall, page, 1000, {0, 700, 1400, 2100, 2800, 2999, 3000});
    EXPECT_EQ(tall.totalHeight(), 4000);
    EXPECT_EQ(tall.lastAppendedStrip()->height(), 1);
    const auto image = tall.composited(std::nullopt, 1000);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(200, 250 + 4 * 175 + 49 + 1));
}

TEST(ScrollComposition, DocumentWindowsShowStoredRowsAndTransparencyBeyond)
{
    const QImage page = ScrollTestDocument::page(400, 1000, 5);
    ScrollStitcher stitcher;
    stitch(stitcher, page, 300, {0, 100, 250});
    const ScrollStitcherProbe probe{stitcher};
    EXPECT_FALSE(probe.docWindowImage(10, 10));
    EXPECT_FALSE(probe.docWindowImage(20, 10));
    // Across the first frame and both strips.
    EXPECT_EQ(*probe.docWindowImage(250, 520), premultiplied(page.copy(0, 250, 400, 270)));
    // Partly and wholly beyond what is stored (550 rows).
    const QImage beyond = *probe.docWindowImage(540, 600);
    EXPECT_EQ(beyond.size(), QSize(400, 60));
    EXPECT_EQ(beyond.copy(0, 0, 400, 10), premultiplied(page.copy(0, 540, 400, 10)));
    EXPECT_EQ(beyond.pixel(7, 30), 0u);
    EXPECT_EQ(probe.docWindowImage(2000, 2100)->pixel(0, 0), 0u);
}

TEST(ScrollComposition, DetachedCopiesOwnTheirPixels)
{
    EXPECT_FALSE(ScrollStitcher::detached(QImage()));
    EXPECT_FALSE(ScrollStitcher::detached(QImage(0, 5, QImage::Format_RGB32)));
    const QImage frame = ScrollTestDocument::page(64, 32, 6);
    const QImage copy = *ScrollStitcher::detached(frame);
    EXPECT_EQ(copy, frame);
    EXPECT_EQ(copy.format(), frame.format());
    EXPECT_NE(copy.constBits(), frame.constBits());
}
