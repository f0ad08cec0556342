// The sound of recordings as the sound server offers it: sources of other
// sample formats, rates and chunk sizes (PulseAudio's sine source, an s16
// stereo null sink), a server with only an output's monitor, no server at
// all, and a server killed and started again while recording. The capture
// harness records over D-Bus; ffmpeg decodes what it delivered and the test
// measures the tone in it.
#include "CaptureHarnessProcess.h"
#include "SoundAnalysis.h"
#include "TestSupport/NullSinkServer.h"
#include "TonePlayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CaptureScenario;
using TestSupport::run;

namespace {

constexpr int kTimeoutMs = 120000;
// A tone this loud in 100 ms is there; the sine source is at full scale,
// sox's tones at half.
constexpr double kToneRms = 0.05;
constexpr double kSilenceRms = 0.002;

const QString kNoSoundServerAlone =
    QStringLiteral("No sound server (PulseAudio) is running, so there is no sound to record.");
const QString kNoMicrophoneAlone =
    QStringLiteral("No microphone was found. Turn on Record System Sound to record what your computer plays.");
const QString kNoSoundServerMovie = QStringLiteral("No sound server (PulseAudio) is running: recording without sound.");
const QString kNoMicrophoneMovie = QStringLiteral("No microphone was found: recording without sound.");
const QString kLost = QStringLiteral("The sound server (PulseAudio) stopped: silence is recorded until it is back.");
const QString kBack = QStringLiteral("The sound server (PulseAudio) is back: its sound is recorded again.");

QJsonObject probe(const QString& path)
{
    const auto r =
        run("ffprobe", {"-v", "error", "-print_format", "json", "-show_streams", "-show_format", path}, 60000);
    return QJsonDocument::fromJson(r.out).object();
}

double streamSeconds(const QJsonObject& info, const QString& type)
{
    for (const QJsonValue& stream : info.value("streams").toArray())
        if (stream.toObject().value("codec_type") == type)
            return stream.toObject().value("duration").toString().toDouble();
    return -1;
}

// The 100 ms blocks between two times (s) quieter than `rms`, as "from s" texts.
QStringList quietBlocks(const DecodedSound& sound, double from, double to, double rms)
{
    QStringList quiet;
    const std::vector<double> blocks = sound.rmsPerTenth();
    for (size_t i = size_t(std::max(0.0, from) * 10); i < blocks.size() && double(i + 1) / 10 <= to; ++i)
        if (blocks[i] < rms)
            quiet << QString::number(double(i) / 10, 'f', 1);
    return quiet;
}

// Where the first 100 ms louder than a tone starts (s); the end without one.
double firstTone(const DecodedSound& sound)
{
    const std::vector<double> blocks = sound.rmsPerTenth();
    for (size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i] > kToneRms)
            return double(i) / 10;
    return sound.seconds();
}

// The 100 ms blocks between two times louder than `rms`.
QStringList loudBlocks(const DecodedSound& sound, double from, double to, double rms)
{
    QStringList loud;
    const std::vector<double> blocks = sound.rmsPerTenth();
    for (size_t i = size_t(std::max(0.0, from) * 10); i < blocks.size() && double(i + 1) / 10 <= to; ++i)
        if (blocks[i] > rms)
            loud << QString::number(double(i) / 10, 'f', 1);
    return loud;
}

