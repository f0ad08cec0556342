// Every entry of board.json comes back at a start or waits for one, and
// nothing a file names is deleted: entries whose picture or file is away wait
// word for word, texts past what one start reads come back as cards that read
// them when opened, pictures that cannot be decoded yet wait as those away
// do, copies set aside keep every name the reader accepts, and
// the temporaries a killed write left behind go at the next start.
#include "Board/BoardControllerFixture.h"
#include "Platform/Json/JsonCodec.h"
#include "StiktoApp/Board/LeftOverTemporaries.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/Groups/StickerGroupController.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/TestSupport.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <gtest/gtest.h>

using namespace StiktoApp;
using BoardControllerFixture::Desk;
using BoardFolderFixture::Folder;

namespace {

const QString pictureAsset = QStringLiteral("0123456789abcdef0123456789abcdef.png");

QByteArray boardOf(const QList<QByteArray>& entries)
{
    QByteArray joined;
    for (const QByteArray& entry : entries)
        joined += (joined.isEmpty() ? "" : ", ") + entry;
    return R"({"version": 1, "stickers": [)" + joined + "]}";
}

QByteArray noteEntry(const QString& text, int x)
{
    return QStringLiteral(R"({"kind": "text", "text": "%1", "frame": {"x": %2, "y": 300, "width": 120, )"
                          R"("height": 80}, "opacity": 1})")
        .arg(text)
        .arg(x)
        .toUtf8();
}

// An entry with a key this build does not know, which must come back as it was.
QByteArray entry(const QString& kind, const QString& key, const QString& value)
{
    return QStringLiteral(R"({"kind": "%1", "%2": %3, "title": "away", "fromElsewhere": [1, "two"], )"
                          R"("frame": {"x": 40, "y": 300, "width": 137, "height": 91}, "opacity": 0.5})")
        .arg(kind, key, QString::fromUtf8(Platform::Json::write(QJsonValue(value), {})))
        .toUtf8();
}

QJsonArray stickersOnDisk(const QString& boardPath)
{
    return Platform::Json::parse(TestSupport::readFile(boardPath))["stickers"].toArray();
}

TEST(BoardEntriesComeBack, AnEntryWhoseFileIsAwayWaitsWordForWordIsToldOnceAndComesBackOnceTheFileIsThere)
{
    const struct {
        const char* kind;
        const char* key;
        // In the folder's home, or in its assets folder for "asset".
        const char* file;
    } cases[] = {
        {"image", "asset", "0123456789abcdef0123456789abcdef.png"},
        {"image", "asset", "Holiday photo.png"},
        {"image", "path", "drive/photo.png"},
        {"video", "path", "drive/clip.mp4"},
        {"pdf", "path", "share/report.pdf"},
        {"audio", "path", "share/song.ogg"},
        {"document", "path", "share/letter.odt"},
        {"file", "path", "share/archive.tar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.file);
        Desk desk;
        const bool asset = QByteArray(c.key) == "asset";
        const QString file =
            asset ? desk.folder.path(QStringLiteral("assets/") + c.file) : desk.folder.root.path() + u'/' + c.file;
        const QByteArray away = entry(c.kind, c.key, asset ? QString::fromUtf8(c.file) : file);
        ASSERT_TRUE(desk.folder.write("board.json", boardOf({noteEntry("before", 10), away, noteEntry("after", 20)})));
        QList<QStringList> told;
        desk.folder.guard->setFilesNotice([&](const QStringList& files) { told.append(files); });
        {
            StickerGroupController groups(desk.manager);
            auto board = desk.boardController(desk.manager, groups);
            EXPECT_EQ(board->restore(), 2);
            board->start();
            EXPECT_EQ(told, QList<QStringList>{{file}});
            EXPECT_EQ(desk.folder.lines->filter(StickerBoardStore::quotedName(file)).size(), 1)
                << qPrintable(desk.folder.lines->join(u'\n'));
            // Saves of this run write it back as it was read, after the stickers.
            desk.manager.pin(NebrikShared::PinnedTextPayload{QStringLiteral("pinned meanwhile"), QString(), false});
            board->saveNow();
            const QJsonArray written = stickersOnDisk(desk.store.boardPath());
            ASSERT_EQ(written.size(), 4);
            EXPECT_EQ(written[3], Platform::Json::parse(away));
            // An asset that arrives meanwhile (a sync) is not collected.
            if (asset) {
                ASSERT_TRUE(
                    desk.folder.write(QStringLiteral("assets/") + c.file, TestSupport::filledPng({5, 3}, Qt::red)));
                desk.store.collectGarbage(board->referencedAssets());
                EXPECT_TRUE(QFile::exists(file));
            }
            desk.store.load();
            EXPECT_EQ(told.size(), 1) << "once per run";
            desk.manager.closeAll();
        }
        // With the file there, the next start brings it back.
        if (!asset) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()) &&
                        TestSupport::writeFile(file, TestSupport::filledPng({5, 3}, Qt::red)));
        }
        StickerBoardStore later(desk.folder.board, desk.folder.makeGuard());
        const StickerBoardDocument back = later.load();
        EXPECT_TRUE(back.waiting.isEmpty());
        ASSERT_EQ(back.stickers.size(), 4);
        EXPECT_EQ(back.stickers[3].title, QStringLiteral("away"));
        EXPECT_EQ(asset ? back.stickers[3].asset : back.stickers[3].path, asset ? QString::fromUtf8(c.file) : file);
    }
}

