// Files of the board folder that cannot be used are kept, never overwritten, and
// keep every image they may name; a copy that does not own the folder touches
// nothing in it.
#include "BoardFolderFixture.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/Board/StiktoBookmarkStore.h"
#include "StiktoApp/History/PinHistoryStore.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace StiktoApp;
using BoardFolderFixture::Folder;

namespace {

const QByteArray validBoard = R"({"version": 1, "stickers": [{"kind": "image", "asset": "kept-by-the-board.png",
    "frame": {"x": 0, "y": 0, "width": 10, "height": 10}, "opacity": 1}]})";

StickerBoardDocument emptyBoard()
{
    return {};
}

// One way a file of the board folder can be unusable, and what it is kept as.
struct Unusable {
    const char* name;
    QString file;
    QByteArray content;
    QString keptAs;  // the label of "<file>.<label>-<time>"
};

const Unusable unusableFiles[] = {
    {.name = "a board that is no JSON",
     .file = "board.json",
     .content = "{\"version\": 1, \"stick",
     .keptAs = "corrupt"},
    {.name = "a board whose stickers are no list",
     .file = "board.json",
     .content = R"({"version": 1, "stickers": {"kind": "hologram", "frame": {"x": 0, "y": 0, "width": 1, "height": 1},
         "opacity": 1}})",
     .keptAs = "corrupt"},
    {.name = "a board of a later version",
     .file = "board.json",
     .content = R"({"version": 2, "stickers": []})",
     .keptAs = "v2"},
    {.name = "a board of version 0",
     .file = "board.json",
     .content = R"({"version": 0, "stickers": []})",
     .keptAs = "v0"},
    {.name = "a history entry without favourite",
     .file = "history.json",
     .content = R"({"entries": [{"firstPinnedAt": "2026-01-01T00:00:00Z", "id": "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B",
         "key": "file:/a", "lastPinnedAt": "2026-01-01T00:00:00Z",
         "record": {"kind": "file", "path": "/a", "frame": {"x": 0, "y": 0, "width": 1, "height": 1},
         "opacity": 1}}], "version": 1})",
     .keptAs = "corrupt"},
    {.name = "a history of a later version",
     .file = "history.json",
     .content = R"({"entries": [], "version": 3})",
     .keptAs = "v3"},
    {.name = "bookmarks as a list", .file = "bookmarks.json", .content = R"(["\/a"])", .keptAs = "corrupt"},
    {.name = "a bookmark that is no Base64",
     .file = "bookmarks.json",
     .content = R"({"\/a": "not base64!"})",
     .keptAs = "corrupt"},
};

// Loads the file the way its store does at launch; answers whether it came back empty.
bool loadsEmpty(const Folder& folder, const QString& file)
{
    if (file == QLatin1String("board.json"))
        return StickerBoardStore(folder.board, folder.guard).load() == emptyBoard();
    if (file == QLatin1String("history.json"))
        return PinHistoryStore(folder.path(file), folder.guard).load() == PinHistory();
    return StiktoBookmarkStore(folder.path(file), {}, folder.guard).count() == 0;
}

TEST(BoardFileGuard, AnUnusableFileIsKeptAsideAndNoImageIsCollectedAfterIt)
{
    for (const Unusable& c : unusableFiles) {
        Folder folder;
        ASSERT_TRUE(folder.write(c.file, c.content));
        StickerBoardStore store(folder.board, folder.guard);
        const QString asset = *store.storeAsset("an image only that file names", "png");

        EXPECT_TRUE(loadsEmpty(folder, c.file)) << c.name;
        EXPECT_FALSE(QFileInfo::exists(folder.path(c.file))) << c.name;
        const QStringList moved = folder.entries().filter(c.file + "." + c.keptAs + "-");
        ASSERT_EQ(moved.size(), 1) << c.name << ": " << qPrintable(folder.entries().join(", "));
        EXPECT_EQ(TestSupport::readFile(folder.path(moved.first())), c.content) << c.name;
        ASSERT_EQ(folder.lines->size(), 1) << c.name;
        EXPECT_TRUE(folder.lines->first().startsWith("stikto: " + c.file + " cannot be used (")) << c.name;
        EXPECT_TRUE(folder.lines->first().contains(moved.first())) << qPrintable(folder.lines->first());

        store.collectGarbage({});
        EXPECT_EQ(store.assetData(asset), QByteArray("an image only that file names")) << c.name;
        // A fresh file may be written in its place.
        store.save(emptyBoard());
        EXPECT_TRUE(PinHistoryStore(folder.path("history.json"), folder.guard).load().entries.isEmpty());
    }
}