class SoundSourcesScenario : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(sound.isReady());
        saveFolder = dir.path() + "/Saved";
    }

    // The harness on the test's server, or on `server` (one nobody answers on).
    void startHarness(const QString& server = {})
    {
        m_harness.emplace(home, QStringList{"PULSE_SERVER=" + (server.isEmpty() ? sound.server() : server)});
        // Its log is read back, and shown with a failure.
        harness().process().keepErrors();
        harness().start({"--save-folder", saveFolder});
        ASSERT_TRUE(harness().waitForEvent("ready")) << "no ready line";
    }
    QString start(const QString& mode, const QString& options)
    {
        const Call call = callHarness("Start", {mode, options});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        return startedId(call);
    }
    std::unique_ptr<Program> play(double frequency, double seconds, const QString& device = "stikto_null")
    {
        return playTone(sound, dir.path(), frequency, seconds, device);
    }
    std::optional<QJsonObject> tickAt(const QString& id, double seconds, int from = 0)
    {
        return harness().waitFor(
            [&](const QJsonObject& o) {
                return o.value("event") == "tick" && o.value("id") == id && o.value("elapsed").toDouble() >= seconds;
            },
            from, kTimeoutMs);
    }
    // A null sink renders in blocks of up to two seconds until someone
    // records it with a short latency, as a microphone needs none: a listener
    // of the test's own keeps it short from the start.
    bool listenTo(const QString& source)
    {
        m_listener = std::make_unique<Program>(QStringList{"PULSE_SERVER=" + sound.server()});
        m_listener->start("parecord", {"--device=" + source, "--latency-msec=20", "/dev/null"});
        return TestSupport::waitUntil(
            [&] {
                return !sound.pactl({"list", "short", "source-outputs"}).trimmed().isEmpty();
            },
            kTimeoutMs);
    }
    std::optional<QJsonObject> firstSound(const QString& id)
    {
        return harness().waitFor(
            [&](const QJsonObject& o) { return o.value("event") == "level" && o.value("id") == id; }, 0, kTimeoutMs);
    }
    std::optional<QJsonObject> toast(const QString& text, int from = 0)
    {
        return harness().waitFor(
            [&](const QJsonObject& o) { return o.value("event") == "toast" && o.value("text") == text; }, from,
            kTimeoutMs);
    }
    std::optional<QJsonObject> result(const QString& id) { return harness().waitForResult(id, kTimeoutMs); }
    QString errorsText() { return harness().process().errorLines().join("\n"); }

    // The default source becomes PulseAudio's sine source: 440 Hz, float32
    // mono at 44.1 kHz, handed over seconds ahead in large chunks.
    bool useSineSource()
    {
        sound.pactl({"load-module", "module-sine-source", "source_name=stikto_sine", "rate=44100", "frequency=440"});
        sound.pactl({"set-default-source", "stikto_sine"});
        return sound.pactl({"list", "short", "sources"})
            .contains(QRegularExpression("stikto_sine\\s.*float32le 1ch 44100Hz"));
    }
    // The default source becomes an s16 stereo 48 kHz null sink's monitor
    // (remapped, so that it is no monitor) with a 440 Hz tone played into it.
    bool useStereoS16Source()
    {
        sound.pactl(
            {"load-module", "module-null-sink", "sink_name=stikto_mic", "format=s16le", "rate=48000", "channels=2"});
        sound.pactl(
            {"load-module", "module-remap-source", "master=stikto_mic.monitor", "source_name=stikto_microphone"});
        sound.pactl({"set-default-source", "stikto_microphone"});
        m_tone = play(440, 60, "stikto_mic");
        if (!listenTo("stikto_microphone"))
            return false;
        return sound.pactl({"list", "short", "sources"})
            .contains(QRegularExpression("stikto_microphone\\s.*s16le 2ch 48000Hz"));
    }

    // Sound alone for about four seconds; the file and its length (empty when
    // it failed).
    std::pair<QString, double> recordSoundAlone(const QString& options)
    {
        const QString id = start("audio", options);
        const auto started = harness().waitForEvent("started", id);
        // Recorded from the first sound on: the start itself (the server's
        // answer, the recording module's first load) is no part of it.
        const auto first = firstSound(id);
        if (!started || !first)
            return {};
        if (!tickAt(id, 4))
            return {};
        EXPECT_TRUE(callHarness("Stop").ok);
        const auto idle = harness().waitFor(
            [&](const QJsonObject& o) {
                return o.value("event") == "audio" && o.value("id") == id && o.value("state") == "idle";
            },
            0, kTimeoutMs);
        const auto done = result(id);
        if (!idle || !done || done->value("result") != "file")
            return {};
        // The bar's clock keeps to the wall clock: the recording lasts from
        // its first sound (which a loaded machine may hand over as a backlog
        // before the first level line) to the stop, so no less than from the
        // first level line to the bar going idle, and no more than from the
        // Start call (the sources close a moment after the bar goes idle).
        // Timed by the harness's own lines (`t`): the test reads them most of
        // a second late on a loaded machine.
        const auto at = [](const std::optional<QJsonObject>& line) { return line->value("t").toDouble() / 1000; };
        const double duration = done->value("duration").toDouble();
        EXPECT_GE(duration, at(idle) - at(first) - 0.3) << "no sound lost";
        EXPECT_LE(duration, at(idle) - at(started) + 0.6) << "no sound made up";
        const double length = decodeSound(done->value("path").toString()).seconds();
        EXPECT_NEAR(length, duration, 0.3) << "the file is as long as the time recorded";
        return {done->value("path").toString(), duration};
    }

    // Checks a recording of a 440 Hz tone that ran `seconds`: from its first
    // sound on (a screen recording's picture starts when asked, and a server
    // may send a new stream's first sound seconds later) the tone sounds
    // throughout.
    void expectWholeTone(const QString& path, double seconds, const std::string& what)
    {
        const DecodedSound decoded = decodeSound(path);
        ASSERT_GT(decoded.seconds(), 1) << what;
        EXPECT_NEAR(decoded.seconds(), seconds, 0.3) << what << ": as long as the time recorded";
        const double from = firstTone(decoded) + 0.1;
        EXPECT_LT(from, 2.5) << what << ": the tone comes within the server's two seconds";
        QStringList profile;
        for (const double rms : decoded.rmsPerTenth())
            profile << QString::number(rms, 'f', 3);
        EXPECT_EQ(quietBlocks(decoded, from, decoded.seconds() - 0.1, kToneRms).join(", ").toStdString(), "")
            << what << ": the tone sounds in every 100 ms; RMS per 100 ms: " << profile.join(" ").toStdString();
        EXPECT_NEAR(decoded.frequency(from, decoded.seconds() - 0.1, kToneRms), 440, 4.4) << what;
    }

    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    TestSupport::NullSinkServer sound{dir.path(), 30000};
    QString saveFolder;
    std::optional<Harness> m_harness;
    std::unique_ptr<Program> m_tone;
    std::unique_ptr<Program> m_listener;
    Harness& harness() { return *m_harness; }
};

