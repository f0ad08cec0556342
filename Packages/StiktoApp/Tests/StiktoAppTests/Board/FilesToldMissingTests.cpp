// The files the person was told are missing, kept in the board folder: each
// is told at one start, not at every start; one found again and lost again is
// told again; nothing is kept by a copy that may not write, and a list that is
// no plain file of ours counts as none.
#include "Board/BoardFolderFixture.h"
#include "StiktoApp/Board/FilesToldMissing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace StiktoApp {
namespace {

using BoardFolderFixture::Folder;

TEST(FilesToldMissing, EachMissingFileIsToldAtOneStartUntilItIsFoundAndLostAgain)
{
    Folder folder;
    const QString source = QStringLiteral("board.json files");
    const QString picture = QStringLiteral("/media/share/picture.png");
    const QString movie = QStringLiteral("/media/share/movie.mp4");
    // Each start is a new list read from the folder.
    const auto start = [&](const QStringList& missing) {
        return FilesToldMissing(folder.board, folder.guard).untold(source, missing);
    };
    EXPECT_EQ(start({picture}), QStringList{picture});
    EXPECT_EQ(QFileInfo(folder.path(QLatin1String(FilesToldMissing::fileName))).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());
    EXPECT_EQ(start({picture}), QStringList()) << "told at the start before";
    EXPECT_EQ(start({picture, movie}), QStringList{movie}) << "only the new one";
    // Another source keeps a list of its own: the history names the same note.
    EXPECT_EQ(FilesToldMissing(folder.board, folder.guard).untold(QStringLiteral("history.json texts"), {picture}),
              QStringList{picture});
    EXPECT_EQ(start({movie}), QStringList());
    EXPECT_EQ(start({}), QStringList()) << "both found";
    EXPECT_EQ(start({picture, movie}), (QStringList{picture, movie})) << "lost again: told again";
    // Found while the other stays missing: the list forgets it alone.
    EXPECT_EQ(start({movie}), QStringList());
    EXPECT_EQ(start({picture, movie}), QStringList{picture}) << "found, then lost again: told again";
}

TEST(FilesToldMissing, ACopyThatMayNotWriteKeepsNothingAndAListThatIsNoPlainFileCountsAsNone)
{
    const QString missing = QStringLiteral("/media/share/picture.png");
    {
        SCOPED_TRACE("locked out");
        Folder folder;
        folder.guard->lockOut(QStringLiteral("another copy"));
        EXPECT_EQ(FilesToldMissing(folder.board, folder.guard).untold(QStringLiteral("s"), {missing}),
                  QStringList{missing});
        EXPECT_FALSE(QFile::exists(folder.path(QLatin1String(FilesToldMissing::fileName))));
        EXPECT_EQ(FilesToldMissing(folder.board, folder.guard).untold(QStringLiteral("s"), {missing}),
                  QStringList{missing});
    }
    const QString told = QStringLiteral(R"({"version": 1, "told": {"s": ["/media/share/picture.png"]}})");
    const struct Row {
        const char* name;
        std::function<void(const Folder&, const QString& path)> make;
    } rows[] = {
        {"damaged",
         [](const Folder& folder, const QString&) { folder.write(FilesToldMissing::fileName, "{\"told\": ["); }},
        {"a list of another shape",
         [](const Folder& folder, const QString&) { folder.write(FilesToldMissing::fileName, R"({"told": ["x"]})"); }},
        {"a FIFO, never opened",
         [](const Folder& folder, const QString& path) {
             QDir().mkpath(folder.board);
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         }},
        {"a link to a list elsewhere",
         [&](const Folder& folder, const QString& path) {
             const QString elsewhere = folder.root.path() + QStringLiteral("/elsewhere.json");
             TestSupport::writeFile(elsewhere, told.toUtf8());
             QDir().mkpath(folder.board);
             ASSERT_TRUE(QFile::link(elsewhere, path));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Folder folder;
        const QString path = folder.path(QLatin1String(FilesToldMissing::fileName));
        row.make(folder, path);
        EXPECT_EQ(FilesToldMissing(folder.board, folder.guard).untold(QStringLiteral("s"), {missing}),
                  QStringList{missing});
        // Written in its place, as a plain file.
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_EQ(FilesToldMissing(folder.board, folder.guard).untold(QStringLiteral("s"), {missing}), QStringList());
    }
}

}  // namespace
}  // namespace StiktoApp
