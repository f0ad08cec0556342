// Screen recordings as a person gets them: the capture harness records the
// frames fixture (and tones played into a PulseAudio server of the test's own)
// over D-Bus, and ffprobe, ffmpeg and the file's bytes say what was delivered.
#include "CaptureHarnessProcess.h"
#include "TestSupport/NullSinkServer.h"
#include "TonePlayer.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

using namespace CaptureScenario;
using TestSupport::run;

namespace {

constexpr int kRecordingTimeoutMs = 120000;

class RecordingScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sound.isReady());
        qputenv("PULSE_SERVER", sound.server().toUtf8());
        saveFolder = dir.path() + "/Saved";
    }
    void TearDown() override { qunsetenv("PULSE_SERVER"); }

    void startHarness(Harness& harness)
    {
        harness.start({"--save-folder", saveFolder});
        ASSERT_TRUE(harness.waitForEvent("ready")) << "no ready line";
    }
    // The fixture's own area (no frame) in root pixels.
    QRect framesWindow(Fixture& fixture)
    {
        const auto rect = windowGeometry({"-id", QString::number(fixture.window)});
        EXPECT_TRUE(rect);
        return rect.value_or(QRect());
    }
    QString startRecording(const QString& options)
    {
        const Call call = callHarness("Start", {"recordMovie", options});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        return startedId(call);
    }
    std::optional<QJsonObject> waitForResult(Harness& harness, const QString& id)
    {
        return harness.waitForResult(id, kRecordingTimeoutMs);
    }
    // A tone played into a sink for `seconds`.
    std::unique_ptr<Program> play(double frequency, double seconds, const QString& device = "stikto_null")
    {
        return playTone(sound, dir.path(), frequency, seconds, device);
    }
    QString inProgressFolder() const { return home.dataHome() + "/app.nebrik.zelvar/Recordings in progress"; }

    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    TestSupport::NullSinkServer sound{dir.path(), 30000};
    QString saveFolder;
};

QJsonObject probe(const QString& path)
{
    const auto r =
        run("ffprobe", {"-v", "error", "-print_format", "json", "-show_streams", "-show_format", path}, 60000);
    return QJsonDocument::fromJson(r.out).object();
}

// The mean loudness (dB) of the sound around a frequency.
double loudnessAt(const QString& path, int frequency)
{
    const auto r =
        run("ffmpeg",
            {"-v", "info", "-i", path, "-af",
             QStringLiteral("bandpass=f=%1:width_type=h:w=100,volumedetect").arg(frequency), "-vn", "-f", "null", "-"},
            60000);
    const QRegularExpression mean("mean_volume: (-?[0-9.]+) dB");
    const auto match = mean.match(QString::fromUtf8(r.err));
    return match.hasMatch() ? match.captured(1).toDouble() : -1000;
}

// A frame of the movie as stored (none repeated or left out to fill a
// constant rate): its time from the second frame's slot and the frame number
// it shows in the fixture's cells.
struct StoredFrame {
    double time = 0;
    int number = 0;
};

QList<StoredFrame> storedFrames(const QString& path, const QRect& cells)
{
    const auto times =
        run("ffprobe",
            {"-v", "error", "-select_streams", "v:0", "-show_entries", "frame=pts_time", "-of", "csv=p=0", path},
            60000);
    const auto r = run("ffmpeg",
                       {"-v", "error", "-i", path, "-fps_mode", "passthrough", "-vf",
                        QStringLiteral("crop=%1:%2:%3:%4,scale=16:1:flags=area")
                            .arg(cells.width())
                            .arg(cells.height())
                            .arg(cells.x())
                            .arg(cells.y()),
                        "-f", "rawvideo", "-pix_fmt", "gray", "-"},
                       60000);
    QList<StoredFrame> frames;
    // A frame with side data (a key frame) ends its line with a comma.
    for (const QByteArray& line : times.out.split('\n'))
        if (!line.trimmed().isEmpty())
            frames.append({line.split(',').first().trimmed().toDouble(), 0});
    if (frames.size() != r.out.size() / 16)
        return {};
    // Slots counted from the second frame's: the first may be moved to line
    // up with the sound.
    const double zero = frames.size() < 2 ? 0 : frames[1].time;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        frames[i].time -= zero;
        int n = 0;
        for (int bit = 0; bit < 16; ++bit)
            n = (n << 1) | (uchar(r.out[i * 16 + bit]) > 128 ? 1 : 0);
        frames[i].number = n;
    }
    return frames;
}

