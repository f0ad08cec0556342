// The recording module's writer, remux and sound mix, over movies made with
// the ffmpeg command and with the writer itself.
#include "Platform/Recording/RecordingModuleLoader.h"
#include "Platform/Recording/RecordingTiming.h"
#include "TestSupport/TestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace R = Platform::Recording;

namespace {

const R::ModuleEntryPoints& module()
{
    const R::ModuleEntryPoints* points = R::entryPoints();
    if (!points)
        throw std::runtime_error("recording module missing");
    return *points;
}

bool ffmpeg(const QStringList& args)
{
    const auto result = TestSupport::run("ffmpeg", QStringList{"-v", "error", "-y"} + args, 120000);
    EXPECT_EQ(result.exitCode, 0) << qPrintable(result.err);
    return result.exitCode == 0;
}

// The video packets of a movie, hashed by ffmpeg's md5 muxer.
QByteArray videoPacketsHash(const QString& path)
{
    const auto result =
        TestSupport::run("ffmpeg", {"-v", "error", "-i", path, "-map", "0:v", "-c", "copy", "-f", "md5", "-"}, 60000);
    return result.out.trimmed();
}

QByteArray fileHash(const QString& path)
{
    return QCryptographicHash::hash(TestSupport::readFile(path), QCryptographicHash::Sha256);
}

// Whether ffmpeg decodes the whole file without a complaint.
bool playsCleanly(const QString& path)
{
    const auto result = TestSupport::run("ffmpeg", {"-v", "error", "-i", path, "-f", "null", "-"}, 60000);
    return result.exitCode == 0 && result.err.trimmed().isEmpty();
}

QStringList streamKinds(const R::MovieProbe& probe)
{
    QStringList kinds;
    for (const auto& stream : probe.streams)
        kinds.append(stream.type + ":" + stream.codec);
    return kinds;
}

// A 320×240 picture whose colour and bar move with the frame number.
std::vector<uint8_t> frameImage(int n)
{
    std::vector<uint8_t> pixels(320 * 240 * 4);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            uint8_t* p = &pixels[size_t(y * 320 + x) * 4];
            const bool bar = std::abs(x - (n * 7) % 320) < 12;
            p[0] = uint8_t(bar ? 255 : (x + n) & 0xFF);
            p[1] = uint8_t(bar ? 255 : y);
            p[2] = uint8_t(bar ? 255 : (n * 3) & 0xFF);
            p[3] = 255;
        }
    }
    return pixels;
}

std::vector<float> tone(int frames, double frequency, int64_t start)
{
    std::vector<float> samples(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const float v = float(0.4 * std::sin(2 * M_PI * frequency * double(start + i) / R::kSampleRate));
        samples[size_t(i) * 2] = v;
        samples[size_t(i) * 2 + 1] = v;
    }
    return samples;
}

// A 320×240 movie of frameImage's pictures in `folder`.
R::WriterSettings smallMovie(const QTemporaryDir& folder)
{
    R::WriterSettings settings;
    settings.path = folder.path() + "/movie.mov";
    settings.width = 320;
    settings.height = 240;
    return settings;
}

// Writes `slots` (frame slots at 30 fps) with both sound sources playing.
R::WriterOutcome writeMovie(const R::WriterSettings& settings, const std::vector<int64_t>& slots,
                            R::WriterCounts* counts, QString* error, QString* firstError = nullptr)
{
    const auto& m = module();
    void* writer = m.writerCreate(settings, error);
    if (!writer)
        return R::WriterOutcome::failed;
    for (const int64_t slot : slots) {
        const auto image = frameImage(int(slot));
        m.writerAppendVideo(writer, image.data(), 320 * 4, slot);
        const int64_t position = slot * 1600;
        const auto a = tone(1600, 440, position);
        m.writerAppendAudio(writer, 0, a.data(), 1600, position);
        const auto b = tone(1600, 1000, position);
        m.writerAppendAudio(writer, 1, b.data(), 1600, position);
        if (firstError && firstError->isEmpty())
            *firstError = m.writerError(writer);
    }
    return m.writerFinish(writer, counts, error);
}

