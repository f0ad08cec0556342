// A sound-alone recording's engine over a sound server the test feeds: which
// sources record, what a refusal leaves behind, levels, pauses and the length.
#include "AudioRecordingFakes.h"
#include "NebrikShared/Capture/Recording/AudioCaptureEngine.h"
#include "NebrikShared/Capture/Recording/RecordingError.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace NebrikShared;

namespace {

struct Engine {
    QTemporaryDir dir;
    std::shared_ptr<AudioFakes::FakeServer> server = std::make_shared<AudioFakes::FakeServer>();
    std::shared_ptr<AudioFakes::MovieLog> log = std::make_shared<AudioFakes::MovieLog>();
    std::shared_ptr<AudioMovieTracks::Settings> made = std::make_shared<AudioMovieTracks::Settings>();
    AudioCaptureEngine engine{server, AudioFakes::factory(log, made)};
    QList<float> levels;

    Engine()
    {
        server->serverInfo = AudioFakes::standardServer();
        engine.onAudioLevel = [this](float level) { levels.append(level); };
    }
    QString path() const { return dir.path() + "/movie.mov"; }
    void start(bool system, std::optional<QString> device = std::nullopt)
    {
        engine.start(path(), AudioWriterQuality::voice(), true, system, device);
    }
};

std::optional<RecordingError> errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const RecordingError& error) {
        return error;
    }
    return std::nullopt;
}

}  // namespace

TEST(AudioCaptureEngine, TheMicrophoneIsTheChosenSourceElseTheDefaultOne)
{
    const std::pair<std::optional<QString>, QString> cases[] = {
        {QString("usb_mic"), "usb_mic"},
        {QString("unplugged_mic"), ""},
        {QString("speakers.monitor"), ""},
        {std::nullopt, ""},
    };
    for (const auto& [chosen, device] : cases) {
        Engine e;
        e.start(false, chosen);
        EXPECT_EQ(e.server->devicesStarted, QList<QString>{device}) << chosen.value_or("none").toStdString();
        EXPECT_EQ(e.made->tracks, 1);
        e.engine.cancel();
    }
}

TEST(AudioCaptureEngine, MicrophonesAreTheServersInputsWithoutMonitors)
{
    AudioFakes::FakeServer server;
    server.serverInfo = AudioFakes::standardServer();
    const QList<AudioCaptureEngine::Microphone> expected = {{"mic_default", "Built-in microphone"},
                                                            {"usb_mic", "USB microphone"}};
    EXPECT_EQ(AudioCaptureEngine::availableMicrophones(server), expected);
    EXPECT_TRUE(AudioCaptureEngine::prepareMicrophone(server));
    server.serverInfo.defaultSource.clear();
    EXPECT_FALSE(AudioCaptureEngine::prepareMicrophone(server)) << "no default source";
    server.serverInfo.defaultSource = "speakers.monitor";
    EXPECT_FALSE(AudioCaptureEngine::prepareMicrophone(server)) << "an output's monitor is no microphone";
    server.serverInfo.error = "Connection refused";
    server.serverInfo.defaultSource = "mic_default";
    EXPECT_FALSE(AudioCaptureEngine::prepareMicrophone(server)) << "no server";
}

TEST(AudioCaptureEngine, TheFirstBlockReportsALevelAtOnceThenAtMostEveryFiftyMilliseconds)
{
    Engine e;
    e.start(false);
    e.server->feed(false, 480, 0, 0.5f);
    ASSERT_EQ(e.levels.size(), 1);
    EXPECT_FLOAT_EQ(e.levels[0], 0.5f);
    e.server->feed(false, 480, 480, 0.75f);
    EXPECT_EQ(e.levels.size(), 1) << "within 50 ms of the last report";
    e.engine.cancel();
}

TEST(AudioCaptureEngine, RefusedSourcesAndWhatTheyLeave)
{
    {
        // System sound failing beside a microphone: the microphone records alone.
        Engine e;
        e.server->systemError = "No such entity";
        e.start(true);
        EXPECT_EQ(e.made->tracks, 2) << "the system track stays, empty";
        e.server->feed(false, 1024, 0);
        EXPECT_NEAR(e.engine.capturedDuration(), 1024.0 / 48000, 1e-9);
        EXPECT_EQ(e.engine.stop(), e.path());
        EXPECT_TRUE(QFile::exists(e.path()));
    }
    {
        // System sound alone without a monitor: PulseAudio's reason, and no file.
        Engine e;
        e.server->systemError = "No such entity";
        const auto error = errorOf([&] { e.engine.start(e.path(), {}, false, true, std::nullopt); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), RecordingError::Kind::writerFailed);
        EXPECT_EQ(error->description(), "No such entity");
        EXPECT_FALSE(QFile::exists(e.path()));
    }
    {
        // The microphone refusing to record, and no other source.
        Engine e;
        e.server->microphoneError = "Access denied";
        const auto error = errorOf([&] { e.start(false); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), RecordingError::Kind::noAudioCaptured);
        EXPECT_FALSE(QFile::exists(e.path()));
    }
}