// Whether a time in the movie lies on a frame slot (1/30 s each).
bool onSlot(double time)
{
    return std::abs(time * 30 - std::round(time * 30)) < 0.05;
}

// How far the fixture's 60 Hz count shown in a frame is ahead of the frame's
// slot in the movie: the same for every frame of a movie that keeps time,
// give or take how late a loaded machine let the fixture draw or the
// recorder grab.
int countAhead(const StoredFrame& frame)
{
    return frame.number - 2 * int(std::lround(frame.time * 30));
}

// How much the count ahead may vary within a stretch recorded without a
// pause: three quarters of a second of the fixture's count (a loaded machine
// was seen to make it 36). A movie timed by its frames rather than its slots
// drifts by two for every frame a loaded machine dropped (70 and more), and
// one that kept half of a two-second pause is 60 out.
constexpr int kCountAheadSpread = 45;

// When each burst of sound starts, in seconds of the movie's timeline.
QList<double> soundOnsets(const QString& path)
{
    const double start =
        probe(path).value("streams").toArray().at(1).toObject().value("start_time").toString().toDouble();
    const auto r =
        run("ffmpeg", {"-v", "error", "-i", path, "-vn", "-ac", "1", "-ar", "48000", "-f", "s16le", "-"}, 120000);
    QList<double> onsets;
    // A loud sample half a second after the last loud one starts a burst.
    qsizetype lastLoud = -48000;
    for (qsizetype i = 0; i + 1 < r.out.size(); i += 2) {
        const int sample = std::abs(int(int16_t(uint16_t(uchar(r.out[i])) | uint16_t(uchar(r.out[i + 1])) << 8)));
        if (sample <= 3000)
            continue;
        if (i / 2 - lastLoud >= 24000)
            onsets.append(start + double(i / 2) / 48000);
        lastLoud = i / 2;
    }
    return onsets;
}

// When each flash starts: the first bright frame after a dark one.
QList<double> flashOnsets(const QString& path)
{
    const auto r = run("ffprobe",
                       {"-v", "error", "-f", "lavfi", "-i", "movie=" + path + ",signalstats", "-show_entries",
                        "frame=pts_time:frame_tags=lavfi.signalstats.YAVG", "-of", "csv=p=0"},
                       120000);
    QList<double> onsets;
    bool dark = false;
    for (const QByteArray& line : r.out.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() < 2)
            continue;
        const double luma = fields[1].toDouble();
        if (luma > 128 && dark)
            onsets.append(fields[0].toDouble());
        dark = luma < 64;
    }
    return onsets;
}

