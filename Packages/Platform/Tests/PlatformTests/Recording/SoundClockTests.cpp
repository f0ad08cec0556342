// The timing of sound sources by their sample counts, and their lost stretches.
#include "Platform/Recording/SoundClock.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace R = Platform::Recording;

namespace {

constexpr int64_t kMs = 1'000'000;

// One read of a source: its block size, when it arrived (ms after the
// start), and where it must go (samples since the start; -1: right after the
// block before it). `fill` > 0 instead places silence up to that sample and
// `restart` opens the source again.
struct Read {
    int frames;
    int64_t atMs;
    int64_t expected = -1;
    int64_t fill = 0;
    bool restart = false;
};
struct ClockCase {
    const char* name;
    std::vector<Read> reads;
};

std::vector<Read> onTime(int from, int count, int64_t firstAtMs)
{
    std::vector<Read> reads;
    for (int i = 0; i < count; ++i)
        reads.push_back({480, firstAtMs + 10 * (from + i)});
    return reads;
}

std::vector<Read> joined(std::initializer_list<std::vector<Read>> parts)
{
    std::vector<Read> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(SoundClock, EverySampleDeliveredIsKeptAndGapsKeepTheirLength)
{
    // 2 s of a 44.1 kHz source resampled to 48 kHz, handed over at the start
    // of the 2 s it covers, in the chunks PulseAudio's sine source gives; the
    // second burst comes 300 ms late, as on a loaded machine.
    std::vector<Read> bursts;
    for (int burst = 0; burst < 3; ++burst) {
        int left = 96000;
        for (int i = 0; left > 0; ++i) {
            const int chunk = std::min(left, i % 3 == 2 ? 689 : 8056);
            bursts.push_back({chunk, 5 + 2000 * burst + (burst == 1 ? 300 : 0) + i / 4});
            left -= chunk;
        }
    }
    const std::vector<ClockCase> cases = {
        // The first alone says sample 0 was taken at 30 ms; the second, read
        // with it, goes after it rather than over it.
        {"two blocks read together", {{480, 40, 30 * 48}, {480, 40, 40 * 48}}},
        {"blocks on time", joined({{{480, 40, 30 * 48}}, onTime(1, 99, 40)})},
        {"held up 300 ms, then read at once",
         joined({{{480, 40, 30 * 48}}, onTime(1, 50, 40), std::vector<Read>(30, Read{480, 40 + 10 * 80})})},
        {"a block a little late", {{480, 40, 30 * 48}, {480, 50}, {480, 120}, {480, 130}}},
        {"nothing for four seconds",
         joined({{{480, 40, 30 * 48}}, onTime(1, 9, 40), {{480, 4140, 4130 * 48}}, onTime(411, 3, 40)})},
        {"a thread held up for two seconds reads a backlog",
         joined({{{480, 40, 30 * 48}}, onTime(1, 9, 40), std::vector<Read>(200, Read{480, 2140})})},
        {"handed over seconds ahead of time", bursts},
        {"a source opened again after silence was placed",
         joined({{{480, 40, 30 * 48}},
                 onTime(1, 9, 40),
                 {{0, 1500, -1, 1500 * 48}},
                 {{0, 1500, -1, 0, true}, {480, 1510, 1500 * 48}, {480, 1520}}})},
        {"opened again later than the silence reached",
         joined({{{480, 40, 30 * 48}}, {{0, 500, -1, 500 * 48}}, {{0, 500, -1, 0, true}, {480, 1010, 1000 * 48}}})},
    };
    const int64_t start = 1000 * kMs;
    for (const auto& c : cases) {
        R::SoundClock clock;
        int64_t first = 0;
        int64_t end = 0;
        int64_t kept = 0;
        int64_t silence = 0;
        for (size_t i = 0; i < c.reads.size(); ++i) {
            const Read& read = c.reads[i];
            if (read.restart) {
                clock.restart();
                continue;
            }
            if (read.fill > 0) {
                silence += read.fill - end;
                clock.filledTo(read.fill);
                end = read.fill;
                continue;
            }
            const int64_t position = clock.positionOf(read.frames, start + read.atMs * kMs, start);
            if (read.expected >= 0) {
                EXPECT_EQ(position, read.expected) << c.name << ", read " << i;
            } else if (i > 0) {
                EXPECT_EQ(position, end) << c.name << ", read " << i << " follows the one before";
            }
            if (i == 0)
                first = position;
            else if (position > end)
                silence += position - end;
            EXPECT_GE(position, i == 0 ? position : end) << c.name << ", read " << i << " goes back";
            end = position + read.frames;
            kept += read.frames;
        }
        EXPECT_EQ(end - first, kept + silence) << c.name << ": nothing overlaps";
    }
}

TEST(SoundGaps, EachLossIsLoggedFromWhereItWentToWhereItCameBack)
{
    R::SoundGaps gaps;
    EXPECT_FALSE(gaps.back(100)) << "nothing was lost";
    gaps.lost(48000);
    gaps.lost(60000);
    EXPECT_TRUE(gaps.isLost());
    const auto first = gaps.back(48000 * 3);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->from, 48000) << "a second loss while lost changes nothing";
    EXPECT_EQ(first->to, 48000 * 3);
    gaps.lost(48000 * 5);
    ASSERT_TRUE(gaps.back(48000 * 5 + 4800));
    EXPECT_FALSE(gaps.isLost());
    EXPECT_EQ(gaps.gaps().size(), 2u);
    EXPECT_EQ(gaps.total(), 48000 * 2 + 4800);
}

}  // namespace
