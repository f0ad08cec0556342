// The locate ring: where it goes, how it pulses, and what a second flash does
// to one still running.
#include "StiktoApp/MainWindow/StickerHighlight.h"

#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

struct PanelLog {
    int made = 0;
    QList<QRectF> frames;
    QList<double> alphas;
    bool inFront = false;
    int orderedOut = 0;
};

class FakePanel final : public HighlightPanel {
public:
    explicit FakePanel(PanelLog& log) : m_log(log) { ++log.made; }
    void setFrame(const QRectF& frame) override { m_log.frames << frame; }
    void setAlpha(double alpha) override { m_log.alphas << alpha; }
    void orderFront() override { m_log.inFront = true; }
    void orderOut() override
    {
        m_log.inFront = false;
        ++m_log.orderedOut;
    }

private:
    PanelLog& m_log;
};

struct HighlightTest : ::testing::Test {
    Platform::ManualScheduler scheduler;
    PanelLog log;
    StickerHighlight highlight{[this] { return std::make_unique<FakePanel>(log); }, scheduler};

    // Peaks and troughs of the alpha so far: the pulses as a person sees them.
    int peaks() const
    {
        int count = 0;
        for (qsizetype i = 1; i + 1 < log.alphas.size(); ++i)
            if (log.alphas[i] == 1.0 && log.alphas[i - 1] < 1.0)
                ++count;
        return count;
    }
};

TEST_F(HighlightTest, TheRingSurroundsTheFrameAndPulsesTwiceThenGoes)
{
    highlight.flash({100, 200, 300, 150});
    ASSERT_EQ(log.made, 1);
    EXPECT_EQ(log.frames, QList<QRectF>{QRectF(92, 192, 316, 166)});
    EXPECT_EQ(log.alphas.first(), 0.0) << "it starts transparent";
    EXPECT_TRUE(log.inFront);

    scheduler.advance(0.3);
    EXPECT_TRUE(log.inFront);
    EXPECT_EQ(peaks(), 1) << "the first fade-in ends at 0.18 s";
    scheduler.advance(0.85);
    EXPECT_TRUE(log.inFront) << "the second fade-out has not ended at 1.15 s";
    scheduler.advance(0.2);
    EXPECT_FALSE(log.inFront);
    EXPECT_EQ(log.orderedOut, 1);
    EXPECT_EQ(peaks(), 2);
    EXPECT_EQ(log.alphas.last(), 0.0);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(HighlightTest, ASecondFlashMovesTheRingAtOnceAndTheFirstSequenceStopsWithoutOrderingItOut)
{
    highlight.flash({0, 0, 100, 100});
    scheduler.advance(0.1);  // inside the first fade-in
    highlight.flash({500, 500, 50, 50});
    EXPECT_EQ(log.frames.last(), QRectF(492, 492, 66, 66));
    EXPECT_EQ(log.alphas.last(), 0.0);
    EXPECT_EQ(highlight.generation(), 2);

    // The first sequence ends its fade-in and its fade-out (0.6 s from its
    // start), then stops at its token check: the panel stays up for the second.
    scheduler.advance(0.6);
    EXPECT_TRUE(log.inFront);
    EXPECT_EQ(log.orderedOut, 0);

    scheduler.advance(1.0);
    EXPECT_FALSE(log.inFront);
    EXPECT_EQ(log.orderedOut, 1) << "only the newest sequence orders the panel out";
}

TEST_F(HighlightTest, TheNextFlashReusesThePanel)
{
    highlight.flash({0, 0, 10, 10});
    scheduler.advance(2);
    highlight.flash({20, 20, 10, 10});
    EXPECT_EQ(log.made, 1);
    EXPECT_TRUE(log.inFront);
    scheduler.advance(2);
    EXPECT_EQ(log.orderedOut, 2);
}

TEST_F(HighlightTest, PendingStepsDoNothingOnceTheHighlightIsGone)
{
    Platform::ManualScheduler own;
    PanelLog ownLog;
    {
        StickerHighlight shortLived([&] { return std::make_unique<FakePanel>(ownLog); }, own);
        shortLived.flash({0, 0, 10, 10});
    }
    own.advance(2);
    EXPECT_EQ(ownLog.alphas, QList<double>{0.0});
}

}  // namespace
}  // namespace StiktoApp