TEST_F(RecordingScenario, ARegionWithTheSystemSoundBecomesAnMP4InTheSaveFolder)
{
    Fixture frames({"--geometry", "640x360+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    const QRect area = framesWindow(frames);
    Harness harness(home);
    startHarness(harness);
    const auto tone = play(440, 12);
    const QString id = startRecording(QStringLiteral("{'rect': <[%1, %2, 640, 360]>, 'seconds': <5.0>, "
                                                     "'systemAudio': <true>}")
                                          .arg(area.x())
                                          .arg(area.y()));
    const auto result = waitForResult(harness, id);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value("result"), "file") << QJsonDocument(*result).toJson().toStdString();
    const QString path = result->value("path").toString();
    EXPECT_TRUE(QRegularExpression("^Zelvar Recording \\d{4}-\\d\\d-\\d\\d at \\d\\d\\.\\d\\d\\.\\d\\d\\.mp4$")
                    .match(QFileInfo(path).fileName())
                    .hasMatch())
        << path.toStdString();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(saveFolder).absolutePath());
    // Every slot of 150 where the screen changed gave a frame or is counted as
    // dropped: a recorder that misses changes falls short. How many a loaded
    // machine drops is the benchmark's figure, not this scenario's; the fixture
    // itself, when it waits for a CPU, leaves some slots unchanged.
    const int written = result->value("frames").toInt();
    const int dropped = result->value("dropped").toInt();
    std::printf("%d frames, %d dropped of 150 slots\n", written, dropped);
    EXPECT_GE(written + dropped, 105) << written << " frames and " << dropped << " dropped";
    EXPECT_GE(written, 10) << "a moving picture";

    const QJsonObject info = probe(path);
    const QJsonArray streams = info.value("streams").toArray();
    ASSERT_EQ(streams.size(), 2);
    EXPECT_EQ(streams[0].toObject().value("codec_name"), "h264");
    EXPECT_EQ(streams[0].toObject().value("width"), 640);
    EXPECT_EQ(streams[0].toObject().value("height"), 360);
    EXPECT_EQ(streams[1].toObject().value("codec_name"), "aac");
    EXPECT_EQ(streams[1].toObject().value("sample_rate"), "48000");
    EXPECT_EQ(streams[1].toObject().value("channels"), 2);
    // The picture lasts as long as the recording: five seconds from its first
    // frame (a loaded machine may drop a slot or two before it), and as much
    // longer as a loaded machine delays the harness's stop. The sound covers
    // all of it, silent where none had come by the end, and no more (give or
    // take its last block and the encoder's lead-in).
    const double recorded = result->value("duration").toDouble();
    EXPECT_GE(recorded, 4.8);
    EXPECT_LE(recorded, 6.0);
    const double picture = streams[0].toObject().value("duration").toString().toDouble();
    const double sound = streams[1].toObject().value("duration").toString().toDouble();
    EXPECT_NEAR(picture, recorded, 0.1) << QJsonDocument(info).toJson().toStdString();
    EXPECT_NEAR(sound, picture, 0.2) << QJsonDocument(info).toJson().toStdString();
    // A slot left out holds the picture before it: every frame lies on a slot
    // and shows the screen of its moment.
    const QList<StoredFrame> stored = storedFrames(path, QRect(0, 0, 640, 24));
    // The last picture may be written once more, held until the end.
    ASSERT_GE(stored.size(), written);
    ASSERT_LE(stored.size(), written + 1);
    int lowest = countAhead(stored.first()), highest = lowest;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        EXPECT_TRUE(i == 0 || onSlot(stored[i].time)) << stored[i].time << " s, frame " << i;
        lowest = std::min(lowest, countAhead(stored[i]));
        highest = std::max(highest, countAhead(stored[i]));
    }
    EXPECT_LE(highest - lowest, kCountAheadSpread) << "the movie keeps the screen's time";
    const QByteArray bytes = TestSupport::readFile(path);
    EXPECT_LT(bytes.indexOf("moov"), bytes.indexOf("mdat")) << "the index comes first";
    EXPECT_GT(loudnessAt(path, 440), -40) << "the tone was recorded";
    EXPECT_TRUE(QDir(inProgressFolder()).entryList(QDir::Files).isEmpty());

    // A frame of the movie, for a person to look at.
    run("ffmpeg", {"-v", "error", "-y", "-ss", "2.5", "-i", path, "-frames:v", "1",
                   TestSupport::screenshotDir() + "/recording-region-frame.png"});
}

