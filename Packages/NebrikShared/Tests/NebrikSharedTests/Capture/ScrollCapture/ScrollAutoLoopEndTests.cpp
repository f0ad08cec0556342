// How an automatic capture ends and what it says of its picture, on a manual
// clock with a scripted document: what the stitcher is told of each step,
// the bottom only where the scroll bar ends (or, without one, after a step
// and a one-line step that moved nothing), a blank stretch crossed by the
// wheel's count, steps that lose the overlap handed over to the person
// instead of rocking, and the doubts a finished capture leaves.
#include "ScrollCaptureFakes.h"

#include <gtest/gtest.h>

using namespace ScrollFakes;
using Join = ScrollStitcher::Result::Join;
using Motion = ScrollStitcher::Motion;

namespace {

ScrollStitcher::Result joined(int rows, Join join)
{
    ScrollStitcher::Result r = appended(rows, rows);
    r.join = join;
    r.blank = join == Join::blind;
    return r;
}

struct EndRig : Rig {
    // The scroll bar moves `barPerLine` with every line posted, up to 1.
    double barPerLine = 0;
    EndRig()
    {
        autoPreference = true;
        wheel.onPost = [this](int lines) {
            ++grabber->settle.changeCount;
            grabber->settle.quietFrames = 3;
            offer(int(wheel.posts.size()));
            if (*probeValue)
                *probeValue = std::clamp(**probeValue + lines * barPerLine, 0.0, 1.0);
        };
        wheel.onWarp = [this](QPointF topLeft) { screens.setPointer(QPointF(topLeft.x(), 1000 - topLeft.y())); };
        offer();
    }
    bool runUntil(const std::function<bool()>& done, double seconds = 60)
    {
        for (double t = 0; t < seconds; t += 0.005) {
            if (done())
                return true;
            clock.advance(0.005);
        }
        return done();
    }
    void withBar(double value, double perLine)
    {
        withProbe = true;
        *probeValue = value;
        barPerLine = perLine;
    }
};

bool sameMotion(const std::optional<Motion>& a, const std::optional<Motion>& b)
{
    return a.has_value() == b.has_value() && (!a || (a->expected == b->expected && a->certain == b->certain));
}

}  // namespace

