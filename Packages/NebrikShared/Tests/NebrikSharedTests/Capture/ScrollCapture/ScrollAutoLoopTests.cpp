// The auto-scroll loop on a manual clock with a scripted document: how steps
// are sized, when the target counts as deaf, when the bottom is reached, how
// a lost overlap is recovered, and where the pointer goes.
#include "ScrollCaptureFakes.h"

#include <QList>
#include <gtest/gtest.h>

using namespace ScrollFakes;

namespace {

struct AutoRig : Rig {
    AutoRig()
    {
        autoPreference = true;
        // Every posted line moves the picture: a change, then rest.
        wheel.onPost = [this](int) {
            ++grabber->settle.changeCount;
            grabber->settle.quietFrames = 3;
            offer(int(wheel.posts.size()));
        };
        wheel.onWarp = [this](QPointF topLeft) { screens.setPointer(QPointF(topLeft.x(), 1000 - topLeft.y())); };
        offer();
    }
    bool runUntil(const std::function<bool()>& done, double seconds = 20)
    {
        for (double t = 0; t < seconds; t += 0.005) {
            if (done())
                return true;
            clock.advance(0.005);
        }
        return done();
    }
    int linesPosted() const
    {
        int sum = 0;
        for (const Post& p : wheel.posts)
            sum += p.lines;
        return sum;
    }
    // The answers script: the loop's first frame, then one per step.
    void script(std::initializer_list<ScrollStitcher::Result> answers) { this->script_->answers = answers; }
    std::shared_ptr<ScriptedDocument::Script>& script_ = Rig::script;
};

}  // namespace

TEST(ScrollAutoLoop, CalibrationSizesTheNextStepFromPixelsPerLine)
{
    AutoRig rig;
    rig.script({first(), appended(36, 36)});
    rig.start();
    ASSERT_TRUE(rig.runUntil([&] { return rig.linesPosted() >= 33; }));
    ASSERT_GE(rig.wheel.posts.size(), 7);
    EXPECT_EQ(rig.wheel.posts[0].lines, 3) << "the first step calibrates with 3 lines";
    // 0.45 × 800 / 12 = 30 lines, in events of at most 5.
    EXPECT_EQ(rig.controller->autoLoop().state().pxPerLine, 12);
    EXPECT_EQ(rig.controller->autoLoop().state().lines, 30);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(rig.wheel.posts[i].lines, 5);
    EXPECT_EQ(rig.wheel.posts[0].delivery, ScrollDelivery::toProcess(4242));
    EXPECT_TRUE(rig.controller->autoLoop().pidProven());
    rig.controller->finish(false);
}