TEST(BoardFileGuard, WhatIsNoRegularFileIsMovedAsideWithoutBeingOpened)
{
    struct Case {
        const char* name;
        std::function<bool(const Folder&, const QString&)> make;
        QString kind;
    };
    const Case cases[] = {
        {"a FIFO", [](const Folder&, const QString& at) { return TestSupport::makeFifo(at); }, "fifo"},
        {"a link",
         [](const Folder& f, const QString& at) {
             return f.write("target.json", validBoard) && QFile::link(f.path("target.json"), at);
         },
         "link"},
        {"a folder", [](const Folder&, const QString& at) { return QDir().mkpath(at); }, "folder"},
    };
    for (const Case& c : cases) {
        Folder folder;
        QDir().mkpath(folder.board);
        ASSERT_TRUE(c.make(folder, folder.path("board.json"))) << c.name;
        StickerBoardStore store(folder.board, folder.guard);
        std::optional<StickerBoardDocument> loaded;
        EXPECT_TRUE(TestSupport::finishesWithoutBlocking(folder.path("board.json"), [&] { loaded = store.load(); }))
            << c.name;
        EXPECT_EQ(loaded, emptyBoard()) << c.name;
        const QStringList moved = TestSupport::movedAside(folder.path("board.json"));
        ASSERT_EQ(moved.size(), 1) << c.name;
        EXPECT_EQ(TestSupport::entryKind(folder.path(moved.first())), c.kind) << c.name;
        EXPECT_FALSE(folder.guard->mayCollect()) << c.name;
    }
}

TEST(BoardFileGuard, AFileThatCannotBeMovedAsideIsNeverWrittenAgain)
{
    Folder folder;
    folder.guard = folder.makeGuard([](const QString&, const QString&) { return QString(); });
    ASSERT_TRUE(folder.write("board.json", R"({"version": 7, "stickers": []})"));
    StickerBoardStore store(folder.board, folder.guard);
    EXPECT_EQ(store.load(), emptyBoard());
    ASSERT_EQ(folder.lines->size(), 1);
    EXPECT_TRUE(folder.lines->first().contains("could not be moved aside")) << qPrintable(folder.lines->first());
    EXPECT_TRUE(folder.lines->first().contains("not written again")) << qPrintable(folder.lines->first());

    EXPECT_THROW(store.save(emptyBoard()), BoardFileError);
    EXPECT_EQ(TestSupport::readFile(store.boardPath()), R"({"version": 7, "stickers": []})");
    EXPECT_FALSE(folder.guard->mayCollect());
    // The other files are written as usual.
    PinHistoryStore history(folder.path("history.json"), folder.guard);
    EXPECT_NO_THROW(history.save(PinHistory()));
}

