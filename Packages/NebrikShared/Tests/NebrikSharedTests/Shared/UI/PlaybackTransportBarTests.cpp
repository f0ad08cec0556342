// The transport bar's text and buttons over a still player on the offscreen
// platform.
#include "NebrikShared/Shared/UI/MediaPlayback.h"
#include "NebrikShared/Shared/UI/PlaybackTime.h"
#include "NebrikShared/Shared/UI/PlaybackTransportBar.h"
#include "Shared/UI/StillMediaEngine.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace NebrikShared;
using NebrikSharedTests::still;

TEST(PlaybackTransportBar, TimesAreWholeSecondsRoundedHalfAwayAsMinutesAndSeconds)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "0:00"}, {59.5, "1:00"}, {119, "1:59"}, {4500, "75:00"}, {-3, "0:00"}, {0.49, "0:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(PlaybackTime::durationString(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
    EXPECT_EQ(PlaybackTransportBar::timeText(0.5, 119), QStringLiteral("1:00 / 1:59"));
    EXPECT_EQ(PlaybackTransportBar::timeText(0.5, 0), QStringLiteral("0:00 / 0:00"));
}

TEST(PlaybackTransportBar, ButtonsFollowThePlaybackAndMuteReportsEvenWhenItCannotChange)
{
    Platform::ManualScheduler clock;
    Platform::Scheduler::setSharedForTesting(&clock);
    MediaPlayback playback(QStringLiteral("/nowhere"), clock, false, false, false, false, still());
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