// The entries that wait are listed with why they wait, and one the person
// closes is dropped from the board for good: the save, due as after any
// change, writes the board without it, and the next start does not bring it.
TEST(BoardEntriesComeBack, AnEntryThatWaitsIsListedWithWhyAndOneClosedIsDroppedForGood)
{
    Desk desk;
    const QString picture = desk.folder.root.path() + QStringLiteral("/drive/photo.png");
    const QByteArray away = entry(QStringLiteral("image"), QStringLiteral("path"), picture);
    const QByteArray unread = QByteArrayLiteral(
        R"({"kind": "text", "textAsset": "fedcba9876543210fedcba9876543210.txt", "frame": {"x": 5, "y": 300, )"
        R"("width": 120, "height": 80}, "opacity": 1})");
    ASSERT_TRUE(desk.folder.write("board.json", boardOf({noteEntry("kept", 10), away, unread})));
    StickerGroupController groups(desk.manager);
    auto board = desk.boardController(desk.manager, groups);
    EXPECT_EQ(board->restore(), 1);
    board->start();
    const QList<WaitingSticker> waiting = board->waitingStickers();
    ASSERT_EQ(waiting.size(), 2);
    EXPECT_EQ(waiting[0].reason, WaitingSticker::Reason::fileMissing);
    EXPECT_EQ(waiting[0].file, picture);
    EXPECT_EQ(waiting[0].record.title, QStringLiteral("away"));
    EXPECT_EQ(waiting[1].reason, WaitingSticker::Reason::textUnread);
    EXPECT_NE(waiting[0].id, waiting[1].id);
    EXPECT_EQ(board->waitingStickers()[0].id, waiting[0].id) << "the same id while the run lasts";

    EXPECT_FALSE(board->dropWaiting(QUuid::createUuid()));
    EXPECT_TRUE(board->dropWaiting(waiting[0].id));
    EXPECT_FALSE(board->dropWaiting(waiting[0].id));
    ASSERT_EQ(board->waitingStickers().size(), 1);
    EXPECT_EQ(board->waitingStickers()[0].id, waiting[1].id);
    desk.scheduler.advance(StickerBoardController::longestSaveWait);
    const QJsonArray written = stickersOnDisk(desk.store.boardPath());
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[0].toObject()["text"], QStringLiteral("kept"));
    EXPECT_EQ(written[1], Platform::Json::parse(unread)) << "the other still waits, word for word";

    // Its file back, the next start does not bring it: it was closed.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(picture).absolutePath()) &&
                TestSupport::writeFile(picture, TestSupport::filledPng({5, 3}, Qt::red)));
    StickerBoardStore later(desk.folder.board, desk.folder.makeGuard());
    const StickerBoardDocument back = later.load();
    ASSERT_EQ(back.stickers.size(), 1);
    EXPECT_EQ(back.stickers[0].text, QStringLiteral("kept"));
    EXPECT_EQ(back.waiting.size(), 1);
    desk.manager.closeAll();
}