std::vector<int64_t> range(int64_t from, int64_t to)
{
    std::vector<int64_t> slots;
    for (int64_t s = from; s < to; ++s)
        slots.push_back(s);
    return slots;
}

TEST(RecordingWriter, WritesVideoAndTwoSoundTracksWithThePauseCutOut)
{
    QTemporaryDir folder;
    R::WriterSettings settings = smallMovie(folder);
    settings.systemAudio = true;
    settings.microphone = true;
    const auto& m = module();
    QString error;
    void* writer = m.writerCreate(settings, &error);
    ASSERT_TRUE(writer) << qPrintable(error);
    EXPECT_EQ(TestSupport::fileMode(settings.path), 0600);
    for (int64_t slot = 0; slot < 60; ++slot) {
        const auto image = frameImage(int(slot));
        EXPECT_TRUE(m.writerAppendVideo(writer, image.data(), 320 * 4, slot));
        const auto sound = tone(1600, 440, slot * 1600);
        m.writerAppendAudio(writer, 0, sound.data(), 1600, slot * 1600);
        m.writerAppendAudio(writer, 1, sound.data(), 1600, slot * 1600);
    }
    m.writerMarkResume(writer);
    // Three seconds paused: the next frame comes at slot 150.
    for (int64_t slot = 150; slot < 210; ++slot) {
        const auto image = frameImage(int(slot));
        m.writerAppendVideo(writer, image.data(), 320 * 4, slot);
        const auto sound = tone(1600, 440, slot * 1600);
        m.writerAppendAudio(writer, 0, sound.data(), 1600, slot * 1600);
        m.writerAppendAudio(writer, 1, sound.data(), 1600, slot * 1600);
    }
    R::WriterCounts counts;
    ASSERT_EQ(m.writerFinish(writer, &counts, &error), R::WriterOutcome::completed) << qPrintable(error);
    EXPECT_EQ(counts.appendedFrames, 120);
    EXPECT_EQ(counts.droppedFrames, 0);
    EXPECT_NEAR(counts.duration, 119.0 / 30, 1e-9) << "the pause is one frame interval long";

    const R::MovieProbe probe = m.probe(settings.path);
    ASSERT_TRUE(probe.ok) << qPrintable(probe.error);
    EXPECT_EQ(streamKinds(probe), (QStringList{"video:h264", "audio:aac", "audio:aac"}));
    EXPECT_EQ(probe.streams[0].width, 320);
    EXPECT_EQ(probe.streams[1].sampleRate, 48000);
    EXPECT_EQ(probe.streams[1].channels, 2);
    EXPECT_NEAR(probe.duration, 4.0, 0.15);
    EXPECT_TRUE(playsCleanly(settings.path));
}

// The key-frame flag ("K" or "_") of each video packet, in order.
QString videoKeyFlags(const QString& path)
{
    const auto result = TestSupport::run("ffprobe",
                                         {"-v", "error", "-select_streams", "v", "-show_entries", "packet=flags", "-of",
                                          "csv=p=0", path},
                                         60000);
    QString flags;
    for (const QString& line : QString::fromUtf8(result.out).split('\n', Qt::SkipEmptyParts))
        flags.append(line.startsWith('K') ? 'K' : '_');
    return flags;
}

