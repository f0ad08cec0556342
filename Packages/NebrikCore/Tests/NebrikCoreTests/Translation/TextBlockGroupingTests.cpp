// Grouping recognised lines into blocks, with lines placed in pixels of a
// 1024 × 1024 image (so that the normalised boxes are exact binary fractions).
#include "NebrikCore/Translation/TextBlockGrouping.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace NebrikCore;
namespace Grouping = TextBlockGrouping;

const QSizeF image(1024, 1024);

// A line whose pixel box (top-left origin) is (x, y, w, h).
RecognizedLine line(const QString& text, double x, double y, double w, double h, float confidence = 0.9f)
{
    return {text, QRectF(x / 1024, 1 - (y + h) / 1024, w / 1024, h / 1024), confidence};
}

QStringList texts(const QList<TextBlock>& blocks)
{
    QStringList result;
    for (const TextBlock& b : blocks)
        result << b.text;
    return result;
}

TEST(TextBlockGrouping, PixelBoxTurnsTheBottomLeftOriginIntoTopLeftPixels)
{
    EXPECT_EQ(Grouping::pixelBox(QRectF(0.25, 0.5, 0.5, 0.25), QSizeF(200, 100)), QRectF(50, 25, 100, 25));
    // Read standardised: a negative size is turned round first.
    EXPECT_EQ(Grouping::pixelBox(QRectF(0.75, 0.75, -0.5, -0.25), QSizeF(200, 100)), QRectF(50, 25, 100, 25));
}

TEST(TextBlockGrouping, LinesThatCannotBePlacedAreDropped)
{
    const QList<RecognizedLine> one = {line("Hello", 10, 10, 100, 20)};
    EXPECT_TRUE(Grouping::group(one, QSizeF(0, 1024)).isEmpty());
    EXPECT_TRUE(Grouping::group(one, QSizeF(1024, 0)).isEmpty());
    EXPECT_TRUE(Grouping::group(one, QSizeF(std::nan(""), 1024)).isEmpty());
    EXPECT_TRUE(Grouping::group({}, image).isEmpty());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QList<RecognizedLine> lines = {
        line("at the threshold", 0, 0, 300, 20, 0.3f),
        line("too weak", 0, 200, 300, 20, 0.29f),
        line(" \t\u3000 ", 0, 400, 300, 20),
        line("empty box", 0, 600, 0, 20),
        {"not a number", QRectF(nan, 0.5, 0.1, 0.1), 0.9f},
        {"infinitely wide", QRectF(0.1, 0.5, inf, 0.1), 0.9f},
        {"nowhere", QRectF(0.1, 0.5, 0.1, nan), 0.9f},
    };
    const QList<TextBlock> blocks = Grouping::group(lines, image);
    EXPECT_EQ(texts(blocks), QStringList({"at the threshold"}));
}

TEST(TextBlockGrouping, LinesOfOneRowReadLeftToRight)
{
    // The tops differ by 8, less than half the height: one row, though "Right" sits higher.
    const QList<TextBlock> blocks =
        Grouping::group({line("Right", 200, 0, 100, 20), line("Left", 0, 8, 100, 20)}, image);
    EXPECT_EQ(texts(blocks), QStringList({"Left", "Right"}));
    // Tops 12 apart are two rows, the higher first.
    EXPECT_EQ(texts(Grouping::group({line("Lower", 0, 12, 100, 20), line("Upper", 200, 0, 100, 20)}, image)),
              QStringList({"Upper", "Lower"}));
}

