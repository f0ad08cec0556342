// The asset names that the copies set aside in the board folder hold, and the
// copies that stop collection: one too full of names to be kept in mind, one
// too large to read, one that cannot be opened.
#include "Board/BoardFolderFixture.h"
#include "StiktoApp/Board/BoardCopiesAside.h"
#include "StiktoApp/Board/StickerBoardStore.h"

#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace StiktoApp;
using BoardFolderFixture::Folder;

namespace {

QString assetName(int index, const char* extension)
{
    return QStringLiteral("%1.%2").arg(index, 32, 16, QChar(u'0')).arg(QLatin1String(extension));
}

// The names, one a line.
QByteArray namesFile(int count)
{
    QByteArray bytes;
    bytes.reserve(count * 38);
    for (int i = 0; i < count; ++i)
        bytes += assetName(i, "png").toLatin1() + '\n';
    return bytes;
}

TEST(BoardCopiesAside, ACopyNamingMoreAssetsThanTheBoundStopsCollectionUntilItIsGone)
{
    Folder folder;
    BoardCopiesAside copies;
    const int bound = int(BoardCopiesAside::maximumNames);
    ASSERT_TRUE(folder.write("board.json.corrupt-1", namesFile(bound)));
    EXPECT_EQ(copies.names(folder.board, *folder.guard), std::nullopt) << "being read";
    copies.waitForScans();
    const std::optional<QSet<QString>> atTheBound = copies.names(folder.board, *folder.guard);
    ASSERT_TRUE(atTheBound);
    EXPECT_EQ(atTheBound->size(), bound);
    EXPECT_TRUE(atTheBound->contains(assetName(bound - 1, "png")));
    EXPECT_TRUE(folder.lines->isEmpty()) << qPrintable(folder.lines->join(u'\n'));

    ASSERT_TRUE(folder.write("history.json.too-large-1", namesFile(bound + 1)));
    // Megabytes are read on a worker thread: nothing may go meanwhile.
    EXPECT_EQ(copies.names(folder.board, *folder.guard), std::nullopt);
    copies.waitForScans();
    EXPECT_EQ(copies.names(folder.board, *folder.guard), std::nullopt);
    EXPECT_TRUE(folder.lines->join(u'\n').contains(QStringLiteral("history.json.too-large-1 could not be read")))
        << qPrintable(folder.lines->join(u'\n'));

    ASSERT_TRUE(QFile::remove(folder.path("history.json.too-large-1")));
    const std::optional<QSet<QString>> after = copies.names(folder.board, *folder.guard);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->size(), bound);
}

