// Fitting a waveform's levels to a width, and the bar heights.
#include "NebrikShared/Capture/PinnedContent/Audio/UI/WaveformView.h"

#include <QList>
#include <gtest/gtest.h>

using namespace NebrikShared;

TEST(WaveformView, ResamplesToTheBarsThatFitEachTheLargestOfItsRange)
{
    const QList<float> ten{0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
    // 7 bars over the ranges 0..1, 1..2, 2..4, 4..5, 5..7, 7..8, 8..10.
    EXPECT_EQ(WaveformView::resample(ten, 20, 2, 1), (QList<float>{0.0f, 0.1f, 0.3f, 0.4f, 0.6f, 0.7f, 0.9f}));
    const struct {
        QList<float> input;
        double width, barWidth;
        QList<float> expected;
    } cases[] = {
        {ten, 1, 2, {0.9f}}, {{0.4f}, 1, 2, {0.4f}}, {ten, 0, 2, {}},
        {ten, 20, 0, {}},    {{}, 20, 2, {}},        {{0.2f, 0.3f}, 300, 2, {0.2f, 0.3f}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WaveformView::resample(c.input, c.width, c.barWidth, 1), c.expected) << c.width << " " << c.barWidth;
}

TEST(WaveformView, BarsRiseWithTheSquareRootAndNeverVanish)
{
    EXPECT_DOUBLE_EQ(WaveformView::barHeight(0, 40), 2);
    EXPECT_DOUBLE_EQ(WaveformView::barHeight(0.25f, 40), 20);
    EXPECT_DOUBLE_EQ(WaveformView::barHeight(3, 40), 40);
}
