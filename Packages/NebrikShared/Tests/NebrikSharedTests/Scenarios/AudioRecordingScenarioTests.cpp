// Recordings of sound alone as a person makes them: the capture harness
// records a PulseAudio server of the test's own (sox tones played into its
// null sinks), xwininfo finds the bar and the question, xdotool answers it,
// and ffprobe, ffmpeg and pactl say what came of it.
#include "CaptureHarnessProcess.h"
#include "TestSupport/NullSinkServer.h"
#include "TonePlayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace CaptureScenario;
using TestSupport::run;

namespace {

constexpr int kTimeoutMs = 120000;

QRect rectOf(const QJsonValue& value)
{
    const QJsonArray r = value.toArray();
    return QRect(r.at(0).toInt(), r.at(1).toInt(), r.at(2).toInt(), r.at(3).toInt());
}

QJsonObject probe(const QString& path)
{
    const auto r =
        run("ffprobe", {"-v", "error", "-print_format", "json", "-show_streams", "-show_format", path}, 60000);
    return QJsonDocument::fromJson(r.out).object();
}

// Decodes the whole file: true when every packet decodes.
bool plays(const QString& path)
{
    const auto r = run("ffmpeg", {"-v", "error", "-i", path, "-f", "null", "-"}, 60000);
    return r.finished && r.exitCode == 0 && r.err.trimmed().isEmpty();
}

// The root window's work area (x, y, w, h of the first desktop).
QRect workArea()
{
    const auto r = run("xprop", {"-root", "_NET_WORKAREA"}, 20000);
    const QRegularExpression numbers("= (\\d+), (\\d+), (\\d+), (\\d+)");
    const auto m = numbers.match(QString::fromUtf8(r.out));
    return m.hasMatch()
               ? QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt())
               : QRect();
}

class AudioRecordingScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sound.isReady());
        qputenv("PULSE_SERVER", sound.server().toUtf8());
        saveFolder = dir.path() + "/Saved";
        m_harness.emplace(home);
    }
    void TearDown() override
    {
        qunsetenv("PULSE_SERVER");
        run("chattr", {"-i", saveFolder});
    }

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
    // A tone played into a sink for `seconds`.
    std::unique_ptr<Program> play(double frequency, double seconds, const QString& device = "stikto_null")
    {
        return playTone(sound, dir.path(), frequency, seconds, device);
    }
    // A recording of the test's microphone while a tone plays into it; its id.
    QString startWithMicrophone()
    {
        if (!sound.addMicrophone())
            return {};
        startHarness();
        tone = play(440, 30, "stikto_mic");
        return start("audio");
    }
    // The first tick of the recording whose elapsed time has reached `seconds`.
    std::optional<QJsonObject> tickAt(const QString& id, double seconds)
    {
        return harness().waitFor(
            [&](const QJsonObject& o) {
                return o.value("event") == "tick" && o.value("id") == id && o.value("elapsed").toDouble() >= seconds;
            },
            0, kTimeoutMs);
    }
    std::optional<QJsonObject> result(const QString& id) { return harness().waitForResult(id, kTimeoutMs); }
    bool waitForState(const QString& id, const QString& state, int from)
    {
        return harness()
            .waitFor(
                [&](const QJsonObject& o) {
                    return o.value("event") == "audio" && o.value("id") == id && o.value("state") == state;
                },
                from, kTimeoutMs)
            .has_value();
    }
    QStringList savedFiles() const { return QDir(saveFolder).entryList(QDir::Files | QDir::Hidden); }
    QString audioInProgress() const { return home.dataHome() + "/app.nebrik.zelvar/Recordings in progress/Audio"; }

    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    TestSupport::NullSinkServer sound{dir.path(), 30000};
    QString saveFolder;
    // Made once PULSE_SERVER is set, so that the harness is given it.
    std::optional<Harness> m_harness;
    std::unique_ptr<Program> tone;
    Harness& harness() { return *m_harness; }
};

