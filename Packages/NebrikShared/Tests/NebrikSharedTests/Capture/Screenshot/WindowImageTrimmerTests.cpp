// Cutting a window picture's transparent margin, read by pixels.
#include "NebrikShared/Capture/Screenshot/WindowImageTrimmer.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

// A transparent picture with an opaque block; `alpha` is the block's.
QImage picture(QSize size, QRect block, int alpha = 255)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(block, QColor(10, 120, 200, alpha));
    return image;
}

}  // namespace

TEST(WindowImageTrimmer, CutsAMarginDownToTheOpaqueBlock)
{
    struct Case {
        const char* name;
        QSize size;
        QRect block;
        int alpha;
        std::optional<QRect> box;
    };
    const Case cases[] = {
        {"margin of 20 on every side", {1000, 800}, {20, 20, 960, 760}, 255, QRect(20, 20, 960, 760)},
        {"alpha 27 is opaque", {100, 100}, {10, 10, 80, 80}, 27, QRect(10, 10, 80, 80)},
        {"alpha 26 is transparent", {100, 100}, {10, 10, 80, 80}, 26, std::nullopt},
        {"a top margin of 150 rows", {400, 600}, {0, 150, 400, 450}, 255, QRect(0, 150, 400, 450)},
        {"a top margin of 200 rows is past the search", {400, 600}, {0, 200, 400, 400}, 255, std::nullopt},
        {"opaque everywhere: nothing to cut", {50, 40}, {0, 0, 50, 40}, 255, std::nullopt},
        {"transparent everywhere", {50, 40}, {}, 255, std::nullopt},
        {"only the right side", {300, 100}, {0, 0, 290, 100}, 255, QRect(0, 0, 290, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = picture(c.size, c.block, c.alpha);
        const std::optional<TrimmedWindowImage> trimmed = WindowImageTrimmer::trimmedToOpaqueContent(image);
        ASSERT_EQ(trimmed.has_value(), c.box.has_value());
        if (!trimmed)
            continue;
        EXPECT_EQ(trimmed->box, *c.box);
        EXPECT_EQ(trimmed->image, image.copy(*c.box));
    }
}

TEST(WindowImageTrimmer, APictureWithoutAlphaIsNeverTrimmed)
{
    QImage image = picture({200, 200}, {50, 50, 100, 100}).convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(WindowImageTrimmer::trimmedToOpaqueContent(image));
    EXPECT_FALSE(WindowImageTrimmer::trimmedToOpaqueContent(QImage()));
}

TEST(WindowImageTrimmer, SearchesStripsOfSixtyFourUntilOneHundredSixty)
{
    const std::pair<int, int> cases[] = {{1, 1}, {64, 64}, {100, 100}, {170, 170}, {192, 192}, {1000, 192}};
    for (const auto& [length, depth] : cases)
        EXPECT_EQ(WindowImageTrimmer::searchDepth(length), depth) << length;
}

TEST(WindowImageTrimmer, TrimsKeepsOnlyTheTrimmedWindows)
{
    const QHash<uint32_t, QImage> images{{1, picture({100, 100}, {10, 10, 80, 80})},
                                         {2, picture({100, 100}, {0, 0, 100, 100})}};
    const QHash<uint32_t, TrimmedWindowImage> trimmed = WindowImageTrimmer::trims(images);
    ASSERT_EQ(trimmed.keys(), QList<uint32_t>{1});
    EXPECT_EQ(trimmed.value(1).box, QRect(10, 10, 80, 80));
}