// Writes one frameImage a slot, each at the speed `fast` gives its slot.
void writeAtSpeeds(const R::WriterSettings& settings, const std::vector<bool>& fast)
{
    const auto& m = module();
    QString error;
    void* writer = m.writerCreate(settings, &error);
    ASSERT_TRUE(writer) << qPrintable(error);
    for (size_t slot = 0; slot < fast.size(); ++slot) {
        m.writerSetFastEncoding(writer, fast[slot]);
        const auto image = frameImage(int(slot));
        EXPECT_TRUE(m.writerAppendVideo(writer, image.data(), 320 * 4, int64_t(slot))) << slot;
    }
    R::WriterCounts counts;
    ASSERT_EQ(m.writerFinish(writer, &counts, &error), R::WriterOutcome::completed) << qPrintable(error);
    EXPECT_EQ(counts.appendedFrames, int64_t(fast.size()));
    EXPECT_EQ(counts.droppedFrames, 0);
}

TEST(RecordingWriter, ChangingEncoderSpeedKeepsOneStreamWithEveryFrame)
{
    QTemporaryDir folder;
    R::WriterSettings settings = smallMovie(folder);
    const auto& m = module();
    QString error;
    // Fast from frame 30, the usual speed again from 60, fast once more at 75.
    std::vector<bool> fast(90, false);
    for (size_t slot = 0; slot < fast.size(); ++slot)
        fast[slot] = (slot >= 30 && slot < 60) || slot >= 75;
    writeAtSpeeds(settings, fast);
    const QString mp4 = folder.path() + "/movie.mp4";
    ASSERT_TRUE(m.remuxToMP4(settings.path, mp4, &error)) << qPrintable(error);
    for (const QString& path : {settings.path, mp4}) {
        EXPECT_EQ(streamKinds(m.probe(path)), QStringList{"video:h264"}) << qPrintable(path);
        EXPECT_TRUE(playsCleanly(path)) << qPrintable(path);
        const QString flags = videoKeyFlags(path);
        ASSERT_EQ(flags.size(), 90) << qPrintable(path);
        // Each change starts the new encoder with a key frame.
        for (const int at : {0, 30, 60, 75})
            EXPECT_EQ(flags[at], 'K') << at << " in " << qPrintable(flags);
    }
    // Decoded, frame 45 (written fast) still shows its own picture: its bar
    // is white where frameImage put it.
    const QString still = folder.path() + "/45.png";
    ASSERT_TRUE(ffmpeg({"-i", mp4, "-vf", "select=eq(n\\,45)", "-frames:v", "1", still}));
    const QImage image(still);
    ASSERT_FALSE(image.isNull());
    const int barX = (45 * 7) % 320;
    EXPECT_GT(qGray(image.pixel(barX, 120)), 230);
    EXPECT_LT(qGray(image.pixel((barX + 160) % 320, 120)), 200);
}

// The x264 options each encoder of a movie wrote into its first frame, in
// order: one entry per encoder the writer opened.
QStringList encoderOptions(const QString& path)
{
    const QByteArray bytes = TestSupport::readFile(path);
    QStringList found;
    for (qsizetype at = bytes.indexOf("x264 - core"); at >= 0; at = bytes.indexOf("x264 - core", at + 1)) {
        const qsizetype end = bytes.indexOf('\0', at);
        found.append(QString::fromLatin1(bytes.mid(at, end < 0 ? 2000 : end - at)));
    }
    return found;
}

