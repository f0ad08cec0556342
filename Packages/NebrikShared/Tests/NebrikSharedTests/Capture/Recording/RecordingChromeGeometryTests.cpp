// The brackets' window and strokes, the countdown's disc and count, and the
// progress panel's percentage and place.
#include "NebrikShared/Capture/Recording/RecordingChromeGeometry.h"

#include <QLineF>
#include <gtest/gtest.h>
#include <limits>

using namespace NebrikShared::RecordingChromeGeometry;

TEST(RecordingChromeGeometryTest, BracketsSit12PointsOutsideWithQuarterArmsUpTo36)
{
    const QRectF window = bracketWindow(QRectF(100, 50, 40, 300));
    EXPECT_EQ(window, QRectF(88, 38, 64, 324));
    EXPECT_DOUBLE_EQ(bracketArm(window.size()), 13) << "a quarter of 52";
    EXPECT_DOUBLE_EQ(bracketArm(bracketWindow(QRectF(0, 0, 132, 500)).size()), 36);
    EXPECT_DOUBLE_EQ(bracketArm(bracketWindow(QRectF(0, 0, 131, 500)).size()), 35.75);
    EXPECT_DOUBLE_EQ(bracketArm(QSizeF(4, 4)), 0) << "no negative arms";

    const auto strokes = bracketStrokes(window.size());
    ASSERT_EQ(strokes.size(), 4);
    // Each corner's vertex lies 6 pt inside the window, arms of 13 pt.
    const QPointF corners[] = {QPointF(6, 318), QPointF(58, 318), QPointF(58, 6), QPointF(6, 6)};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(strokes[i].size(), 3);
        EXPECT_EQ(strokes[i][1], corners[i]) << i;
        const double a = QLineF(strokes[i][0], strokes[i][1]).length(),
                     b = QLineF(strokes[i][1], strokes[i][2]).length();
        EXPECT_DOUBLE_EQ(a, 13) << i;
        EXPECT_DOUBLE_EQ(b, 13) << i;
    }
}

TEST(RecordingChromeGeometryTest, BreathingRunsFromFullToLowAndBack)
{
    EXPECT_DOUBLE_EQ(breathOpacity(0), 1);
    EXPECT_NEAR(breathOpacity(kBreathSeconds), kBreathLow, 1e-9);
    EXPECT_NEAR(breathOpacity(2 * kBreathSeconds), 1, 1e-9);
    EXPECT_NEAR(breathOpacity(kBreathSeconds / 2), (1 + kBreathLow) / 2, 1e-9);
}

TEST(RecordingChromeGeometryTest, CountdownIsCentredAndCountsAtLeastOneSecond)
{
    // On a second screen too: only the rectangle's centre matters.
    EXPECT_EQ(countdownWindow(QRectF(1920, 100, 640, 360)), QRectF(2164, 204, 152, 152));
    const std::pair<int, int> starts[] = {{3, 3}, {1, 1}, {0, 1}, {-1, 1}, {10, 10}};
    for (auto [seconds, shown] : starts)
        EXPECT_EQ(countdownStart(seconds), shown) << seconds;
}

TEST(RecordingChromeGeometryTest, ProgressRoundsHalvesUpClampsAndShowsZeroForNonNumbers)
{
    const std::pair<double, int> cases[] = {
        {0, 0},
        {0.375, 38},
        {0.005, 1},
        {0.004, 0},
        {1, 100},
        {1.4, 100},
        {-0.2, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
        {-std::numeric_limits<double>::infinity(), 0},
    };
    for (auto [fraction, percent] : cases)
        EXPECT_EQ(progressPercent(fraction), percent) << fraction;
    EXPECT_EQ(progressText(QStringLiteral("Making GIF…"), 0.375), QStringLiteral("Making GIF… 38%"));
}

TEST(RecordingChromeGeometryTest, ProgressPanelIsCentred120PointsAboveTheBottom)
{
    EXPECT_EQ(progressPanel(QSizeF(200, 40), QRectF(1440, 30, 1920, 1050)), QRectF(2300, 150, 200, 40));
}
