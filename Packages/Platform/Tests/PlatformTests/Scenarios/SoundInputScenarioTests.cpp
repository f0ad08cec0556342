// The recording module's sound input on a PulseAudio server of the test's own
// whose null sink runs at the server's default rate (44.1 kHz), while the
// recording asks for 48 kHz.
#include "Platform/Recording/AudioRecordingModule.h"
#include "Platform/Recording/RecordingTiming.h"
#include "TestSupport/NullSinkServer.h"
#include "TestSupport/TestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

namespace R = Platform::Recording;

namespace {

using Platform::Recording::monotonicNs;

QString sinkLine(const TestSupport::NullSinkServer& sound)
{
    return sound.pactl({"list", "short", "sinks"}).trimmed();
}

}  // namespace

// A null sink that is resumed renders two seconds ahead at once, and its
// monitor sends them only once they are played. A stream at another rate than
// the sink's made the server reconfigure the idle sink, which suspends and
// resumes it: the first sound came two seconds after the start, every time.
// Resampled by the server instead, the sink keeps its rate and the first
// sound comes when the two seconds rendered before end.
TEST(SoundInputScenario, AnIdleNullSinksMonitorSendsWithoutTheSinkReconfigured)
{
    QTemporaryDir dir;
    TestSupport::NullSinkServer sound(dir.path(), 30000);
    ASSERT_TRUE(sound.isReady());
    qputenv("PULSE_SERVER", sound.server().toUtf8());
    const R::AudioModuleEntryPoints* module = R::audioEntryPoints();
    ASSERT_TRUE(module);
    ASSERT_TRUE(sinkLine(sound).contains("44100Hz")) << sinkLine(sound).toStdString();

    // The sink's two seconds start now; the input starts one second into them.
    sound.pactl({"suspend-sink", "stikto_null", "1"});
    sound.pactl({"suspend-sink", "stikto_null", "0"});
    QElapsedTimer sinceResume;
    sinceResume.start();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sinceResume.elapsed() >= 1000; }, 5000));

    std::atomic<int64_t> firstNs{0};
    R::SoundInputSettings settings;
    settings.systemSound = true;
    settings.onSamples = [&](const float*, int frames, int64_t) {
        int64_t none = 0;
        if (frames > 0)
            firstNs.compare_exchange_strong(none, monotonicNs());
    };
    const int64_t started = monotonicNs();
    QString error;
    void* input = module->soundInputStart(settings, &error);
    ASSERT_TRUE(input) << error.toStdString();
    const bool heard = TestSupport::waitUntil([&] { return firstNs.load() != 0; }, 10000);
    const QString sinkWhileRecording = sinkLine(sound);
    module->soundInputStop(input);
    qunsetenv("PULSE_SERVER");

    ASSERT_TRUE(heard);
    EXPECT_TRUE(sinkWhileRecording.contains("44100Hz"))
        << "the sink keeps its rate: " << sinkWhileRecording.toStdString();
    // About a second; two when the sink was resumed again by the start.
    EXPECT_LT(double(firstNs.load() - started) / 1e9, 1.7);
}