TEST(ScrollAutoLoop, TheStepFractionShrinksOnOvershootAndGrowsAfterCleanSteps)
{
    struct Case {
        const char* name;
        QList<int> deltas;
        double fraction;
        double pxPerLine;
    } cases[] = {
        {"one overshoot", {36, 700}, 0.27, 0.7 * 12 + 0.3 * 700.0 / 30},
        {"two overshoots", {36, 700, 700}, 0.22, -1},
        {"three clean steps", {36, 100, 100}, 0.50, -1},
        {"growth stops at 0.62", {36, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, 0.62, -1},
        // 45 px over 30 lines and 15000 px over 30 lines are out of range.
        {"1.5 px per line is rejected", {36, 45}, 0.45, 12},
        {"500 px per line is rejected", {36, 15000}, 0.27, 12},
    };
    for (const Case& c : cases) {
        AutoRig rig;
        rig.script_->answers = {first()};
        for (int d : c.deltas)
            rig.script_->answers.push_back(appended(std::max(d, 1), d));
        rig.start();
        const int answers = 1 + int(c.deltas.size());
        ASSERT_TRUE(rig.runUntil([&] { return rig.script_->ingests >= answers; })) << c.name;
        rig.clock.advance(0);
        EXPECT_NEAR(rig.controller->autoLoop().state().fraction, c.fraction, 1e-9) << c.name;
        if (c.pxPerLine >= 0) {
            EXPECT_NEAR(rig.controller->autoLoop().state().pxPerLine, c.pxPerLine, 1e-9) << c.name;
        }
        rig.controller->finish(false);
    }
}

TEST(ScrollAutoLoop, TheBottomComesFromTheBarAtOnceOrAfterTwoStillSteps)
{
    struct Case {
        bool withBar;
        // What the steps after calibration gave.
        QList<ScrollStitcher::Result> steps;
        // How many of them ran before the bottom was reached.
        int stepsRun;
    } cases[] = {{true, {noChange(0), noChange(0)}, 1},
                 {false, {noChange(0), noChange(0)}, 2},
                 // A move under 3 px is no movement.
                 {false, {appended(2, 2), appended(2, 2)}, 2},
                 // One of 3 px is: the still steps count afresh after it.
                 {false, {noChange(0), appended(3, 3), noChange(0), noChange(0)}, 4}};
    for (const Case& c : cases) {
        AutoRig rig;
        rig.withProbe = c.withBar;
        *rig.probeValue = 0.996;
        rig.script_->answers = {first(), appended(36, 36)};
        rig.script_->answers.insert(rig.script_->answers.end(), c.steps.begin(), c.steps.end());
        rig.start();
        ASSERT_TRUE(rig.runUntil([&] { return !rig.controller->isActive(); })) << c.withBar;
        EXPECT_EQ(rig.script_->ingests, 2 + c.stepsRun) << c.withBar;
        EXPECT_TRUE(rig.controller->model().reachedBottom());
        rig.clock.advance(0);
        ASSERT_TRUE(rig.result);
        EXPECT_FALSE(rig.result->cancelled) << "the bottom delivers";
        EXPECT_TRUE(rig.result->image);
        if (c.withBar) {
            EXPECT_EQ(rig.controller->model().progress(), 0.996);
        }
    }
}

TEST(ScrollAutoLoop, AProcessThatNeverReactsIsDeafAfterTwoStepsAndThenThePointerIsAwaited)
{
    AutoRig rig;
    rig.script_->answers = {first(), noChange(0), noChange(0), appended(36, 36)};
    rig.start();
    ASSERT_TRUE(rig.runUntil([&] { return rig.controller->model().awaitingPointer(); }));
    EXPECT_TRUE(rig.controller->autoLoop().pidDeaf());
    EXPECT_EQ(rig.wheel.posts.size(), 2);
    EXPECT_EQ(rig.controller->autoLoop().state().lines, 3) << "silent nudges leave the loop state alone";
    EXPECT_TRUE(rig.borders->last()) << "the border turns orange";
    rig.run(2);
    EXPECT_EQ(rig.wheel.posts.size(), 2) << "nothing is posted while the pointer is outside";
    // The pointer comes over the area: the step goes at the pointer.
    rig.screens.setPointer(QPointF(300, 250));
    ASSERT_TRUE(rig.runUntil([&] { return rig.wheel.posts.size() == 3; }));
    EXPECT_TRUE(rig.wheel.posts[2].delivery.isHid());
    EXPECT_FALSE(rig.controller->model().awaitingPointer());
    EXPECT_FALSE(rig.borders->last());
    rig.controller->finish(false);
}

TEST(ScrollAutoLoop, AnEndedRunStaysReadableAndTheNextSessionHearsTheTargetAfresh)
{
    AutoRig rig;
    rig.script_->answers = {first(), noChange(0), noChange(0)};
    rig.start();
    ASSERT_TRUE(rig.runUntil([&] { return rig.controller->autoLoop().pidDeaf(); }));
    rig.controller->finish(false);
    EXPECT_EQ(rig.controller->autoLoop().state().lines, 3) << "the last run's state outlives it";

    // The same target in a new session: it is posted to again, not waited out.
    rig.script_->answers = {first(), appended(36, 36)};
    rig.start();
    EXPECT_FALSE(rig.controller->autoLoop().pidDeaf());
    EXPECT_EQ(rig.controller->autoLoop().state().lines, 0);
    ASSERT_TRUE(rig.runUntil([&] { return rig.wheel.posts.size() == 3; }));
    EXPECT_EQ(rig.wheel.posts[2].delivery, ScrollDelivery::toProcess(*rig.target));
    EXPECT_FALSE(rig.controller->model().awaitingPointer());
    rig.controller->finish(false);
}

TEST(ScrollAutoLoop, CalibrationThatMovesNothingHandsOverToManualCapture)
{
    AutoRig rig;
    // The pointer over the area: steps go at the pointer, so stillness is real.
    rig.screens.setPointer(QPointF(300, 250));
    rig.script_->answers = {first(), noChange(0), noChange(0)};
    rig.start();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.controller->isAutoMode(); }));
    EXPECT_EQ(rig.wheel.posts.size(), 4) << "3 lines, then 12 in three events";
    EXPECT_EQ(rig.linesPosted(), 15);
    EXPECT_TRUE(rig.controller->isActive());
    rig.clock.advance(0);
    EXPECT_TRUE(rig.controller->timerRunning());
    rig.controller->finish(false);
}