TEST(ScrollAutoLoopEnd, EachStepTellsTheStitcherTheLinesSentTimesThePixelsALineMoves)
{
    struct Case {
        const char* name;
        bool bar;
        double perLine;
        // What the third ingest (the first step after calibration) is told.
        std::optional<Motion> told;
    } cases[] = {
        {"no scroll bar: the count alone", false, 0, Motion{360, false}},
        {"a bar that moved: the count, surely", true, 0.001, Motion{360, true}},
        {"a bar that stayed: nothing moved", true, 0, Motion{0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndRig rig;
        if (c.bar)
            rig.withBar(0.1, c.perLine);
        // 3 lines moved 36 pixels: 12 a line; 0.45 × 800 / 12 = 30 lines next.
        rig.script->answers = {first(), appended(36, 36), appended(360, 360)};
        rig.start();
        ASSERT_TRUE(rig.runUntil([&] { return rig.script->ingests >= 3; }));
        ASSERT_GE(rig.script->motions.size(), 3u);
        EXPECT_FALSE(rig.script->motions[0]) << "the first frame";
        EXPECT_FALSE(rig.script->motions[1]) << "calibration: pixels per line unknown";
        EXPECT_TRUE(sameMotion(rig.script->motions[2], c.told));
        rig.controller->finish(false);
    }
}

TEST(ScrollAutoLoopEnd, OnlyTheBottomEndsTheCapture)
{
    struct Case {
        const char* name;
        std::optional<double> bar;
        // Finished at the bottom (else handed over to the person, still running).
        bool finished;
        int stillSteps;
    } cases[] = {
        {"the bar at its end: the first still step", 0.996, true, 1},
        {"no bar: a still step, then a one-line step", std::nullopt, true, 2},
        {"the bar short of its end: never finished", 0.72, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndRig rig;
        if (c.bar)
            rig.withBar(*c.bar, 0);
        rig.script->answers = {first(), appended(36, 36), noChange(0), noChange(0), noChange(0)};
        rig.start();
        ASSERT_TRUE(rig.runUntil([&] { return !rig.controller->isActive() || !rig.controller->isAutoMode(); }));
        EXPECT_EQ(rig.script->ingests, 2 + c.stillSteps);
        EXPECT_EQ(rig.controller->isActive(), !c.finished);
        EXPECT_EQ(rig.controller->model().reachedBottom(), c.finished);
        if (c.stillSteps == 2) {
            EXPECT_EQ(rig.wheel.posts.last().lines, 1) << "the second still step is one line";
        }
        if (!c.finished) {
            EXPECT_TRUE(rig.logs.last().contains(QStringLiteral("72 %"))) << rig.logs.last().toStdString();
            rig.controller->finish(true);
            rig.clock.advance(0);
            ASSERT_TRUE(rig.controller->doubts().endedAt);
            EXPECT_DOUBLE_EQ(*rig.controller->doubts().endedAt, 0.72);
        } else {
            EXPECT_FALSE(rig.controller->doubts().any());
        }
    }
}

TEST(ScrollAutoLoopEnd, AStepWhoseBarMovedWaitsForALateRepaintBeforeItIsStitched)
{
    // The target moves its bar at once and repaints `repaintAfter` seconds
    // after the step's last line (never: a stretch that looks the same).
    struct Case {
        const char* name;
        std::optional<double> repaintAfter;
        // The tag of the frame stitched for the first step after calibration:
        // 7 is its own picture (posts 2–7), 1 the calibration's.
        int stitched;
    } cases[] = {
        {"repainted at once", 0.0, 7},
        {"repainted after the first wait", 0.5, 7},
        {"never repainted: placed by the step after the second wait", std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndRig rig;
        rig.withBar(0.1, 0.001);
        auto pending = std::make_shared<Platform::ScheduledAction>();
        rig.wheel.onPost = [&rig, &c, pending](int lines) {
            **rig.probeValue += lines * rig.barPerLine;
            const int tag = int(rig.wheel.posts.size());
            const auto repaint = [&rig, tag] {
                ++rig.grabber->settle.changeCount;
                rig.grabber->settle.quietFrames = 3;
                rig.offer(tag);
            };
            // The calibration step repaints at once; a repaint shows the last
            // line posted, as a program folds its repaints into one.
            pending->cancel();
            if (tag == 1 || c.repaintAfter == 0.0)
                repaint();
            else if (c.repaintAfter)
                *pending = rig.clock.after(*c.repaintAfter, repaint);
        };
        rig.script->answers = {first(), appended(36, 36), appended(360, 360)};
        rig.start();
        ASSERT_TRUE(rig.runUntil([&] { return rig.script->ingests >= 3; }));
        ASSERT_GE(rig.wheel.posts.size(), 7) << "3 lines to calibrate, then 30 in six posts";
        EXPECT_EQ(rig.script->tags[2], c.stitched);
        ASSERT_TRUE(rig.script->motions[2]);
        EXPECT_TRUE(rig.script->motions[2]->certain) << "the bar moved";
        EXPECT_EQ(rig.script->motions[2]->expected, 360);
        rig.controller->finish(false);
    }
}

TEST(ScrollAutoLoopEnd, ABlankStretchIsCrossedAndTakenForTheEndOnlyWithoutABar)
{
    for (const bool bar : {false, true}) {
        SCOPED_TRACE(bar);
        EndRig rig;
        if (bar)
            rig.withBar(0.2, 0.001);
        rig.script->answers = {first(), appended(36, 36)};
        for (int i = 0; i < 14; ++i)
            rig.script->answers.push_back(joined(360, Join::blind));
        rig.script->answers.push_back(appended(360, 360));
        rig.start();
        ASSERT_TRUE(rig.runUntil([&] { return !rig.controller->isActive() || rig.script->ingests >= 2 + 15; }));
        if (bar) {
            EXPECT_TRUE(rig.controller->isActive()) << "the bar says there is more";
            EXPECT_EQ(rig.script->ingests, 2 + 15);
            rig.controller->finish(false);
            continue;
        }
        EXPECT_EQ(rig.script->ingests, 2 + ScrollAutoLoop::maxBlindSteps);
        rig.clock.advance(0);
        ASSERT_TRUE(rig.result && rig.result->image);
        const ScrollCaptureDoubts& doubts = rig.controller->doubts();
        ASSERT_EQ(doubts.blindRows.size(), 1) << "one range";
        EXPECT_EQ(doubts.blindRows.first(), std::make_pair(836, 836 + 12 * 360));
        EXPECT_TRUE(rig.logs.last().contains(QStringLiteral("nothing to match at rows 836–5156")))
            << rig.logs.last().toStdString();
    }
}

TEST(ScrollAutoLoopEnd, StepsThatLoseTheOverlapAreHandedOverAfterFourEvenWhenEachIsRecovered)
{
    // A picture that was only slow to settle, found without going back, is no loss.
    {
        EndRig rig;
        rig.script->answers = {first(), appended(36, 36)};
        for (int i = 0; i < 6; ++i)
            for (const ScrollStitcher::Result& r : {lost(), lost(), lost(), noChange(0)})
                rig.script->answers.push_back(r);
        rig.start();
        ASSERT_TRUE(rig.runUntil([&] { return rig.script->ingests >= 2 + 6 * 4; }));
        EXPECT_TRUE(rig.controller->isAutoMode());
        EXPECT_EQ(rig.controller->autoLoop().state().lostSteps, 0);
        rig.controller->finish(false);
    }
    EndRig rig;
    rig.script->answers = {first(), appended(36, 36)};
    // Each step: three ingests lose the overlap, so does the settled frame;
    // after going back a chunk it is found again.
    for (int i = 0; i < 6; ++i)
        for (const ScrollStitcher::Result& r : {lost(), lost(), lost(), lost(), noChange(0)})
            rig.script->answers.push_back(r);
    rig.start();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.controller->isAutoMode(); }));
    EXPECT_TRUE(rig.controller->isActive());
    EXPECT_EQ(rig.script->ingests, 2 + 4 * 5);
    EXPECT_EQ(rig.controller->autoLoop().state().failedRecoveries, 0);
    EXPECT_TRUE(rig.logs.last().contains(QStringLiteral("4 steps in a row"))) << rig.logs.last().toStdString();
    rig.controller->finish(false);
}

TEST(ScrollAutoLoopEnd, GuessedJoinsAreTheCapturesDoubts)
{
    EndRig rig;
    rig.script->answers = {first(),
                           appended(36, 36),
                           joined(300, Join::ambiguous),
                           joined(300, Join::blind),
                           joined(300, Join::blind),
                           appended(300, 300),
                           joined(300, Join::blind),
                           noChange(0),
                           noChange(0)};
    rig.start();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.controller->isActive(); }));
    rig.clock.advance(0);
    const ScrollCaptureDoubts& doubts = rig.controller->doubts();
    EXPECT_EQ(doubts.ambiguousRows, QList<int>{836});
    EXPECT_EQ(doubts.blindRows, (QList<std::pair<int, int>>{{1136, 1736}, {2036, 2336}}));
    EXPECT_FALSE(doubts.endedAt) << "no bar: no range";
    EXPECT_EQ(rig.logs.last(), QStringLiteral("scroll capture: part of the page may be missing: joined where repeating "
                                              "content matched more than one way at rows 836; joined with nothing "
                                              "to match at rows 1136–1736, 2036–2336"));

    // The next start forgets them.
    rig.script->answers = {first()};
    rig.start();
    EXPECT_FALSE(rig.controller->doubts().any());
    rig.controller->finish(false);
}

