// The in-place field's line layout on its own: where each line's baseline
// sits for a text (from the anchor, with the text pitch) and for a centred
// watermark tile or badge label, where an index stands on its line, and the
// box an empty field keeps for its placeholder.
#include "NebrikShared/Capture/Annotation/InlineTextLines.h"

#include "NebrikAnnotation/AnnotationText.h"
#include "NebrikAnnotation/ElementDrawing.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using NebrikAnnotation::AnnotationText;
using Face = InlineTextLines::Face;

namespace {

constexpr double size = 30;

}  // namespace

TEST(InlineTextLines, LinesSplitAtLineFeedsIncludingEmptyOnes)
{
    struct Case {
        QString display;
        QList<std::pair<qsizetype, qsizetype>> spans;  // start, length
    };
    const Case cases[] = {
        {QString(), {{0, 0}}},
        {QStringLiteral("abc"), {{0, 3}}},
        {QStringLiteral("ab\n\ncd"), {{0, 2}, {3, 0}, {4, 2}}},
        {QStringLiteral("x\n"), {{0, 1}, {2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display.toStdString());
        InlineTextLines lines;
        lines.layout(c.display, QString(), {10, 20}, size, false, Face::regular);
        ASSERT_EQ(lines.lines().size(), c.spans.size());
        for (qsizetype i = 0; i < c.spans.size(); ++i) {
            EXPECT_EQ(lines.lines()[i].start, c.spans[i].first);
            EXPECT_EQ(lines.lines()[i].length, c.spans[i].second);
        }
    }
}

TEST(InlineTextLines, ATextStartsAtTheAnchorAndStepsByThePitch)
{
    InlineTextLines lines;
    lines.layout(QStringLiteral("one\ntwo words\nx"), QString(), {10.5, 20}, size, false, Face::regular);
    const QList<InlineTextLines::Line>& laid = lines.lines();
    ASSERT_EQ(laid.size(), 3);
    const double pitch = AnnotationText::lineHeight(size) * (1 + NebrikAnnotation::ElementDrawing::textLineGapRatio);
    EXPECT_DOUBLE_EQ(laid[0].baseline.y(), 20 + AnnotationText::ascent(size));
    for (qsizetype i = 0; i < laid.size(); ++i) {
        EXPECT_DOUBLE_EQ(laid[i].baseline.x(), 10.5);
        if (i > 0) {
            EXPECT_NEAR(laid[i].baseline.y() - laid[i - 1].baseline.y(), pitch, 1e-9);
        }
    }
    EXPECT_DOUBLE_EQ(lines.lineTop(laid[0], size), 20);
    EXPECT_GT(laid[1].width, laid[0].width);
}

TEST(InlineTextLines, ACentredBlockIsCentredOnTheAnchorBothWays)
{
    InlineTextLines lines;
    lines.layout(QStringLiteral("wide line\nab"), QString(), {200, 100}, size, true, Face::bold);
    const QList<InlineTextLines::Line>& laid = lines.lines();
    ASSERT_EQ(laid.size(), 2);
    for (const InlineTextLines::Line& line : laid)
        EXPECT_NEAR(line.baseline.x() + 0.5 * line.width, 200, 1e-9);
    const QRectF box = lines.box(size);
    EXPECT_NEAR(box.center().x(), 200, 1e-9);
    // Two line heights tall about the anchor, the last line's leading under it.
    const double lineHeight = AnnotationText::lineHeight(size);
    EXPECT_NEAR(lines.lineTop(laid[0], size), 100 - lineHeight, 1e-9);
    EXPECT_NEAR(laid[1].baseline.y() - laid[0].baseline.y(), lineHeight, 1e-9);
}

TEST(InlineTextLines, AnIndexStandsOnItsLineClampedToIt)
{
    InlineTextLines lines;
    lines.layout(QStringLiteral("abcd\nef"), QString(), {0, 0}, size, false, Face::regular);
    const QList<InlineTextLines::Line>& laid = lines.lines();
    ASSERT_EQ(laid.size(), 2);
    // The line feed (index 4) ends the first line; 5 starts the second.
    EXPECT_EQ(lines.lineIndexOf(0), 0);
    EXPECT_EQ(lines.lineIndexOf(4), 0);
    EXPECT_EQ(lines.lineIndexOf(5), 1);
    EXPECT_EQ(lines.lineIndexOf(99), 1);
    EXPECT_DOUBLE_EQ(lines.xAt(laid[0], 0, size), 0);
    EXPECT_DOUBLE_EQ(lines.xAt(laid[0], 2, size), AnnotationText::lineWidth(u"ab", size));
    // Past the line's end (the line feed, the next line) stays at its end.
    EXPECT_DOUBLE_EQ(lines.xAt(laid[0], 7, size), laid[0].width);
    EXPECT_DOUBLE_EQ(lines.xAt(laid[1], 1, size), 0);
    const QRectF caret = lines.caretRect(6, size, 2);
    EXPECT_NEAR(caret.center().x(), AnnotationText::lineWidth(u"e", size), 1e-9);
    EXPECT_DOUBLE_EQ(caret.top(), lines.lineTop(laid[1], size));
}

TEST(InlineTextLines, AnEmptyFieldKeepsItsPlaceholdersBox)
{
    const QString hint = QStringLiteral("Type here");
    const double hintWidth = AnnotationText::lineWidth(hint, size);
    for (const bool centred : {false, true}) {
        SCOPED_TRACE(centred);
        InlineTextLines lines;
        lines.layout(QString(), hint, {50, 50}, size, centred, Face::regular);
        EXPECT_DOUBLE_EQ(lines.placeholderWidth(), hintWidth);
        const QRectF box = lines.box(size);
        EXPECT_NEAR(box.width(), hintWidth, 1e-9);
        EXPECT_NEAR(box.left(), centred ? 50 - 0.5 * hintWidth : 50, 1e-9);
        // The caret of an empty centred field stands on the anchor.
        EXPECT_NEAR(lines.caretRect(0, size, 2).center().x(), 50, 1e-9);
    }
    InlineTextLines bare;
    bare.layout(QString(), QString(), {50, 50}, size, true, Face::bold);
    EXPECT_EQ(bare.placeholderWidth(), 0);
    EXPECT_EQ(bare.box(size).width(), 0);
}

TEST(InlineTextLines, ClearingDropsTheLinesAndResetKeepsTheNewText)
{
    InlineTextLines lines;
    lines.layout(QStringLiteral("abc"), QString(), {0, 0}, size, false, Face::regular);
    lines.clear();
    EXPECT_TRUE(lines.lines().isEmpty());
    EXPECT_EQ(lines.display(), QStringLiteral("abc"));
    EXPECT_TRUE(lines.box(size).isNull());
    EXPECT_TRUE(lines.caretRect(0, size, 2).isNull());
    lines.reset(QStringLiteral("next"));
    EXPECT_TRUE(lines.lines().isEmpty());
    EXPECT_EQ(lines.display(), QStringLiteral("next"));
}