TEST_F(SoundSourcesScenario, SoundAloneKeepsEverySampleOfSourcesOfEveryFormat)
{
    struct Case {
        const char* name;
        bool (SoundSourcesScenario::*setUp)();
    };
    for (const Case& c : {Case{"sine source, float32 mono 44.1 kHz", &SoundSourcesScenario::useSineSource},
                          Case{"s16 stereo 48 kHz", &SoundSourcesScenario::useStereoS16Source}}) {
        ASSERT_TRUE((this->*c.setUp)()) << c.name;
        startHarness();
        const auto [path, seconds] = recordSoundAlone("{'quality': <'standard'>}");
        ASSERT_FALSE(path.isEmpty()) << c.name << "\n" << errorsText().toStdString();
        expectWholeTone(path, seconds, c.name);
        m_harness.reset();
        m_tone.reset();
        m_listener.reset();
    }
}

TEST_F(SoundSourcesScenario, AScreenRecordingKeepsEverySampleOfTheMicrophone)
{
    struct Case {
        const char* name;
        bool (SoundSourcesScenario::*setUp)();
    };
    for (const Case& c : {Case{"sine source, float32 mono 44.1 kHz", &SoundSourcesScenario::useSineSource},
                          Case{"s16 stereo 48 kHz", &SoundSourcesScenario::useStereoS16Source}}) {
        ASSERT_TRUE((this->*c.setUp)()) << c.name;
        startHarness();
        const QString id = start("recordMovie", "{'rect': <[0, 0, 320, 240]>, 'seconds': <4.0>, 'microphone': <true>}");
        const auto done = result(id);
        ASSERT_TRUE(done) << c.name;
        ASSERT_EQ(done->value("result"), "file") << c.name << "\n" << errorsText().toStdString();
        const QString path = done->value("path").toString();
        expectWholeTone(path, done->value("duration").toDouble(), c.name);
        m_harness.reset();
        m_tone.reset();
        m_listener.reset();
    }
}

TEST_F(SoundSourcesScenario, SoundAloneOnAServerWithOnlyAnOutputsMonitorRecordsTheSystemSound)
{
    ASSERT_TRUE(sound.pactl({"list", "short", "sources"}).trimmed().split('\n').size() == 1)
        << "the null sink's monitor is the only source";
    m_tone = play(440, 60);
    startHarness();
    const auto [path, seconds] = recordSoundAlone("{'systemAudio': <true>}");
    ASSERT_FALSE(path.isEmpty()) << errorsText().toStdString();
    EXPECT_TRUE(path.endsWith(".m4a"));
    const DecodedSound decoded = decodeSound(path);
    EXPECT_NEAR(decoded.seconds(), seconds, 0.6) << "as long as the time recorded";
    EXPECT_NEAR(decoded.frequency(0.5, decoded.seconds() - 0.1, kToneRms), 440, 4.4) << "the system sound";
}