TEST(ScrollAutoLoop, ALostOverlapScrollsBackHalfAgainTheLastStep)
{
    EXPECT_EQ(ScrollAutoLoop::recoveryChunks(3), QList<int>{4});
    EXPECT_EQ(ScrollAutoLoop::recoveryChunks(20), (QList<int>{5, 5, 5, 5, 5, 5}));

    AutoRig rig;
    // The step's three ingests lose the overlap, the settled frame too; the
    // frame after going back 4 lines is placed.
    rig.script_->answers = {first(), lost(), lost(), lost(), lost(), appended(20, 20)};
    rig.start();
    ASSERT_TRUE(rig.runUntil([&] { return rig.script_->ingests >= 6; }));
    ASSERT_GE(rig.wheel.posts.size(), 2);
    EXPECT_EQ(rig.wheel.posts[0].lines, 3);
    EXPECT_EQ(rig.wheel.posts[1].lines, -4);
    rig.clock.advance(0);
    EXPECT_EQ(rig.controller->autoLoop().state().failedRecoveries, 0);
    EXPECT_NEAR(rig.controller->autoLoop().state().fraction, 0.27, 1e-9);
    rig.controller->finish(false);
}

TEST(ScrollAutoLoop, FourFailedRecoveriesHandOverToManualCapture)
{
    AutoRig rig;
    rig.script_->answers = {first()};
    rig.start();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.controller->isAutoMode(); }, 60));
    EXPECT_TRUE(rig.controller->isActive());
    EXPECT_EQ(rig.controller->autoLoop().state().failedRecoveries, 4);
}

TEST(ScrollAutoLoop, AForcedPointerMoveComesBackOnlyWhileThePointerStaysInTheArea)
{
    for (bool personMovesOut : {false, true}) {
        AutoRig rig;
        rig.forceWarp = true;
        rig.script_->answers = {first(), appended(36, 36)};
        rig.start();
        ASSERT_TRUE(rig.runUntil([&] { return rig.wheel.posts.size() >= 2; }));
        EXPECT_EQ(rig.wheel.warps.first(), QPointF(300, 750)) << "the region's centre, top-left";
        EXPECT_TRUE(rig.wheel.posts[0].delivery.isHid());
        EXPECT_FALSE(rig.controller->autoLoop().pidProven()) << "a step at the pointer proves nothing of the process";
        if (personMovesOut)
            rig.screens.setPointer(QPointF(800, 800));
        const qsizetype warpsBefore = rig.wheel.warps.size();
        rig.controller->finish(true);
        if (personMovesOut) {
            EXPECT_EQ(rig.wheel.warps.size(), warpsBefore);
        } else {
            ASSERT_EQ(rig.wheel.warps.size(), warpsBefore + 1);
            EXPECT_EQ(rig.wheel.warps.last(), QPointF(900, 100)) << "back where it was";
        }
    }
}

TEST(ScrollAutoLoop, FinishingDuringAWaitPostsNothingMore)
{
    AutoRig rig;
    rig.script_->answers = {first(), appended(36, 36)};
    rig.start();
    ASSERT_TRUE(rig.runUntil([&] { return rig.wheel.posts.size() == 1; }));
    rig.controller->finish(false);
    rig.run(5);
    EXPECT_EQ(rig.wheel.posts.size(), 1);
    EXPECT_EQ(rig.results, 1);
}

TEST(ScrollAutoLoop, StepDeliveryTable)
{
    using C = ScrollAutoLoop;
    EXPECT_EQ(C::stepDelivery(true, 7, true), ScrollDelivery::hid());
    EXPECT_EQ(C::stepDelivery(false, 7, false), ScrollDelivery::toProcess(7));
    EXPECT_EQ(C::stepDelivery(false, 7, true), std::nullopt);
    EXPECT_EQ(C::stepDelivery(false, std::nullopt, false), std::nullopt);
    C::State s;
    EXPECT_EQ(C::stepLines(s, 800), 3);
    s.calibrationRetry = true;
    EXPECT_EQ(C::stepLines(s, 800), 12);
    s.pxPerLine = 0.5;
    EXPECT_EQ(C::stepLines(s, 8000), 300);
    s.pxPerLine = 1000;
    EXPECT_EQ(C::stepLines(s, 800), 1);
}