TEST_F(RecordingScenario, APauseIsCutOutOfTheMovie)
{
    // Small, so that a loaded machine encodes every frame before the pause.
    Fixture frames({"--geometry", "320x180+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    const QRect area = framesWindow(frames);
    Harness harness(home);
    startHarness(harness);
    const QString id =
        startRecording(QStringLiteral("{'rect': <[%1, %2, 320, 180]>, 'seconds': <6.0>, 'pauses': <[[2.0, 4.0]]>}")
                           .arg(area.x())
                           .arg(area.y()));
    const auto result = waitForResult(harness, id);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value("result"), "file");
    const QString path = result->value("path").toString();
    // Four seconds, give or take how late a loaded machine lets the harness
    // pause, resume and stop.
    const double recorded = result->value("duration").toDouble();
    EXPECT_GE(recorded, 3.5);
    EXPECT_LE(recorded, 5.0);
    EXPECT_NEAR(probe(path).value("format").toObject().value("duration").toString().toDouble(), recorded, 0.1);

    // Every frame lies on a slot and shows the screen of its moment, the
    // stretch after the pause two seconds of the fixture's count further on; a
    // slot a loaded machine left out holds the picture before it.
    const QList<StoredFrame> stored = storedFrames(path, QRect(0, 0, 320, 24));
    ASSERT_GT(stored.size(), 60) << result->value("frames").toInt() << " frames";
    EXPECT_GE(result->value("frames").toInt() + result->value("dropped").toInt(), 84) << "70 % of 120 slots";
    int cuts = 0;
    int lowest = countAhead(stored.first()), highest = lowest;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        EXPECT_TRUE(i == 0 || onSlot(stored[i].time)) << stored[i].time << " s";
        if (i > 0) {
            EXPECT_GE(stored[i].number, stored[i - 1].number) << "frame " << i;
            const int jump = countAhead(stored[i]) - countAhead(stored[i - 1]);
            if (jump > 60) {
                ++cuts;
                EXPECT_NEAR(jump, 120, 15) << "two seconds of the fixture's 60 Hz are missing";
                EXPECT_NEAR(stored[i].time, 2.0, 0.5) << "where the pause began";
                EXPECT_LE(highest - lowest, kCountAheadSpread) << "before the pause";
                lowest = highest = countAhead(stored[i]);
            }
        }
        lowest = std::min(lowest, countAhead(stored[i]));
        highest = std::max(highest, countAhead(stored[i]));
    }
    EXPECT_LE(highest - lowest, kCountAheadSpread) << "after the pause";
    EXPECT_EQ(cuts, 1);
}

