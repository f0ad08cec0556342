// Selecting in a Live Text overlay with the pointer, without widgets: words in
// reading order, the text that a selection copies, and QR codes as items.
#include "NebrikShared/Shared/TextRecognition/LiveTextOverlay.h"
#include "Shared/TextRecognition/LiveTextFixtures.h"
#include "TestSupport/TestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace NebrikShared;
using LiveTextFixtures::kArea;

namespace {

struct DragCase {
    const char* name;
    QPointF press;
    std::optional<QPointF> dragTo;
    std::optional<QString> selected;  // nullopt: no selection
};
using TestSupport::PrintTo;

class OverlaySelection : public ::testing::TestWithParam<DragCase> {};

TEST_P(OverlaySelection, SelectsTheRunOfItemsBetweenPressAndPointer)
{
    LiveTextOverlay overlay;
    overlay.setAnalysis(LiveTextFixtures::twoLinesAndACode());
    const DragCase& c = GetParam();
    EXPECT_EQ(overlay.press(c.press, kArea), c.selected.has_value());
    if (c.dragTo)
        overlay.drag(*c.dragTo, kArea);
    overlay.release();
    EXPECT_EQ(overlay.hasSelection(), c.selected.has_value());
    EXPECT_EQ(overlay.selectedText(), c.selected.value_or(QString()));
}

const QPointF alpha(150, 120), beta(300, 120), gamma(460, 120), delta(160, 220), epsilon(330, 220), code(800, 200);

INSTANTIATE_TEST_SUITE_P(
    Cases, OverlaySelection,
    ::testing::Values(
        DragCase{"OneWord", alpha, std::nullopt, QStringLiteral("alpha")},
        DragCase{"OnToTheNextLine", alpha, delta, QStringLiteral("alpha beta gamma\ndelta")},
        DragCase{"Backwards", epsilon, beta, QStringLiteral("beta gamma\ndelta epsilon")},
        DragCase{"PastTheEndOfALineTakesItsLastWord", alpha, QPointF(600, 125), QStringLiteral("alpha beta gamma")},
        DragCase{"BelowTheTextTakesTheNearestLine", beta, QPointF(150, 460), QStringLiteral("beta gamma\ndelta")},
        DragCase{"IntoTheLeftMargin", gamma, QPointF(5, 230), QStringLiteral("gamma\ndelta")},
        DragCase{"BetweenWordsTakesTheNearer", alpha, QPointF(380, 110), QStringLiteral("alpha beta gamma")},
        DragCase{"PressJustBesideAWord", QPointF(97, 120), std::nullopt, QStringLiteral("alpha")},
        DragCase{"PressOnNothing", QPointF(600, 450), QPointF(300, 120), std::nullopt},
        DragCase{"ACodeAlone", code, std::nullopt, QStringLiteral("https://qr.example/pay")},
        DragCase{"FromACodeOverEmptySpace", code, QPointF(600, 450), QStringLiteral("https://qr.example/pay")},
        DragCase{"FromTheTextOntoTheCode", gamma, code,
                 QStringLiteral("gamma\ndelta epsilon\nhttps://qr.example/pay")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LiveTextOverlay, ItemsFollowReadingOrderAndANewAnalysisStartsAfresh)
{
    LiveTextOverlay overlay;
    overlay.setAnalysis(LiveTextFixtures::twoLinesAndACode());
    QStringList texts;
    for (const LiveTextOverlay::Item& item : overlay.items())
        texts.append(item.text);
    EXPECT_EQ(texts, (QStringList{"alpha", "beta", "gamma", "delta", "epsilon", "https://qr.example/pay"}));
    EXPECT_EQ(overlay.items().last().kind, LiveTextOverlay::Item::Kind::code);
    EXPECT_EQ(overlay.itemRect(1, kArea), QRectF(250, 100, 100, 40));

    ASSERT_TRUE(overlay.press(alpha, kArea));
    overlay.setHighlightsSelectableItems(true);
    QSignalSpy changes(&overlay, &LiveTextOverlay::changed);
    overlay.setAnalysis(LiveTextFixtures::oneWord(QStringLiteral("fresh")));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_FALSE(overlay.hasSelection());
    EXPECT_FALSE(overlay.highlightsSelectableItems());
    EXPECT_FALSE(overlay.isDragging());
    overlay.drag(QPointF(50, 25), kArea);
    EXPECT_FALSE(overlay.hasSelection());

    overlay.setAnalysis(std::nullopt);
    EXPECT_TRUE(overlay.items().isEmpty());
    EXPECT_FALSE(overlay.press(QPointF(50, 25), kArea));
}

TEST(LiveTextOverlay, DraggingReportsOnlyRealChangesAndStopsAtRelease)
{
    LiveTextOverlay overlay;
    overlay.setAnalysis(LiveTextFixtures::twoLinesAndACode());
    ASSERT_TRUE(overlay.press(alpha, kArea));
    QSignalSpy changes(&overlay, &LiveTextOverlay::changed);
    overlay.drag(alpha + QPointF(10, 0), kArea);
    EXPECT_EQ(changes.size(), 0);
    overlay.drag(beta, kArea);
    overlay.drag(beta + QPointF(5, 2), kArea);
    EXPECT_EQ(changes.size(), 1);
    overlay.release();
    overlay.drag(epsilon, kArea);
    EXPECT_EQ(overlay.selectedText(), QStringLiteral("alpha beta"));
    EXPECT_EQ(overlay.selectedRange(), std::make_pair(0, 1));
    EXPECT_TRUE(overlay.isSelected(1));
    EXPECT_FALSE(overlay.isSelected(2));
    EXPECT_FALSE(overlay.select(0, 6));
    EXPECT_TRUE(overlay.select(4, 3));
    EXPECT_EQ(overlay.selectedText(), QStringLiteral("delta epsilon"));
}

TEST(LiveTextOverlay, TouchingWordsAreToldApartByTheNearerBox)
{
    NebrikShared::ImageAnalysis analysis;
    using LiveTextFixtures::box;
    analysis.lines.append(
        {QStringLiteral("ab cd"),
         box(100, 100, 200, 40),
         {{QStringLiteral("ab"), box(100, 100, 100, 40)}, {QStringLiteral("cd"), box(202, 100, 98, 40)}}});
    LiveTextOverlay overlay;
    overlay.setAnalysis(analysis);
    EXPECT_EQ(overlay.itemAt(QPointF(199, 120), kArea), 0);
    EXPECT_EQ(overlay.itemAt(QPointF(201.5, 120), kArea), 1);
    EXPECT_EQ(overlay.itemAt(QPointF(304, 120), kArea), 1);
    EXPECT_EQ(overlay.itemAt(QPointF(305, 120), kArea), std::nullopt);
}

}  // namespace
