// What a stopped recording leaves when its movie cannot be turned into the
// delivered file: the movie itself, as .mov in the save folder; and when none
// of it reached the disk, nothing.
#include "NebrikShared/Capture/Kit/CaptureSaveFolder.h"
#include "NebrikShared/Capture/Recording/RecordingDelivery.h"
#include "NebrikShared/Capture/Recording/RecordingsInProgress.h"
#include "Platform/Defaults/UserDefaults.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Kind = RecordingDeliveryOutcome::Kind;

TEST(RecordingDeliveryOutcomeTest, AnUnreadableMovieIsKeptAsMovInTheSaveFolder)
{
    struct Case {
        const char* name;
        RecordingFormat format;
        Kind kind;
        bool finished = true;
    };
    const Case cases[] = {
        {"a failed remux delivers the .mov", RecordingFormat::mp4, Kind::delivered},
        {"a failed GIF keeps the .mov", RecordingFormat::gif, Kind::keptAsMovie},
        {"cut short, unreadable: never taken for empty", RecordingFormat::mp4, Kind::delivered, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir work, save;
        Platform::UserDefaults defaults;
        ASSERT_TRUE(CaptureSaveFolder::captures().setFolder(save.path(), defaults));
        const QString movie = work.filePath(QStringLiteral("movie.mov"));
        QFile file(movie);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();

        RecordingDeliveryRequest request;
        request.format = c.format;
        request.moviePath = movie;
        request.duration = 3;
        request.finished = c.finished;
        request.start = QDateTime(QDate(2026, 12, 15), QTime(1, 2, 3));
        const RecordingDeliveryOutcome outcome =
            RecordingDelivery::deliver(request, work.path(), defaults, [](double) {});
        EXPECT_EQ(outcome.kind, c.kind) << c.name;
        EXPECT_TRUE(outcome.file.endsWith(QStringLiteral(".mov"))) << c.name << ": " << outcome.file.toStdString();
        EXPECT_EQ(QFileInfo(outcome.file).absolutePath(), QDir(save.path()).absolutePath()) << c.name;
        EXPECT_EQ(QFileInfo(outcome.file).size(), 4096) << c.name;
        EXPECT_FALSE(QFile::exists(movie)) << c.name << ": moved, not copied";
        EXPECT_EQ(QDir(save.path()).entryList(QDir::Files).size(), 1) << c.name << ": no half-written output";
    }
}

// A recording cut short before any of it reached the disk is no recording:
// nothing is delivered and the empty movie goes with its start note; one
// that ended whole without a movie is a plain failure.
TEST(RecordingDeliveryOutcomeTest, AMovieCutBeforeAnythingReachedTheDiskIsRemovedAndNothingDelivered)
{
    struct Case {
        const char* name;
        // The movie's bytes; none: never written.
        std::optional<QByteArray> bytes;
        bool streamless;
        bool finished;
        Kind kind;
    };
    const Case cases[] = {
        {"no movie, cut short", std::nullopt, false, false, Kind::nothingKept},
        {"no byte", QByteArray(), false, false, Kind::nothingKept},
        {"a header without a packet", std::nullopt, true, false, Kind::nothingKept},
        {"no movie, ended whole", std::nullopt, false, true, Kind::failed},
    };
    for (const Case& c : cases) {
        QTemporaryDir work, save;
        Platform::UserDefaults defaults;
        ASSERT_TRUE(CaptureSaveFolder::captures().setFolder(save.path(), defaults));
        const QString movie = RecordingsInProgress::newMovie(work.path(), QDateTime::currentDateTime());
        if (c.bytes) {
            ASSERT_TRUE(TestSupport::writeFile(movie, *c.bytes)) << c.name;
        }
        if (c.streamless) {
            const auto made =
                TestSupport::run("ffmpeg",
                                 {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=30", "-frames:v",
                                  "0", "-t", "0", "-c:v", "libx264", "-f", "mov", movie},
                                 60000);
            ASSERT_EQ(made.exitCode, 0) << c.name << ": " << made.err.toStdString();
        }
        RecordingDeliveryRequest request;
        request.moviePath = movie;
        request.finished = c.finished;
        request.writeError = c.finished ? QString() : QStringLiteral("No space left on device");
        request.start = QDateTime(QDate(2026, 12, 15), QTime(1, 2, 3));
        const RecordingDeliveryOutcome outcome =
            RecordingDelivery::deliver(request, work.path(), defaults, [](double) {});
        EXPECT_EQ(outcome.kind, c.kind) << c.name;
        EXPECT_TRUE(outcome.file.isEmpty()) << c.name << ": " << outcome.file.toStdString();
        EXPECT_FALSE(outcome.error.isEmpty()) << c.name << ": says why";
        EXPECT_TRUE(QDir(save.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << c.name;
        if (c.kind == Kind::nothingKept) {
            EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
                << c.name << ": neither the empty movie nor its start note stays";
        }
    }
}