TEST(BoardCopiesAside, OnlyNamesLikeCopiesCountAndOneThatCannotBeOpenedStopsCollectionUntilItIsGone)
{
    const QString named = assetName(7, "txt");
    const QString stray = assetName(9, "png");
    const struct {
        const char* name;
        QString copy;
        std::function<bool(const QString& path)> make;
    } cases[] = {
        {"a folder", "history.json.v2-3", [](const QString& path) { return QDir().mkpath(path); }},
        {"a link to nowhere", "board.json.corrupt-2",
         [](const QString& path) { return QFile::link(QStringLiteral("/no/such/board.json"), path); }},
        {"a link to a file", "board.json.corrupt-3",
         [](const QString& path) { return QFile::link(QFileInfo(path).absolutePath() + "/elsewhere", path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        BoardCopiesAside copies;
        ASSERT_TRUE(folder.write("board.json.cut-1", named.toUtf8()));
        // Names unlike a copy's are no copies, whatever they hold.
        ASSERT_TRUE(folder.write("elsewhere", assetName(8, "png").toUtf8()));
        ASSERT_TRUE(folder.write("board.jsonx.corrupt-1", assetName(8, "png").toUtf8()));
        EXPECT_EQ(copies.names(folder.board, *folder.guard), QSet<QString>{named});

        ASSERT_TRUE(c.make(folder.path(c.copy)));
        EXPECT_EQ(copies.names(folder.board, *folder.guard), std::nullopt);
        EXPECT_EQ(copies.names(folder.board, *folder.guard), std::nullopt);
        EXPECT_EQ(folder.lines->filter(c.copy + " could not be read").size(), 1)
            << "said once: " << qPrintable(folder.lines->join(u'\n'));
        // Collection keeps every asset while it is there.
        StickerBoardStore store(folder.board, folder.guard);
        ASSERT_TRUE(folder.write("assets/" + stray, "stray"));
        store.collectGarbage({});
        EXPECT_EQ(folder.entries("assets"), QStringList{stray});

        ASSERT_EQ(::remove(QFile::encodeName(folder.path(c.copy)).constData()), 0);
        EXPECT_EQ(copies.names(folder.board, *folder.guard), QSet<QString>{named});
        store.collectGarbage({});
        EXPECT_TRUE(folder.entries("assets").isEmpty());
    }

    Folder folder;
    BoardCopiesAside copies;
    EXPECT_EQ(copies.names(folder.path("no such folder"), *folder.guard), std::nullopt);
}

// A history entry pinned again waits in the journal of pending pins as its
// record, a JSON text inside the journal's JSON; one set aside there (its
// pinning began at two starts) or in a copy of the journal still names its
// picture.
TEST(BoardCopiesAside, TheRecordsOfPinsSetAsideKeepTheAssetsTheyName)
{
    const QString picture = assetName(11, "png");
    const QString text = assetName(12, "txt");
    const QString stray = assetName(13, "png");
    const auto pins = [](const QString& asset, const char* key) {
        return QStringLiteral(R"({"version":1,"pins":[{"id":"5d1c7f0e-8a63-4f7e-9b7a-2f3c4d5e6f70","kind":"record",)"
                              R"("value":"{\"kind\":\"image\",\"%1\":\"%2\"}","setAside":"crashed"}]})")
            .arg(QLatin1String(key), asset)
            .toUtf8();
    };
    Folder folder;
    ASSERT_TRUE(folder.write("pending-pins.set-aside.json", pins(picture, "asset")));
    ASSERT_TRUE(folder.write("pending-pins.json.v2-1", pins(text, "textAsset")));
    // The journal in use and its temporaries are no copies: the journal's
    // owner names what it holds itself.
    ASSERT_TRUE(folder.write("pending-pins.json", pins(stray, "asset")));
    ASSERT_TRUE(folder.write(".pending-pins.json.Ab12Cd", pins(stray, "asset")));
    BoardCopiesAside copies;
    EXPECT_EQ(copies.names(folder.board, *folder.guard), (QSet<QString>{picture, text}));
}

// A record longer than the list keeps inline is a value file of its own in
// pending-pins/, which only the list names: the picture it names is kept
// all the same, as is one a copy of the journal names so; a note's value
// file names nothing, and a value file that is gone stops nothing.
TEST(BoardCopiesAside, TheLongRecordsOfPinsSetAsideKeepTheAssetsTheirValueFilesName)
{
    const QString picture = assetName(21, "png");
    const QString text = assetName(22, "txt");
    const QString inNote = assetName(23, "png");
    const QString record = QStringLiteral(R"({"kind":"image","asset":"%1","title":"%2"})");
    const QString ids[] = {QStringLiteral("6e2d8f1a-9b74-4a8f-8c8b-3a4d5e6f7081"),
                           QStringLiteral("7f3e9a2b-ac85-4b90-9d9c-4b5e6f708192"),
                           QStringLiteral("80a1b2c3-d4e5-4f60-8a7b-5c6d7e8f90a1"),
                           QStringLiteral("91b2c3d4-e5f6-4a71-8b8c-6d7e8f90a1b2")};
    Folder folder;
    // As the list writes it (keys in order, the value file after the kind),
    // and a copy of the journal with the value file named first.
    ASSERT_TRUE(folder.write("pending-pins.set-aside.json",
                             QStringLiteral(R"({"pins": [{"id": "%1", "kind": "record", "setAside": "pinning it )"
                                            R"(ended the program", "valueFile": "%1.txt"},
                                            {"id": "%2", "kind": "text", "valueFile": "%2.txt"},
                                            {"id": "%3", "kind": "record", "valueFile": "%3.txt"}], "version": 1})")
                                 .arg(ids[0], ids[1], ids[2])
                                 .toUtf8()));
    ASSERT_TRUE(folder.write("pending-pins.json.corrupt-1",
                             QStringLiteral("{\"version\":1,\"pins\":[]}\n"
                                            R"({"add":[{"valueFile":"%1.txt","id":"%1","kind":"record"}]})"
                                            "\n")
                                 .arg(ids[3])
                                 .toUtf8()));
    // Longer than the list keeps inline.
    const QString padding(5000, u' ');
    ASSERT_TRUE(folder.write("pending-pins/" + ids[0] + ".txt", (record.arg(picture, padding)).toUtf8()));
    ASSERT_TRUE(folder.write("pending-pins/" + ids[1] + ".txt",
                             QStringLiteral(R"(a note that says {"asset":"%1"})").arg(inNote).toUtf8()));
    ASSERT_TRUE(
        folder.write("pending-pins/" + ids[3] + ".txt", QStringLiteral(R"({"textAsset":"%1"})").arg(text).toUtf8()));
    // ids[2]'s value file is gone.
    BoardCopiesAside copies;
    const std::optional<QSet<QString>> names = copies.names(folder.board, *folder.guard);
    ASSERT_TRUE(names) << qPrintable(folder.lines->join(u'\n'));
    EXPECT_TRUE(names->contains(picture));
    EXPECT_TRUE(names->contains(text));
    EXPECT_FALSE(names->contains(inNote));

    // Read again only once it changed; gone, it names nothing any more.
    ASSERT_TRUE(QFile::remove(folder.path("pending-pins/" + ids[0] + ".txt")));
    const std::optional<QSet<QString>> after = copies.names(folder.board, *folder.guard);
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->contains(picture));
    EXPECT_TRUE(after->contains(text));
}