// The pace the encoding thread keeps, driven by how many frames wait: calm,
// then frames piling up (the fastest preset), then drained for two seconds of
// frames (veryfast again). Each change shows in the movie as an encoder of
// its own, whose options x264 writes into its first frame.
TEST(RecordingWriter, ThePaceGoesFastWhileFramesPileUpAndBackToVeryfastOnceDrained)
{
    QTemporaryDir folder;
    R::WriterSettings settings = smallMovie(folder);
    R::EncoderPace pace(settings.fps);
    std::vector<int> waiting(20, 0);
    waiting.insert(waiting.end(), 10, R::EncoderPace::kBusy + 1);
    waiting.insert(waiting.end(), 2 * settings.fps + 10, 1);
    std::vector<bool> fast;
    for (const int count : waiting)
        fast.push_back(pace.offer(count));
    writeAtSpeeds(settings, fast);
    // Fast from the second busy look; veryfast again at the 60th calm one.
    const auto firstFast = std::find(fast.begin(), fast.end(), true) - fast.begin();
    const auto backAt = std::find(fast.begin() + firstFast, fast.end(), false) - fast.begin();
    EXPECT_EQ(firstFast, 21);
    EXPECT_EQ(backAt, 30 + 2 * settings.fps - 1);

    // veryfast: hexagon search and sub-pixel level 2; ultrafast: diamond and 0.
    const QStringList options = encoderOptions(settings.path);
    ASSERT_EQ(options.size(), 3) << qPrintable(options.join("\n"));
    for (const auto& [index, preset] :
         {std::pair{0, "veryfast"}, std::pair{1, "ultrafast"}, std::pair{2, "veryfast"}}) {
        SCOPED_TRACE(index);
        const bool veryfast = std::string_view(preset) == "veryfast";
        EXPECT_TRUE(options[index].contains(veryfast ? " me=hex " : " me=dia ")) << qPrintable(options[index]);
        EXPECT_TRUE(options[index].contains(veryfast ? " subme=2 " : " subme=0 ")) << qPrintable(options[index]);
    }
    EXPECT_TRUE(playsCleanly(settings.path));
    const QString flags = videoKeyFlags(settings.path);
    ASSERT_EQ(flags.size(), qsizetype(waiting.size()));
    EXPECT_EQ(flags[firstFast], 'K');
    EXPECT_EQ(flags[backAt], 'K');
}

TEST(RecordingWriter, NoFrameLeavesNoFileAndATakenPathIsRefused)
{
    QTemporaryDir folder;
    R::WriterSettings settings;
    settings.path = folder.path() + "/movie.mov";
    settings.width = 64;
    settings.height = 64;
    settings.systemAudio = true;
    const auto& m = module();
    QString error;
    void* writer = m.writerCreate(settings, &error);
    ASSERT_TRUE(writer) << qPrintable(error);
    const auto sound = tone(4800, 440, 0);
    m.writerAppendAudio(writer, 0, sound.data(), 4800, 0);
    R::WriterCounts counts;
    EXPECT_EQ(m.writerFinish(writer, &counts, &error), R::WriterOutcome::noFrames);
    EXPECT_FALSE(QFile::exists(settings.path));

    ASSERT_TRUE(TestSupport::writeFile(settings.path, "someone else's"));
    EXPECT_FALSE(m.writerCreate(settings, &error));
    EXPECT_EQ(TestSupport::readFile(settings.path), "someone else's");
    settings.path = folder.path() + "/odd.mov";
    settings.width = 63;
    EXPECT_FALSE(m.writerCreate(settings, &error));
    EXPECT_FALSE(QFile::exists(settings.path));
}

// A full disk: the failure is told while recording, and what was written
// before it still makes a playable MP4.
TEST(RecordingWriter, AFailingOutputIsReportedAndWhatItWrotePlays)
{
    QTemporaryDir folder;
    R::WriterSettings settings;
    settings.path = folder.path() + "/whole.mov";
    settings.width = 320;
    settings.height = 240;
    settings.systemAudio = true;
    settings.microphone = true;
    R::WriterCounts counts;
    QString error;
    ASSERT_EQ(writeMovie(settings, range(0, 240), &counts, &error), R::WriterOutcome::completed);
    const qint64 whole = QFileInfo(settings.path).size();

    settings.path = folder.path() + "/cut.mov";
    settings.writeLimit = whole * 6 / 10;
    QString firstError;
    EXPECT_EQ(writeMovie(settings, range(0, 240), &counts, &error, &firstError), R::WriterOutcome::failed);
    EXPECT_EQ(firstError, "No space left on device") << "told while recording";
    EXPECT_EQ(error, "No space left on device");
    EXPECT_EQ(QFileInfo(settings.path).size(), settings.writeLimit);
    EXPECT_GT(counts.droppedFrames, 0) << "frames after the failure are not written";

    const QString mp4 = folder.path() + "/cut.mp4";
    ASSERT_TRUE(module().remuxToMP4(settings.path, mp4, &error)) << qPrintable(error);
    const R::MovieProbe probe = module().probe(mp4);
    EXPECT_EQ(streamKinds(probe), (QStringList{"video:h264", "audio:aac", "audio:aac"}));
    EXPECT_GT(probe.duration, 1.5);
    EXPECT_LT(probe.duration, 8.0);
    EXPECT_TRUE(playsCleanly(mp4));
}

