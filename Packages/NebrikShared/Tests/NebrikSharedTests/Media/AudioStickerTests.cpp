// The transport bar's text and buttons, and the audio sticker's card, over a
// fake player on the offscreen platform.
#include "NebrikShared/Capture/PinnedContent/Audio/UI/PinnedAudioView.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/Recording/RecordingDestination.h"
#include "NebrikShared/Shared/UI/MediaPlayback.h"
#include "NebrikShared/Shared/UI/PlaybackTransportBar.h"
#include "TestSupport/TestSupport.h"

#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

struct StillEngine final : Platform::MediaEngine {
    bool running = false;
    double length = 0;
    void play() override { running = true; }
    void pause() override { running = false; }
    bool isRunning() const override { return running; }
    void setMuted(bool) override {}
    void seek(double, std::function<void()>) override {}
    double duration() const override { return length; }
    double position() const override { return 0; }
    bool hasItem() const override { return true; }
};

MediaPlayback::EngineFactory still(StillEngine** out = nullptr)
{
    return [out](const QUrl&, bool, bool) {
        auto engine = std::make_unique<StillEngine>();
        if (out)
            *out = engine.get();
        return engine;
    };
}

}  // namespace

TEST(PlaybackTransportBar, TimesAreWholeSecondsRoundedHalfAwayAsMinutesAndSeconds)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "0:00"}, {59.5, "1:00"}, {119, "1:59"}, {4500, "75:00"}, {-3, "0:00"}, {0.49, "0:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(RecordingDestination::durationString(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
    EXPECT_EQ(PlaybackTransportBar::timeText(0.5, 119), QStringLiteral("1:00 / 1:59"));
    EXPECT_EQ(PlaybackTransportBar::timeText(0.5, 0), QStringLiteral("0:00 / 0:00"));
}

TEST(PlaybackTransportBar, ButtonsFollowThePlaybackAndMuteReportsEvenWhenItCannotChange)
{
    Platform::ManualScheduler clock;
    Platform::Scheduler::setSharedForTesting(&clock);
    MediaPlayback playback(QStringLiteral("/nowhere"), false, false, false, false, still());
    QList<bool> reported;
    PlaybackTransportBar bar(playback, 110, true, [&](bool muted) { reported.append(muted); });
    EXPECT_EQ(bar.timeLabel()->text(), QStringLiteral("0:00 / 0:00"));

    QTest::mouseClick(bar.playButton(), Qt::LeftButton);
    EXPECT_TRUE(playback.isPlaying());
    EXPECT_EQ(bar.playButton()->toolTip(), QStringLiteral("Pause"));
    QTest::mouseClick(bar.muteButton(), Qt::LeftButton);
    EXPECT_EQ(reported, QList<bool>{false});
    EXPECT_FALSE(playback.isMuted());

    PlaybackTransportBar plain(playback, 110, false);
    EXPECT_EQ(plain.muteButton(), nullptr);
    Platform::Scheduler::setSharedForTesting(nullptr);
}

TEST(PinnedAudioView, ShowsTheNameAPausedBarAndThenBarsOrTheSymbol)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("gone.wav"));
    PinnedImageSessionController session(QSizeF(340, 132), 1);
    StillEngine* engine = nullptr;
    PinnedAudioView view(PinnedAudioPayload{missing}, session, {}, still(&engine));
    view.resize(340, 132);
    view.show();
    EXPECT_EQ(view.title(), QStringLiteral("gone.wav"));
    EXPECT_FALSE(view.playback().isPlaying());
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        QCoreApplication::processEvents();
        return view.isWaveformLoaded();
    }));
    EXPECT_TRUE(view.waveform().isEmpty());

    // Disappearing pauses what plays.
    view.playback().play();
    EXPECT_TRUE(engine->running);
    view.hide();
    EXPECT_FALSE(view.playback().isPlaying());
    EXPECT_FALSE(engine->running);
}