// A picture that is there but cannot be decoded yet (a sync still writing it)
// waits as one that is away does, and its file is never collected meanwhile.
TEST(BoardEntriesComeBack, APictureThatCannotBeDecodedYetWaitsWordForWordIsToldOnceAndComesBackOnceItDecodes)
{
    const QByteArray complete = TestSupport::filledPng({37, 23}, QColor(20, 140, 90));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut in the middle of its pixels", complete.left(complete.size() / 2)},
        {"only its header", complete.left(33)},
        {"not written yet", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk;
        const QString file = desk.folder.path(QStringLiteral("assets/") + pictureAsset);
        ASSERT_TRUE(desk.folder.write(QStringLiteral("assets/") + pictureAsset, c.bytes));
        const QByteArray waiting = entry(QStringLiteral("image"), QStringLiteral("asset"), pictureAsset);
        ASSERT_TRUE(
            desk.folder.write("board.json", boardOf({noteEntry("before", 10), waiting, noteEntry("after", 20)})));
        QList<std::pair<int, QString>> told;
        desk.folder.guard->setPicturesNotice([&](int count, const QString& named) { told.append({count, named}); });
        {
            StickerGroupController groups(desk.manager);
            auto board = desk.boardController(desk.manager, groups);
            EXPECT_EQ(board->restore(), 2);
            board->start();
            EXPECT_EQ(told, (QList<std::pair<int, QString>>{{1, file}}));
            EXPECT_EQ(desk.folder.lines->filter(StickerBoardStore::quotedName(file)).size(), 1)
                << qPrintable(desk.folder.lines->join(u'\n'));
            desk.manager.pin(NebrikShared::PinnedTextPayload{QStringLiteral("pinned meanwhile"), QString(), false});
            board->saveNow();
            const QJsonArray written = stickersOnDisk(desk.store.boardPath());
            ASSERT_EQ(written.size(), 4);
            EXPECT_EQ(written[3], Platform::Json::parse(waiting));
            desk.store.collectGarbage(board->referencedAssets());
            ASSERT_TRUE(QFile::exists(file));
            // The sync completes the file while this run goes on.
            ASSERT_TRUE(desk.folder.write(QStringLiteral("assets/") + pictureAsset, complete));
            desk.store.collectGarbage(board->referencedAssets());
            EXPECT_TRUE(QFile::exists(file));
            desk.manager.closeAll();
        }
        // The next start decodes it and pins it in its place.
        StickerGroupController groups(desk.manager);
        auto board = desk.boardController(desk.manager, groups);
        EXPECT_EQ(board->restore(), 4);
        EXPECT_EQ(told.size(), 1) << "once per run";
        const QList<NebrikShared::PinnedStickerSnapshot> shown = desk.manager.snapshots();
        const auto picture = std::find_if(shown.cbegin(), shown.cend(), [](const auto& sticker) {
            return std::holds_alternative<NebrikShared::PinnedImagePayload>(sticker.payload.value);
        });
        ASSERT_NE(picture, shown.cend());
        EXPECT_EQ(std::get<NebrikShared::PinnedImagePayload>(picture->payload.value).image.size(), QSize(37, 23));
        EXPECT_EQ(std::get<NebrikShared::PinnedImagePayload>(picture->payload.value).title, QStringLiteral("away"));
        desk.manager.closeAll();
    }
}