TEST(ScrollAutoLoopEnd, FinishingShortOfTheBarsEndOrWhileLostLeavesADoubt)
{
    struct Case {
        const char* name;
        bool autoMode;
        std::optional<double> bar;
        int lowConfidence;
        bool doubt;
    } cases[] = {
        {"auto, finished at 40 %", true, 0.4, 0, true},
        {"auto, finished at the end", true, 1.0, 0, false},
        {"manual, finished while lost", false, std::nullopt, 8, true},
        {"manual, a few lost frames", false, std::nullopt, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndRig rig;
        rig.autoPreference = c.autoMode;
        if (c.bar)
            rig.withBar(*c.bar, 0);
        rig.script->answers = {first(), appended(36, 36)};
        for (int i = 0; i < c.lowConfidence; ++i)
            rig.script->answers.push_back(lost());
        rig.start();
        if (c.autoMode) {
            ASSERT_TRUE(rig.runUntil([&] { return rig.script->ingests >= 2; }));
        } else {
            for (int i = 0; i < 2 + c.lowConfidence; ++i)
                rig.tickWithFrame();
        }
        rig.controller->finish(true);
        rig.clock.advance(0);
        EXPECT_EQ(rig.controller->doubts().any(), c.doubt);
        EXPECT_EQ(rig.logs.contains(rig.controller->doubts().describe()), c.doubt);
    }
}
