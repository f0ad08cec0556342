// Long texts kept in files of their own beside board.json, read back whole,
// and the files that copies of the board set aside still name, kept by
// collection.
#include "Board/BoardControllerFixture.h"
#include "Platform/Json/JsonCodec.h"
#include "StiktoApp/Board/StickerBoardStore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSemaphore>
#include <cerrno>
#include <gtest/gtest.h>

using namespace StiktoApp;
using BoardFolderFixture::Folder;

namespace {

StickerBoardRecord note(const QString& text, double x = 10)
{
    StickerBoardRecord record;
    record.kind = StickerBoardRecord::Kind::text;
    record.text = text;
    record.frame = {x, 300, 120, 80};
    return record;
}

QString textAssetOf(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(32)) +
           QStringLiteral(".txt");
}

TEST(BoardTextAssets, TextsLongerThanTheInlineBoundAreFilesOfTheirOwnAndComeBackWhole)
{
    // Written out: a test that moved with the constant would never notice it moved.
    const qsizetype bound = 1024;
    const struct {
        const char* name;
        QString text;
        bool apart;
    } cases[] = {
        {"a short note", QStringLiteral("remember"), false},
        {"1,024 bytes: inline", QString(1024, u'x'), false},
        {"1,025 bytes: apart", QString(1025, u'x'), true},
        {"shorter in characters, longer in bytes", QString(bound / 2 + 1, QChar(0x00E9)), true},
        {"control characters, six bytes each in the file", QString(bound, QChar(0x01)), false},
        {"characters beyond the basic plane", QString::fromUcs4(U"😀").repeated(bound / 4 + 1), true},
        {"three megabytes of short lines", QStringLiteral("a line of a long note\n").repeated(150000), true},
        {"a megabyte of control characters", QString(1024 * 1024, QChar(0x02)), true},
    };
    Folder folder;
    StickerBoardStore store(folder.board, folder.guard);
    StickerBoardDocument document;
    for (const auto& c : cases)
        document.stickers.append(note(c.text, document.stickers.size()));
    store.save(document);

    const QByteArray written = TestSupport::readFile(store.boardPath());
    EXPECT_LT(written.size(), 32 * 1024) << "no long text in board.json";
    const QJsonArray entries = Platform::Json::parse(written)["stickers"].toArray();
    QStringList expectedAssets;
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QJsonObject entry = entries[i].toObject();
        if (!cases[i].apart) {
            EXPECT_EQ(entry["text"].toString(), cases[i].text);
            EXPECT_FALSE(entry.contains("textAsset"));
            continue;
        }
        EXPECT_FALSE(entry.contains("text"));
        EXPECT_EQ(entry["textAsset"].toString(), textAssetOf(cases[i].text));
        EXPECT_EQ(TestSupport::readFile(folder.path("assets/" + textAssetOf(cases[i].text))), cases[i].text.toUtf8());
        EXPECT_EQ(TestSupport::fileMode(folder.path("assets/" + textAssetOf(cases[i].text))), 0600);
        expectedAssets << textAssetOf(cases[i].text);
    }
    expectedAssets.sort();
    EXPECT_EQ(folder.entries("assets"), expectedAssets);
    EXPECT_EQ(store.assetsOf(document.stickers), QSet<QString>(expectedAssets.begin(), expectedAssets.end()));

    // The next start reads them back, and a save of the same texts writes none again.
    StickerBoardStore next(folder.board, folder.makeGuard());
    EXPECT_EQ(next.load(), document);
    const QString longest = folder.path("assets/" + textAssetOf(cases[6].text));
    const quint64 before = BoardControllerFixture::inode(longest);
    next.save(next.load());
    EXPECT_EQ(BoardControllerFixture::inode(longest), before);
    EXPECT_TRUE(folder.lines->isEmpty()) << qPrintable(folder.lines->join(u'\n'));
}

TEST(BoardTextAssets, ABoardWithItsLongTextsInlineStillReadsWhole)
{
    Folder folder;
    const QString longText = QStringLiteral("an old board's long note, kept inline ").repeated(50000);
    StickerBoardDocument old;
    old.stickers = {note(longText), note(QStringLiteral("short"))};
    ASSERT_TRUE(folder.write("board.json", old.encode()));
    StickerBoardStore store(folder.board, folder.guard);
    EXPECT_EQ(store.load(), old);
}

TEST(BoardTextAssets, ATextThatCannotBeReadCostsThatStickerItsTextAlone)
{
    Folder folder;
    const QString missing = QString(32, u'c') + QStringLiteral(".txt");
    const QString notUtf8 = QString(32, u'd') + QStringLiteral(".txt");
    ASSERT_TRUE(folder.write("assets/" + notUtf8, "\xC3\x28 not UTF-8"));
    const auto entry = [](const QString& key, const QString& value) {
        return QStringLiteral(R"({"kind": "text", "%1": "%2", "frame": {"x": 1, "y": 2, "width": 3, "height": 4},)"
                              R"( "opacity": 1})")
            .arg(key, value);
    };
    ASSERT_TRUE(folder.write("board.json", (R"({"version": 1, "stickers": [)" + entry("textAsset", missing) + ", " +
                                            entry("text", "kept") + ", " + entry("textAsset", notUtf8) + "]}")
                                               .toUtf8()));
    StickerBoardStore store(folder.board, folder.guard);
    const StickerBoardDocument read = store.load();
    ASSERT_EQ(read.stickers.size(), 3);
    EXPECT_EQ(read.stickers[0].text, std::nullopt);
    EXPECT_EQ(read.stickers[0].textAsset, missing) << "still named, so that the next save keeps naming it";
    EXPECT_EQ(read.stickers[1].text, QStringLiteral("kept"));
    EXPECT_EQ(read.stickers[2].text, std::nullopt);
    const QString log = folder.lines->join(u'\n');
    EXPECT_TRUE(log.contains("the text of entry 1 of board.json could not be read from its file " + missing))
        << qPrintable(log);
    EXPECT_TRUE(log.contains("the text of entry 3 of board.json")) << qPrintable(log);
    EXPECT_TRUE(folder.entries().filter("board.json.").isEmpty()) << "the board itself is fine";
}