TEST(BoardFileGuard, ACopyThatDoesNotOwnTheFolderTouchesNothing)
{
    Folder folder;
    ASSERT_TRUE(folder.write("board.json", validBoard));
    ASSERT_TRUE(folder.write("history.json", "not even JSON"));
    ASSERT_TRUE(folder.write("bookmarks.json", R"({"\/a": "AAEC"})"));
    ASSERT_TRUE(folder.write("assets/kept-by-the-board.png", "image"));
    folder.guard->lockOut("pid 4242 on desk");
    folder.guard->lockOut("pid 4242 on desk");
    ASSERT_EQ(folder.lines->size(), 1) << "said once";
    EXPECT_TRUE(folder.lines->first().contains("pid 4242 on desk")) << qPrintable(folder.lines->first());

    StickerBoardStore store(folder.board, folder.guard);
    EXPECT_EQ(store.load(), emptyBoard());
    EXPECT_THROW(store.save(emptyBoard()), BoardFileError);
    EXPECT_EQ(store.storeAsset("new image", "png"), std::nullopt);
    store.collectGarbage({});
    PinHistoryStore history(folder.path("history.json"), folder.guard);
    EXPECT_EQ(history.load(), PinHistory());
    EXPECT_THROW(history.save(PinHistory()), BoardFileError);
    StiktoBookmarkStore bookmarks(
        folder.path("bookmarks.json"), [] { return QSet<QString>(); }, folder.guard);
    EXPECT_EQ(bookmarks.count(), 0);
    bookmarks.save({{"/b", "x"}});

    EXPECT_EQ(folder.entries(), (QStringList{"assets", "board.json", "bookmarks.json", "history.json"}));
    EXPECT_EQ(folder.entries("assets"), QStringList{"kept-by-the-board.png"});
    EXPECT_EQ(TestSupport::readFile(folder.path("board.json")), validBoard);
    EXPECT_EQ(TestSupport::readFile(folder.path("history.json")), "not even JSON");
    EXPECT_EQ(TestSupport::readFile(folder.path("bookmarks.json")), R"({"\/a": "AAEC"})");
}

TEST(BoardFileGuard, ALockThatCouldNotBeWrittenIsTakenAgainByTheNextSave)
{
    Folder folder;
    ASSERT_TRUE(folder.write("board.json", validBoard));
    ASSERT_TRUE(folder.write("assets/kept-by-the-board.png", "image"));
    bool diskFull = true;
    int attempts = 0;
    folder.guard->awaitLock("No space left on device", [&] {
        ++attempts;
        return !diskFull;
    });
    ASSERT_EQ(folder.lines->size(), 1) << "said once";
    EXPECT_TRUE(folder.lines->first().contains("No space left on device")) << qPrintable(folder.lines->first());
    EXPECT_FALSE(folder.lines->first().contains("in use")) << "no other copy holds it";

    StickerBoardStore store(folder.board, folder.guard);
    EXPECT_FALSE(folder.guard->isLockedOut());
    EXPECT_NE(store.load(), emptyBoard()) << "the board is read as usual";
    // It says why, so that a full disk is told as one.
    try {
        store.save(emptyBoard());
        ADD_FAILURE() << "saved without the lock";
    } catch (const BoardFileError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("No space left on device")) << error.what();
    }
    EXPECT_EQ(store.storeAsset("new image", "png"), std::nullopt);
    store.collectGarbage({});
    EXPECT_EQ(folder.entries("assets"), QStringList{"kept-by-the-board.png"});
    EXPECT_EQ(TestSupport::readFile(folder.path("board.json")), validBoard);
    EXPECT_GE(attempts, 2) << "each save tries again";

    diskFull = false;
    EXPECT_NO_THROW(store.save(emptyBoard()));
    EXPECT_EQ(store.load(), emptyBoard());
    const int taken = attempts;
    EXPECT_TRUE(folder.guard->ensureLock());
    EXPECT_EQ(attempts, taken) << "held from then on";
    EXPECT_TRUE(folder.lines->last().contains("saving resumes")) << qPrintable(folder.lines->last());
}

TEST(BoardFileGuard, ALockTakenMeanwhileByAnotherCopyLocksThisOneOut)
{
    Folder folder;
    std::shared_ptr<BoardFileGuard> guard = folder.guard;
    // Held weakly, as the program holds it: the guard keeps this function.
    guard->awaitLock("No space left on device", [raw = guard.get()] {
        raw->lockOut("pid 4242 on desk");
        return false;
    });
    EXPECT_FALSE(guard->ensureLock());
    EXPECT_TRUE(guard->isLockedOut());
    StickerBoardStore store(folder.board, guard);
    EXPECT_THROW(store.save(emptyBoard()), BoardFileError);
    EXPECT_TRUE(folder.lines->last().contains("pid 4242 on desk"));
}

}  // namespace
