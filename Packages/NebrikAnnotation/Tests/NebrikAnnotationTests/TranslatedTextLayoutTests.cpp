// Fitting a translation into the box of its source text.
#include "NebrikAnnotation/AnnotationText.h"
#include "NebrikAnnotation/TranslatedTextLayout.h"
#include "TestSupport/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace NebrikAnnotation;
namespace TTL = TranslatedTextLayout;

namespace {

// The fit as the rules state it, with a fresh layout for every try.
TTL::Fit freshFit(const QString& text, const QRectF& box, double start, const TTL::Space& space)
{
    const QRectF b = box.normalized();
    if (text.isEmpty() || !(b.width() > 0))
        return {start, b, false};
    const double top = std::min(b.top(), space.minTop), bottom = std::max(b.bottom(), space.maxBottom);
    const double left = std::min(b.left(), space.minLeft), right = std::max(b.right(), space.maxRight);
    const double m = std::max(start * 0.55, 8.0);
    const QList<double> widths = TTL::widthOptions(b, {top, bottom, left, right});
    const auto x = [&](double w) { return b.left() + w <= right + 0.5 ? b.left() : std::max(left, right - w); };
    if (m <= start) {
        for (double f = start; f >= m; f -= 0.5) {
            for (double w : widths) {
                const double h = std::max(b.height(), TTL::requiredHeight(text, w, f));
                if (b.top() + h <= bottom + 0.5)
                    return {f, QRectF(x(w), b.top(), w, h), false};
            }
        }
    }
    for (double w : widths) {
        const double h = std::max(b.height(), TTL::requiredHeight(text, w, m));
        if (bottom - h >= top - 0.5)
            return {m, QRectF(x(w), std::min(b.top(), bottom - h), w, h), false};
    }
    const double w = widths.last();
    return {m, QRectF(x(w), b.top(), w, std::max(b.height(), bottom - b.top())), true};
}

const QString latin = QStringLiteral("The quick brown fox jumps over the lazy dog while the translation grows longer "
                                     "than the source text it replaces");
const QString cjk = QStringLiteral("这是一个比原文更长的翻译文本，用于检查换行和字号的选择是否与逐次排版一致。");
const QString mixed = QStringLiteral("Straße 東京 Supercalifragilisticexpialidocious\nsecond paragraph  with  spaces ");

}  // namespace

TEST(TranslatedTextLayout, FitEqualsFreshLayouts)
{
    const struct {
        const QString& text;
        QRectF box;
        double start;
        TTL::Space space;
    } cases[] = {
        {latin, {10, 10, 200, 30}, 20, TTL::Space::none({10, 10, 200, 30})},
        {latin, {10, 10, 200, 30}, 20, TTL::Space::below({10, 10, 200, 30}, 200)},
        {latin, {10, 100, 120, 20}, 18, {0, 400, 0, 600}},
        {latin, {10, 100, 120, 20}, 40, {50, 160, 0, 300}},
        {cjk, {50, 50, 150, 40}, 24, {0, 200, 0, 400}},
        {cjk, {50, 50, 80, 20}, 30.5, TTL::Space::none({50, 50, 80, 20})},
        {mixed, {0, 0, 90, 30}, 16, {0, 300, 0, 140}},
        {mixed, {0, 0, 300, 60}, 100, {0, 100, 0, 300}},
        {latin, {500, 10, 200, 20}, 6, {0, 60, 0, 650}},
    };
    for (const auto& c : cases) {
        const TTL::Fit fitted = TTL::fit(c.text, c.box, c.start, c.space);
        EXPECT_EQ(fitted, freshFit(c.text, c.box, c.start, c.space)) << c.text.left(12).toStdString() << " " << c.start;
    }
}