TEST(TextBlockGrouping, TheMergeTestBoundsGapHeightAndColumn)
{
    const RecognizedLine wide = line("first", 0, 0, 300, 20);
    // Too narrow for the column test to pass: only the left edges can align.
    const RecognizedLine narrow = line("first", 0, 0, 10, 20);
    struct Case {
        const char* name;
        RecognizedLine first;
        RecognizedLine second;
        bool joins;
    };
    const Case cases[] = {
        {.name = "gap 0.59 heights", .first = wide, .second = line("second", 0, 31.8, 300, 20), .joins = true},
        {.name = "gap exactly 0.6 heights", .first = wide, .second = line("second", 0, 32, 300, 20), .joins = false},
        {.name = "overlap 0.34 heights", .first = wide, .second = line("second", 0, 13.2, 300, 20), .joins = true},
        {.name = "overlap exactly 0.35 heights",
         .first = wide,
         .second = line("second", 0, 13, 300, 20),
         .joins = false},
        {.name = "1.4 times as tall", .first = wide, .second = line("second", 0, 20, 300, 28), .joins = true},
        {.name = "1.41 times as tall", .first = wide, .second = line("second", 0, 20, 300, 28.2), .joins = false},
        {.name = "0.7 times as tall", .first = wide, .second = line("second", 0, 20, 300, 14), .joins = true},
        {.name = "0.69 times as tall", .first = wide, .second = line("second", 0, 20, 300, 13.8), .joins = false},
        {.name = "left edges 1.46 character widths apart",
         .first = narrow,
         .second = line("second", 20.5, 20, 10, 20),
         .joins = true},
        {.name = "left edges 1.54 character widths apart",
         .first = narrow,
         .second = line("second", 21.5, 20, 10, 20),
         .joins = false},
        {.name = "a centred narrower line", .first = wide, .second = line("second", 150, 20, 100, 20), .joins = true},
        {.name = "overlapping a fifth of its width",
         .first = wide,
         .second = line("second", 280, 20, 100, 20),
         .joins = false},
    };
    // Only the merge test decides here: no line counts as short.
    Grouping::Tolerances t;
    t.lineFullRatio = 0;
    for (const Case& c : cases) {
        const QList<TextBlock> blocks = Grouping::group({c.first, c.second}, image, t);
        EXPECT_EQ(blocks.size(), c.joins ? 1 : 2) << c.name;
    }
}

TEST(TextBlockGrouping, ALineThatFitsTwoBlocksJoinsTheNearerOrTheEarlier)
{
    // A and B side by side, too far into each other vertically to merge; C fits under both.
    const RecognizedLine a = line("A", 0, 0, 400, 20);
    const RecognizedLine c = line("C", 300, 24, 200, 20);
    // C reaches past A's right edge; no line counts as short here.
    Grouping::Tolerances t;
    t.lineFullRatio = 0.5;
    const QList<TextBlock> nearerB = Grouping::group({a, line("B", 400, 6, 400, 20), c}, image, t);
    EXPECT_EQ(texts(nearerB), QStringList({"A", "B C"}));
    const QList<TextBlock> equalGaps = Grouping::group({a, line("B", 400, 0, 400, 20), c}, image, t);
    EXPECT_EQ(texts(equalGaps), QStringList({"A C", "B"}));
}

TEST(TextBlockGrouping, BulletsStartBlocksAndCarryTheirMarkers)
{
    const QList<RecognizedLine> lines = {
        line("Shopping list", 0, 0, 500, 20), line("• Milk and", 0, 24, 500, 20), line("honey", 0, 48, 500, 20),
        line("• Bread and", 0, 72, 500, 20),  line("butter", 0, 96, 500, 20),
    };
    const QList<TextBlock> blocks = Grouping::group(lines, image);
    ASSERT_EQ(texts(blocks), QStringList({"Shopping list", "• Milk and honey", "• Bread and butter"}));
    EXPECT_EQ(blocks[0].marker, std::nullopt);
    EXPECT_EQ(blocks[1].marker, "•");
    EXPECT_EQ(blocks[2].marker, "•");
    EXPECT_EQ(blocks[1].translatableText(), "Milk and honey");
    EXPECT_EQ(blocks[1].lines, QList<RecognizedLine>({lines[1], lines[2]}));
    EXPECT_EQ(blocks[1].pixelBox, QRectF(0, 24, 500, 44));
    EXPECT_EQ(blocks[1].lineHeight, 20);

    Grouping::Tolerances noMarkers;
    noMarkers.listMarkersStartBlocks = false;
    const QList<TextBlock> whole = Grouping::group(lines, image, noMarkers);
    ASSERT_EQ(whole.size(), 1);
    EXPECT_EQ(whole[0].marker, std::nullopt);
}