TEST_F(AudioRecordingScenario, AVoiceRecordingWithSystemSoundShowsItsBarAndDeliversMonoM4A)
{
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "300", "200"}));
    startHarness();
    auto tone = play(440, 20);
    const QString id = start("audio", "{'quality': <'voice'>, 'systemAudio': <true>}");

    const auto first = tickAt(id, 0.5);
    ASSERT_TRUE(first);
    const QRect bar = rectOf(first->value("bar"));
    EXPECT_EQ(windowGeometry({"-name", "audio recording bar"}), bar);
    EXPECT_EQ(bar.size(), QSize(236, 38));
    const QRect area = workArea();
    ASSERT_FALSE(area.isEmpty());
    EXPECT_NEAR(bar.center().x(), area.center().x(), 1);
    EXPECT_EQ(bar.bottom() + 1, area.bottom() + 1 - 24) << "24 px above the bottom of the work area";
    EXPECT_TRUE(first->value("time").toString().startsWith("0:0"));
    TestSupport::takeScreenshot("audio-recording-bar");

    const auto running = tickAt(id, 3.6);
    ASSERT_TRUE(running);
    ASSERT_TRUE(callHarness("Stop").ok);
    const auto done = result(id);
    ASSERT_TRUE(done);
    // The recording runs on from that tick until Stop arrives, which on a busy
    // machine can be a while: the harness's own times of the two lines say how long.
    const double ticked = running->value("elapsed").toDouble();
    const double stoppedBy = ticked + double(done->value("t").toInt() - running->value("t").toInt()) / 1000;
    ASSERT_EQ(done->value("result"), "file") << QJsonDocument(*done).toJson().toStdString();
    const QString path = done->value("path").toString();
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("Zelvar Audio ")) << path.toStdString();
    EXPECT_TRUE(path.endsWith(".m4a"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(saveFolder).absoluteFilePath());
    const QJsonObject info = probe(path);
    const QJsonArray streams = info.value("streams").toArray();
    ASSERT_EQ(streams.size(), 1) << "one sound stream, no video";
    EXPECT_EQ(streams[0].toObject().value("codec_name"), "aac");
    EXPECT_EQ(streams[0].toObject().value("channels").toInt(), 1);
    const double length = info.value("format").toObject().value("duration").toString().toDouble();
    EXPECT_NEAR(length, done->value("duration").toDouble(), 0.3) << "the file is as long as the time shown";
    EXPECT_GT(length, ticked - 0.3);
    EXPECT_LT(length, stoppedBy + 0.3) << "ticked " << ticked << " s, stopped by " << stoppedBy << " s";
    EXPECT_GT(done->value("waveform").toInt(), 0);
    EXPECT_TRUE(TestSupport::waitUntil(
        [] {
            return !windowGeometry({"-name", "audio recording bar"});
        },
        kTimeoutMs))
        << "the bar is gone";
    EXPECT_TRUE(QDir(audioInProgress()).entryList({"*.mov"}, QDir::Files).isEmpty()) << "no movie left";
}

TEST_F(AudioRecordingScenario, MicrophoneAndSystemSoundAtHighQualityAreMixedIntoStereo)
{
    ASSERT_TRUE(sound.addMicrophone());
    startHarness();
    auto system = play(440, 20);
    auto voice = play(1000, 20, "stikto_mic");
    const QString id =
        start("audio", "{'quality': <'high'>, 'systemAudio': <true>, 'microphone': <'stikto_microphone'>}");
    ASSERT_TRUE(tickAt(id, 2));
    ASSERT_TRUE(callHarness("Stop").ok);
    const auto done = result(id);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->value("result"), "file");
    const QJsonArray streams = probe(done->value("path").toString()).value("streams").toArray();
    ASSERT_EQ(streams.size(), 1);
    EXPECT_EQ(streams[0].toObject().value("channels").toInt(), 2);
    EXPECT_NEAR(streams[0].toObject().value("bit_rate").toString().toDouble(), 192000, 40000);
}