// Six seconds of test picture and tone written as the recorder writes: an
// empty index up front, then a fragment per keyframe, one every two seconds.
bool writeFragmentedMovie(const QString& path)
{
    return ffmpeg({"-f",   "lavfi", "-i",        "testsrc=size=320x240:rate=30",
                   "-f",   "lavfi", "-i",        "sine=frequency=440:sample_rate=48000",
                   "-t",   "6",     "-c:v",      "libx264",
                   "-bf",  "0",     "-g",        "60",
                   "-c:a", "aac",   "-movflags", "+empty_moov+frag_keyframe",
                   "-f",   "mov",   path});
}

TEST(RecordingRemux, TruncatedFragmentedRecordingBecomesAPlayableMP4)
{
    QTemporaryDir folder;
    const QString source = folder.path() + "/source.mov";
    ASSERT_TRUE(writeFragmentedMovie(source));
    QByteArray data = TestSupport::readFile(source);
    data.truncate(data.size() * 7 / 10);
    const QString truncated = folder.path() + "/truncated.mov";
    ASSERT_TRUE(TestSupport::writeFile(truncated, data));

    const QString mp4 = folder.path() + "/out.mp4";
    QString error;
    ASSERT_TRUE(module().remuxToMP4(truncated, mp4, &error)) << qPrintable(error);
    const R::MovieProbe probe = module().probe(mp4);
    EXPECT_EQ(probe.format.split(',').first(), "mov");
    EXPECT_EQ(streamKinds(probe), (QStringList{"video:h264", "audio:aac"}));
    EXPECT_GT(probe.duration, 1.5);
    EXPECT_TRUE(playsCleanly(mp4));
    const QByteArray out = TestSupport::readFile(mp4);
    EXPECT_LT(out.indexOf("moov"), out.indexOf("mdat")) << "the index precedes the data";
}

// A movie cut inside a fragment announces the whole fragment; what it truly
// holds is what its MP4 copy holds, packet for packet.
TEST(RecordingRemux, AMovieCutShortIsMeasuredByWhatItHolds)
{
    QTemporaryDir folder;
    const QString source = folder.path() + "/source.mov";
    ASSERT_TRUE(writeFragmentedMovie(source));
    const R::MovieProbe whole = module().probeReadable(source);
    ASSERT_TRUE(whole.ok) << qPrintable(whole.error);
    ASSERT_EQ(whole.streams.size(), 2);
    EXPECT_EQ(whole.streams[0].packets, 180);
    EXPECT_NEAR(whole.duration, 6.0, 0.1);

    QByteArray data = TestSupport::readFile(source);
    // Inside the third fragment's samples, past its index.
    data.truncate(data.size() * 55 / 100);
    const QString cut = folder.path() + "/cut.mov";
    ASSERT_TRUE(TestSupport::writeFile(cut, data));
    const QString mp4 = folder.path() + "/cut.mp4";
    QString error;
    ASSERT_TRUE(module().remuxToMP4(cut, mp4, &error)) << qPrintable(error);
    const R::MovieProbe held = module().probeReadable(cut);
    const R::MovieProbe copied = module().probeReadable(mp4);
    ASSERT_TRUE(held.ok && copied.ok);
    ASSERT_EQ(held.streams.size(), copied.streams.size());
    for (qsizetype i = 0; i < held.streams.size(); ++i)
        EXPECT_EQ(held.streams[i].packets, copied.streams[i].packets) << i;
    EXPECT_LT(held.streams[0].packets, 180);
    EXPECT_NEAR(held.duration, module().probe(mp4).duration, 0.1);
    EXPECT_GT(module().probe(cut).duration, held.duration + 0.5) << "the cut movie announces more than it holds";
}

