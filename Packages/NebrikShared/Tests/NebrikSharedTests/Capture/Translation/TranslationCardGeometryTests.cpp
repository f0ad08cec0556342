// Card placement, resize, stacked height and the move back onto the screen, in
// y-up screen points on a 1440 × 875 visible frame.
#include "NebrikShared/Capture/Translation/TranslationCardGeometry.h"
#include "NebrikShared/Capture/Translation/TranslationCardTextSize.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
namespace Geometry = NebrikShared::TranslationCardGeometry;

namespace {

const QRectF screen(0, 0, 1440, 875);

QList<QRectF> origins(QList<QPointF> points, QSizeF size)
{
    QList<QRectF> frames;
    for (const QPointF& p : points)
        frames.append(QRectF(p, size));
    return frames;
}

TEST(TranslationCardGeometry, PlacesCardsTopRightCascadingIntoColumns)
{
    struct Case {
        const char* name;
        QSizeF size;
        QList<QPointF> occupied;
        QPointF expected;
    };
    QList<QPointF> thirteen;
    for (int i = 0; i < 13; ++i)
        thirteen.append(QPointF(1012, 567 - 26 * i));
    const Case cases[] = {
        {"first card", {420, 300}, {}, {1012, 567}},
        {"second cascades one step", {420, 300}, {{1012, 567}}, {1012, 541}},
        {"within the gap counts as taken", {420, 300}, {{1020, 560}}, {1012, 541}},
        {"twelve points off is free", {420, 300}, {{1024, 567}}, {1012, 567}},
        {"a free place is kept", {420, 300}, {{100, 100}}, {1012, 567}},
        {"new column below the bottom", {420, 800}, {{1012, 67}, {1012, 41}, {1012, 15}}, {580, 67}},
        {"twelve steps at most", {420, 300}, thirteen, {1012, 255}},
        {"left clamp", {1500, 300}, {}, {8, 567}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Geometry::topRight(c.size, screen, origins(c.occupied, c.size)), c.expected) << c.name;
    // A taller card below the same top edge still counts as taken.
    EXPECT_EQ(Geometry::topRight({420, 180}, screen, {QRectF(1012, 467, 420, 400)}), QPointF(1012, 661));
}

TEST(TranslationCardGeometry, ResizeKeepsTheTopLeftCorner)
{
    const QRectF start(100, 100, 480, 280);
    EXPECT_EQ(Geometry::resized(start, {50, 30}, {320, 180}, {1440, 875}), QRectF(100, 130, 530, 250));
    EXPECT_EQ(Geometry::resized(start, {-400, 300}, {320, 180}, {1440, 875}), QRectF(100, 200, 320, 180));
    // Never beyond the limit, and a limit below the minimum yields the minimum.
    EXPECT_EQ(Geometry::resized(start, {5000, -5000}, {320, 180}, {1440, 875}), QRectF(100, -495, 1440, 875));
    EXPECT_EQ(Geometry::resized(start, {5000, -5000}, {320, 180}, {200, 100}), QRectF(100, 200, 320, 180));
}

TEST(TranslationCardGeometry, StackedHeightAndScrolling)
{
    struct Case {
        double content, limit;
        std::optional<double> user;
        double expected;
    };
    const Case cases[] = {
        {400, 1000, std::nullopt, 436}, {400, 1000, 300, 300}, {100, 1000, std::nullopt, 180},
        {400, 120, std::nullopt, 180},  {400, 1000, 900, 436},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Geometry::stackedHeight(c.content, 36, 180, c.limit, c.user), c.expected)
            << c.content << " " << c.limit;
    EXPECT_FALSE(Geometry::scrolls(400, 36, 436));
    EXPECT_FALSE(Geometry::scrolls(400, 36, 435));
    EXPECT_TRUE(Geometry::scrolls(400, 36, 434));
    EXPECT_EQ(Geometry::keepingTop(QRectF(10, 500, 300, 200), 120), QRectF(10, 580, 300, 120));
}

TEST(TranslationCardGeometry, ConstrainedMovesAndShrinksIntoTheBounds)
{
    EXPECT_EQ(Geometry::constrained(QRectF(1400, -10, 200, 100), screen), QRectF(1240, 0, 200, 100));
    EXPECT_EQ(Geometry::constrained(QRectF(-50, 900, 200, 100), screen), QRectF(0, 775, 200, 100));
    EXPECT_EQ(Geometry::constrained(QRectF(10, 10, 2000, 1000), screen), QRectF(0, 0, 1440, 875));
    EXPECT_EQ(Geometry::constrained(QRectF(10, 10, 200, 100), screen), QRectF(10, 10, 200, 100));
}

TEST(TranslationCardTextSize, StoredSizesStepsAndScrolling)
{
    namespace Size = TranslationCardTextSize;
    EXPECT_EQ(Size::fromStored(0), 13);
    EXPECT_EQ(Size::fromStored(-4), 13);
    EXPECT_EQ(Size::fromStored(45), 30);
    EXPECT_EQ(Size::fromStored(14.5), 15);
    EXPECT_EQ(Size::fromStored(std::numeric_limits<double>::infinity()), 13);
    EXPECT_EQ(Size::stepped(30, 1), 30);
    EXPECT_EQ(Size::stepped(9, -1), 9);
    EXPECT_EQ(Size::stepped(13, 1), 14);
    EXPECT_EQ(Size::magnified(13, 0.5), 20);
    EXPECT_EQ(Size::magnified(13, -0.9), 9);

    auto [steps, rest] = Size::scrollSteps(0, 4);
    EXPECT_EQ(steps, 0);
    std::tie(steps, rest) = Size::scrollSteps(rest, 4);
    EXPECT_EQ(steps, 1);
    EXPECT_DOUBLE_EQ(rest, 2);
    std::tie(steps, rest) = Size::scrollSteps(0, -13);
    EXPECT_EQ(steps, -2);
    EXPECT_DOUBLE_EQ(rest, -1);
    std::tie(steps, rest) = Size::scrollSteps(0, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(rest, 0);
}

}  // namespace