TEST(AudioCaptureEngine, WhatThereIsRecordsAndAMissingSourceIsNamed)
{
    using Kind = RecordingError::Kind;
    struct Case {
        const char* name;
        std::function<void(AudioFakes::FakeServer&)> server;
        bool systemAudio;
        // The error, or the tracks made when it records.
        std::optional<Kind> error;
        int tracks = 0;
    };
    const auto monitorOnly = [](AudioFakes::FakeServer& s) {
        s.serverInfo.defaultSource = "speakers.monitor";
        s.serverInfo.sources = {{"speakers.monitor", "Monitor of Speakers", true}};
    };
    const auto noServer = [](AudioFakes::FakeServer& s) {
        s.serverInfo = {};
        s.serverInfo.error = "Connection refused";
        s.serverInfo.unreachable = true;
    };
    const std::vector<Case> cases = {
        {"only an output's monitor, system sound on", monitorOnly, true, std::nullopt, 1},
        {"only an output's monitor, system sound off", monitorOnly, false, Kind::noMicrophone},
        {"no default source, system sound off", [](auto& s) { s.serverInfo.defaultSource.clear(); }, false,
         Kind::noMicrophone},
        {"no microphone, and the monitor refuses",
         [&](auto& s) {
             monitorOnly(s);
             s.systemError = "No such entity";
         },
         true, Kind::noSystemSound},
        {"no sound server, system sound on", noServer, true, Kind::noSoundServer},
        {"no sound server, system sound off", noServer, false, Kind::noSoundServer},
        {"a microphone, system sound off", [](auto&) {}, false, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        Engine e;
        c.server(*e.server);
        const auto error = errorOf([&] { e.start(c.systemAudio); });
        if (c.error) {
            ASSERT_TRUE(error) << c.name;
            EXPECT_EQ(error->kind(), *c.error) << c.name;
            EXPECT_FALSE(error->noticeKey().isEmpty()) << c.name << ": the person is told which";
            EXPECT_FALSE(QFile::exists(e.path())) << c.name;
            continue;
        }
        ASSERT_FALSE(error) << c.name << ": " << error->description().toStdString();
        EXPECT_EQ(e.made->tracks, c.tracks) << c.name;
        e.server->feed(c.systemAudio, 4800, 0);
        EXPECT_DOUBLE_EQ(e.engine.capturedDuration(), 0.1) << c.name;
        EXPECT_EQ(e.engine.stop(), e.path()) << c.name;
    }
}

TEST(AudioCaptureEngine, AServerThatGoesAwayIsToldOnceAndBackOnceEveryOneOfItsSourcesIsBack)
{
    Engine e;
    QList<bool> told;
    e.engine.onSoundServer = [&](bool present) { told.append(present); };
    e.start(true);
    ASSERT_TRUE(e.server->microphonePresence && e.server->systemPresence);
    e.server->systemPresence(false);
    e.server->microphonePresence(false);
    EXPECT_EQ(told, QList<bool>{false}) << "both sources share one server";
    e.server->systemPresence(true);
    EXPECT_EQ(told, QList<bool>{false}) << "the microphone is still gone";
    e.server->microphonePresence(true);
    EXPECT_EQ(told, (QList<bool>{false, true}));
    e.engine.cancel();
}

TEST(AudioCaptureEngine, StopRightAfterStartLeavesNothing)
{
    Engine e;
    e.start(true);
    const auto error = errorOf([&] { e.engine.stop(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), RecordingError::Kind::noAudioCaptured);
    EXPECT_FALSE(QFile::exists(e.path()));
    EXPECT_FALSE(e.server->microphone) << "the sources are stopped";
}

TEST(AudioCaptureEngine, TheLengthStandsWhilePausedAndAPausedRecordingFinishes)
{
    Engine e;
    e.start(false);
    e.server->feed(false, 4800, 0);
    e.engine.pause();
    e.server->feed(false, 4800, 4800);
    e.server->feed(false, 4800, 9600);
    EXPECT_DOUBLE_EQ(e.engine.capturedDuration(), 0.1);
    EXPECT_EQ(e.log->appends.size(), 1) << "blocks while paused never reach the movie";
    EXPECT_EQ(e.engine.stop(), e.path());
    EXPECT_EQ(e.log->finished, 1);
    EXPECT_EQ(e.engine.capturedDuration(), 0);

    Engine cancelled;
    cancelled.start(false);
    cancelled.server->feed(false, 4800, 0);
    cancelled.engine.cancel();
    EXPECT_EQ(cancelled.engine.capturedDuration(), 0);
    EXPECT_FALSE(QFile::exists(cancelled.path()));
}

TEST(AudioCaptureEngine, AResumedRecordingGoesOnWithoutAGap)
{
    Engine e;
    e.start(false);
    e.server->feed(false, 4800, 0);
    e.engine.pause();
    e.engine.resume();
    e.server->feed(false, 4800, 96000);
    EXPECT_DOUBLE_EQ(e.engine.capturedDuration(), 0.2);
    e.engine.cancel();
}
