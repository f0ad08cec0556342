// What the next audio recording finds of earlier ones in the folder of
// recordings in progress: unheld movies are delivered as "(recovered)" files,
// a held one is left to the recording that writes it, and start notes whose
// movie is gone are removed.
#include "NebrikShared/Capture/Recording/RecordingsInProgress.h"
#include "NebrikShared/Capture/Recording/UI/AudioRecordingWiring.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

using namespace NebrikShared;

TEST(AudioRecordingWiring, LeftoverMoviesAreDeliveredAsRecoveredFiles)
{
    BuildTarget::setCurrentForTesting(BuildTarget::stiktoDirect);
    QTemporaryDir work;
    QDir(work.path()).mkpath("Audio");
    QDir(work.path()).mkpath("Saved");
    const QString audio = work.path() + "/Audio";
    const QString saved = work.path() + "/Saved";
    const QDateTime start(QDate(2026, 3, 5), QTime(10, 0, 5), Qt::LocalTime);
    const auto makeMovie = [&](const QString& path) {
        const auto made =
            TestSupport::run("ffmpeg",
                             {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=sample_rate=48000:duration=1", "-c:a",
                              "aac", "-ac", "1", "-f", "mov", path},
                             60000);
        EXPECT_EQ(made.exitCode, 0) << made.err.constData();
    };
    const QString leftover = RecordingsInProgress::newMovie(audio, start);
    makeMovie(leftover);
    const QString held = RecordingsInProgress::newMovie(audio, start);
    makeMovie(held);
    const int lock = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    // The note of a discarded recording, whose movie is gone.
    const QString orphan = RecordingsInProgress::newMovie(audio, start);

    const auto recovered = AudioRecordingWiring::recoverLeftovers(audio, saved);
    ::close(lock);
    ASSERT_EQ(recovered.size(), 1);
    EXPECT_EQ(recovered[0].leftover, leftover);
    EXPECT_EQ(QFileInfo(recovered[0].path).fileName(), "Stikto Audio 2026-03-05 at 10.00.05 (recovered).m4a")
        << recovered[0].error.toStdString();
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFile::exists(held)) << "a running recording's movie stays";
    EXPECT_FALSE(QFile::exists(orphan.chopped(4) + ".json"));
    EXPECT_TRUE(QFile::exists(held.chopped(4) + ".json"));
    EXPECT_EQ(QDir(audio).entryList(QDir::Files).size(), 2);
    BuildTarget::setCurrentForTesting(std::nullopt);
}

// The discard question never lies under the bar, which stays above it.
TEST(AudioRecordingWiring, TheDiscardQuestionGoesBesideTheBar)
{
    const QRect screen(0, 0, 1280, 800);
    const QSize box(421, 163);
    struct Case {
        const char* name;
        QRect bar;
        QPoint origin;
    };
    const Case cases[] = {
        {"a bar low on the screen: above it", QRect(490, 700, 300, 44), QPoint(429, 525)},
        {"a bar at the top: below it", QRect(490, 10, 300, 44), QPoint(429, 66)},
        {"a bar at the left edge: kept on the screen", QRect(0, 700, 300, 44), QPoint(0, 525)},
        {"a bar at the right edge: kept on the screen", QRect(1000, 700, 280, 44), QPoint(859, 525)},
    };
    for (const Case& c : cases) {
        const QPoint origin = AudioRecordingWiring::besideBar(c.bar, box, screen);
        EXPECT_EQ(origin, c.origin) << c.name;
        EXPECT_FALSE(QRect(origin, box).intersects(c.bar)) << c.name;
        EXPECT_TRUE(screen.contains(QRect(origin, box))) << c.name;
    }
}