TEST(BoardEntriesComeBack, TextsPastWhatOneStartReadsComeBackAsCardsAtEveryStartAndAreReadWhenOpened)
{
    Desk desk;
    desk.store.setRestoreTextBudget(2500);
    QList<QByteArray> entries;
    QStringList texts;
    for (const char16_t letter : {u'a', u'b', u'c'}) {
        texts.append(QString(2000, QChar(letter)));
        const std::optional<QString> name = desk.store.storeAsset(texts.last().toUtf8(), QStringLiteral("txt"));
        ASSERT_TRUE(name);
        entries.append(entry(QStringLiteral("text"), QStringLiteral("textAsset"), *name));
    }
    ASSERT_TRUE(desk.folder.write("board.json", boardOf(entries)));
    // "a×2000" for a note of 2,000 a's, "(card)" for a card.
    const auto textsShown = [](const NebrikShared::PinnedImageManager& manager) {
        QStringList shown;
        for (const NebrikShared::PinnedStickerSnapshot& snapshot : manager.snapshots())
            shown.append(snapshot.text ? snapshot.text->left(1) + u'×' + QString::number(snapshot.text->size())
                                       : QStringLiteral("(card)"));
        return shown;
    };
    // Two starts: the texts past the budget are on the desk at each, as cards.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        NebrikShared::StickerTestEnvironment environment;
        NebrikShared::PinnedImageManager manager(environment.environment());
        StickerGroupController groups(manager);
        StickerBoardStore store(desk.folder.board, desk.folder.makeGuard());
        store.setRestoreTextBudget(2500);
        StickerBoardController board({manager, store, desk.paths, desk.scheduler, desk.test.screens, {}});
        EXPECT_EQ(board.restore(), 3);
        board.start();
        EXPECT_EQ(textsShown(manager), (QStringList{"a×2000", "(card)", "(card)"}));
        ASSERT_EQ(board.cards().size(), 2);
        EXPECT_TRUE(board.lastSaved()->waiting.isEmpty());
        auto& session = manager.controller(manager.snapshots()[0].id)->sessionController();
        session.setFrame(session.frame().translated(start + 1, 0));
        board.saveNow();
        const QJsonArray written = stickersOnDisk(store.boardPath());
        ASSERT_EQ(written.size(), 3);
        for (const qsizetype card : {1, 2}) {
            EXPECT_EQ(written[card]["textAsset"], Platform::Json::parse(entries[card])["textAsset"]);
            EXPECT_FALSE(written[card].toObject().contains("text")) << "still in its file only";
        }

        // Opened, a card reads its text off this thread, and the sticker takes
        // its place once it is read.
        if (start == 1) {
            const QUuid card = manager.snapshots()[2].id;
            board.restorePicture(card);
            EXPECT_EQ(textsShown(manager), (QStringList{"a×2000", "(card)", "(card)"})) << "not read on this thread";
            EXPECT_TRUE(TestSupport::waitUntil(
                [&] {
                    return textsShown(manager) == QStringList{"a×2000", "(card)", "c×2000"};
                },
                60000))
                << qPrintable(textsShown(manager).join(u' '));
            EXPECT_EQ(board.cards().size(), 1);
            desk.scheduler.advance(StickerBoardController::pictureSettleDelay);
        }
        manager.closeAll();
        NebrikShared::StickerTestEnvironment::releaseClosed();
    }
    EXPECT_EQ(desk.folder.entries(QStringLiteral("assets")).size(), 3);
}

TEST(BoardEntriesComeBack, CollectionKeepsEveryNameTheReaderAcceptsInACopySetAside)
{
    Folder folder;
    StickerBoardStore store(folder.board, folder.guard);
    const QStringList named{QStringLiteral("Holiday photo.png"), QStringLiteral("écran.jpg"),
                            QStringLiteral("UPPER.PNG"), QStringLiteral("note"), QStringLiteral("escaped.txt")};
    for (const QString& name : named)
        ASSERT_TRUE(folder.write(QStringLiteral("assets/") + name, "bytes"));
    ASSERT_TRUE(folder.write(QStringLiteral("assets/named nowhere.png"), "bytes"));
    ASSERT_TRUE(folder.write(QStringLiteral("assets/title.png"), "bytes"));
    // Keys and values as the reader takes them: spaced, escaped, nested, in
    // a copy cut short and in one of the history.
    ASSERT_TRUE(folder.write(QStringLiteral("board.json.corrupt-20260101-120000"),
                             R"({"version": 1, "stickers": [{"kind": "image", "asset" :  "Holiday photo.png"},
                                 {"kind": "image", "asset": "\u00e9cran.jpg", "title": "title.png"},
                                 {"kind": "image", "\u0061sset": "UPPER.PNG"}, {"kind": "text", "textAs)"));
    ASSERT_TRUE(
        folder.write(QStringLiteral("history.json.v2-20260101-120000"),
                     R"({"entries": [{"record": {"textAsset": "note"}}, {"record": {"asset": "esc\u0061ped.txt"}},
                                 {"record": {"asset": "../outside.png"}}, {"record": {"asset": ".hidden"}}]})"));

    store.collectGarbage({});
    QStringList kept = named;
    kept.sort();
    EXPECT_EQ(folder.entries(QStringLiteral("assets")), kept);
}

