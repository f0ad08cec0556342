// A scroll capture's session and its manual mode on a manual clock: start and
// end, keys, ingestion, lost tracking, the bottom, the height limit and the
// two ends that must never pass for an empty success.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "ScrollCaptureFakes.h"

#include <gtest/gtest.h>

using namespace ScrollFakes;

TEST(ScrollCaptureSession, StartShowsTheChromeAndEndsExactlyOnce)
{
    Rig rig;
    rig.start();
    EXPECT_TRUE(rig.controller->isActive());
    EXPECT_TRUE(*rig.chromeOpen);
    EXPECT_TRUE(rig.keys);
    EXPECT_FALSE(rig.controller->isAutoMode()) << "without the setting the capture is manual";

    // A second start while one runs is ignored; its callback never runs.
    int secondCalls = 0;
    rig.controller->start(rig.region, std::nullopt, [&](std::optional<QImage>, double, bool) { ++secondCalls; });

    // Escape cancels at once, the chrome already gone.
    EXPECT_TRUE(rig.keys(53));
    EXPECT_EQ(rig.results, 1);
    ASSERT_TRUE(rig.result);
    EXPECT_TRUE(rig.result->cancelled);
    EXPECT_FALSE(rig.result->image);
    EXPECT_FALSE(*rig.chromeOpen);
    EXPECT_FALSE(rig.keys) << "the key monitors are removed";
    rig.run(1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_TRUE(rig.grabber->stopped);
    EXPECT_EQ(rig.results, 1);
}

TEST(ScrollCaptureSession, ReturnAndKeypadEnterFinishWithTheComposedImage)
{
    for (int key : {36, 76}) {
        Rig rig;
        rig.script->answers = {first(), appended(120)};
        rig.start();
        rig.tickWithFrame();
        rig.tickWithFrame();
        EXPECT_FALSE(rig.keys(12)) << "other keys pass";
        EXPECT_TRUE(rig.keys(key));
        EXPECT_EQ(rig.results, 0) << "delivery waits for the composition";
        rig.clock.advance(0);
        ASSERT_EQ(rig.results, 1);
        ASSERT_TRUE(rig.result->image);
        EXPECT_EQ(rig.result->image->height(), 920);
        EXPECT_FALSE(rig.result->cancelled);
        EXPECT_FALSE(rig.controller->handleKey(36)) << "no session: keys pass untouched";
    }
}

TEST(ScrollCaptureSession, NoGrabberAnswersAtOnce)
{
    Rig rig;
    rig.noGrabber = true;
    rig.start();
    ASSERT_EQ(rig.results, 1);
    EXPECT_FALSE(rig.result->image);
    EXPECT_EQ(rig.result->scale, 2.0);
    EXPECT_FALSE(rig.result->cancelled);
    EXPECT_FALSE(rig.controller->isActive());
    EXPECT_FALSE(*rig.chromeOpen);
}

TEST(ScrollCaptureSession, TheAreaIsCutToTheScreensAndOneBeyondThemCapturesNothing)
{
    {
        Rig rig;
        rig.region = QRectF(-5000, 100, 100000, 300);
        rig.start();
        ASSERT_TRUE(rig.grabbedArea);
        EXPECT_EQ(*rig.grabbedArea, QRectF(0, 100, 1000, 300));
        EXPECT_EQ(rig.results, 0);
    }
    {
        Rig rig;
        rig.region = QRectF(3000, 3000, 50000, 50000);
        rig.start();
        EXPECT_FALSE(rig.grabbedArea) << "no grabber is made";
        EXPECT_EQ(rig.results, 1);
        ASSERT_TRUE(rig.result);
        EXPECT_FALSE(rig.result->image);
    }
}

TEST(ScrollCaptureSession, AStreamThatCannotStartEndsTheSessionWithAToast)
{
    Rig rig;
    rig.grabber->holdPrepare = true;
    rig.start();
    EXPECT_TRUE(rig.controller->isActive());
    rig.grabber->finishPrepare(false);
    EXPECT_FALSE(rig.controller->isActive());
    ASSERT_EQ(rig.results, 1);
    EXPECT_FALSE(rig.result->image);
    EXPECT_FALSE(rig.result->cancelled);
    EXPECT_EQ(rig.toasts, QStringList{L(QStringLiteral("scroll.failed"))});
    EXPECT_EQ(rig.logs.size(), 1);
    EXPECT_FALSE(*rig.chromeOpen);
    EXPECT_FALSE(rig.controller->timerRunning());
}

TEST(ScrollCaptureManual, TicksSkipWhileIngestingAndALateIngestIsDropped)
{
    Rig rig;
    rig.script->answers = {first(), appended(100), appended(100)};
    rig.holdBackground = true;
    rig.start();
    rig.offer();
    rig.clock.advance(1.0 / 24);
    EXPECT_EQ(rig.script->ingests, 1);
    // The first ingest has not returned: further ticks take no frame.
    rig.offer();
    rig.clock.advance(1.0 / 24);
    rig.clock.advance(1.0 / 24);
    EXPECT_EQ(rig.script->ingests, 1);
    EXPECT_TRUE(rig.grabber->hasNew) << "the skipped tick left the frame";
    rig.releaseBackground();
    rig.clock.advance(1.0 / 24);
    EXPECT_EQ(rig.script->ingests, 2);
    EXPECT_EQ(rig.controller->model().capturedPoints(), 800);

    // Finishing while that second frame is stitched: its result is dropped.
    rig.controller->finish(true);
    rig.releaseBackground();
    ASSERT_EQ(rig.results, 1);
    ASSERT_TRUE(rig.result->image);
    EXPECT_EQ(rig.result->image->height(), 800) << "the late frame is not in the image";
}

TEST(ScrollCaptureManual, LostTrackingShowsAfterSixAndClearsWithHysteresis)
{
    struct Case {
        int lost;
        int good;
        bool pausedAfter;
    } cases[] = {{5, 0, false}, {6, 0, true}, {6, 2, true}, {6, 3, false}, {40, 14, true}, {40, 15, false}};
    for (const Case& c : cases) {
        Rig rig;
        rig.script->answers = {first()};
        for (int i = 0; i < c.lost; ++i)
            rig.script->answers.push_back(lost());
        for (int i = 0; i < c.good; ++i)
            rig.script->answers.push_back(noChange());
        rig.start();
        for (int i = 0; i < 1 + c.lost + c.good; ++i)
            rig.tickWithFrame();
        EXPECT_EQ(rig.controller->model().paused(), c.pausedAfter) << c.lost << " lost, " << c.good << " good";
        EXPECT_EQ(rig.controller->lostScore(), std::max(0, std::min(c.lost, 30) - 2 * c.good));
        EXPECT_EQ(!rig.borders->isEmpty() && rig.borders->last(), c.pausedAfter);
    }
}

TEST(ScrollCaptureManual, TheBottomShowsAfterFifteenIdleResultsOnlyAfterAnAppend)
{
    for (bool appendedFirst : {false, true}) {
        Rig rig;
        rig.script->answers = {first()};
        if (appendedFirst)
            rig.script->answers.push_back(appended(50));
        for (int i = 0; i < 15; ++i)
            rig.script->answers.push_back(noChange());
        rig.start();
        const int ticks = int(rig.script->answers.size());
        for (int i = 0; i < ticks - 1; ++i)
            rig.tickWithFrame();
        EXPECT_FALSE(rig.controller->model().reachedBottom());
        rig.tickWithFrame();
        EXPECT_EQ(rig.controller->model().reachedBottom(), appendedFirst);
        // One more append clears it.
        rig.script->answers.push_back(appended(10));
        rig.tickWithFrame();
        EXPECT_FALSE(rig.controller->model().reachedBottom());
    }
}

TEST(ScrollCaptureManual, ExactlyFortyThousandPointsGoesOnBeyondItEnds)
{
    Rig rig;
    rig.script->frameHeight = 1000;
    rig.script->frameWidth = 100;
    rig.script->answers = {first(), appended(39000), appended(1)};
    rig.start();
    rig.tickWithFrame();
    rig.tickWithFrame();
    EXPECT_EQ(rig.controller->model().capturedPoints(), 40000);
    EXPECT_TRUE(rig.controller->isActive());
    rig.tickWithFrame();
    EXPECT_FALSE(rig.controller->isActive());
    rig.clock.advance(0);
    ASSERT_TRUE(rig.result && rig.result->image);
    EXPECT_FALSE(rig.result->cancelled);
    EXPECT_TRUE(rig.toasts.isEmpty());
}

TEST(ScrollCaptureManual, TheStripBudgetEndsTheSessionWithDeliveryAndAToast)
{
    Rig rig;
    // 4096 pixels wide: 512 MiB is 32768 rows.
    rig.script->frameWidth = 4096;
    rig.script->frameHeight = 1000;
    rig.script->answers = {first(), appended(31768), appended(1)};
    rig.start();
    rig.tickWithFrame();
    rig.tickWithFrame();
    EXPECT_TRUE(rig.controller->isActive()) << "exactly 512 MiB is within the budget";
    rig.tickWithFrame();
    EXPECT_FALSE(rig.controller->isActive());
    EXPECT_EQ(rig.toasts, QStringList{L(QStringLiteral("scroll.tooLarge"))});
    rig.clock.advance(0);
    ASSERT_TRUE(rig.result);
    EXPECT_FALSE(rig.result->cancelled);
}

TEST(ScrollCaptureManual, ACompositionThatCannotBeMadeIsToasted)
{
    Rig rig;
    rig.script->compositionFails = true;
    rig.script->answers = {first()};
    rig.start();
    rig.tickWithFrame();
    rig.controller->finish(true);
    rig.clock.advance(0);
    ASSERT_TRUE(rig.result);
    EXPECT_FALSE(rig.result->image);
    EXPECT_EQ(rig.toasts, QStringList{L(QStringLiteral("scroll.tooLarge"))});
}

TEST(ScrollCaptureManual, ThePreviewIsPublishedAtMostEveryTenthOfASecond)
{
    Rig rig;
    rig.script->answers = {first(), appended(100)};
    rig.start();
    rig.tickWithFrame();
    EXPECT_FALSE(rig.controller->model().preview());
    rig.clock.advance(0.1);
    ASSERT_TRUE(rig.controller->model().preview());
    EXPECT_EQ(rig.controller->model().preview()->width(), 200);
    EXPECT_EQ(rig.controller->model().preview()->height(), 400);
}

TEST(ScrollCaptureModes, WithoutPermissionOrInTheStoreBuildTheCaptureIsManual)
{
    struct Case {
        bool build;
        bool posting;
        bool available;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        Rig rig;
        rig.autoPreference = true;
        rig.buildAllows = c.build;
        rig.wheel.posting = c.posting;
        rig.start();
        EXPECT_EQ(rig.controller->model().autoAvailable(), c.available);
        EXPECT_EQ(rig.controller->isAutoMode(), c.available);
        rig.controller->toggleMode();
        EXPECT_EQ(rig.controller->isAutoMode(), false) << "the toggle works only where auto is available";
    }
}

TEST(ScrollCaptureModes, SwitchingKeepsOneTimerAndNoTicksBesideTheLoop)
{
    Rig rig;
    rig.autoPreference = true;
    rig.start();
    EXPECT_TRUE(rig.controller->isAutoMode());
    EXPECT_FALSE(rig.controller->timerRunning());
    EXPECT_TRUE(rig.grabber->onDemand);
    rig.controller->toggleMode();
    EXPECT_FALSE(rig.grabber->onDemand);
    // Back to auto before the manual switch's turn: no timer is started.
    rig.controller->toggleMode();
    rig.clock.advance(0);
    EXPECT_FALSE(rig.controller->timerRunning());
    rig.controller->toggleMode();
    rig.clock.advance(0);
    EXPECT_TRUE(rig.controller->timerRunning());
    rig.controller->finish(false);
    EXPECT_FALSE(rig.controller->timerRunning());
    EXPECT_EQ(rig.clock.pendingCount() <= 2, true) << "nothing of the session keeps running";
}
