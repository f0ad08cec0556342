// What a stopped recording leaves when its movie cannot be turned into the
// delivered file: the movie itself, as .mov in the save folder.
#include "NebrikShared/Capture/Kit/CaptureSaveFolder.h"
#include "NebrikShared/Capture/Recording/RecordingDelivery.h"
#include "Platform/Defaults/UserDefaults.h"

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
    };
    const Case cases[] = {
        {"a failed remux delivers the .mov", RecordingFormat::mp4, Kind::delivered},
        {"a failed GIF keeps the .mov", RecordingFormat::gif, Kind::keptAsMovie},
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

TEST(RecordingDeliveryOutcomeTest, NoMovieDeliversNothing)
{
    QTemporaryDir work, save;
    Platform::UserDefaults defaults;
    ASSERT_TRUE(CaptureSaveFolder::captures().setFolder(save.path(), defaults));
    RecordingDeliveryRequest request;
    request.moviePath = work.filePath(QStringLiteral("never-written.mov"));
    request.finished = false;
    const RecordingDeliveryOutcome outcome = RecordingDelivery::deliver(request, work.path(), defaults, [](double) {});
    EXPECT_EQ(outcome.kind, Kind::failed);
    EXPECT_TRUE(QDir(save.path()).entryList(QDir::Files).isEmpty());
}
