// The engine's bookkeeping around the module: region updates in flight and
// the second look for own windows, waited for on the clock.
#include "NebrikShared/Capture/Recording/CaptureEngine.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/X11/X11WorkerConnection.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace NebrikShared;

namespace {

TEST(SourceRectUpdates, TenRapidUpdatesWhileOneIsInFlightApplyTwice)
{
    QList<QRectF> applied;
    std::function<void()> finish;
    SourceRectUpdates updates([&](const QRectF& rect, std::function<void()> done) {
        applied.append(rect);
        finish = std::move(done);
    });
    for (int i = 0; i < 10; ++i)
        updates.update(QRectF(i, 0, 100, 100));
    ASSERT_EQ(applied.size(), 1);
    std::exchange(finish, nullptr)();
    ASSERT_EQ(applied.size(), 2);
    EXPECT_EQ(applied[0].x(), 0) << "the first runs at once";
    EXPECT_EQ(applied[1].x(), 9) << "the rest collapse into the newest";
    std::exchange(finish, nullptr)();
    EXPECT_EQ(applied.size(), 2) << "nothing pending";
}

using Listed = std::optional<QList<uint32_t>>;

// A window list that answers each look in turn (the last answer repeats) and
// counts the looks.
struct ScriptedListing {
    QList<Listed> answers;
    int looks = 0;
    OwnWindowAdmissions::Listing listing()
    {
        return [this] { return answers.at(std::min(looks++, int(answers.size()) - 1)); };
    }
};

TEST(OwnWindows, TheSecondLookWaitsOnTheClockNotOnTheCaller)
{
    struct Case {
        const char* name;
        QList<uint32_t> requested;
        QList<Listed> answers;
        QList<uint32_t> present;
        bool failed;
        int looks;
        bool secondLook;
    };
    const QList<Case> cases{
        {"all listed at once", {7}, {QList<uint32_t>{7}}, {7}, false, 1, false},
        {"listed on the second look", {1, 2}, {QList<uint32_t>{1}, QList<uint32_t>{1, 2, 3}}, {1, 2}, false, 2, true},
        {"still missing: as far as listed", {1, 2, 5}, {QList<uint32_t>{2}}, {2}, false, 2, true},
        {"the list cannot be read", {1}, {std::nullopt}, {}, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::ManualScheduler clock;
        ScriptedListing script{c.answers};
        OwnWindowAdmissions admissions(clock, script.listing());
        std::optional<OwnWindowAdmissions::Outcome> told;
        admissions.request(c.requested, [&](const OwnWindowAdmissions::Outcome& outcome) { told = outcome; });
        EXPECT_EQ(script.looks, 0) << "the caller goes on before any look";
        EXPECT_FALSE(told);
        // Time only moves here: a wait inside the call could not have ended.
        clock.advance(0);
        if (c.secondLook) {
            EXPECT_FALSE(told) << "the second look is still due";
            clock.advance(0.119);
            EXPECT_FALSE(told);
            clock.advance(0.001);
        }
        ASSERT_TRUE(told);
        EXPECT_EQ(script.looks, c.looks);
        EXPECT_EQ(told->present, c.present);
        EXPECT_EQ(told->requested, int(c.requested.size()));
        EXPECT_EQ(told->error.has_value(), c.failed);
        clock.advance(1);
        EXPECT_EQ(script.looks, c.looks) << "no further look";
        EXPECT_EQ(clock.pendingCount(), 0);
    }
}

TEST(OwnWindows, ANewerListOrAnEndedRecordingDropsTheWaitingOne)
{
    Platform::ManualScheduler clock;
    ScriptedListing script{{QList<uint32_t>{1}, QList<uint32_t>{1, 3}, QList<uint32_t>{1, 2, 3}}};
    auto admissions = std::make_unique<OwnWindowAdmissions>(clock, script.listing());
    QList<QList<uint32_t>> told;
    const auto tell = [&](const OwnWindowAdmissions::Outcome& outcome) { told.append(outcome.present); };

    admissions->request({1, 2}, tell);
    clock.advance(0);
    ASSERT_EQ(script.looks, 1) << "2 missing: a second look is due";
    // A toast shows meanwhile: the newer list is let in at once...
    admissions->request({1, 3}, tell);
    clock.advance(0);
    EXPECT_EQ(told, (QList<QList<uint32_t>>{{1, 3}}));
    // ...and the older one, whose second look would now find 2, never replaces it.
    clock.advance(0.2);
    EXPECT_EQ(told, (QList<QList<uint32_t>>{{1, 3}}));
    EXPECT_EQ(script.looks, 2);

    // The recording ends while a second look waits: nothing more is looked at or told.
    script.answers = {QList<uint32_t>{}};
    script.looks = 0;
    admissions->request({4}, tell);
    clock.advance(0);
    ASSERT_EQ(script.looks, 1);
    admissions.reset();
    clock.advance(0.2);
    EXPECT_EQ(script.looks, 1);
    EXPECT_EQ(told.size(), 1);
}

}  // namespace

namespace {

NebrikShared::RecordingTarget somewhere()
{
    Platform::ScreenInfo info;
    info.name = QStringLiteral("screen");
    info.frame = info.visibleFrame = QRectF(0, 0, 1280, 800);
    return *NebrikShared::RecordingTarget::region(QRectF(0, 0, 320, 200), {{info, 1u, std::nullopt}});
}

}  // namespace

// A movie that cannot be written fails the start on its worker; these are the
// promises the controller relies on around that: told later on the main
// thread, never after the engine went, a stop waits for the start, and an
// owner may let the engine go while it is told.
TEST(CaptureEngineInBackground, StartAndStopAnswerOnTheMainThreadAndOnlyWhileTheEngineLives)
{
    QTemporaryDir work;
    const QString movie = work.filePath(QStringLiteral("no such folder/movie.mov"));
    {
        auto engine =
            std::make_unique<NebrikShared::CaptureEngine>(30, false, false, false, Platform::Scheduler::shared(),
                                                          Platform::X11::WorkerConnection::shared());
        std::optional<QString> failure;
        bool told = false;
        bool stopped = false;
        QString stopError;
        engine->startInBackground(somewhere(), movie, [&](std::optional<QString> error) {
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            EXPECT_FALSE(stopped) << "the stop waits for the start";
            told = true;
            failure = error;
        });
        EXPECT_FALSE(told) << "never before start returns";
        engine->stopInBackground([&](std::optional<NebrikShared::CaptureEngine::Result> result, QString error) {
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            EXPECT_FALSE(result);
            stopped = true;
            stopError = error;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return stopped; }, 30000));
        EXPECT_TRUE(told);
        EXPECT_TRUE(failure && !failure->isEmpty());
        EXPECT_FALSE(stopError.isEmpty());
    }
    {
        // Gone before its start came back: nobody is told.
        bool told = false;
        auto engine =
            std::make_unique<NebrikShared::CaptureEngine>(30, false, false, false, Platform::Scheduler::shared(),
                                                          Platform::X11::WorkerConnection::shared());
        engine->startInBackground(somewhere(), movie, [&](std::optional<QString>) { told = true; });
        engine.reset();
        // Its worker done, its answer posted and handled.
        ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(told);
    }
    {
        // The owner lets the engine go while it is told of the failed start.
        auto engine =
            std::make_unique<NebrikShared::CaptureEngine>(30, false, false, false, Platform::Scheduler::shared(),
                                                          Platform::X11::WorkerConnection::shared());
        bool told = false;
        engine->startInBackground(somewhere(), movie, [&](std::optional<QString>) {
            told = true;
            engine.reset();
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return told; }, 30000));
        EXPECT_FALSE(engine);
    }
}