TEST(TextBlockGrouping, RaggedBlocksSplitAfterShortLinesAndParagraphsStayWhole)
{
    const QList<RecognizedLine> paragraph = {line("The first line of", 0, 0, 500, 20),
                                             line("a paragraph that wraps", 0, 24, 495, 20),
                                             line("over several full lines", 0, 48, 460, 20),
                                             line("and ends.", 0, 72, 200, 20)};
    EXPECT_EQ(texts(Grouping::group(paragraph, image)),
              QStringList({"The first line of a paragraph that wraps over several full lines and ends."}));

    const QList<RecognizedLine> labels = {line("Name", 0, 0, 60, 20), line("Street address", 0, 24, 100, 20),
                                          line("Phone", 0, 48, 50, 20), line("Email", 0, 72, 70, 20)};
    EXPECT_EQ(texts(Grouping::group(labels, image)), QStringList({"Name", "Street address Phone", "Email"}));
}

TEST(TextBlockGrouping, JoinRejoinsBrokenWordsAndRunsCJKTogether)
{
    const struct {
        QStringList in;
        QString out;
    } cases[] = {
        {{"inter-", "national"}, "international"},
        {{"CJK-", "Text"}, "CJK- Text"},
        {{"日本", "語"}, "日本語"},
        {{"Hello", "世界"}, "Hello世界"},
        {{"世界", "Hello"}, "世界Hello"},
        {{"re-", "élan"}, "reélan"},
        {{"well–", "known"}, "well– known"},
        {{"  a\t", " \t", "b "}, "a b"},
        {{"x-", "ǅ"}, "x- ǅ"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Grouping::join(c.in), c.out) << c.in.join('|').toStdString();
}

TEST(TextBlockGrouping, PredominantlyCJKCountsLettersAndCJKCharactersOnly)
{
    const struct {
        QString text;
        bool cjk;
    } cases[] = {
        {.text = "", .cjk = false},         {.text = "123", .cjk = false},    {.text = "日本 abc", .cjk = false},
        {.text = "日本語 ab", .cjk = true}, {.text = "日本 ab", .cjk = true}, {.text = "「」 ab", .cjk = true},
        {.text = "한국어", .cjk = true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Grouping::isPredominantlyCJK(c.text), c.cjk) << c.text.toStdString();
    EXPECT_TRUE(Grouping::isCJK(u"\U00020000"));
    EXPECT_FALSE(Grouping::isCJK(u""));
}

TextBlock blockAt(double x, double y, double w, double h, double lineHeight = 10)
{
    return {{}, "text", QRectF(x, y, w, h), lineHeight, 1.0f, std::nullopt, 0};
}

TEST(TextBlockGrouping, IndentLevelsCountUnitsFromTheLeftmostBlockRoundedAndClamped)
{
    // Line height 10: a unit of 6 pixels.
    const QList<TextBlock> blocks =
        Grouping::withIndentLevels({blockAt(50, 0, 100, 10), blockAt(71, 20, 100, 10), blockAt(170, 40, 100, 10),
                                    blockAt(64.5, 60, 100, 10), blockAt(100, 80, 100, 1)});
    QList<qint64> levels;
    for (const TextBlock& b : blocks)
        levels << b.indentLevel;
    // 3.5 units → 4 (halves away from zero), 20 → 6, 2.42 → 2; a tiny line height counts one pixel per unit.
    EXPECT_EQ(levels, QList<qint64>({0, 4, 6, 2, 6}));
    EXPECT_TRUE(Grouping::withIndentLevels({}).isEmpty());
}

TEST(TextBlockGrouping, TooManyBlocksKeepTheLargestInReadingOrder)
{
    QList<RecognizedLine> lines;
    // Six small labels in a column of their own at the far left...
    for (int row = 0; row < 6; ++row)
        lines << line(QStringLiteral("small %1").arg(row), 0, row * 40, 10 + row, 10);
    // ...and an 8 × 8 grid of larger ones to their right, each larger than the last.
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const int k = row * 8 + column;
            lines << line(QStringLiteral("cell %1").arg(k), 100 + column * 110, row * 40, 30 + k, 10);
        }
    }
    const QList<TextBlock> blocks = Grouping::group(lines, image);
    ASSERT_EQ(blocks.size(), 64);
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ(blocks[k].text, QStringLiteral("cell %1").arg(k));
    // Indents are measured from the leftmost block kept: the first grid column.
    EXPECT_EQ(blocks[0].indentLevel, 0);
    EXPECT_EQ(blocks[8].indentLevel, 0);

    Grouping::Tolerances none;
    none.maxBlocks = 0;
    EXPECT_TRUE(Grouping::group(lines, image, none).isEmpty());
}