TEST_F(AudioRecordingScenario, MicrophonesAreListedByTheirSourceNames)
{
    ASSERT_TRUE(sound.addMicrophone());
    startHarness();
    const QString id = start("microphones");
    const auto listed = result(id);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->value("result"), "microphones") << QJsonDocument(*listed).toJson().toStdString();
    EXPECT_EQ(listed->value("default"), "stikto_microphone");
    QStringList ids;
    for (const QJsonValue& microphone : listed->value("microphones").toArray())
        ids << microphone.toObject().value("id").toString();
    EXPECT_TRUE(ids.contains("stikto_microphone")) << ids.join(", ").toStdString();
    for (const QString& source : ids)
        EXPECT_FALSE(source.endsWith(".monitor")) << source.toStdString();
}

TEST_F(AudioRecordingScenario, APausedStretchIsLeftOutOfTheFile)
{
    const QString id = startWithMicrophone();
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(tickAt(id, 1));
    const auto paused = result(start("audioPause"));
    ASSERT_TRUE(paused);
    EXPECT_EQ(paused->value("state"), "paused");
    // Two seconds of the wall clock pass while paused.
    QElapsedTimer pause;
    pause.start();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return pause.elapsed() >= 2000; }, kTimeoutMs));
    const int from = harness().lineCount();
    const auto resumed = result(start("audioPause"));
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->value("state"), "recording");
    ASSERT_TRUE(
        harness().waitFor([&](const QJsonObject& o) { return o.value("event") == "tick" && o.value("id") == id; }, from,
                          kTimeoutMs))
        << "a tick at once on resuming";
    ASSERT_TRUE(tickAt(id, 2.7));
    ASSERT_TRUE(callHarness("Stop").ok);
    const auto done = result(id);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->value("result"), "file");
    const double length =
        probe(done->value("path").toString()).value("format").toObject().value("duration").toString().toDouble();
    EXPECT_NEAR(length, done->value("duration").toDouble(), 0.3);
    EXPECT_NEAR(length, 3.0, 0.6) << "the pause is not in the file";
}

TEST_F(AudioRecordingScenario, TheDiscardQuestionResumesOnEscapeAndDiscardsOnReturn)
{
    const QString id = startWithMicrophone();
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(tickAt(id, 1));

    const auto ask = [&] {
        const QString question = start("audioDiscard");
        EXPECT_TRUE(TestSupport::waitUntil(
            [] {
                return run("xdotool", {"search", "--name", "Discard this recording?"}).exitCode == 0;
            },
            kTimeoutMs));
        const QString window = QString::fromUtf8(run("xdotool", {"search", "--name", "Discard this recording?"}).out)
                                   .trimmed()
                                   .section('\n', 0, 0);
        EXPECT_TRUE(xdotool({"windowactivate", "--sync", window}));
        return question;
    };
    const QString kept = ask();
    TestSupport::takeScreenshot("audio-discard-question");
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    const auto resumed = result(kept);
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->value("result"), "state");
    EXPECT_EQ(resumed->value("state"), "recording");

    const QString discarded = ask();
    ASSERT_TRUE(xdotool({"key", "Return"}));
    const auto answered = result(discarded);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->value("result"), "discarded");
    const auto done = result(id);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->value("result"), "cancelled");
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return QDir(audioInProgress()).entryList({"*.mov"}, QDir::Files).isEmpty(); },
                               kTimeoutMs))
        << "the movie is removed";
    EXPECT_TRUE(savedFiles().isEmpty());
}

// The question lies clear of the bar, which stays above every window, and
// its Discard button is clicked where it shows on the screen: the default
// button, the one framed in the highlight colour in the box's lower half.
TEST_F(AudioRecordingScenario, TheDiscardButtonIsClickedWhereItShows)
{
    const QString id = startWithMicrophone();
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(tickAt(id, 1));
    const QString question = start("audioDiscard");
    QString window;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            window = QString::fromUtf8(run("xdotool", {"search", "--name", "Discard this recording\\?"}).out)
                         .trimmed()
                         .section('\n', 0, 0);
            return !window.isEmpty();
        },
        kTimeoutMs));
    std::optional<QRect> box;
    std::optional<QRect> bar;
    // Placed once shown: waited for until it stays put beside the bar.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            box = windowGeometry({"-id", window});
            bar = windowGeometry({"-name", "audio recording bar"});
            return box && bar && !box->intersects(*bar) && box->width() > 0;
        },
        kTimeoutMs));
    const QImage screen(grabRoot(dir.path(), "discard.png"));
    ASSERT_FALSE(screen.isNull());
    QRect button;
    for (int y = box->center().y(); y <= box->bottom(); ++y)
        for (int x = box->left(); x <= box->right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            if (c.blue() - c.red() > 50)
                button |= QRect(x, y, 1, 1);
        }
    ASSERT_TRUE(button.isValid()) << "no default button found in the box";
    EXPECT_GE(button.width(), 40);
    ASSERT_TRUE(
        xdotool({"mousemove", "--sync", QString::number(button.center().x()), QString::number(button.center().y())}));
    ASSERT_TRUE(xdotool({"click", "1"}));
    const auto answered = result(question);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->value("result"), "discarded");
    const auto done = result(id);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->value("result"), "cancelled");
    EXPECT_TRUE(savedFiles().isEmpty());
}