TEST(RecordingRemux, NeverWritesOverAFileAndLeavesNothingOnFailure)
{
    QTemporaryDir folder;
    const QString taken = folder.path() + "/taken.mp4";
    ASSERT_TRUE(TestSupport::writeFile(taken, "keep me"));
    const QString source = folder.path() + "/source.mov";
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x64:rate=10", "-t", "1", "-c:v", "libx264", source}));
    QString error;
    EXPECT_FALSE(module().remuxToMP4(source, taken, &error));
    EXPECT_EQ(TestSupport::readFile(taken), "keep me");

    const QString notAMovie = folder.path() + "/notes.mov";
    ASSERT_TRUE(TestSupport::writeFile(notAMovie, "plain text, not a movie"));
    error.clear();
    EXPECT_FALSE(module().remuxToMP4(notAMovie, folder.path() + "/notes.mp4", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(folder.path() + "/notes.mp4"));
}

TEST(RecordingMix, TwoSoundTracksBecomeOneAndTheVideoIsCopied)
{
    QTemporaryDir folder;
    const QString source = folder.path() + "/source.mov";
    ASSERT_TRUE(ffmpeg({"-f",   "lavfi",   "-i",      "testsrc=size=320x240:rate=30",
                        "-f",   "lavfi",   "-i",      "sine=frequency=440:sample_rate=48000",
                        "-f",   "lavfi",   "-i",      "sine=frequency=1000:sample_rate=44100",
                        "-t",   "3",       "-map",    "0",
                        "-map", "1",       "-map",    "2",
                        "-c:v", "libx264", "-bf",     "0",
                        "-c:a", "aac",     "-ac:a:1", "1",
                        "-f",   "mov",     source}));
    const QByteArray before = fileHash(source);
    const QString mixed = folder.path() + "/mixed.mov";
    QString error;
    ASSERT_EQ(module().mixIfNeeded(source, mixed, &error), R::MixOutcome::mixed) << qPrintable(error);
    EXPECT_EQ(fileHash(source), before) << "the source is untouched";

    const R::MovieProbe probe = module().probe(mixed);
    ASSERT_EQ(streamKinds(probe), (QStringList{"video:h264", "audio:aac"}));
    EXPECT_EQ(probe.streams[1].sampleRate, 48000);
    EXPECT_EQ(probe.streams[1].channels, 2);
    EXPECT_NEAR(double(probe.streams[1].bitRate), 128000, 128000 * 0.2);
    EXPECT_NEAR(probe.duration, 3.0, 0.1);
    EXPECT_EQ(videoPacketsHash(mixed), videoPacketsHash(source));
    EXPECT_FALSE(videoPacketsHash(source).isEmpty());
    EXPECT_TRUE(playsCleanly(mixed));
}

TEST(RecordingMix, NothingToMixLeavesTheFileAsItIs)
{
    QTemporaryDir folder;
    const QString oneTrack = folder.path() + "/one.mov";
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x64:rate=10", "-f", "lavfi", "-i", "sine", "-t", "1",
                        "-c:v", "libx264", "-c:a", "aac", oneTrack}));
    const QString noVideo = folder.path() + "/novideo.mov";
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "sine", "-f", "lavfi", "-i", "sine=frequency=900", "-t", "1", "-map", "0",
                        "-map", "1", "-c:a", "aac", noVideo}));
    QString error;
    for (const QString& source : {oneTrack, noVideo}) {
        const QByteArray before = fileHash(source);
        EXPECT_EQ(module().mixIfNeeded(source, folder.path() + "/out.mov", &error), R::MixOutcome::unchanged);
        EXPECT_FALSE(QFile::exists(folder.path() + "/out.mov"));
        EXPECT_EQ(fileHash(source), before);
    }
    EXPECT_EQ(module().mixIfNeeded(folder.path() + "/missing.mov", folder.path() + "/out.mov", &error),
              R::MixOutcome::failed);
    EXPECT_FALSE(QFile::exists(folder.path() + "/out.mov"));
}

}  // namespace

