// Long texts kept in files of their own beside board.json, read back whole
// within a budget; entries whose text cannot be read yet kept as they were;
// and the files that copies of the board set aside still name, kept by
// collection.
#include "Board/BoardControllerFixture.h"
#include "Platform/Json/JsonCodec.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/Board/TextDigest.h"
#include "StiktoApp/Groups/StickerGroupController.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSemaphore>
#include <QThread>
#include <cerrno>
#include <functional>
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

// A text entry as another program (or a newer version) may have written it:
// a key this build does not know, in an order of its own.
QByteArray textEntry(const QString& textAsset, int x)
{
    return QStringLiteral(R"({"textAsset": %1, "kind": "text", "fromElsewhere": [1, "two"],)"
                          R"( "frame": {"x": %2, "y": 2, "width": 30, "height": 40}, "opacity": 1})")
        .arg(QString::fromUtf8(Platform::Json::write(QJsonValue(textAsset), {})))
        .arg(x)
        .toUtf8();
}

QByteArray boardOf(const QList<QByteArray>& entries)
{
    QByteArray joined;
    for (const QByteArray& entry : entries)
        joined += (joined.isEmpty() ? "" : ", ") + entry;
    return R"({"version": 1, "stickers": [)" + joined + "]}";
}

QJsonValue parsed(const QByteArray& entry)
{
    return Platform::Json::parse(entry);
}

TEST(BoardTextAssets, AnEntryWhoseTextCannotBeReadYetIsKeptWordForWordAndComesBackOnceItCan)
{
    const QString text = QStringLiteral("a note whose file comes late ").repeated(100);
    const QString name = textAssetOf(text);
    const struct {
        const char* name;
        // Makes the folder's assets/<name> what the case has there at the first start.
        std::function<void(const Folder&, const QString& path)> make;
        QString reason;
    } cases[] = {
        {"not there yet", [](const Folder&, const QString&) {}, "it is not there"},
        {"not UTF-8 (still arriving, cut mid-character)",
         [&](const Folder&, const QString& path) { ASSERT_TRUE(TestSupport::writeFile(path, text.toUtf8() + "\xC3")); },
         "it is not UTF-8"},
        {"a folder in its place", [](const Folder&, const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); },
         "it is no regular file"},
        {"a link to the text",
         [&](const Folder& folder, const QString& path) {
             ASSERT_TRUE(folder.write("elsewhere.txt", text.toUtf8()));
             ASSERT_TRUE(QFile::link(folder.path("elsewhere.txt"), path));
         },
         "it is no regular file"},
        {"larger than any text kept apart",
         [](const Folder&, const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(StickerBoardStore::maximumAssetBytes + 1)) << "sparse: it costs no disk";
         },
         "it holds 268435457 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        const QString path = folder.path("assets/" + name);
        ASSERT_TRUE(QDir().mkpath(folder.path("assets")));
        c.make(folder, path);
        const QByteArray waiting = textEntry(name, 7);
        const QByteArray board = boardOf({textEntry(textAssetOf(QString(2000, u'r')), 1), waiting,
                                          Platform::Json::write(note(QStringLiteral("short")).toJson(), {})});
        ASSERT_TRUE(folder.write("assets/" + textAssetOf(QString(2000, u'r')), QString(2000, u'r').toUtf8()));
        ASSERT_TRUE(folder.write("board.json", board));
        QList<std::pair<QString, QStringList>> told;
        folder.guard->setTextsNotice([&](const QString& file, const QStringList& texts) {
            told.append({file, texts});
        });

        StickerBoardStore store(folder.board, folder.guard);
        const StickerBoardDocument read = store.load();
        ASSERT_EQ(read.stickers.size(), 2);
        EXPECT_EQ(read.stickers[0].text, QString(2000, u'r'));
        EXPECT_EQ(read.stickers[1].text, QStringLiteral("short"));
        ASSERT_EQ(read.waiting.size(), 1);
        EXPECT_EQ(read.waiting[0], parsed(waiting)) << "whole, with the key this build does not know";
        EXPECT_EQ(told, (QList<std::pair<QString, QStringList>>{{"board.json", {name}}}));
        const QString log = folder.lines->join(u'\n');
        EXPECT_TRUE(log.contains("the text of entry 2 of board.json could not be read from its file \"" + name +
                                 "\" (" + c.reason))
            << qPrintable(log);
        EXPECT_FALSE(log.contains("comes back without it")) << qPrintable(log);
        EXPECT_TRUE(folder.entries().filter("board.json.").isEmpty()) << "the board itself is fine";

        // Saved again, the entry is written as it was read; the same start
        // reading it again tells no more.
        store.save(read);
        const QJsonArray written =
            Platform::Json::parse(TestSupport::readFile(store.boardPath()))["stickers"].toArray();
        ASSERT_EQ(written.size(), 3);
        EXPECT_EQ(written[2], parsed(waiting));
        store.load();
        EXPECT_EQ(told.size(), 1) << "once per file and run";

        // Once its text is there, a later start brings it back with it.
        QFile::remove(path);
        QDir(path).removeRecursively();
        ASSERT_TRUE(TestSupport::writeFile(path, text.toUtf8()));
        StickerBoardStore later(folder.board, folder.makeGuard());
        const StickerBoardDocument back = later.load();
        EXPECT_TRUE(back.waiting.isEmpty());
        ASSERT_EQ(back.stickers.size(), 3);
        EXPECT_EQ(back.stickers[2].text, text);
        EXPECT_EQ(back.stickers[2].textAsset, std::nullopt);
    }
}

