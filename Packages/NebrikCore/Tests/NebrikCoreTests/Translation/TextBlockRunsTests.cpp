// Runs of stacked blocks and the layout text of blocks, on blocks made by hand.
#include "NebrikCore/Translation/TextBlockLayoutText.h"
#include "NebrikCore/Translation/TextBlockRuns.h"

#include <gtest/gtest.h>

namespace {

using namespace NebrikCore;

TextBlock block(const QString& text, double x, double y, double w, double h, double lineHeight,
                std::optional<QString> marker = std::nullopt, qint64 indent = 0)
{
    return {{}, text, QRectF(x, y, w, h), lineHeight, 1.0f, std::move(marker), indent};
}

using Runs = QList<QList<qsizetype>>;

TEST(TextBlockRuns, OnlyNeighboursStackedInOneColumnShareARun)
{
    // Three stacked blocks (gaps under 0.9 line heights), one in another column, one back in the first.
    const QList<TextBlock> blocks = {
        block("a", 0, 0, 200, 40, 20),     block("b", 0, 50, 200, 40, 20),  block("c", 5, 100, 190, 40, 20),
        block("d", 400, 150, 200, 40, 20), block("e", 0, 200, 200, 40, 20),
    };
    EXPECT_EQ(TextBlockRuns::group(blocks), Runs({{0, 1, 2}, {3}, {4}}));
    EXPECT_TRUE(TextBlockRuns::group({}).isEmpty());

    const struct {
        const char* name;
        TextBlock below;
        bool joins;
    } cases[] = {
        {.name = "line heights 10 and 13.5", .below = block("x", 0, 45, 200, 40, 13.5), .joins = true},
        {.name = "line heights 10 and 14", .below = block("x", 0, 45, 200, 40, 14), .joins = false},
        {.name = "gap 0.9 line heights", .below = block("x", 0, 49, 200, 40, 10), .joins = true},
        {.name = "gap 0.91 line heights", .below = block("x", 0, 49.1, 200, 40, 10), .joins = false},
        {.name = "overlapping half a line height", .below = block("x", 0, 35, 200, 40, 10), .joins = true},
        {.name = "overlapping more", .below = block("x", 0, 34.9, 200, 40, 10), .joins = false},
        {.name = "left edges 0.75 line heights apart", .below = block("x", 7.5, 45, 200, 40, 10), .joins = true},
        {.name = "left edges 0.76 line heights apart", .below = block("x", 7.6, 45, 200, 40, 10), .joins = false},
        {.name = "no line height", .below = block("x", 0, 45, 200, 40, 0), .joins = false},
    };
    for (const auto& c : cases) {
        const QList<TextBlock> pair = {block("above", 0, 0, 200, 40, 10), c.below};
        EXPECT_EQ(TextBlockRuns::group(pair).size(), c.joins ? 1 : 2) << c.name;
    }
}

TEST(TextBlockRuns, TheBoxOfARunIsTheUnionOfItsBlocks)
{
    const QList<TextBlock> blocks = {block("a", 10, 10, 100, 20, 10), block("b", 150, 40, -50, -10, 10),
                                     block("c", 0, 100, 5, 5, 10)};
    EXPECT_EQ(TextBlockRuns::box({0, 1}, blocks), QRectF(10, 10, 140, 30));
    EXPECT_EQ(TextBlockRuns::box({2}, blocks), QRectF(0, 100, 5, 5));
    EXPECT_TRUE(TextBlockRuns::box({}, blocks).isNull());
}

TEST(TextBlockLayoutText, RendersOneLinePerBlockWithIndentMarkersAndParagraphGaps)
{
    EXPECT_EQ(TextBlockLayoutText::render({}), "");
    EXPECT_EQ(TextBlockLayoutText::render({block("One", 0, 0, 100, 20, 20)}), "One");

    // 10 pixels apart with line heights 20 and 24: the same paragraph; 28 apart: a new one.
    EXPECT_EQ(TextBlockLayoutText::render({block("a", 0, 0, 100, 20, 20), block("b", 0, 30, 100, 24, 24)}), "a\nb");
    EXPECT_EQ(TextBlockLayoutText::render({block("a", 0, 0, 100, 20, 20), block("b", 0, 48, 100, 24, 24)}), "a\n\nb");
    // Line heights under a pixel count as one: a gap of 1.4 is a paragraph break.
    EXPECT_EQ(TextBlockLayoutText::render({block("a", 0, 0, 10, 0.5, 0.5), block("b", 0, 1.9, 10, 0.5, 0.5)}),
              "a\n\nb");
    EXPECT_EQ(TextBlockLayoutText::render({block("a", 0, 0, 10, 0.5, 0.5), block("b", 0, 1.8, 10, 0.5, 0.5)}), "a\nb");

    const TextBlock numbered = block("1. Apples", 0, 0, 100, 20, 20, "1.", 2);
    EXPECT_EQ(TextBlockLayoutText::render({numbered}), "    1. Apples");
    EXPECT_EQ(TextBlockLayoutText::render({numbered}, {"Äpfel"}), "    1. Äpfel");
    EXPECT_EQ(TextBlockLayoutText::render({block("一、苹果", 0, 0, 100, 20, 20, "一、")}, {"Apples"}), "一、Apples");
}

TEST(TextBlockLayoutText, MissingTranslationsFallBackToTheSourceAndSurplusOnesAreIgnored)
{
    const QList<TextBlock> blocks = {block("• Milk", 0, 0, 100, 20, 20, "•"), block("Bread", 0, 22, 100, 20, 20),
                                     block("Honey", 0, 44, 100, 20, 20)};
    EXPECT_EQ(TextBlockLayoutText::render(blocks), "• Milk\nBread\nHoney");
    EXPECT_EQ(TextBlockLayoutText::render(blocks, {"Milch", "Brot"}), "• Milch\nBrot\nHoney");
    EXPECT_EQ(TextBlockLayoutText::render(blocks, {"Milch", "Brot", "Honig", "extra"}), "• Milch\nBrot\nHonig");
}

}  // namespace