TEST_F(AudioRecordingScenario, TwoRecordingsWithinOneSecondBothStay)
{
    ASSERT_TRUE(sound.addMicrophone());
    startHarness();
    auto tone = play(440, 30, "stikto_mic");
    QStringList paths;
    for (int i = 0; i < 2; ++i) {
        const QString id = start("audio");
        ASSERT_TRUE(
            harness().waitFor([&](const QJsonObject& o) { return o.value("event") == "level" && o.value("id") == id; },
                              0, kTimeoutMs));
        ASSERT_TRUE(callHarness("Stop").ok);
        const auto done = result(id);
        ASSERT_TRUE(done);
        ASSERT_EQ(done->value("result"), "file") << QJsonDocument(*done).toJson().toStdString();
        paths << done->value("path").toString();
    }
    EXPECT_NE(paths[0], paths[1]);
    for (const QString& path : paths)
        EXPECT_TRUE(plays(path)) << path.toStdString();
    EXPECT_EQ(savedFiles().size(), 2);
}

TEST_F(AudioRecordingScenario, AnUnwritableSaveFolderKeepsTheRecordingAndNamesIt)
{
    const QString id = startWithMicrophone();
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(tickAt(id, 1.5));
    // Root writes through permissions: the folder is made immutable instead.
    QFile::setPermissions(saveFolder, QFile::ReadOwner | QFile::ExeOwner);
    if (getuid() == 0) {
        ASSERT_EQ(run("chattr", {"+i", saveFolder}).exitCode, 0) << "chattr needs a file system that has it";
    }
    ASSERT_TRUE(callHarness("Stop").ok);
    const auto done = result(id);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->value("result"), "error") << QJsonDocument(*done).toJson().toStdString();
    const QString kept = done->value("kept").toString();
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_TRUE(kept.startsWith(audioInProgress())) << kept.toStdString();
    EXPECT_TRUE(plays(kept));
    EXPECT_TRUE(savedFiles().isEmpty());
    EXPECT_FALSE(windowGeometry({"-name", "audio recording bar"}).has_value()) << "the bar is closed";
    run("chattr", {"-i", saveFolder});
    QFile::setPermissions(saveFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(AudioRecordingScenario, ThePreviewPlaysIntoTheSoundServerUntilTheEnd)
{
    const QString file = dir.path() + "/preview.m4a";
    ASSERT_EQ(run("ffmpeg",
                  {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2", "-c:a", "aac",
                   file},
                  60000)
                  .exitCode,
              0);
    startHarness();
    const QString id = start("playAudio", QStringLiteral("{'path': <'%1'>}").arg(file));
    ASSERT_TRUE(harness().waitForEvent("playing", id)) << harness().process().lines().join("\n").toStdString()
                                                       << harness().process().errorLines().join("\n").toStdString();
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            return !sound.pactl({"list", "short", "sink-inputs"}).trimmed().isEmpty();
        },
        kTimeoutMs))
        << "a stream plays on the null sink";
    const auto done = result(id);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->value("result"), "stopped");
    EXPECT_EQ(done->value("opened"), done->value("ended"));
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            return sound.pactl({"list", "short", "sink-inputs"}).trimmed().isEmpty();
        },
        kTimeoutMs))
        << "nothing plays once it ended";
}

}  // namespace