namespace {

// The decoding times (seconds) of a movie's video packets, in file order, as
// ffprobe reads them.
std::vector<double> videoPacketTimes(const QString& path)
{
    const auto result = TestSupport::run("ffprobe",
                                         {"-v", "error", "-select_streams", "v", "-show_entries", "packet=dts_time",
                                          "-of", "csv=p=0", path},
                                         60000);
    std::vector<double> times;
    for (const QString& line : QString::fromUtf8(result.out).split('\n', Qt::SkipEmptyParts))
        times.push_back(line.trimmed().toDouble());
    return times;
}

}  // namespace

// Slots as a loaded machine hands them over: one slot twice (two grabs in one
// slot), one going back, late wakes that skip slots, a still stretch and a
// pause. Only frames after the last written one are written; the movie and its
// MP4 copy have rising decoding times, one a frame, at the frames' slots.
TEST(RecordingWriter, FramesNotAfterTheLastWrittenAreDroppedAndTimesKeepRising)
{
    struct Step {
        int64_t slot;
        bool resumeBefore = false;
    };
    const std::vector<Step> steps = {{0},   {1},   {1},   {2},   {3},   {2},   {0},   {4},         {9},
                                     {10},  {10},  {11},  {40},  {41},  {39},  {42},  {150, true}, {151},
                                     {150}, {152}, {152}, {153}, {200}, {201}, {202}, {190},       {203}};
    // What is written, as slots before the pause and after it (moved back to
    // one frame after the last one before the pause).
    const std::vector<int64_t> expected = {0, 1, 2, 3, 4, 9, 10, 11, 40, 41, 42, 43, 44, 45, 46, 93, 94, 95, 96};
    QTemporaryDir folder;
    R::WriterSettings settings = smallMovie(folder);
    settings.systemAudio = true;
    const auto& m = module();
    QString error;
    void* writer = m.writerCreate(settings, &error);
    ASSERT_TRUE(writer) << qPrintable(error);
    int written = 0;
    for (const Step& step : steps) {
        if (step.resumeBefore)
            m.writerMarkResume(writer);
        const auto image = frameImage(int(step.slot));
        written += m.writerAppendVideo(writer, image.data(), 320 * 4, step.slot) ? 1 : 0;
        const auto sound = tone(1600, 440, step.slot * 1600);
        m.writerAppendAudio(writer, 0, sound.data(), 1600, step.slot * 1600);
    }
    R::WriterCounts counts;
    ASSERT_EQ(m.writerFinish(writer, &counts, &error), R::WriterOutcome::completed) << qPrintable(error);
    EXPECT_EQ(written, int(expected.size()));
    EXPECT_EQ(counts.appendedFrames, int64_t(expected.size()));
    EXPECT_EQ(counts.droppedFrames, int64_t(steps.size() - expected.size()));
    EXPECT_NEAR(counts.duration, double(expected.back()) / 30, 1e-9);

    const QString mp4 = folder.path() + "/movie.mp4";
    ASSERT_TRUE(m.remuxToMP4(settings.path, mp4, &error)) << qPrintable(error);
    for (const QString& path : {settings.path, mp4}) {
        SCOPED_TRACE(path.toStdString());
        const std::vector<double> times = videoPacketTimes(path);
        ASSERT_EQ(times.size(), expected.size());
        for (size_t i = 1; i < times.size(); ++i) {
            EXPECT_GT(times[i], times[i - 1]) << "packet " << i;
            // The first packet may sit earlier by the sound's priming; the
            // rest keep their slots' spacing.
            if (i > 1) {
                EXPECT_NEAR(times[i] - times[1], double(expected[i] - expected[1]) / 30, 0.002) << "packet " << i;
            }
        }
        EXPECT_TRUE(playsCleanly(path));
    }
}

