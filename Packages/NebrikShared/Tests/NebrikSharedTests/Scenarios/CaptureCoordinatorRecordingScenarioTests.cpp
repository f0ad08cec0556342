// Screen and audio recordings started through the capture harness, which
// hands them to its capture coordinator: the finished files reach the output
// end and its cards, the recording and audio toggles keep out of each other's
// way, and an audio recording without a sound server says so in a toast.
// Driven over D-Bus with gdbus, looked at with xwininfo.
#include "CaptureHarnessProcess.h"
#include "CaptureScreenTools.h"
#include "TestSupport/NullSinkServer.h"
#include "TonePlayer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CaptureScenario;

namespace {

constexpr int kTimeoutMs = 120000;

class CaptureCoordinatorRecordingScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sound.isReady());
        qputenv("PULSE_SERVER", sound.server().toUtf8());
        saveFolder = dir.path() + "/Saved";
        m_harness.emplace(home);
    }
    void TearDown() override { qunsetenv("PULSE_SERVER"); }

    void startHarness()
    {
        harness().start({"--save-folder", saveFolder});
        ASSERT_TRUE(harness().waitForEvent("ready")) << "no ready line";
    }
    QString start(const QString& mode, const QString& options = "{}")
    {
        const Call call = callHarness("Start", {mode, options});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        return startedId(call);
    }
    std::optional<QJsonObject> result(const QString& id) { return harness().waitForResult(id, kTimeoutMs); }
    // The line of an event of that id in that state, from line `from` on.
    std::optional<QJsonObject> state(const char* event, const QString& id, const char* state, int from = 0)
    {
        return harness().waitFor(
            [&](const QJsonObject& o) {
                return o.value("event") == event && o.value("id") == id && o.value("state") == state;
            },
            from, kTimeoutMs);
    }
    // An audio recording of the test's microphone with a tone playing into it.
    QString startAudio()
    {
        if (!sound.addMicrophone())
            return {};
        tone = playTone(sound, dir.path(), 440, 60, "stikto_mic");
        const QString id = start("audio");
        return state("audio", id, "recording") ? id : QString();
    }
    // Stops the recording once it has run that long; the line count before.
    int stopAfter(const QString& id, double seconds)
    {
        EXPECT_TRUE(harness().waitFor(
            [&](const QJsonObject& o) {
                return o.value("event") == "tick" && o.value("id") == id && o.value("elapsed").toDouble() >= seconds;
            },
            0, kTimeoutMs));
        const int before = harness().lineCount();
        EXPECT_TRUE(callHarness("Stop").ok);
        return before;
    }
    // The card that shows a delivered file: its `shown` and `content` lines.
    struct Card {
        QJsonObject shown;
        QStringList buttons;
    };
    std::optional<Card> cardAfter(int from)
    {
        const auto shown = harness().waitFor(
            [](const QJsonObject& o) { return o.value("event") == "shown" && o.value("what") == "capture card"; }, from,
            kTimeoutMs);
        if (!shown)
            return std::nullopt;
        const QString card = shown->value("card").toString();
        const auto content = harness().waitFor(
            [&](const QJsonObject& o) {
                return o.value("event") == "card" && o.value("card") == card && o.value("action") == "content";
            },
            from, kTimeoutMs);
        if (!content)
            return std::nullopt;
        Card found{*shown, {}};
        for (const QJsonValue& name : content->value("buttons").toArray())
            found.buttons << name.toString();
        return found;
    }

    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    TestSupport::NullSinkServer sound{dir.path(), 30000};
    QString saveFolder;
    std::optional<Harness> m_harness;
    std::unique_ptr<Program> tone;
    Harness& harness() { return *m_harness; }
};

TEST_F(CaptureCoordinatorRecordingScenario, AScreenRecordingIsAnnouncedOnAnMP4CardWithoutEdit)
{
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "300", "200"}));
    // A blue picture over most of the screen but where the card opens: the
    // card's picture (the movie's first frame) is blue, the desktop behind it grey.
    QImage blue(1280, 560, QImage::Format_RGB32);
    blue.fill(QColor(30, 100, 200));
    ASSERT_TRUE(blue.save(dir.filePath("blue.png")));
    Program backdrop;
    backdrop.start("/usr/bin/display", {"-geometry", "+0+0", "-title", "blue backdrop", dir.filePath("blue.png")});
    // Shown, and drawn: a busy viewer maps its window a while before it paints.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            if (!windowGeometry({"-name", "blue backdrop"}))
                return false;
            const QColor c = QImage(grabRoot(dir.path(), "backdrop.png")).pixelColor(640, 280);
            return c.blue() > c.red() + 60;
        },
        kTimeoutMs));
    startHarness();
    const QString id = start("recording", "{'fullScreen': <true>}");
    const int before = stopAfter(id, 1);
    const auto done = result(id);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->value("result"), "file") << QJsonDocument(*done).toJson().toStdString();
    const QString path = done->value("path").toString();
    EXPECT_TRUE(path.endsWith(".mp4")) << path.toStdString();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(saveFolder).absoluteFilePath());
    ASSERT_TRUE(harness().waitForEvent("delivered", id, before));

    const auto card = cardAfter(before);
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->buttons.contains("edit")) << card->buttons.join(' ').toStdString();
    EXPECT_TRUE(card->buttons.contains("reveal"));
    // The card's picture is the movie's first frame: blue beside the play mark.
    const QString window = card->shown.value("window").toString();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return windowGeometry({"-id", window}).has_value(); }, kTimeoutMs));
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    const QImage screen(TestSupport::takeScreenshot("coordinator-recording-card"));
    ASSERT_FALSE(screen.isNull());
    const QJsonArray r = card->shown.value("rect").toArray();
    const QRect rect(r.at(0).toInt(), r.at(1).toInt(), r.at(2).toInt(), r.at(3).toInt());
    const QColor inside = screen.pixelColor(rect.center() - QPoint(rect.width() / 4, 0));
    EXPECT_GT(inside.blue(), inside.red() + 60) << inside.name().toStdString();
}