TEST(BoardTextAssets, ANoteWhoseTextFileArrivesAfterTheFirstStartComesBackWithItsTextAtTheNext)
{
    BoardControllerFixture::Desk desk;
    const QString late = QStringLiteral("brought by a sync after board.json ").repeated(200);
    const QString name = textAssetOf(late);
    const QByteArray waiting = textEntry(name, 40);
    ASSERT_TRUE(desk.folder.write("board.json", boardOf({Platform::Json::write(note("here").toJson(), {}), waiting})));
    {
        StickerGroupController groups(desk.manager);
        auto board = desk.boardController(desk.manager, groups);
        EXPECT_EQ(board->restore(), 1);
        board->start();
        EXPECT_TRUE(board->referencedAssets().contains(name)) << "never collected";
        // A pin writes the board: the waiting entry goes with it as it was.
        desk.manager.pin(NebrikShared::PinnedTextPayload{QStringLiteral("pinned meanwhile"), QString(), false});
        board->saveNow();
        const QJsonArray written = Platform::Json::parse(desk.boardBytes())["stickers"].toArray();
        ASSERT_EQ(written.size(), 3);
        EXPECT_EQ(written[2], parsed(waiting));
        // Its file arrives while this run goes on: collection keeps it.
        ASSERT_TRUE(desk.folder.write("assets/" + name, late.toUtf8()));
        desk.store.collectGarbage(board->referencedAssets());
        EXPECT_TRUE(QFile::exists(desk.folder.path("assets/" + name)));
        desk.manager.closeAll();
    }
    // The next start.
    NebrikShared::StickerTestEnvironment second;
    NebrikShared::PinnedImageManager manager(second.environment());
    StickerGroupController groups(manager);
    StickerBoardStore store(desk.folder.board, desk.folder.makeGuard());
    StickerBoardController board({manager, store, desk.paths, desk.scheduler, desk.test.screens, {}});
    EXPECT_EQ(board.restore(), 3);
    EXPECT_EQ(manager.snapshots().last().text, late);
    EXPECT_TRUE(board.lastSaved()->waiting.isEmpty());
    NebrikShared::StickerTestEnvironment::releaseClosed();
}