// What a missing source leaves: sound alone says which is missing and makes
// no file; a screen recording goes on without sound and says why.
TEST_F(SoundSourcesScenario, AMissingSourceIsNamed)
{
    const QString nobody = "unix:" + dir.path() + "/nobody.sock";
    struct Case {
        const char* name;
        QString server;
        QString mode;
        QString options;
        QString told;
    };
    const std::vector<Case> cases = {
        {"sound alone, only a monitor, system sound off", {}, "audio", "{}", kNoMicrophoneAlone},
        {"sound alone, no server, system sound on", nobody, "audio", "{'systemAudio': <true>}", kNoSoundServerAlone},
        {"sound alone, no server, system sound off", nobody, "audio", "{}", kNoSoundServerAlone},
        {"screen, no server, both sources", nobody, "recordMovie",
         "{'rect': <[0, 0, 160, 120]>, 'seconds': <1.5>, 'systemAudio': <true>, 'microphone': <true>}",
         kNoSoundServerMovie},
        {"screen, only a monitor, microphone alone",
         {},
         "recordMovie",
         "{'rect': <[0, 0, 160, 120]>, 'seconds': <1.5>, 'microphone': <true>}",
         kNoMicrophoneMovie},
    };
    for (const Case& c : cases) {
        startHarness(c.server);
        const QString id = start(c.mode, c.options);
        const auto told = toast(c.told);
        EXPECT_TRUE(told) << c.name << "\n" << harness().process().lines().join("\n").toStdString();
        const auto done = result(id);
        ASSERT_TRUE(done) << c.name;
        if (c.mode == "audio") {
            EXPECT_EQ(done->value("result"), "error") << c.name;
            EXPECT_EQ(done->value("notice").toString(), c.told) << c.name;
            EXPECT_TRUE(QDir(saveFolder).entryList(QDir::Files).isEmpty()) << c.name;
        } else {
            ASSERT_EQ(done->value("result"), "file") << c.name << "\n" << errorsText().toStdString();
            const QJsonObject info = probe(done->value("path").toString());
            EXPECT_GE(streamSeconds(info, "video"), 0) << c.name << ": the picture";
            EXPECT_EQ(streamSeconds(info, "audio"), -1) << c.name << ": no sound track";
        }
        m_harness.reset();
    }
}

TEST_F(SoundSourcesScenario, SoundAloneGoesOnThroughAServerThatDiesAndComesBack)
{
    m_tone = play(440, 60);
    startHarness();
    const QString id = start("audio", "{'systemAudio': <true>}");
    ASSERT_TRUE(firstSound(id));
    QElapsedTimer wall;
    wall.start();
    ASSERT_TRUE(tickAt(id, 2));

    const int beforeKill = harness().lineCount();
    QElapsedTimer sinceKill;
    sinceKill.start();
    sound.kill();
    m_tone.reset();
    const auto lost = harness().waitFor(
        [&](const QJsonObject& o) { return o.value("event") == "sound" && o.value("present") == false; }, beforeKill,
        kTimeoutMs);
    ASSERT_TRUE(lost) << errorsText().toStdString();
    EXPECT_LT(sinceKill.elapsed(), 2000) << "told at once";
    EXPECT_TRUE(toast(kLost, beforeKill));
    const auto lostTick = tickAt(id, 0, harness().lineCount());
    ASSERT_TRUE(lostTick);
    EXPECT_TRUE(lostTick->value("soundLost").toBool()) << "the bar shows it";
    const double lostAt = lostTick->value("elapsed").toDouble();
    // The clock goes on through the gap.
    ASSERT_TRUE(tickAt(id, lostAt + 2));
    TestSupport::takeScreenshot("audio-recording-bar-sound-lost");

    const int beforeBack = harness().lineCount();
    ASSERT_TRUE(sound.relaunch(30000));
    m_tone = play(440, 60);
    ASSERT_TRUE(listenTo("stikto_null.monitor"));
    const auto back = harness().waitFor(
        [&](const QJsonObject& o) { return o.value("event") == "sound" && o.value("present") == true; }, beforeBack,
        kTimeoutMs);
    ASSERT_TRUE(back) << errorsText().toStdString();
    EXPECT_TRUE(toast(kBack, beforeBack));
    const auto backTick = tickAt(id, 0, harness().lineCount());
    ASSERT_TRUE(backTick);
    EXPECT_FALSE(backTick->value("soundLost").toBool());
    const double backAt = backTick->value("elapsed").toDouble();
    ASSERT_TRUE(tickAt(id, backAt + 4));
    ASSERT_TRUE(callHarness("Stop").ok);
    const double seconds = double(wall.elapsed()) / 1000;
    const auto done = result(id);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->value("result"), "file") << QJsonDocument(*done).toJson().toStdString();

    const DecodedSound decoded = decodeSound(done->value("path").toString());
    EXPECT_NEAR(decoded.seconds(), seconds, 0.4) << "the gap is in the file";
    EXPECT_NEAR(decoded.seconds(), done->value("duration").toDouble(), 0.3);
    EXPECT_EQ(loudBlocks(decoded, lostAt + 0.3, backAt - 1.0, kSilenceRms).join(", ").toStdString(), "")
        << "silence while the server was gone";
    EXPECT_EQ(quietBlocks(decoded, decoded.seconds() - 2.0, decoded.seconds() - 0.2, kToneRms).join(", ").toStdString(),
              "")
        << "the tone after the server came back (a new null sink starts sending late)";
    EXPECT_EQ(quietBlocks(decoded, 0.5, lostAt - 1.2, kToneRms).join(", ").toStdString(), "")
        << "the tone before it went";
}