TEST_F(CaptureCoordinatorRecordingScenario, AnAudioRecordingIsAnnouncedOnAnM4ACard)
{
    startHarness();
    const QString id = startAudio();
    ASSERT_FALSE(id.isEmpty());
    const int before = stopAfter(id, 2);
    const auto done = result(id);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->value("result"), "file") << QJsonDocument(*done).toJson().toStdString();
    EXPECT_TRUE(done->value("path").toString().endsWith(".m4a"));
    EXPECT_GT(done->value("waveform").toInt(), 0);
    EXPECT_GT(done->value("duration").toDouble(), 1.5);

    const auto card = cardAfter(before);
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->buttons.contains("edit"));
    const QString window = card->shown.value("window").toString();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return windowGeometry({"-id", window}).has_value(); }, kTimeoutMs));
    EXPECT_FALSE(windowGeometry({"-name", "audio recording bar"}).has_value()) << "the bar is closed";
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    TestSupport::takeScreenshot("coordinator-audio-card");
}

// Audio blocks the recording toggle but not a full-screen recording; a
// recording (its countdown included) blocks audio.
TEST_F(CaptureCoordinatorRecordingScenario, RecordingAndAudioKeepOutOfEachOthersWay)
{
    startHarness();
    const QString audio = startAudio();
    ASSERT_FALSE(audio.isEmpty());

    const int before = harness().lineCount();
    const QString toggled = start("recording", "{'picker': <true>}");
    const auto refused = result(toggled);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->value("result"), "idle");
    EXPECT_TRUE(harness().events("recording", toggled).isEmpty()) << "the controller was never asked";
    EXPECT_FALSE(harness().waitFor([](const QJsonObject& o) { return o.value("event") == "shown"; }, before, 0))
        << "no overlay opened";

    const QString full = start("recording", "{'fullScreen': <true>}");
    ASSERT_TRUE(state("recording", full, "countingDown")) << "audio does not block a full-screen recording";
    // A countdown is not cancelled: the recording is, once it runs.
    ASSERT_TRUE(state("recording", full, "recording"));
    ASSERT_TRUE(callHarness("Cancel").ok);
    const auto cancelledAudio = result(audio);
    ASSERT_TRUE(cancelledAudio);
    EXPECT_EQ(cancelledAudio->value("result"), "cancelled");
    ASSERT_TRUE(result(full));
    ASSERT_TRUE(state("recording", full, "idle"));

    // While a countdown runs, audio is refused.
    const QString counting = start("recording", "{'fullScreen': <true>}");
    ASSERT_TRUE(state("recording", counting, "countingDown"));
    const QString blockedAudio = start("audio");
    const auto blocked = result(blockedAudio);
    ASSERT_TRUE(blocked);
    EXPECT_EQ(blocked->value("result"), "cancelled");
    EXPECT_TRUE(harness().events("audio", blockedAudio).isEmpty()) << "no audio recording started";
    ASSERT_TRUE(state("recording", counting, "recording"));
    ASSERT_TRUE(callHarness("Cancel").ok);
    ASSERT_TRUE(state("recording", counting, "idle"));
}

TEST(CaptureCoordinatorAudioWithoutSoundServerScenario, AFailedStartIsToldInAToast)
{
    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    qputenv("PULSE_SERVER", ("unix:" + dir.filePath("nobody-here")).toUtf8());
    Harness harness(home);
    qunsetenv("PULSE_SERVER");
    harness.start();
    ASSERT_TRUE(harness.waitForEvent("ready"));
    const Call call = callHarness("Start", {"audio", "{}"});
    ASSERT_TRUE(call.ok) << call.err.toStdString();
    const QString id = startedId(call);
    const auto done = harness.waitForResult(id, kTimeoutMs);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->value("result"), "error") << QJsonDocument(*done).toJson().toStdString();
    const auto toast = harness.waitForEvent("toast");
    ASSERT_TRUE(toast);
    // It names what is missing, and stays long enough to be read.
    const QString text = toast->value("text").toString();
    EXPECT_EQ(text, "No sound server (PulseAudio) is running, so there is no sound to record.");
    EXPECT_DOUBLE_EQ(toast->value("duration").toDouble(), 3.2);
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            return windowGeometry({"-name", text}).has_value();
        },
        kTimeoutMs))
        << "the toast's window is named by its text";
    TestSupport::takeScreenshot("coordinator-audio-failed-toast");
    EXPECT_FALSE(windowGeometry({"-name", "audio recording bar"}).has_value());
}

}  // namespace