TEST(BoardEntriesComeBack, TemporariesOfTheProgramsOwnWritesGoAndNothingElse)
{
    Folder folder;
    const QString data = QFileInfo(folder.board).absolutePath();
    const QStringList removed{QStringLiteral(".board.json.Ab12Cd"),
                              QStringLiteral(".history.json.x9Y8z7"),
                              QStringLiteral(".bookmarks.json.000000"),
                              QStringLiteral(".pending-pins.json.aBcDeF"),
                              QStringLiteral(".board.json.corrupt-20260101-120000.QwErTy"),
                              QStringLiteral("assets/.0123456789abcdef0123456789abcdef.png.a1B2c3"),
                              QStringLiteral("pending-pins/.0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0.txt.ZZZZZZ")};
    const QStringList kept{// Not of the form, or not made from a file of ours.
                           QStringLiteral(".board.json.Ab12C"),
                           QStringLiteral(".board.json.Ab12Cd7"),
                           QStringLiteral(".board.json.Ab-2Cd"),
                           QStringLiteral("board.json.Ab12Cd"),
                           QStringLiteral(".notes.txt.Ab12Cd"),
                           QStringLiteral(".board.jsonx.Ab12Cd"),
                           QStringLiteral("assets/.holiday.png.Ab12Cd"),
                           QStringLiteral("pending-pins/.notes.Ab12Cd"),
                           QStringLiteral("board.json"),
                           QStringLiteral("assets/0123456789abcdef0123456789abcdef.png")};
    for (const QString& name : removed + kept)
        ASSERT_TRUE(folder.write(name, "left over"));
    ASSERT_TRUE(TestSupport::writeFile(data + QStringLiteral("/.not-saved-at-quit.Ab12Cd"), "x"));
    ASSERT_TRUE(TestSupport::writeFile(data + QStringLiteral("/.settings.json.Ab12Cd"), "x"));
    // A folder or a link of the form stays, and so does what a link leads to.
    ASSERT_TRUE(QDir().mkpath(folder.path(QStringLiteral(".history.json.Folder"))));
    ASSERT_TRUE(QDir().mkpath(folder.root.path() + QStringLiteral("/elsewhere")));
    ASSERT_TRUE(TestSupport::writeFile(folder.root.path() + QStringLiteral("/elsewhere/.board.json.Ab12Cd"), "x"));
    ASSERT_TRUE(
        QFile::link(folder.path(QStringLiteral("board.json")), folder.path(QStringLiteral(".board.json.LiNk00"))));

    EXPECT_EQ(LeftOverTemporaries::remove(folder.board), removed.size() + 1);
    for (const QString& name : removed)
        EXPECT_FALSE(QFileInfo::exists(folder.path(name))) << qPrintable(name);
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(folder.path(name))) << qPrintable(name);
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/.not-saved-at-quit.Ab12Cd")));
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/.settings.json.Ab12Cd")));
    EXPECT_TRUE(QFileInfo(folder.path(QStringLiteral(".history.json.Folder"))).isDir());
    EXPECT_TRUE(QFileInfo(folder.path(QStringLiteral(".board.json.LiNk00"))).isSymLink());

    // A linked assets folder is not entered.
    ASSERT_TRUE(QDir(folder.path(QStringLiteral("assets"))).removeRecursively());
    ASSERT_TRUE(QFile::link(folder.root.path() + QStringLiteral("/elsewhere"), folder.path(QStringLiteral("assets"))));
    ASSERT_TRUE(TestSupport::writeFile(folder.root.path() +
                                           QStringLiteral("/elsewhere/.0123456789abcdef0123456789abcdef.png.a1B2c3"),
                                       "x"));
    EXPECT_EQ(LeftOverTemporaries::remove(folder.board), 0);
    EXPECT_TRUE(QFileInfo::exists(folder.root.path() +
                                  QStringLiteral("/elsewhere/.0123456789abcdef0123456789abcdef.png.a1B2c3")));
}

}  // namespace