TEST_F(RecordingScenario, BothSourcesAreMixedIntoOneSoundTrack)
{
    ASSERT_TRUE(sound.addMicrophone());
    Fixture frames({"--geometry", "320x240+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    const QRect area = framesWindow(frames);
    Harness harness(home);
    startHarness(harness);
    const auto system = play(440, 12);
    const auto microphone = play(1500, 12, "stikto_mic");
    const QString id = startRecording(QStringLiteral("{'rect': <[%1, %2, 320, 240]>, 'seconds': <4.0>, "
                                                     "'systemAudio': <true>, 'microphone': <true>}")
                                          .arg(area.x())
                                          .arg(area.y()));
    const auto result = waitForResult(harness, id);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value("result"), "file");
    const QString path = result->value("path").toString();
    const QJsonArray streams = probe(path).value("streams").toArray();
    ASSERT_EQ(streams.size(), 2) << "one video and one sound stream";
    EXPECT_EQ(streams[1].toObject().value("codec_name"), "aac");
    EXPECT_GT(loudnessAt(path, 440), -40) << "the system sound";
    EXPECT_GT(loudnessAt(path, 1500), -40) << "the microphone";
    EXPECT_TRUE(QDir(inProgressFolder()).entryList(QDir::Files).isEmpty()) << "the mix is not left behind";
}

// A flash and a burst of sound made together stay together in the movie: at
// the start and a minute later, within a frame interval and 20 ms.
TEST_F(RecordingScenario, SoundAndPictureStayInStep)
{
    Fixture clapper({"--geometry", "320x240+100+100", "clapper"});
    ASSERT_NE(clapper.window, 0u);
    const QRect area = framesWindow(clapper);
    Harness harness(home);
    startHarness(harness);
    const double seconds = qEnvironmentVariableIntValue("STIKTO_CLAPPER_SECONDS") > 0
                               ? qEnvironmentVariableIntValue("STIKTO_CLAPPER_SECONDS")
                               : 64;
    const QString id = startRecording(QStringLiteral("{'rect': <[%1, %2, 320, 240]>, 'seconds': <%3>, "
                                                     "'systemAudio': <true>}")
                                          .arg(area.x())
                                          .arg(area.y())
                                          .arg(seconds, 0, 'f', 1));
    const auto result = waitForResult(harness, id);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value("result"), "file");
    const QString movie = dir.path() + "/clapper.mp4";
    ASSERT_TRUE(QFile::copy(result->value("path").toString(), movie));
    const QList<double> sounds = soundOnsets(movie);
    const QList<double> flashes = flashOnsets(movie);
    ASSERT_GE(sounds.size(), 3);
    ASSERT_GE(flashes.size(), 3);
    // Each burst with the flash nearest it.
    QList<QPair<double, double>> pairs;
    for (double sound : sounds) {
        double flash = flashes.first();
        for (double f : flashes)
            if (std::abs(f - sound) < std::abs(flash - sound))
                flash = f;
        if (std::abs(flash - sound) < 0.5)
            pairs.append({sound, sound - flash});
    }
    // A flash is three frames long: on a loaded machine one may fall in a dropped slot.
    EXPECT_GE(pairs.size(), sounds.size() * 9 / 10) << "the bursts have their flashes";
    ASSERT_GE(pairs.size(), 2);
    // The same can befall a flash's first frame: a run of dropped slots shows it
    // a slot or two late while its sound keeps its time, and a busy stretch can
    // drop several within seconds. So each end is the median of its first or
    // last quarter of the flashes (at most fifteen); an offset or a drift of the
    // recording's own moves them all.
    const qsizetype each = std::clamp<qsizetype>(pairs.size() / 4, 1, 15);
    const auto median = [](QList<double> offsets) {
        std::sort(offsets.begin(), offsets.end());
        return offsets[offsets.size() / 2];
    };
    QList<double> first, last;
    for (qsizetype i = 0; i < each; ++i) {
        first.append(pairs[i].second);
        last.append(pairs[pairs.size() - 1 - i].second);
    }
    const double startTime = pairs.first().first, early = median(first);
    const double lateTime = pairs.last().first, late = median(last);
    std::printf("sound − flash: %.1f ms at %.1f s, %.1f ms at %.1f s\n", early * 1000, startTime, late * 1000,
                lateTime);
    EXPECT_LT(startTime, 4.0);
    EXPECT_GT(lateTime, seconds - 3);
    QStringList all;
    for (const auto& [sound, offset] : pairs)
        all.append(QStringLiteral("%1 ms at %2 s").arg(offset * 1000, 0, 'f', 1).arg(sound, 0, 'f', 1));
    EXPECT_LE(std::abs(early), 1.0 / 30 + 0.020) << all.join(", ").toStdString();
    EXPECT_LE(std::abs(late), 1.0 / 30 + 0.020) << all.join(", ").toStdString();
}

