// Recordings cut short by a crash are delivered at the next start.
#include "NebrikShared/Capture/Recording/RecordingsInProgress.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

using namespace NebrikShared;

namespace {

TEST(RecordingsInProgress, LeftoversAreRecoveredAndHeldOnesLeftAlone)
{
    BuildTarget::setCurrentForTesting(BuildTarget::stiktoDirect);
    QTemporaryDir support;
    QTemporaryDir saveFolder;
    const QString folder = RecordingsInProgress::folder(support.path());
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(TestSupport::fileMode(folder), 0700);

    // A recording that stopped mid-fragment, as a crash leaves it.
    const QDateTime start(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::systemTimeZone());
    const QString crashed = RecordingsInProgress::newMovie(folder, start);
    const QString whole = folder + "/whole.mov";
    const auto made =
        TestSupport::run("ffmpeg",
                         {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=30", "-t", "4", "-c:v",
                          "libx264", "-g", "30", "-movflags", "+empty_moov+frag_keyframe", "-f", "mov", whole},
                         60000);
    ASSERT_EQ(made.exitCode, 0) << qPrintable(made.err);
    QByteArray data = TestSupport::readFile(whole);
    QFile::remove(whole);
    data.truncate(data.size() * 3 / 4);
    ASSERT_TRUE(TestSupport::writeFile(crashed, data));

    // One still being written by a running recording.
    const QString running = RecordingsInProgress::newMovie(folder, start);
    ASSERT_TRUE(TestSupport::writeFile(running, "in progress"));
    const int fd = ::open(QFile::encodeName(running).constData(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    const auto recovered = RecordingsInProgress::recoverLeftovers(folder, saveFolder.path(), 0644);
    ::close(fd);
    ASSERT_EQ(recovered.size(), 1);
    EXPECT_EQ(recovered[0].path, saveFolder.path() + "/Stikto Recording 2024-03-05 at 14.07.09 (recovered).mp4")
        << qPrintable(recovered[0].error);
    EXPECT_FALSE(QFile::exists(crashed));
    EXPECT_TRUE(QFile::exists(running));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2) << "the running movie and its sidecar stay";
    const auto probe = TestSupport::run("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                                                    recovered[0].path});
    EXPECT_GT(probe.out.trimmed().toDouble(), 1.0);

    // An empty leftover has nothing to play: dropped, not retried forever.
    const QString empty = RecordingsInProgress::newMovie(folder, start);
    ASSERT_TRUE(TestSupport::writeFile(empty, ""));
    const auto none = RecordingsInProgress::recoverLeftovers(folder, saveFolder.path(), 0644);
    EXPECT_FALSE(QFile::exists(empty));
    BuildTarget::setCurrentForTesting(std::nullopt);
}

// A whole recording that only its save folder refused comes back under the
// name it would have had, not as one cut short; the mark keeps its start.
TEST(RecordingsInProgress, AWholeRecordingIsDeliveredUnderItsOwnName)
{
    BuildTarget::setCurrentForTesting(BuildTarget::stiktoDirect);
    QTemporaryDir support;
    QTemporaryDir saveFolder;
    const QString folder = RecordingsInProgress::folder(support.path());
    ASSERT_FALSE(folder.isEmpty());
    const QDateTime start(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::systemTimeZone());
    const QString movie = RecordingsInProgress::newMovie(folder, start);
    const auto made = TestSupport::run("ffmpeg",
                                       {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=162x98:rate=15", "-t",
                                        "2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-f", "mov", movie},
                                       60000);
    ASSERT_EQ(made.exitCode, 0) << qPrintable(made.err);
    EXPECT_FALSE(RecordingsInProgress::isWhole(movie));
    RecordingsInProgress::markWhole(movie);
    EXPECT_TRUE(RecordingsInProgress::isWhole(movie));
    EXPECT_EQ(RecordingsInProgress::startOf(movie), start);

    const auto recovered = RecordingsInProgress::recoverLeftovers(folder, saveFolder.path(), 0644);
    ASSERT_EQ(recovered.size(), 1);
    EXPECT_TRUE(recovered[0].whole);
    EXPECT_EQ(recovered[0].path, saveFolder.path() + "/Stikto Recording 2024-03-05 at 14.07.09.mp4")
        << qPrintable(recovered[0].error);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    BuildTarget::setCurrentForTesting(std::nullopt);
}

}  // namespace
