// When a screen recording with the system sound starts: its picture at the end
// of the countdown (or at once without one), whenever the sound server sends
// its first sound; a PulseAudio null sink with nobody recording it sends its
// first sound up to two seconds after a stream opens, so the sound is opened
// as the countdown starts and flows by its end.
#include "RecordingControllerScenario.h"
#include "SoundAnalysis.h"
#include "TonePlayer.h"

using namespace RecordingScenarios;

namespace {

// A tone this loud in 100 ms is there (sox's tones are at half scale).
constexpr double kToneRms = 0.05;

// The fixture's frame number in the movie's first frame: 16 cells along its top.
std::optional<int> firstFrameNumber(const QString& movie, int width)
{
    const auto r = TestSupport::run("ffmpeg",
                                    {"-v", "error", "-i", movie, "-frames:v", "1", "-vf",
                                     QStringLiteral("crop=%1:24:0:0,scale=16:1:flags=area").arg(width), "-f",
                                     "rawvideo", "-pix_fmt", "gray", "-"},
                                    60000);
    if (r.out.size() < 16)
        return std::nullopt;
    int n = 0;
    for (int bit = 0; bit < 16; ++bit)
        n = (n << 1) | (uchar(r.out[bit]) > 128 ? 1 : 0);
    return n;
}

double pictureSeconds(const QString& movie)
{
    const auto r = TestSupport::run("ffprobe",
                                    {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=duration", "-of",
                                     "csv=p=0", movie},
                                    60000);
    return r.out.trimmed().toDouble();
}

}  // namespace

TEST_F(RecordingControllerScenario, ThePictureStartsWhenAskedAndTheSoundOpenedWithTheCountdownFlowsByItsEnd)
{
    struct Case {
        const char* name;
        int countdown;
    };
    for (const Case& c : {Case{"no countdown", 0}, Case{"a countdown of 3 s", 3}}) {
        // The frames fixture says when its frame 0 was due on the monotonic
        // clock, the harness when its `t` 0 was.
        Fixture frames({"--geometry", "320x240+100+100", "frames"});
        ASSERT_NE(frames.window, 0u) << c.name;
        const auto clock = frames.process().waitForPrefix("clock ");
        ASSERT_TRUE(clock) << c.name;
        const double framesZero = clock->section(' ', 1).toDouble() / 1000;
        const QRect area = framesArea(frames);
        Harness harness(home);
        harness.start({"--save-folder", saveFolder, "--default", "recordingCaptureSystemAudio=true", "--default",
                       QStringLiteral("recordingCountdown=%1").arg(c.countdown)});
        const auto ready = harness.waitForEvent("ready");
        ASSERT_TRUE(ready) << c.name;
        const double harnessZero = ready->value("clock").toDouble() / 1000;
        // Played as the recording is asked for: nobody recorded the sink before.
        const auto tone = playTone(sound, dir.path(), 440, 30);
        const Call call = startRecordingOf(area);
        ASSERT_TRUE(call.ok) << c.name << ": " << call.err.toStdString();
        const QString id = startedId(call);
        const auto state = [&](const QString& name) {
            return harness.waitFor(
                [&](const QJsonObject& o) {
                    return o.value("event") == "recording" && o.value("id") == id && o.value("state") == name;
                },
                0, kRecordingTimeoutMs);
        };
        // `starting`: the end of the countdown, or the call without one.
        const auto starting = state("starting");
        ASSERT_TRUE(starting) << c.name;
        ASSERT_TRUE(state("recording")) << c.name;
        // Four seconds of recording: the bar's clock counts from the start.
        ASSERT_TRUE(harness.waitFor(
            [&](const QJsonObject& o) {
                return o.value("event") == "tick" && o.value("id") == id && o.value("elapsed").toDouble() >= 4;
            },
            0, kRecordingTimeoutMs))
            << c.name;
        ASSERT_TRUE(callHarness("Stop").ok) << c.name;
        const auto stopped = state("stopping");
        ASSERT_TRUE(stopped) << c.name;
        const auto done = harness.waitForResult(id, kRecordingTimeoutMs);
        ASSERT_TRUE(done) << c.name;
        ASSERT_EQ(done->value("result"), "file") << c.name;
        const QString movie = done->value("path").toString();

        // The first frame shows the fixture at the start: not seconds later,
        // when the sound came (a loaded machine delays it by a fraction of a
        // second; the benchmark holds it to 0.3 s).
        const double startedAt = harnessZero + starting->value("t").toDouble() / 1000;
        const std::optional<int> number = firstFrameNumber(movie, area.width());
        ASSERT_TRUE(number) << c.name;
        const double firstFrameAt = framesZero + double(*number) / 60;
        EXPECT_LT(firstFrameAt - startedAt, 1.0) << c.name << ": the picture starts when asked";
        const double asked = (stopped->value("t").toDouble() - starting->value("t").toDouble()) / 1000;
        EXPECT_GT(pictureSeconds(movie), asked - 1.0) << c.name << ": the movie lasts from the start to the stop";

        const DecodedSound decoded = decodeSound(movie);
        EXPECT_NEAR(decoded.seconds(), pictureSeconds(movie), 0.3) << c.name;
        if (c.countdown > 0) {
            // Opened with the countdown, the sound flows by its end.
            QStringList quiet;
            const std::vector<double> blocks = decoded.rmsPerTenth();
            for (size_t i = 3; i + 3 < blocks.size(); ++i)
                if (blocks[i] < kToneRms)
                    quiet << QString::number(double(i) / 10, 'f', 1);
            EXPECT_EQ(quiet.join(", ").toStdString(), "") << c.name << ": the tone from 0.3 s on";
        }
    }
}