// A server that comes back may open its socket before its devices and
// defaults are set (a session manager sets them a moment later): the
// recording follows them until the output it recorded is there again, and
// says the sound is back only then, with that output's sound in the file.
TEST_F(SoundSourcesScenario, AfterAServerRestartTheSoundFollowsTheDefaultsSetLaterAndIsBackOnlyThen)
{
    const auto speakers = [&] {
        sound.pactl({"load-module", "module-null-sink", "sink_name=stikto_speakers"});
        sound.pactl({"set-default-sink", "stikto_speakers"});
        return sound.pactl({"info"}).contains("Default Sink: stikto_speakers");
    };
    ASSERT_TRUE(speakers());
    m_tone = play(440, 60, "stikto_speakers");
    startHarness();
    const QString id = start("audio", "{'systemAudio': <true>}");
    ASSERT_TRUE(firstSound(id));
    ASSERT_TRUE(tickAt(id, 2));

    const int beforeKill = harness().lineCount();
    sound.kill();
    m_tone.reset();
    ASSERT_TRUE(harness().waitFor(
        [&](const QJsonObject& o) { return o.value("event") == "sound" && o.value("present") == false; }, beforeKill,
        kTimeoutMs))
        << errorsText().toStdString();

    // Back with its first sink alone, the default of that moment.
    const int beforeRelaunch = harness().lineCount();
    ASSERT_TRUE(sound.relaunch(30000));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            return !sound.pactl({"list", "short", "source-outputs"}).trimmed().isEmpty();
        },
        kTimeoutMs))
        << "the recording connects again";
    // Two seconds of the bar's clock on the server as it is: that sink's
    // monitor sends meanwhile, but it is not what was recorded.
    const auto reconnected = tickAt(id, 0, harness().lineCount());
    ASSERT_TRUE(reconnected);
    ASSERT_TRUE(tickAt(id, reconnected->value("elapsed").toDouble() + 2, harness().lineCount()));
    const auto backTooSoon = [&](const QJsonObject& o) {
        return o.value("event") == "sound" && o.value("present") == true;
    };
    EXPECT_FALSE(harness().waitFor(backTooSoon, beforeRelaunch, 0)) << "not back on another output";

    // The output comes and becomes the default; the tone plays into it.
    const int beforeDefault = harness().lineCount();
    ASSERT_TRUE(speakers());
    m_tone = play(440, 60, "stikto_speakers");
    const auto back = harness().waitFor(backTooSoon, beforeRelaunch, kTimeoutMs);
    ASSERT_TRUE(back) << errorsText().toStdString();
    EXPECT_TRUE(toast(kBack, beforeDefault)) << "told once the output records again";
    const auto backTick = tickAt(id, 0, harness().lineCount());
    ASSERT_TRUE(backTick);
    const double backAt = backTick->value("elapsed").toDouble();
    ASSERT_TRUE(tickAt(id, backAt + 4));
    ASSERT_TRUE(callHarness("Stop").ok);
    const auto done = result(id);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->value("result"), "file") << QJsonDocument(*done).toJson().toStdString();
    const DecodedSound decoded = decodeSound(done->value("path").toString());
    EXPECT_EQ(quietBlocks(decoded, decoded.seconds() - 2.0, decoded.seconds() - 0.2, kToneRms).join(", ").toStdString(),
              "")
        << "the tone of the output set after the restart";
}

