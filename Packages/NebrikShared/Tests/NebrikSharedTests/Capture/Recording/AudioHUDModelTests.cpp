// The sound-alone recording bar's model: its time text, the meter's fall, the
// pause, and where the bar first appears.
#include "NebrikShared/Capture/Recording/AudioHUDModel.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace NebrikShared;

TEST(AudioHUDModel, TimeText)
{
    const std::pair<double, const char*> cases[] = {{0, "0:00"},
                                                    {7, "0:07"},
                                                    {59.9, "0:59"},
                                                    {754, "12:34"},
                                                    {3599, "59:59"},
                                                    {3600, "1:00:00"},
                                                    {3723, "1:02:03"},
                                                    {-5, "0:00"},
                                                    {std::nan(""), "0:00"},
                                                    {std::numeric_limits<double>::infinity(), "0:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(AudioHUDModel::timeText(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(AudioHUDModel, TheMeterRisesAtOnceFallsByStepsAndRestsWhilePaused)
{
    AudioHUDModel model;
    const std::pair<float, double> reports[] = {{1.0f, 1.0}, {0.0f, 0.72}, {0.9f, 0.9}, {0.1f, 0.648}};
    for (const auto& [level, shown] : reports) {
        model.report(level);
        EXPECT_NEAR(model.audioLevel(), shown, 1e-6) << level;
    }
    model.setPaused(true);
    EXPECT_EQ(model.audioLevel(), 0) << "pausing zeroes the level at once";
    model.report(0.8f);
    EXPECT_EQ(model.audioLevel(), 0) << "reports while paused are ignored";
    model.setElapsed(42);
    model.reset();
    EXPECT_EQ(model.elapsed(), 0);
    EXPECT_FALSE(model.isPaused());
}

TEST(AudioHUDModel, TheBarFirstSitsCentred24PixelsAboveTheBottomOfThePointersWorkArea)
{
    // Two screens side by side; the first has a panel of 30 px at its bottom.
    const QList<QPair<QRect, QRect>> screens = {{QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 770)},
                                                {QRect(1280, 0, 1024, 768), QRect(1280, 0, 1024, 768)}};
    const QSize bar(236, 38);
    EXPECT_EQ(AudioHUDModel::defaultTopLeft(bar, QPoint(100, 100), screens), QPoint(522, 770 - 24 - 38));
    EXPECT_EQ(AudioHUDModel::defaultTopLeft(bar, QPoint(1500, 700), screens), QPoint(1280 + 394, 768 - 24 - 38));
    EXPECT_EQ(AudioHUDModel::defaultTopLeft(bar, QPoint(5000, 5000), screens), QPoint(522, 708))
        << "off every screen: the first";
}
