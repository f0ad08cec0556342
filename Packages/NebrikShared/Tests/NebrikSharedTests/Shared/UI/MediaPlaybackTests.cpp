// The playback model over a recording fake engine: the wish to play and the
// player's running state, coalesced exact seeks, scrubbing, the end of a file,
// muting, and the remembered mute choice of video previews.
#include "NebrikShared/Shared/UI/MediaPlayback.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

struct FakeEngine final : Platform::MediaEngine {
    QStringList calls;
    bool running = false;
    bool muted = false;
    double length = 0;
    double time = 0;
    QList<double> seeks;
    QList<std::function<void()>> completions;

    void play() override
    {
        calls << QStringLiteral("play");
        running = true;
    }
    void pause() override
    {
        calls << QStringLiteral("pause");
        running = false;
    }
    bool isRunning() const override { return running; }
    void setMuted(bool m) override { muted = m; }
    void seek(double seconds, std::function<void()> completion) override
    {
        seeks << seconds;
        completions << std::move(completion);
    }
    double duration() const override { return length; }
    double position() const override { return time; }
    bool hasItem() const override { return true; }
    void complete()
    {
        auto completion = completions.takeFirst();
        if (completion)
            completion();
    }
};

class MediaPlaybackTest : public ::testing::Test {
protected:
    std::unique_ptr<MediaPlayback> make(bool autoplay, bool muted, bool loops, bool canMute)
    {
        return std::make_unique<MediaPlayback>(QStringLiteral("/nowhere/file.wav"), clock, autoplay, muted, loops,
                                               canMute, [this](const QUrl&, bool, bool startsMuted) {
                                                   auto fake = std::make_unique<FakeEngine>();
                                                   fake->muted = startsMuted;
                                                   engine = fake.get();
                                                   return fake;
                                               });
    }

    Platform::ManualScheduler clock;
    FakeEngine* engine = nullptr;
};

}  // namespace

TEST_F(MediaPlaybackTest, PlaysOnlyWhileWantedAndTheWindowAndContentAreVisible)
{
    auto playback = make(false, false, false, false);
    EXPECT_FALSE(playback->isPlaying());
    EXPECT_TRUE(engine->calls.isEmpty());

    playback->setWindowVisible(false);
    playback->play();
    EXPECT_TRUE(playback->isPlaying());
    EXPECT_FALSE(engine->running);
    playback->setWindowVisible(true);
    EXPECT_TRUE(engine->running);

    playback->setContentVisible(false);
    EXPECT_FALSE(engine->running);
    EXPECT_TRUE(playback->isPlaying());
    engine->calls.clear();
    // The value it already has sends nothing to the player.
    playback->setContentVisible(false);
    EXPECT_TRUE(engine->calls.isEmpty());
    playback->setContentVisible(true);
    EXPECT_TRUE(engine->running);

    playback->pause();
    playback->setWindowVisible(false);
    playback->setWindowVisible(true);
    EXPECT_FALSE(engine->running);
}

TEST_F(MediaPlaybackTest, AutoplayStartsAtOnceAndMutingNeedsCanMute)
{
    auto video = make(true, true, true, true);
    EXPECT_TRUE(video->isPlaying());
    EXPECT_TRUE(engine->running);
    EXPECT_TRUE(video->isMuted());
    EXPECT_TRUE(engine->muted);
    video->toggleMute();
    EXPECT_FALSE(video->isMuted());
    EXPECT_FALSE(engine->muted);

    auto fixed = make(false, true, false, false);
    EXPECT_FALSE(fixed->isMuted());
    EXPECT_FALSE(engine->muted);
    fixed->toggleMute();
    EXPECT_FALSE(fixed->isMuted());
}