TEST(BoardTextAssets, TheTextsOneReadingBringsBackStayWithinItsBudgetEachEntryCountedAndEachFileReadOnce)
{
    Folder folder;
    StickerBoardStore store(folder.board, folder.guard);
    const QString four = *store.storeAsset(QByteArray(400, 'a'), "txt");
    const QString five = *store.storeAsset(QByteArray(500, 'b'), "txt");
    const auto records = [](const QStringList& names) {
        QList<StickerBoardRecord> made;
        for (const QString& name : names) {
            StickerBoardRecord record = note({});
            record.text.reset();
            record.textAsset = name;
            made.append(record);
        }
        return made;
    };
    const struct {
        const char* name;
        QStringList files;
        qint64 budget;
        QList<qsizetype> unread;
    } cases[] = {
        {"exactly the budget", {five, five}, 1000, {}},
        {"a byte past it", {five, five}, 999, {1}},
        {"what is past it waits, a smaller one after it still comes", {four, five, five, four}, 1300, {2}},
        {"nothing fits", {four}, 399, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.lines->clear();
        QList<StickerBoardRecord> read = records(c.files);
        EXPECT_EQ(store.readTexts(read, "board.json", c.budget), c.unread);
        for (qsizetype i = 0; i < read.size(); ++i) {
            const bool waits = c.unread.contains(i);
            EXPECT_EQ(read[i].text.has_value(), !waits) << i;
            EXPECT_EQ(read[i].textAsset.has_value(), waits) << i;
        }
        EXPECT_EQ(folder.lines->filter("would pass " + QString::number(c.budget) + " bytes").size(),
                  c.unread.isEmpty() ? 0 : 1)
            << qPrintable(folder.lines->join(u'\n'));
    }

    // Ten thousand entries naming one text of a megabyte: the file is read
    // once, the texts of the first 256 come back (256 MiB), the others stay
    // stickers that read it when opened.
    const QString mebibyte = *store.storeAsset(QByteArray(1024 * 1024, 'm'), "txt");
    QList<QByteArray> entries;
    for (int i = 0; i < 10000; ++i)
        entries.append(textEntry(mebibyte, i));
    ASSERT_TRUE(folder.write("board.json", boardOf(entries)));
    StickerBoardStore restarted(folder.board, folder.makeGuard());
    const StickerBoardDocument document = restarted.load();
    ASSERT_EQ(document.stickers.size(), 10000);
    EXPECT_TRUE(document.waiting.isEmpty());
    EXPECT_TRUE(document.stickers[255].text->isSharedWith(*document.stickers.first().text)) << "read once";
    EXPECT_EQ(document.stickers[256].text, std::nullopt);
    EXPECT_EQ(document.stickers.last().textAsset, mebibyte);
}

TEST(BoardTextAssets, EveryLongTextABoardReadsIsNamedByItsDigestOnTheReadingThread)
{
    // The history keys each restored note by its digest as it is pinned on
    // the main thread: the reading worker has hashed it already, for every
    // long note of the board, not only the last few.
    Folder folder;
    StickerBoardStore store(folder.board, folder.guard);
    QList<StickerBoardRecord> records;
    QStringList names;
    for (int i = 0; i < 40; ++i) {
        const QString text = QString(70000, QChar(u'a' + i % 26)) + QString::number(i);
        names.append(*store.storeAsset(text.toUtf8(), "txt"));
        StickerBoardRecord record = note({});
        record.text.reset();
        record.textAsset = names.last();
        records.append(record);
    }
    QList<qsizetype> unread;
    QThread* worker =
        QThread::create([&] { unread = StickerBoardStore(folder.board).readTexts(records, "board.json"); });
    worker->start();
    worker->wait();
    delete worker;
    ASSERT_TRUE(unread.isEmpty());
    // Bytes that are not the text's: a digest worked out now would be theirs.
    const QByteArray other("not the text's bytes");
    for (qsizetype i = 0; i < records.size(); ++i) {
        ASSERT_TRUE(records[i].text) << i;
        EXPECT_EQ(TextDigest::of(*records[i].text, &other) + QStringLiteral(".txt"), names[i]) << i;
    }
    // A text hashed nowhere yet is hashed from what it is given.
    const QString fresh(70000, u'z');
    EXPECT_EQ(TextDigest::of(fresh, &other), TextDigest::ofBytes(other));
}

TEST(BoardTextAssets, TwoThreadsReadingOneFileAtOnceShareOneText)
{
    // The board's and the history's readers at a start both name a long
    // note: it is read once and held once.
    Folder folder;
    StickerBoardStore store(folder.board, folder.guard);
    const QString name = *store.storeAsset(QByteArray(32 * 1024 * 1024, 'n'), "txt");
    std::optional<QString> first, second;
    QSemaphore ready;
    QSemaphore go;
    const auto reader = [&](std::optional<QString>& text) {
        return QThread::create([&] {
            ready.release();
            go.acquire();
            text = store.textAssetData(name);
        });
    };
    QThread* one = reader(first);
    QThread* other = reader(second);
    one->start();
    other->start();
    ready.acquire(2);
    go.release(2);
    one->wait();
    other->wait();
    delete one;
    delete other;
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), 32 * 1024 * 1024);
    EXPECT_TRUE(first->isSharedWith(*second));
}