// The reading-order comparators are no strict weak order; sorting with them
// must stay inside the list and give the same blocks every time. Run under the
// sanitizers as well.
TEST(TextBlockGrouping, RandomLinesGroupTheSameWayTwiceAndLoseNone)
{
    QRandomGenerator random(42);
    const QStringList words = {"alpha", "• beta", "gamma-", "delta", "1. epsilon", "日本", "語", "  ", "① x"};
    QList<RecognizedLine> lines;
    for (int i = 0; i < 2000; ++i) {
        const double x = random.bounded(1.0);
        const double y = random.bounded(1.0);
        const double w = random.bounded(0.3) - 0.01;
        const double h = random.bounded(0.03) - 0.002;
        lines << RecognizedLine{words[random.bounded(words.size())], QRectF(x, y, w, h), float(random.bounded(1.0))};
    }
    lines << RecognizedLine{"nan", QRectF(std::nan(""), 0.5, 0.1, 0.01), 1.0f};
    Grouping::Tolerances all;
    all.maxBlocks = 1'000'000;
    const QList<TextBlock> first = Grouping::group(lines, QSizeF(1920, 1080), all);
    const QList<TextBlock> second = Grouping::group(lines, QSizeF(1920, 1080), all);
    EXPECT_EQ(first, second);

    qsizetype placeable = 0;
    for (const RecognizedLine& l : lines) {
        const QRectF box = Grouping::pixelBox(l.normalizedBox, QSizeF(1920, 1080));
        placeable += l.confidence >= 0.3f && !l.text.trimmed().isEmpty() && box.width() > 0 && box.height() > 0 &&
                     std::isfinite(box.x());
    }
    qsizetype grouped = 0;
    for (const TextBlock& b : first) {
        grouped += b.lines.size();
        EXPECT_GE(b.indentLevel, 0);
        EXPECT_LE(b.indentLevel, 6);
    }
    EXPECT_EQ(grouped, placeable);
    EXPECT_EQ(Grouping::group(lines, QSizeF(1920, 1080)).size(), 64);
}

TEST(TextBlock, TranslatableTextDropsTheMarkerOnlyWhileItStillBeginsTheText)
{
    TextBlock block = blockAt(0, 0, 10, 10);
    block.text = "1. Apples";
    EXPECT_EQ(block.translatableText(), "1. Apples");
    block.marker = "1.";
    EXPECT_EQ(block.translatableText(), "Apples");
    block.marker = "2.";
    EXPECT_EQ(block.translatableText(), "1. Apples");
}

}  // namespace
