// The bounded peak buckets of a waveform.
#include "NebrikShared/Capture/PinnedContent/Audio/WaveformAccumulator.h"

#include <QList>
#include <gtest/gtest.h>

using namespace NebrikShared;

TEST(WaveformAccumulator, FoldsPairsIntoTheirPeakWhenFullAndClampsLevels)
{
    EXPECT_EQ(WaveformAccumulator(0).capacity(), 2);

    WaveformAccumulator two(2);
    two.add(0.1f);
    two.add(0.5f);
    EXPECT_EQ(two.samples(), QList<float>{0.5f});
    two.add(0.2f);
    // A partial bucket shows, and the accumulator is not empty with only it.
    EXPECT_EQ(two.samples(), (QList<float>{0.5f, 0.2f}));
    two.add(0.3f);
    EXPECT_EQ(two.samples(), QList<float>{0.5f});
    // Four levels per bucket now: three more stay pending.
    two.add(1.7f);
    two.add(-0.3f);
    EXPECT_EQ(two.samples(), (QList<float>{0.5f, 1.0f}));

    WaveformAccumulator full;
    for (int i = 0; i < 240; ++i)
        full.add(float(i) / 240);
    EXPECT_EQ(full.samples().size(), 120);
    for (int i = 0; i < 100000; ++i)
        full.add(0.5f);
    EXPECT_LE(full.samples().size(), 240);
    EXPECT_GE(full.samples().size(), 120);
}

TEST(WaveformAccumulator, EmptyAndSilentAreToldApart)
{
    WaveformAccumulator accumulator(4);
    EXPECT_TRUE(accumulator.isEmpty());
    EXPECT_FALSE(accumulator.isSilent());
    accumulator.add(0.001f);
    EXPECT_FALSE(accumulator.isEmpty());
    EXPECT_TRUE(accumulator.isSilent());
    accumulator.add(0.0011f);
    EXPECT_FALSE(accumulator.isSilent());
}