// Three seconds of moving picture, then a still screen for twelve while the
// sound goes on: the sound runs far enough ahead of the frames the encoder
// still holds for the muxer to end fragments at the sound's pace. Every frame
// keeps its own time in the movie and in its MP4 copy.
TEST(RecordingWriter, FramesKeepTheirTimesWhenTheSoundEndsAFragment)
{
    QTemporaryDir folder;
    R::WriterSettings settings = smallMovie(folder);
    settings.systemAudio = true;
    const auto& m = module();
    QString error;
    void* writer = m.writerCreate(settings, &error);
    ASSERT_TRUE(writer) << qPrintable(error);
    std::vector<int64_t> slots;
    for (int64_t slot = 0; slot < 540; ++slot) {
        if (slot < 90 || slot == 450) {
            const auto image = frameImage(int(slot));
            ASSERT_TRUE(m.writerAppendVideo(writer, image.data(), 320 * 4, slot));
            slots.push_back(slot);
        }
        const auto sound = tone(1600, 440, slot * 1600);
        m.writerAppendAudio(writer, 0, sound.data(), 1600, slot * 1600);
    }
    R::WriterCounts counts;
    ASSERT_EQ(m.writerFinish(writer, &counts, &error), R::WriterOutcome::completed) << qPrintable(error);
    const QString mp4 = folder.path() + "/movie.mp4";
    ASSERT_TRUE(m.remuxToMP4(settings.path, mp4, &error)) << qPrintable(error);
    for (const QString& path : {settings.path, mp4}) {
        SCOPED_TRACE(path.toStdString());
        const std::vector<double> times = videoPacketTimes(path);
        ASSERT_EQ(times.size(), slots.size());
        for (size_t i = 2; i < times.size(); ++i)
            EXPECT_NEAR(times[i] - times[1], double(slots[i] - slots[1]) / 30, 0.002) << "slot " << slots[i];
    }
}

// A movie whose sixth frame repeats the fifth's time (as a fragment that began
// at its predecessor's start reads back): the MP4 copy moves it past the
// fifth instead of failing, and keeps every frame.
TEST(RecordingRemux, APacketNotAfterItsPredecessorIsMovedPastIt)
{
    QTemporaryDir folder;
    const QString source = folder.path() + "/repeated.mkv";
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=66x50:rate=30:d=1", "-c:v", "libx264", "-bf", "0", "-bsf:v",
                        "setts=ts=if(eq(N\\,5)\\,PREV_OUTPTS\\,TS)", source}));
    std::vector<double> before = videoPacketTimes(source);
    ASSERT_EQ(before.size(), 30u);
    ASSERT_EQ(before[5], before[4]);
    const QString mp4 = folder.path() + "/movie.mp4";
    QString error;
    ASSERT_TRUE(module().remuxToMP4(source, mp4, &error)) << qPrintable(error);
    const std::vector<double> after = videoPacketTimes(mp4);
    ASSERT_EQ(after.size(), 30u);
    for (size_t i = 1; i < after.size(); ++i)
        EXPECT_GT(after[i], after[i - 1]) << "packet " << i;
    // Every frame decodes (ffmpeg's own output would round the moved time
    // back onto its neighbour's, so the frames are counted, not played).
    const auto decoded = TestSupport::run("ffprobe",
                                          {"-v", "error", "-count_frames", "-select_streams", "v", "-show_entries",
                                           "stream=nb_read_frames", "-of", "csv=p=0", mp4},
                                          60000);
    EXPECT_EQ(decoded.out.trimmed(), "30") << qPrintable(decoded.err);
}
