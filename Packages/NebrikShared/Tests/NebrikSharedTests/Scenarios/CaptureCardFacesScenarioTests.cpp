// The capture card's other faces and places: a recording's card (a video's
// first frame with its play badge, an audio recording's waveform mark and
// length), light and dark, an audio card's play button heard on the test's
// own sound server (pactl), and the card on the monitor its capture came from.
#include "CaptureCardScenario.h"
#include "TestSupport/NullSinkServer.h"

#include <QFileInfo>

using namespace CaptureScenario;

namespace {

class CaptureCardFaces : public CardScenarioBase {};

TEST_F(CaptureCardFaces, RecordingsGetVideoAndAudioCardsInBothAppearances)
{
    const QString movie = dir.path() + "/clip.mp4";
    const QString sound = dir.path() + "/voice.m4a";
    ASSERT_EQ(TestSupport::run("ffmpeg",
                               {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=10", "-t", "1",
                                "-pix_fmt", "yuv420p", movie},
                               TestSupport::helperTimeoutMs)
                  .exitCode,
              0);
    ASSERT_EQ(TestSupport::run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=2", sound},
                               TestSupport::helperTimeoutMs)
                  .exitCode,
              0);
    for (const char* appearance : {"dark", "light"}) {
        SCOPED_TRACE(appearance);
        startHarness({}, {"--default", QStringLiteral("appearanceMode=\"%1\"").arg(appearance)});
        start("deliverFile", "{'path': <'" + movie + "'>}");
        const auto video = cardShown(1);
        ASSERT_TRUE(video);
        EXPECT_EQ(video->value("title").toString(), "clip.mp4");
        start("deliverFile", "{'path': <'" + sound + "'>}");
        const auto audio = cardShown(2);
        ASSERT_TRUE(audio);
        const QRect place = cardPlace(workArea());
        ASSERT_TRUE(restsAt(audio->value("window").toString(), place));
        ASSERT_TRUE(restsAt(video->value("window").toString(), cardPlace(workArea(), 1)));
        ASSERT_TRUE(waitForStillScreen(dir.path()));
        TestSupport::takeScreenshot(QStringLiteral("capture-card-recordings-%1").arg(appearance));
        EXPECT_TRUE(isViewable(video->value("window").toString()))
            << harness->process().lines().join('\n').toStdString();
        // Hovered, the video's badge gives way to the buttons.
        const QPoint videoCentre = cardPlace(workArea(), 1).center();
        xdotool({"mousemove", QString::number(videoCentre.x()), QString::number(videoCentre.y())});
        ASSERT_TRUE(waitForStillScreen(dir.path()));
        TestSupport::takeScreenshot(QStringLiteral("capture-card-video-hovered-%1").arg(appearance));
        xdotool({"mousemove", "10", "10"});
        harness.reset();
    }
}

class CaptureCardAudio : public CardScenarioBase {
protected:
    TestSupport::NullSinkServer sound{dir.path(), 30000};
    bool playing() const { return !sound.pactl({"list", "short", "sink-inputs"}).trimmed().isEmpty(); }
};

TEST_F(CaptureCardAudio, ThePlayButtonPlaysTheFileIntoTheSoundServerAndPressedAgainStops)
{
    ASSERT_TRUE(sound.isReady());
    // Long enough to be still playing when it is stopped.
    const QString voice = dir.path() + "/voice.m4a";
    ASSERT_EQ(TestSupport::run("ffmpeg",
                               {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=60",
                                "-c:a", "aac", voice},
                               TestSupport::helperTimeoutMs)
                  .exitCode,
              0);
    startHarness({"PULSE_SERVER=" + sound.server()});
    start("deliverFile", "{'path': <'" + voice + "'>}");
    const auto shown = cardShown(1);
    ASSERT_TRUE(shown);
    const QRect place = cardPlace(workArea());
    ASSERT_TRUE(restsAt(shown->value("window").toString(), place));
    ASSERT_FALSE(playing());

    // play, copy, reveal, delete.
    xdotool({"mousemove", QString::number(place.center().x()), QString::number(place.center().y())});
    ASSERT_TRUE(click(actionButton(place, 0, 4)));
    ASSERT_TRUE(cardEvent("play"));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return playing(); }, 120000)) << "a stream plays on the null sink";
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    TestSupport::takeScreenshot("capture-card-audio-playing");

    const int from = harness->lineCount();
    ASSERT_TRUE(click(actionButton(place, 0, 4)));
    ASSERT_TRUE(cardEvent("play", from));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !playing(); }, 120000)) << "the second press stops it";
    EXPECT_TRUE(isViewable(shown->value("window").toString())) << "the card stays while the pointer rests on it";
}

class CaptureCardMonitors : public CardScenarioBase {
protected:
    Monitors monitors{{QStringLiteral("640x800+0+0"), QStringLiteral("640x800+640+0")}};
};

TEST_F(CaptureCardMonitors, ACardGoesToTheMonitorItsCaptureCameFrom)
{
    ASSERT_TRUE(monitors.ready);
    startHarness();
    const QRect area = workArea();
    const QRect left(area.x(), area.y(), 640 - area.x(), area.height());
    const QRect right(640, area.y(), area.right() + 1 - 640, area.height());
    // A rectangle on the second monitor, the pointer on the first.
    start("deliver", "{'path': <'" + png + "'>, 'save': <false>, 'rect': <[700, 100, 300, 200]>}");
    const auto onRight = cardShown(1);
    ASSERT_TRUE(onRight);
    EXPECT_TRUE(restsAt(onRight->value("window").toString(), cardPlace(right)));
    // Without one, the monitor under the pointer.
    start("deliver", "{'path': <'" + png + "'>, 'save': <false>}");
    const auto onLeft = cardShown(2);
    ASSERT_TRUE(onLeft);
    EXPECT_TRUE(restsAt(onLeft->value("window").toString(), cardPlace(left)));
}

}  // namespace