TEST_F(SoundSourcesScenario, AScreenRecordingGoesOnThroughAServerThatDiesAndComesBack)
{
    m_tone = play(440, 60);
    startHarness();
    // Stopped by the test once the server is back: on a loaded machine its
    // relaunch alone may take seconds.
    const QString id = start("recordMovie", "{'rect': <[0, 0, 320, 240]>, 'seconds': <120.0>, 'systemAudio': <true>}");
    // Start answers before the movie begins (by most of a second on a loaded
    // machine): these times are late against the movie's by that much.
    QElapsedTimer wall;
    wall.start();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return wall.elapsed() >= 2500; }, kTimeoutMs));
    const int beforeKill = harness().lineCount();
    sound.kill();
    const double lostAt = double(wall.elapsed()) / 1000;
    m_tone.reset();
    ASSERT_TRUE(toast(kLost, beforeKill)) << errorsText().toStdString();
    EXPECT_LT(double(wall.elapsed()) / 1000 - lostAt, 2) << "told at once";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return wall.elapsed() >= 4500; }, kTimeoutMs));
    const int beforeBack = harness().lineCount();
    const double relaunchedAt = double(wall.elapsed()) / 1000;
    ASSERT_TRUE(sound.relaunch(30000));
    m_tone = play(440, 60);
    ASSERT_TRUE(listenTo("stikto_null.monitor"));
    ASSERT_TRUE(toast(kBack, beforeBack)) << errorsText().toStdString();
    const double backAt = double(wall.elapsed()) / 1000;
    // Five seconds more: a new null sink sends its first sound up to two
    // seconds late.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return wall.elapsed() >= (backAt + 5) * 1000; }, kTimeoutMs));
    ASSERT_TRUE(callHarness("Stop").ok);

    const auto done = result(id);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->value("result"), "file") << errorsText().toStdString();
    const QString path = done->value("path").toString();
    const QJsonObject streams = probe(path);
    EXPECT_NEAR(streamSeconds(streams, "audio"), done->value("duration").toDouble(), 0.3)
        << "sound as long as the recording";
    EXPECT_NEAR(streamSeconds(streams, "audio"), streamSeconds(streams, "video"), 0.3) << "and as its picture";

    // The log says where in the movie the sound ended and came back; the wall
    // clock says that is no later than the kill and as long as the server was
    // gone (from the kill to its relaunch at least, to the toast at most),
    // and the file says it holds silence there.
    const QString log = errorsText();
    const QRegularExpressionMatch gap =
        QRegularExpression(R"(sound server back at ([\d.]+) s of the recording: ([\d.]+) s of silence from ([\d.]+) s)")
            .match(log);
    ASSERT_TRUE(gap.hasMatch()) << log.toStdString();
    const double soundEnded = gap.captured(3).toDouble();
    const double soundBack = gap.captured(1).toDouble();
    EXPECT_LE(soundEnded, lostAt + 0.1) << "the sound ended with the server";
    EXPECT_GE(soundBack - soundEnded, relaunchedAt - lostAt - 0.5) << "the gap is as long as the server was gone";
    EXPECT_LE(soundBack - soundEnded, backAt - lostAt + 0.5) << "the gap is as long as the server was gone";
    const DecodedSound decoded = decodeSound(path);
    QStringList profile;
    for (const double rms : decoded.rmsPerTenth())
        profile << QString::number(rms, 'f', 3);
    EXPECT_EQ(loudBlocks(decoded, soundEnded + 0.2, soundBack - 0.2, kSilenceRms).join(", ").toStdString(), "")
        << "silence while the server was gone; RMS per 100 ms: " << profile.join(" ").toStdString();
    // The picture starts when asked; the null sink sends its first sound up
    // to two seconds later.
    const double toneFrom = firstTone(decoded) + 0.1;
    EXPECT_LT(toneFrom, 2.5) << "RMS per 100 ms: " << profile.join(" ").toStdString();
    EXPECT_EQ(quietBlocks(decoded, toneFrom, soundEnded - 0.2, kToneRms).join(", ").toStdString(), "")
        << "the tone before it went; RMS per 100 ms: " << profile.join(" ").toStdString();
    EXPECT_EQ(quietBlocks(decoded, decoded.seconds() - 2.0, decoded.seconds() - 0.3, kToneRms).join(", ").toStdString(),
              "")
        << "the tone after it came back (a new null sink starts sending seconds late); RMS per 100 ms: "
        << profile.join(" ").toStdString();
}

}  // namespace