TEST(BoardCopiesAside, ACopyTooLargeToReadIsNotReadAndKeepsEveryAssetWhileItIsThere)
{
    Folder folder;
    StickerBoardStore store(folder.board, folder.guard);
    const QString stray = assetName(9, "png");
    ASSERT_TRUE(folder.write("assets/" + stray, "stray"));
    // Two gibibytes that take no disk: reading them would hold the program
    // for half a minute.
    ASSERT_TRUE(folder.write("board.json.too-large-1", {}));
    const int file = ::open(QFile::encodeName(folder.path("board.json.too-large-1")).constData(), O_WRONLY);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::ftruncate(file, qint64(2) * 1024 * 1024 * 1024), 0);
    ::close(file);

    for (int save = 0; save < 3; ++save) {
        store.collectGarbage({});
        store.waitForCopiesAside();
    }
    EXPECT_EQ(folder.entries("assets"), QStringList{stray});
    const QStringList said = folder.lines->filter(QStringLiteral("board.json.too-large-1 could not be read"));
    ASSERT_EQ(said.size(), 1) << "said once: " << qPrintable(folder.lines->join(u'\n'));
    EXPECT_TRUE(said[0].contains(QStringLiteral("larger than 256 MiB"))) << qPrintable(said[0]);

    ASSERT_TRUE(QFile::remove(folder.path("board.json.too-large-1")));
    store.collectGarbage({});
    EXPECT_TRUE(folder.entries("assets").isEmpty());
}

TEST(BoardCopiesAside, CopiesOfMegabytesAreReadOffTheCallersThreadAndKeepWhatTheyNameMeanwhile)
{
    Folder folder;
    StickerBoardStore store(folder.board, folder.guard);
    const QString named = assetName(3, "txt");
    const QString stray = assetName(4, "png");
    ASSERT_TRUE(folder.write("assets/" + named, "a text a large copy names"));
    ASSERT_TRUE(folder.write("assets/" + stray, "stray"));
    // The name at the very end of two megabytes.
    ASSERT_TRUE(folder.write("board.json.corrupt-1", QByteArray(2 * 1024 * 1024, ' ') + named.toUtf8()));

    store.collectGarbage({});
    EXPECT_EQ(folder.entries("assets").size(), 2) << "nothing goes while the copy is being read";
    store.waitForCopiesAside();
    store.collectGarbage({});
    EXPECT_EQ(folder.entries("assets"), QStringList{named});
    EXPECT_TRUE(folder.lines->isEmpty()) << qPrintable(folder.lines->join(u'\n'));
}

}  // namespace