// The toolkit's toast shown during a full-display recording is on the screen
// (ImageMagick sees it) but not in the movie, which shows the other program's
// window under it instead; a toast let in is in the movie.
TEST_F(RecordingScenario, TheToolkitsOwnWindowsAreLeftOutOfADisplayRecordingUnlessLetIn)
{
    // Under the toast: centred, 120 px above the bottom of the 1280×800 screen.
    Fixture below({"--geometry", "700x400+290+380", "clicks"});
    ASSERT_NE(below.window, 0u);
    for (const bool admitted : {false, true}) {
        SCOPED_TRACE(admitted ? "let in" : "left out");
        QDir(inProgressFolder()).removeRecursively();
        Harness harness(home);
        startHarness(harness);
        const QString id = startRecording(
            QStringLiteral("{'display': <true>, 'seconds': <4.0>, 'showsCursor': <false>, 'admitToasts': <%1>}")
                .arg(admitted ? "true" : "false"));
        const auto started = harness.waitForEvent("started", id);
        ASSERT_TRUE(started);
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return !QDir(inProgressFolder()).entryList({"*.mov"}, QDir::Files).isEmpty(); }, timeoutMs));
        const Call toast = callHarness("Start", {"toast", "{'text': <'Left out'>, 'duration': <3.0>}"});
        ASSERT_TRUE(toast.ok) << toast.err.toStdString();
        const auto shown = harness.waitForEvent("shown", startedId(toast));
        ASSERT_TRUE(shown);
        const auto toastRect = windowGeometry({"-name", "Left out"});
        ASSERT_TRUE(toastRect);
        const QString screen = dir.path() + "/screen.png";
        ASSERT_EQ(run("import", {"-window", "root", screen}, TestSupport::helperTimeoutMs).exitCode, 0);

        const auto result = waitForResult(harness, id);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->value("result"), "file");
        const QString path = result->value("path").toString();
        // Frames from half a second after the toast showed, across its three
        // seconds: a busy machine may paint it a while after it is mapped.
        const double shownAt = double(shown->value("t").toInt() - started->value("t").toInt()) / 1000;
        const QString before = dir.path() + "/before.png";
        run("ffmpeg", {"-v", "error", "-y", "-i", path, "-frames:v", "1", before});
        const QRect area = *toastRect;
        const long toastPixels = area.width() * area.height();
        EXPECT_GT(differingPixels(crop(screen, area), crop(before, area)), toastPixels / 4)
            << "the toast is on the screen";
        long most = 0;
        for (const double after : {0.5, 1.0, 1.5, 2.0}) {
            const double at = std::min(shownAt + after, 3.9);
            const QString inMovie = dir.path() + QStringLiteral("/during-%1.png").arg(after);
            run("ffmpeg", {"-v", "error", "-y", "-ss", QString::number(at), "-i", path, "-frames:v", "1", inMovie});
            const long changed = differingPixels(crop(inMovie, area), crop(before, area));
            if (changed >= most) {
                most = changed;
                run("cp", {inMovie, TestSupport::screenshotDir() +
                                        (admitted ? "/recording-with-toast.png" : "/recording-without-toast.png")});
            }
        }
        if (admitted)
            EXPECT_GT(most, toastPixels / 4) << "and in the movie";
        else
            EXPECT_LT(most, toastPixels / 50) << "and not in the movie";
        harness.process().stop();
    }
}

// A drawing started while a region is recorded is in the picture: the live
// mode's panels (the drawing layer) are let in as they appear, though every
// other window of the harness's is left out.
TEST_F(RecordingScenario, ADrawingStartedWhileRecordingIsLetIntoThePicture)
{
    Fixture target({"--geometry", "400x300+200+150", "clicks"});
    ASSERT_NE(target.window, 0u);
    const QRect area = framesWindow(target);
    Harness harness(home);
    startHarness(harness);
    const QString id = startRecording(QStringLiteral("{'rect': <[%1, %2, %3, %4]>, 'seconds': <6.0>, "
                                                     "'showsCursor': <false>}")
                                          .arg(area.x())
                                          .arg(area.y())
                                          .arg(area.width())
                                          .arg(area.height()));
    ASSERT_TRUE(harness.waitForEvent("started", id));
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return !QDir(inProgressFolder()).entryList({"*.mov"}, QDir::Files).isEmpty(); },
                               timeoutMs));

    const Call live = callHarness("Start", {"live", "{'tool': <'pen'>, 'color': <'red'>}"});
    ASSERT_TRUE(live.ok) << live.err.toStdString();
    const QString liveId = startedId(live);
    ASSERT_TRUE(harness.waitForEvent("shown", liveId));
    // A stroke across the middle of the recorded area, paced as a hand moves.
    QStringList stroke{"mousemove", QString::number(area.left() + 60), QString::number(area.center().y()), "mousedown",
                       "1"};
    for (int x = area.left() + 80; x <= area.right() - 60; x += 20)
        stroke << "sleep"
               << "0.03"
               << "mousemove" << QString::number(x) << QString::number(area.center().y());
    stroke << "mouseup"
           << "1";
    ASSERT_EQ(run("xdotool", stroke).exitCode, 0);
    ASSERT_TRUE(harness.waitForEvent("document", liveId)) << "no ink";

    const auto result = waitForResult(harness, id);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value("result"), "file") << QJsonDocument(*result).toJson().toStdString();
    const QString path = result->value("path").toString();
    const QString first = dir.path() + "/first.png";
    const QString last = TestSupport::screenshotDir() + "/recording-with-drawing.png";
    run("ffmpeg", {"-v", "error", "-y", "-i", path, "-frames:v", "1", first}, 60000);
    // Every frame in turn into one file: the last one stays.
    run("ffmpeg", {"-v", "error", "-y", "-i", path, "-update", "1", last}, 60000);
    const auto redPixels = [](const QString& file) {
        const QImage image(file);
        long red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 180 && c.green() < 110 && c.blue() < 110 ? 1 : 0;
            }
        return image.isNull() ? -1 : red;
    };
    EXPECT_EQ(redPixels(first), 0) << "no ink before the drawing";
    EXPECT_GT(redPixels(last), 200) << "the stroke in the movie";
    harness.process().stop();
}