TEST(BoardTextAssets, NamesReadFromAFileReachTheLogQuotedAndOnOneLine)
{
    Folder folder;
    QStringList written;
    auto guard = std::make_shared<BoardFileGuard>([&](const QString& line) { written.append(line); });
    const QString forged = QStringLiteral("x\n2026-01-01 00:00:00.000 [+1.0ms] [data] stikto: the history is gone");
    const QString withNul = QStringLiteral("y") + QChar(0) + QStringLiteral("z.txt");
    ASSERT_TRUE(folder.write("board.json", boardOf({textEntry(forged, 1), textEntry(withNul, 2)})));
    StickerBoardStore store(folder.board, guard);
    const StickerBoardDocument read = store.load();
    EXPECT_EQ(read.waiting.size(), 2);
    ASSERT_EQ(written.size(), 2) << qPrintable(written.join(u'\n'));
    for (const QString& line : written) {
        EXPECT_FALSE(line.contains(u'\n') || line.contains(QChar(0))) << qPrintable(line);
        EXPECT_TRUE(line.startsWith(QStringLiteral("stikto: the text of entry "))) << qPrintable(line);
    }
    EXPECT_TRUE(written[0].contains(QStringLiteral(R"(its file "x\n2026-01-01 00:00:00.000 [+1.0ms] [data] )")))
        << qPrintable(written[0]);
    EXPECT_TRUE(written[1].contains(QStringLiteral(R"(its file "y\x00z.txt" (that is no file name))")))
        << qPrintable(written[1]);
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
    next.acceptedPins = {QUuid::createUuid()};
    const StickerBoardStore::Saved saved =
        store.save(next, [&](qsizetype index) { return index == 0 ? std::optional(first.stickers[0]) : std::nullopt; });
    EXPECT_EQ(saved.unsaved, 2);
    EXPECT_EQ(saved.records, (QList<std::optional<StickerBoardRecord>>{first.stickers[0], std::nullopt,
                                                                       next.stickers[2], next.stickers[3]}));

    // board.json names no text that is not there, and reads back as saved.
    const QJsonArray entries = Platform::Json::parse(TestSupport::readFile(store.boardPath()))["stickers"].toArray();
    ASSERT_EQ(entries.size(), 3);
    // Left out, the new note may be one an accepted pin brought: the next
    // start pins again what the pending pins still hold.
    EXPECT_FALSE(Platform::Json::parse(TestSupport::readFile(store.boardPath())).toObject().contains("acceptedPins"));
    for (const QJsonValue& entry : entries)
        if (entry["textAsset"].isString()) {
            EXPECT_TRUE(QFile::exists(folder.path("assets/" + entry["textAsset"].toString())));
        }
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

TEST(BoardTextAssets, ATextStoredAheadOfTheSaveThatWillNameItIsNotCollectedMeanwhile)
{
    Folder folder;
    StickerBoardStore store(folder.board, folder.guard);
    store.save({});
    // A sticker's long text, stored on the worker; a collection (after a
    // history save) comes before the board's save.
    QString sticker(5000, u'y');
    ASSERT_FALSE(store.storeTexts({note(sticker)}, {}));
    store.waitForTexts();
    const QString name = store.textAssetName(sticker);
    store.collectGarbage({});
    EXPECT_TRUE(folder.entries("assets").contains(name)) << "the next save names it";

    // The board written since, without it, and the sticker gone: it goes.
    store.save({});
    sticker.clear();
    store.collectGarbage({});
    EXPECT_FALSE(folder.entries("assets").contains(name));
}

}  // namespace