TEST(TranslatedTextLayout, BreaksLikeTheSharedTextMeasure)
{
    // The same word-boundary breaking as AnnotationText's lines.
    for (const QString& text : {latin, cjk, mixed}) {
        for (const double width : {60.0, 133.0, 250.0, 800.0}) {
            const double f = 14;
            const double frame = std::max(1.0, width - 0.5 * f);
            EXPECT_EQ(TTL::lineCount(text, width, f), AnnotationText::breakLines(text, f, frame).size())
                << text.left(10).toStdString() << " " << width;
        }
    }
    // A long word alone breaks inside; a line feed always ends a line.
    EXPECT_EQ(TTL::lineCount(QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"), 60, 14),
              AnnotationText::breakLines(QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"), 14, 53).size());
    EXPECT_EQ(TTL::lineCount(QStringLiteral("a\n\nb"), 500, 14), 3);
    const auto lines = TTL::lines(QStringLiteral("one two three"), 60, 14);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.first().start, 0);
}

TEST(TranslatedTextLayout, RequiredHeightAndSpacing)
{
    const double f = 20;
    EXPECT_DOUBLE_EQ(TTL::requiredHeight(QStringLiteral("one"), 500, f), std::ceil(1.0 * f) + 2 * 0.08 * f);
    EXPECT_DOUBLE_EQ(TTL::requiredHeight(QStringLiteral("one\ntwo\nthree"), 500, f),
                     std::ceil(3 * f + 2 * 0.18 * f) + 2 * 0.08 * f);
    const double needed = TTL::requiredHeight(QStringLiteral("one\ntwo"), 500, f);
    EXPECT_EQ(TTL::extraLineSpacing(QStringLiteral("one"), 500, f, 400), 0);
    EXPECT_EQ(TTL::extraLineSpacing(QStringLiteral("one\ntwo"), 500, f, needed + 1), 0);
    EXPECT_DOUBLE_EQ(TTL::extraLineSpacing(QStringLiteral("one\ntwo"), 500, f, needed + 10), 10);
    EXPECT_DOUBLE_EQ(TTL::extraLineSpacing(QStringLiteral("one\ntwo"), 500, f, needed + 100), 0.8 * f);
    EXPECT_DOUBLE_EQ(TTL::startingFontSize(20, false), 15.6);
    EXPECT_DOUBLE_EQ(TTL::startingFontSize(20, true), 16.4);
    EXPECT_EQ(TTL::startingFontSize(5, false), 8);
    EXPECT_EQ(TTL::requiredHeight(latin, 100, std::nan("")), 0);
}

TEST(TranslatedTextLayout, FitEdgeCases)
{
    const QRectF box(100, 100, 200, 30);
    EXPECT_EQ(TTL::fit("", box, 20, TTL::Space::none(box)), (TTL::Fit{20, box, false}));
    EXPECT_EQ(TTL::fit(latin, {100, 100, 0, 30}, 20, TTL::Space::none(box)),
              (TTL::Fit{20, QRectF(100, 100, 0, 30), false}));
    EXPECT_EQ(TTL::fit(latin, box, 6, TTL::Space::below(box, 2000)).fontSize, 8);

    // A short text fits at the start size in the box's own width and height.
    EXPECT_EQ(TTL::fit(QStringLiteral("Hi"), box, 20, TTL::Space::none(box)), (TTL::Fit{20, box, false}));
    // Too long for the box alone: shrinks to 11 and overflows in the box's own size.
    const TTL::Fit cramped = TTL::fit(latin, box, 20, TTL::Space::none(box));
    EXPECT_EQ(cramped, (TTL::Fit{11, box, true}));
    // With room to the right the plate widens before the font shrinks.
    const TTL::Fit widened = TTL::fit(latin, box, 20, {100, 130, 100, 2000});
    EXPECT_EQ(widened.fontSize, 20);
    EXPECT_EQ(widened.box.left(), 100);
    EXPECT_EQ(widened.box.width(), 1900);
    // A plate wider than the room to the right of the box is moved left.
    const TTL::Fit moved = TTL::fit(latin, box, 20, {100, 130, 0, 320});
    EXPECT_EQ(moved.box.right(), 320);
    EXPECT_EQ(moved.box.left(), 0);
    // At the smallest size the plate may reach upwards from the bottom limit.
    const TTL::Fit raised = TTL::fit(latin, box, 20, {0, 135, 100, 300});
    EXPECT_FALSE(raised.overflows);
    EXPECT_EQ(raised.fontSize, 11);
    EXPECT_EQ(raised.box.bottom(), 135);
    EXPECT_LT(raised.box.top(), 100);
}