TEST(BoardTextAssets, CollectionKeepsWhatTheCopiesSetAsideNameAndOnlyThat)
{
    Folder folder;
    StickerBoardStore store(folder.board, folder.guard);
    const QString picture = *store.storeAsset("a picture", "png");
    const QString text = *store.storeAsset("a long text", "txt");
    const QString history = *store.storeAsset("in the history only", "png");
    const QString deep = *store.storeAsset("an entry set aside", "jpg");
    const QString unnamed = *store.storeAsset("named by nothing", "png");
    const QString live = *store.storeAsset("on the board", "png");
    // Cut mid-record, not JSON at all, a set-aside entry's copy, a history.
    ASSERT_TRUE(folder.write("board.json.corrupt-20260101-120000",
                             (R"({"version": 1, "stickers": [{"kind": "image", "asset": ")" + picture +
                              R"("}, {"kind": "text", "textAsset": ")" + text + R"(", "fra)")
                                 .toUtf8()));
    ASSERT_TRUE(folder.write("history.json.too-large-20260101-120000", ("\x01\xFF" + history + "\"").toUtf8()));
    ASSERT_TRUE(folder.write("board.json.unread-0123456789abcdef", ("[[[[[[\"" + deep + "\"]]]]]]").toUtf8()));
    // Names that only look alike, and other files, name nothing.
    ASSERT_TRUE(folder.write("bookmarks.json.corrupt-1", unnamed.toUtf8()));
    ASSERT_TRUE(folder.write("board.json.v2-1", ("x" + unnamed + " " + unnamed.toUpper()).toUtf8()));

    store.collectGarbage({live});
    QStringList kept{picture, text, history, deep, live};
    kept.sort();
    EXPECT_EQ(folder.entries("assets"), kept);

    // A copy that changes is read again; one that goes names nothing any more.
    ASSERT_TRUE(QFile::remove(folder.path("board.json.unread-0123456789abcdef")));
    ASSERT_TRUE(folder.write("history.json.too-large-20260101-120000", "{}"));
    store.collectGarbage({live});
    kept = QStringList{picture, text, live};
    kept.sort();
    EXPECT_EQ(folder.entries("assets"), kept);
}

TEST(BoardTextAssets, TextsAreStoredBeforeTheBoardAndOneThatCannotBeCostsItsRecordAlone)
{
    Folder folder;
    StickerBoardStore store(folder.board, folder.guard);
    StickerBoardDocument first;
    first.stickers = {note(QString(2000, u'a'))};
    store.save(first);

    BoardFolderFixture::FileFaults faults(
        [](Platform::FileFaults::Step, const QString& path) { return path.endsWith(u".txt") ? ENOSPC : 0; });
    StickerBoardDocument next;
    // Changed; new and past what is kept inline; new and small enough to be; short.
    next.stickers = {note(QString(3000, u'b')), note(QString(2 * 1024 * 1024, u'c')), note(QString(5000, u'd')),
                     note(QStringLiteral("short"))};
    const StickerBoardStore::Saved saved =
        store.save(next, [&](qsizetype index) { return index == 0 ? std::optional(first.stickers[0]) : std::nullopt; });
    EXPECT_EQ(saved.unsaved, 2);
    EXPECT_EQ(saved.records, (QList<std::optional<StickerBoardRecord>>{first.stickers[0], std::nullopt,
                                                                       next.stickers[2], next.stickers[3]}));

    // board.json names no text that is not there, and reads back as saved.
    const QJsonArray entries = Platform::Json::parse(TestSupport::readFile(store.boardPath()))["stickers"].toArray();
    ASSERT_EQ(entries.size(), 3);
    for (const QJsonValue& entry : entries)
        if (entry["textAsset"].isString())
            EXPECT_TRUE(QFile::exists(folder.path("assets/" + entry["textAsset"].toString())));
    StickerBoardStore restarted(folder.board, folder.makeGuard());
    EXPECT_EQ(restarted.load().stickers,
              (QList<StickerBoardRecord>{first.stickers[0], next.stickers[2], next.stickers[3]}));
}

TEST(BoardTextAssets, NothingIsCollectedWhileATextIsBeingStored)
{
    Folder folder;
    StickerBoardStore store(folder.board, folder.guard);
    const QString stray = *store.storeAsset("named by nothing", "png");
    QSemaphore writing;
    QSemaphore goOn;
    BoardFolderFixture::FileFaults faults([&](Platform::FileFaults::Step step, const QString& path) {
        if (step == Platform::FileFaults::Step::write && path.endsWith(u".txt")) {
            writing.release();
            goOn.acquire();
        }
        return 0;
    });
    ASSERT_FALSE(store.storeTexts({note(QString(5000, u'x'))}, {}));
    writing.acquire();
    // The text's file is half made: neither it nor anything else goes.
    store.collectGarbage({});
    const QStringList during = folder.entries("assets");
    goOn.release();
    store.waitForTexts();
    EXPECT_TRUE(during.contains(stray)) << qPrintable(during.join(u' '));
    EXPECT_EQ(during.size(), 2) << "the stray and the text's temporary file: " << qPrintable(during.join(u' '));

    store.collectGarbage({});
    EXPECT_TRUE(folder.entries("assets").isEmpty()) << "collected once nothing is being stored";
}

}  // namespace
