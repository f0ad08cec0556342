// Finishing a sound-alone recording's movie into its M4A, on movies ffmpeg
// makes: one track is copied packet for packet, two are mixed into stereo,
// nothing is ever written over, and a failure keeps the movie.
#include "NebrikShared/Capture/Recording/AudioTrackFinalizer.h"
#include "NebrikShared/Capture/Recording/RecordingError.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

// A QuickTime movie like a recording's: `tracks` AAC tracks of 3 s.
QString makeMovie(const QString& path, int tracks, int channels = 1, int bitRate = 64000)
{
    QStringList args{"-v", "error", "-y"};
    for (int i = 0; i < tracks; ++i)
        args << "-f"
             << "lavfi"
             << "-i" << QString("sine=frequency=%1:sample_rate=48000:duration=3").arg(440 * (i + 1));
    if (tracks == 0)
        args << "-f"
             << "lavfi"
             << "-i"
             << "testsrc=size=64x48:rate=10:duration=1"
             << "-c:v"
             << "mpeg4";
    for (int i = 0; i < tracks; ++i)
        args << "-map" << QString::number(i);
    if (tracks > 0)
        args << "-c:a"
             << "aac"
             << "-ac" << QString::number(channels) << "-b:a" << QString::number(bitRate);
    args << "-f"
         << "mov" << path;
    const auto made = TestSupport::run("ffmpeg", args, 60000);
    EXPECT_EQ(made.exitCode, 0) << made.err.constData();
    return path;
}

QByteArray packetDigest(const QString& path)
{
    const auto r =
        TestSupport::run("ffmpeg", {"-v", "error", "-i", path, "-map", "0:a", "-c", "copy", "-f", "md5", "-"}, 60000);
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    return r.out.trimmed();
}

QJsonArray audioStreams(const QString& path)
{
    const auto r =
        TestSupport::run("ffprobe", {"-v", "error", "-print_format", "json", "-show_streams", "-show_format", path},
                         60000);
    const QJsonObject probe = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(probe.value("format").toObject().value("format_name").toString(), "mov,mp4,m4a,3gp,3g2,mj2");
    return probe.value("streams").toArray();
}

RecordingError::Kind failure(const QString& movie, const QString& folder, const QString& name)
{
    try {
        AudioTrackFinalizer::finalize(movie, folder, name);
    } catch (const RecordingError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "finalized";
    return RecordingError::Kind::noFramesCaptured;
}

}  // namespace

TEST(AudioTrackFinalizer, OneTrackIsCopiedAsStoredAndTheMovieRemoved)
{
    QTemporaryDir work;
    const QString movie = makeMovie(work.path() + "/rec.mov", 1);
    const QByteArray digest = packetDigest(movie);
    const QString file = AudioTrackFinalizer::finalize(movie, work.path(), "Stikto Audio 2026-01-01 at 12.00.00.m4a");
    EXPECT_EQ(file, work.path() + "/Stikto Audio 2026-01-01 at 12.00.00.m4a");
    EXPECT_EQ(packetDigest(file), digest) << "the same packets";
    const QJsonArray streams = audioStreams(file);
    ASSERT_EQ(streams.size(), 1);
    EXPECT_EQ(streams[0].toObject().value("channels").toInt(), 1);
    EXPECT_FALSE(QFile::exists(movie));
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
}

TEST(AudioTrackFinalizer, TwoTracksAreMixedIntoStereoAt192Kbps)
{
    QTemporaryDir work;
    const QString movie = makeMovie(work.path() + "/rec.mov", 2, 1, 64000);
    const QString file = AudioTrackFinalizer::finalize(movie, work.path(), "mixed.m4a");
    const QJsonArray streams = audioStreams(file);
    ASSERT_EQ(streams.size(), 1);
    const QJsonObject stream = streams[0].toObject();
    EXPECT_EQ(stream.value("codec_name").toString(), "aac");
    EXPECT_EQ(stream.value("channels").toInt(), 2);
    EXPECT_EQ(stream.value("sample_rate").toString(), "48000");
    EXPECT_NEAR(stream.value("bit_rate").toString().toDouble(), 192000, 30000);
    EXPECT_NEAR(stream.value("duration").toString().toDouble(), 3.0, 0.1);
}

TEST(AudioTrackFinalizer, ATakenNameIsNeverWrittenOver)
{
    QTemporaryDir work;
    const QString name = "Stikto Audio 2026-01-01 at 12.00.00.m4a";
    ASSERT_TRUE(TestSupport::writeFile(work.path() + "/" + name, "the first recording"));
    const QString file = AudioTrackFinalizer::finalize(makeMovie(work.path() + "/rec.mov", 1), work.path(), name);
    EXPECT_EQ(file, work.path() + "/Stikto Audio 2026-01-01 at 12.00.00 (2).m4a");
    EXPECT_EQ(TestSupport::readFile(work.path() + "/" + name), "the first recording");
}

TEST(AudioTrackFinalizer, FailuresKeepTheMovieAndLeaveTheFolderAsItWas)
{
    QTemporaryDir work;
    QDir(work.path()).mkdir("out");
    const QString out = work.path() + "/out";
    ASSERT_TRUE(TestSupport::writeFile(out + "/taken.m4a", "kept"));

    const QString silent = makeMovie(work.path() + "/silent.mov", 0);
    EXPECT_EQ(failure(silent, out, "taken.m4a"), RecordingError::Kind::noAudioCaptured);
    EXPECT_TRUE(QFile::exists(silent));

    ASSERT_TRUE(TestSupport::writeFile(work.path() + "/broken.mov", "not a movie"));
    EXPECT_EQ(failure(work.path() + "/broken.mov", out, "taken.m4a"), RecordingError::Kind::writerFailed);
    EXPECT_TRUE(QFile::exists(work.path() + "/broken.mov"));

    const QString movie = makeMovie(work.path() + "/rec.mov", 1);
    EXPECT_EQ(failure(movie, work.path() + "/missing", "a.m4a"), RecordingError::Kind::writerFailed);
    EXPECT_TRUE(QFile::exists(movie));

    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{"taken.m4a"});
    EXPECT_EQ(TestSupport::readFile(out + "/taken.m4a"), "kept");
}
