// Delivering a recording as MP4 into a folder that may already hold its name.
#include "NebrikShared/Capture/Recording/MovieRemuxer.h"
#include "NebrikShared/Capture/Recording/RecordingError.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

QString makeMovie(const QString& path, const QStringList& extra = {})
{
    const auto result =
        TestSupport::run("ffmpeg",
                         QStringList{"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=30", "-f",
                                     "lavfi", "-i", "sine=sample_rate=48000", "-t", "2", "-c:v", "libx264", "-c:a",
                                     "aac"} +
                             extra + QStringList{"-f", "mov", path},
                         60000);
    EXPECT_EQ(result.exitCode, 0) << qPrintable(result.err);
    return path;
}

TEST(MovieRemuxer, ATakenNameStaysAndTheNewFileIsNumbered)
{
    QTemporaryDir work;
    QTemporaryDir saveFolder;
    const QString source = makeMovie(work.path() + "/rec.mov");
    const QString name = "Stikto Recording 2024-03-05 at 14.07.09.mp4";
    ASSERT_TRUE(TestSupport::writeFile(saveFolder.path() + "/" + name, "an earlier recording"));

    const QString delivered = MovieRemuxer::remuxToMP4(source, saveFolder.path(), name, 0644);
    EXPECT_EQ(delivered, saveFolder.path() + "/Stikto Recording 2024-03-05 at 14.07.09 (2).mp4");
    EXPECT_EQ(TestSupport::readFile(saveFolder.path() + "/" + name), "an earlier recording");
    EXPECT_EQ(TestSupport::fileMode(delivered), 0644);
    EXPECT_TRUE(MovieRemuxer::isFaithfulCopy(delivered, source));
    EXPECT_EQ(QDir(saveFolder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary left";
    EXPECT_TRUE(QFile::exists(source)) << "the caller removes the source";
}

TEST(MovieRemuxer, AShorterOrDifferentCopyIsNotFaithful)
{
    QTemporaryDir work;
    const QString source = makeMovie(work.path() + "/rec.mov");
    const QString shorter = makeMovie(work.path() + "/short.mov", {"-t", "1"});
    const QString silent = makeMovie(work.path() + "/silent.mov", {"-an"});
    EXPECT_FALSE(MovieRemuxer::isFaithfulCopy(shorter, source));
    EXPECT_FALSE(MovieRemuxer::isFaithfulCopy(silent, source));
    EXPECT_FALSE(MovieRemuxer::isFaithfulCopy(work.path() + "/missing.mp4", source));
}

TEST(MovieRemuxer, FailuresAreRecordingErrorsAndLeaveNothing)
{
    QTemporaryDir work;
    ASSERT_TRUE(TestSupport::writeFile(work.path() + "/notes.mov", "not a movie"));
    try {
        MovieRemuxer::remuxToMP4(work.path() + "/notes.mov", work.path(), "out.mp4", 0644);
        FAIL() << "no error";
    } catch (const RecordingError& error) {
        EXPECT_EQ(error.kind(), RecordingError::Kind::writerFailed);
        EXPECT_FALSE(error.description().isEmpty());
    }
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"notes.mov"});
    const QString one = makeMovie(work.path() + "/one.mov");
    EXPECT_EQ(RecordingAudioMixer::mixIfNeeded(one, work.path()), one) << "one sound track: nothing to mix";
    EXPECT_THROW(RecordingAudioMixer::mixIfNeeded(work.path() + "/notes.mov", work.path()), RecordingError);
}

// Only a movie cut short that is missing, empty or read with no packet holds
// nothing; one that cannot be read may hold what a later reader recovers.
TEST(MovieRemuxer, OnlyAMovieReadWithNoPacketHoldsNothing)
{
    QTemporaryDir work;
    const QString streamless = makeMovie(work.path() + "/streamless.mov", {"-frames:v", "0", "-t", "0"});
    ASSERT_TRUE(TestSupport::writeFile(work.path() + "/empty.mov", ""));
    ASSERT_TRUE(TestSupport::writeFile(work.path() + "/notes.mov", "not a movie"));
    struct Case {
        const char* name;
        QString movie;
        bool nothing;
    };
    const Case cases[] = {
        {"not there", work.path() + "/missing.mov", true},
        {"no byte", work.path() + "/empty.mov", true},
        {"a header without a packet", streamless, true},
        {"two seconds", makeMovie(work.path() + "/whole.mov"), false},
        {"a picture alone", makeMovie(work.path() + "/silent.mov", {"-an"}), false},
        {"unreadable", work.path() + "/notes.mov", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MovieRemuxer::holdsNothing(c.movie), c.nothing) << c.name;
}

}  // namespace