TEST_F(RecordingScenario, AHalfCoveredWindowIsRecordedWhole)
{
    Fixture target({"--geometry", "300x200+100+100", "clicks"});
    ASSERT_NE(target.window, 0u);
    // Over the target's right half, in a colour of its own.
    Fixture cover({"--geometry", "200x300+260+60", "menu", "--after", "600", "--for", "1"});
    ASSERT_NE(cover.window, 0u);
    Harness harness(home);
    startHarness(harness);
    const QString id = startRecording(
        QStringLiteral("{'window': <uint32 %1>, 'seconds': <2.0>, 'showsCursor': <false>}").arg(target.window));
    const auto result = waitForResult(harness, id);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value("result"), "file") << QJsonDocument(*result).toJson().toStdString();
    const QString frame = TestSupport::screenshotDir() + "/recording-covered-window.png";
    // A still window gives one frame.
    run("ffmpeg", {"-v", "error", "-y", "-i", result->value("path").toString(), "-frames:v", "1", frame});
    const QImage image(frame);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 300);
    // The target's own colour where the cover lies over it, and where it does not.
    for (const QPointF at : {QPointF(0.85, 0.6), QPointF(0.2, 0.6)}) {
        const QColor pixel = image.pixelColor(int(at.x() * image.width()), int(at.y() * image.height()));
        EXPECT_NEAR(pixel.red(), 200, 8) << at.x();
        EXPECT_NEAR(pixel.green(), 210, 8) << at.x();
        EXPECT_NEAR(pixel.blue(), 230, 8) << at.x();
    }
}

// Nothing changes on a bare stretch of the desktop: the last picture is held
// until the recording stops, and a pause is cut exactly as long as it was.
TEST_F(RecordingScenario, AStillScreenLastsAsLongAsItWasRecorded)
{
    struct Case {
        const char* name;
        QString options;
        double expected;
    };
    const Case cases[] = {
        {"five still seconds", "'seconds': <5.0>", 5.0},
        {"still seconds with a pause", "'seconds': <6.0>, 'pauses': <[[2.0, 4.0]]>", 4.0},
    };
    Harness harness(home);
    startHarness(harness);
    for (const Case& c : cases) {
        // 331×247 of the empty root window, away from the pointer and the tray.
        const QString id = startRecording(QStringLiteral("{'rect': <[40, 500, 331, 247]>, %1}").arg(c.options));
        const auto result = waitForResult(harness, id);
        ASSERT_TRUE(result) << c.name;
        ASSERT_EQ(result->value("result"), "file") << c.name;
        EXPECT_LT(result->value("frames").toInt(), 30) << c.name << ": a still screen gives few frames";
        const QJsonObject info = probe(result->value("path").toString());
        EXPECT_NEAR(info.value("format").toObject().value("duration").toString().toDouble(), c.expected, 0.3) << c.name;
        const QJsonObject video = info.value("streams").toArray().at(0).toObject();
        EXPECT_EQ(video.value("width"), 330) << c.name;
        EXPECT_NEAR(video.value("duration").toString().toDouble(), c.expected, 0.3) << c.name;
    }
}