TEST_F(MediaPlaybackTest, PositionsAreReadEveryThirtiethOfASecondWhileRunningAndClamped)
{
    auto playback = make(false, false, false, false);
    engine->length = 10;
    engine->time = 5;
    clock.advance(1);
    // Paused: nobody reads the position.
    EXPECT_EQ(playback->progress(), 0);

    playback->play();
    clock.advance(1.0 / 30);
    EXPECT_DOUBLE_EQ(playback->progress(), 0.5);
    EXPECT_EQ(playback->duration(), 10);
    const struct {
        double time;
        double progress;
    } cases[] = {{12, 1}, {-3, 0}, {2.5, 0.25}};
    for (const auto& c : cases) {
        engine->time = c.time;
        clock.advance(1.0 / 30);
        EXPECT_DOUBLE_EQ(playback->progress(), c.progress) << c.time;
    }
    playback->pause();
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(MediaPlaybackTest, ScrubbingBeforeTheDurationIsKnownWaitsThenSeeksOnlyTheLatestPosition)
{
    auto playback = make(false, false, false, false);
    playback->scrub(0.3);
    EXPECT_DOUBLE_EQ(playback->progress(), 0.3);
    EXPECT_TRUE(engine->seeks.isEmpty());

    engine->length = 100;
    playback->observeTime();
    playback->scrub(0.4);
    EXPECT_EQ(engine->seeks, QList<double>{40});
    // Three more while the seek runs: one seek to the last of them afterwards.
    playback->scrub(0.5);
    playback->scrub(0.6);
    playback->scrub(0.7);
    EXPECT_EQ(engine->seeks.size(), 1);
    engine->complete();
    EXPECT_EQ(engine->seeks, (QList<double>{40, 70}));
    engine->complete();
    EXPECT_EQ(engine->seeks.size(), 2);
}

TEST_F(MediaPlaybackTest, AScrubPausesThePlayerAndResumesOnlyWhatWasPlaying)
{
    auto playback = make(false, false, false, false);
    engine->length = 10;
    playback->play();
    playback->beginScrub();
    EXPECT_FALSE(engine->running);
    EXPECT_TRUE(playback->isPlaying());
    // The observer leaves the scrubbed position alone.
    playback->scrub(0.9);
    engine->time = 1;
    playback->observeTime();
    EXPECT_DOUBLE_EQ(playback->progress(), 0.9);
    playback->endScrub();
    EXPECT_TRUE(engine->running);

    playback->pause();
    playback->beginScrub();
    playback->endScrub();
    EXPECT_FALSE(engine->running);
}

TEST_F(MediaPlaybackTest, TheEndOfAFileStopsTheWishAndGoesBackToTheStart)
{
    auto playback = make(false, false, false, false);
    engine->length = 10;
    playback->play();
    engine->time = 9;
    playback->observeTime();
    engine->calls.clear();
    engine->onEnd();
    EXPECT_FALSE(playback->isPlaying());
    EXPECT_EQ(playback->progress(), 0);
    EXPECT_EQ(engine->seeks, QList<double>{0});
    EXPECT_FALSE(engine->calls.contains(QStringLiteral("pause")));

    auto looping = make(true, true, true, true);
    EXPECT_FALSE(engine->onEnd);
}

TEST_F(MediaPlaybackTest, ADurationKnownWhenThePlayerIsMadeShowsAtOnce)
{
    MediaPlayback playback(QStringLiteral("/nowhere/file.wav"), clock, false, false, false, false,
                           [](const QUrl&, bool, bool) {
                               auto fake = std::make_unique<FakeEngine>();
                               fake->length = 30;
                               return fake;
                           });
    EXPECT_EQ(playback.duration(), 30);
    EXPECT_EQ(playback.progress(), 0);
}

TEST_F(MediaPlaybackTest, WithoutAPlayerRequestsStillSetTheWish)
{
    MediaPlayback playback(QStringLiteral("/nowhere"), clock, false, false, false, false,
                           [](const QUrl&, bool, bool) { return std::unique_ptr<Platform::MediaEngine>(); });
    playback.play();
    EXPECT_TRUE(playback.isPlaying());
    playback.scrub(0.5);
    EXPECT_EQ(playback.duration(), 0);
}

TEST_F(MediaPlaybackTest, WishesMadeBeforeThePlayerIsLoadedReachItWhenItComes)
{
    std::function<void()> ready;
    int made = 0;
    MediaPlayback playback(
        QStringLiteral("/nowhere/file.wav"), clock, false, true, false, true,
        [&](const QUrl&, bool, bool startsMuted) {
            ++made;
            auto fake = std::make_unique<FakeEngine>();
            fake->muted = startsMuted;
            fake->length = 20;
            engine = fake.get();
            return fake;
        },
        nullptr, [&](QObject*, std::function<void()> whenLoaded) { ready = std::move(whenLoaded); });
    EXPECT_EQ(made, 0);
    playback.play();
    playback.toggleMute();
    playback.scrub(0.25);
    EXPECT_TRUE(playback.isPlaying());
    EXPECT_DOUBLE_EQ(playback.progress(), 0.25);

    ready();
    ASSERT_EQ(made, 1);
    EXPECT_FALSE(engine->muted);
    EXPECT_EQ(engine->seeks, QList<double>{5});
    EXPECT_TRUE(engine->running);
    EXPECT_EQ(playback.duration(), 20);
    EXPECT_DOUBLE_EQ(playback.progress(), 0.25);

    // Hidden before its player came: it waits without playing.
    MediaPlayback hidden(
        QStringLiteral("/nowhere/file.wav"), clock, true, true, true, true,
        [&](const QUrl&, bool, bool) {
            auto fake = std::make_unique<FakeEngine>();
            engine = fake.get();
            return fake;
        },
        nullptr, [&](QObject*, std::function<void()> whenLoaded) { ready = std::move(whenLoaded); });
    hidden.setWindowVisible(false);
    ready();
    EXPECT_TRUE(hidden.isPlaying());
    EXPECT_FALSE(engine->running);
    hidden.setWindowVisible(true);
    EXPECT_TRUE(engine->running);
}

TEST_F(MediaPlaybackTest, APositionScrubbedBeforeTheDurationIsKnownIsSoughtWhenItBecomesKnown)
{
    auto playback = make(false, false, false, false);
    playback->scrub(0.3);
    EXPECT_TRUE(engine->seeks.isEmpty());
    engine->length = 50;
    engine->onDurationChanged();
    EXPECT_EQ(engine->seeks, QList<double>{15});
}

TEST(VideoPreviewMutePreference, IsMutedUntilTheUserChoosesOtherwise)
{
    Platform::UserDefaults defaults;
    EXPECT_TRUE(VideoPreviewMutePreference::isMuted(defaults));
    VideoPreviewMutePreference::setMuted(false, defaults);
    EXPECT_FALSE(VideoPreviewMutePreference::isMuted(defaults));
}