// A disk that fills up ends the recording at once, and what reached the disk
// is delivered, once: the result tells its length and frames, and nothing is
// kept to be delivered again at the next start.
TEST_F(RecordingScenario, AFullDiskEndsTheRecordingAndDeliversWhatWasWritten)
{
    Fixture frames({"--geometry", "320x180+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    const QRect area = framesWindow(frames);
    {
        Harness harness(home);
        harness.process().keepErrors();
        startHarness(harness);
        const QString id = startRecording(
            QStringLiteral("{'rect': <[%1, %2, 320, 180]>, 'seconds': <60.0>, 'writeLimit': <int64 400000>}")
                .arg(area.x())
                .arg(area.y()));
        const auto result = waitForResult(harness, id);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->value("result"), "file") << QJsonDocument(*result).toJson().toStdString();
        EXPECT_EQ(result->value("writeError"), "No space left on device");
        const QString path = result->value("path").toString();
        const QJsonObject info = probe(path);
        const double duration = info.value("format").toObject().value("duration").toString().toDouble();
        EXPECT_GT(duration, 1.0);
        EXPECT_LT(duration, 50.0) << "ended long before its minute";
        // What the result says is what was delivered.
        EXPECT_NEAR(result->value("duration").toDouble(), duration, 0.2);
        EXPECT_EQ(result->value("frames").toInteger(),
                  info.value("streams").toArray().at(0).toObject().value("nb_frames").toString().toLongLong());
        const auto decoded = run("ffmpeg", {"-v", "error", "-i", path, "-f", "null", "-"}, 60000);
        EXPECT_EQ(decoded.exitCode, 0);
        EXPECT_TRUE(decoded.err.trimmed().isEmpty()) << decoded.err.toStdString();
        EXPECT_TRUE(QDir(inProgressFolder()).entryList(QDir::Files).isEmpty())
            << QDir(inProgressFolder()).entryList(QDir::Files).join(' ').toStdString() << "\n"
            << harness.process().errorLines().join('\n').toStdString();
        ASSERT_TRUE(callHarness("Quit").ok);
        ASSERT_TRUE(harness.process().waitForExit());
    }
    // The next start, which recovers before it is ready, has nothing to recover.
    Harness restarted(home);
    restarted.process().keepErrors();
    startHarness(restarted);
    EXPECT_EQ(QDir(saveFolder).entryList({"*.mp4"}, QDir::Files).size(), 1);
    EXPECT_TRUE(QDir(saveFolder).entryList({"*(recovered)*"}, QDir::Files).isEmpty());
    EXPECT_TRUE(restarted.process().errorLines().filter("recovered recording").isEmpty());
}

TEST_F(RecordingScenario, ARecordingCutShortByACrashIsDeliveredAtTheNextStart)
{
    Fixture frames({"--geometry", "320x240+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    {
        Harness harness(home);
        startHarness(harness);
        startRecording("{'rect': <[100, 100, 320, 240]>, 'seconds': <60.0>}");
        // Killed once a fragment is on the disk.
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] {
                for (const QFileInfo& file : QDir(inProgressFolder()).entryInfoList({"*.mov"}, QDir::Files))
                    if (file.size() > 20000)
                        return true;
                return false;
            },
            kRecordingTimeoutMs));
        ::kill(pid_t(harness.process().pid()), SIGKILL);
        ASSERT_TRUE(harness.process().waitForExit());
    }
    Harness restarted(home);
    restarted.process().keepErrors();
    startHarness(restarted);
    const auto toast = restarted.waitForEvent("toast");
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->value("text").toString().contains("(recovered).mp4"))
        << toast->value("text").toString().toStdString();
    const QStringList delivered = QDir(saveFolder).entryList({"*(recovered).mp4"}, QDir::Files);
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_GT(probe(saveFolder + "/" + delivered[0]).value("format").toObject().value("duration").toString().toDouble(),
              0.5);
    EXPECT_TRUE(QDir(inProgressFolder()).entryList(QDir::Files).isEmpty());
    // The log names the leftover and where it went.
    const QStringList logged = restarted.process().errorLines().filter("[Nebrik] recovered recording ");
    ASSERT_FALSE(logged.isEmpty()) << qPrintable(restarted.process().errorLines().join('\n'));
    EXPECT_TRUE(logged[0].contains(".mov as ") && logged[0].endsWith("/" + delivered[0])) << qPrintable(logged[0]);
}

}  // namespace
