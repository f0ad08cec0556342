// board.json and history.json made of the pieces of the last save: the same
// bytes as writing the whole document, and the same asset names as scanning
// them, whatever the last document was.
#include "Board/BoardFolderFixture.h"
#include "Platform/Json/JsonCodec.h"
#include "StiktoApp/Board/BoardCopiesAside.h"
#include "StiktoApp/Board/StickerBoardDocument.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/History/PinHistory.h"
#include "StiktoApp/History/PinHistoryStore.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <limits>

using namespace StiktoApp;
using BoardFolderFixture::Folder;

namespace {

const QUuid groupID(QStringLiteral("0b7c6d5e-4f30-4a21-9b8c-7d6e5f4a3b2c"));

QString assetNamed(int number, const char* extension = "png")
{
    return QStringLiteral("%1.%2").arg(number, 32, 16, QLatin1Char('0')).arg(QLatin1String(extension));
}

StickerBoardRecord note(int number)
{
    StickerBoardRecord record;
    record.kind = StickerBoardRecord::Kind::text;
    record.text = QStringLiteral("note %1").arg(number);
    record.frame = {10.0 * number, -20.5, 300, 120.25};
    record.opacity = 0.9;
    return record;
}

StickerBoardRecord picture(int number)
{
    StickerBoardRecord record;
    record.kind = StickerBoardRecord::Kind::image;
    record.asset = assetNamed(number);
    record.title = QStringLiteral("photo/%1 of «Ölberg»").arg(number);
    record.frame = {1, 2, 640, 480};
    record.baseSize = StickerBoardRecord::Size{1280, 960};
    record.scale = 0.5;
    record.rotation = 3;
    record.flipHorizontal = true;
    record.hidden = true;
    record.group = groupID;
    return record;
}

// A title holding this many names of the form the store gives, space apart.
StickerBoardRecord namingMany(int first, int count)
{
    StickerBoardRecord record = note(first);
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(assetNamed(first + i));
    record.title = names.join(u' ');
    return record;
}

template <typename Item>
qsizetype distinct(const QList<Item>& items)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < items.size(); ++i)
        count += items.indexOf(items[i]) == i;
    return count;
}

QJsonValue parsed(const char* text)
{
    return Platform::Json::parse(QByteArray(text));
}

StickerBoardDocument board(QList<StickerBoardRecord> records)
{
    StickerBoardDocument document;
    document.stickers = std::move(records);
    return document;
}

struct BoardCase {
    const char* name;
    StickerBoardDocument before;
    StickerBoardDocument after;
};

QList<BoardCase> boardCases()
{
    StickerBoardDocument waiting = board({picture(1)});
    // Whole as read, with keys this build does not know naming assets.
    waiting.waiting = {parsed(
                           R"({"kind":"image","asset":"by hand.png","frame":{"x":0,"y":0,"width":1,"height":1},)"
                           R"("opacity":1,"later":{"textAsset":"k.txt","n":"0000000000000000000000000000000a.webp"}})"),
                       parsed(R"({"kind":"text","textAsset":"00000000000000000000000000000abc.txt","frame":{},)"
                              R"("opacity":0.5,"path":"/a/b\nc"})")};
    StickerBoardDocument unreadable = board({note(1), picture(2)});
    unreadable.unreadable = {parsed(R"({"kind":"hologram","asset":"a/b.png","frame":{"x":1}})"),
                             parsed(R"("0000000000000000000000000000000b.png")"),
                             parsed("12.5"),
                             parsed("null"),
                             parsed(R"([1,{"asset":"in a list.png"},[],{}])"),
                             parsed("{}")};
    unreadable.setAside = {QByteArray(32, 'x')};
    unreadable.setAsideReason = QStringLiteral("nested too deep");
    StickerBoardDocument accepted = board({note(1), note(2)});
    accepted.acceptedPins = {QUuid(QStringLiteral("11111111-2222-4333-8444-555555555555")),
                             QUuid(QStringLiteral("66666666-7777-4888-9999-aaaaaaaaaaaa"))};
    StickerBoardDocument grouped = board({picture(1), note(2)});
    grouped.groups =
        QList<StickerGroup>{{groupID, QStringLiteral("Work / \"urgent\" 0000000000000000000000000000000c.png"), 3}};
    grouped.scene = StickerScene::group(groupID);
    StickerBoardDocument noGroups = grouped;
    noGroups.groups = QList<StickerGroup>();
    noGroups.scene = StickerScene::ungrouped();
    StickerBoardRecord moved = picture(2);
    moved.frame.x += 0.25;
    // Of what the pieces are found by, a change in nothing.
    StickerBoardRecord shownAgain = picture(1);
    shownAgain.hidden.reset();
    StickerBoardRecord retitled = picture(3);
    retitled.title = QStringLiteral("renamed");
    StickerBoardRecord longText = note(4);
    longText.text.reset();
    longText.textAsset = assetNamed(4, "txt");
    longText.cutAtBytes = 4096;
    StickerBoardRecord odd = note(5);
    odd.text = QStringLiteral("a line\n%1\tand \"quotes\", \\ and \u0001 and /slashes/ ü 中").arg(assetNamed(5));
    odd.code = true;
    odd.fontSize = 13.5;
    odd.url = QStringLiteral("https://example.org/%1").arg(assetNamed(6, "jpg"));
    StickerBoardRecord emptyTexts;
    emptyTexts.kind = StickerBoardRecord::Kind::link;
    emptyTexts.url = emptyTexts.title = emptyTexts.text = QString();
    emptyTexts.frame = {-0.0, 0, 0, 0};
    emptyTexts.opacity = 0;
    return {
        {"empty", {}, {}},
        {"one record", {}, board({note(1)})},
        {"waiting entries", board({picture(1)}), waiting},
        {"unreadable and set-aside entries", board({note(1), picture(2)}), unreadable},
        {"accepted pins", board({note(1), note(2)}), accepted},
        {"groups and scene", board({picture(1), note(2)}), grouped},
        {"groups emptied", grouped, noGroups},
        {"a record changed", board({picture(1), picture(2), picture(3)}), board({shownAgain, moved, retitled})},
        {"a record removed", board({picture(1), picture(2), picture(3)}), board({picture(1), picture(3)})},
        {"records reordered and repeated", board({note(1), note(2)}), board({note(2), note(1), note(2)})},
        {"every record removed", board({picture(1), picture(2)}), {}},
        {"a long text kept as an asset", board({note(4)}), board({longText, note(4)})},
        {"escapes, slashes and names inside texts", board({odd}), board({odd, emptyTexts})},
        {"too many names in one record", board({note(1)}), board({note(1), namingMany(1, 100001)})},
        {"too many names only together", board({namingMany(1, 60000)}),
         board({namingMany(1, 60000), namingMany(60001, 60000)})},
        {"as many names as may be kept", board({namingMany(1, 60000)}),
         board({namingMany(1, 60000), namingMany(60001, 40000)})},
    };
}

TEST(EncodedBoard, IsTheWholeEncodeByteForByteWithTheNamesAScanFindsWhateverTheLastDocumentWas)
{
    for (const BoardCase& test : boardCases()) {
        SCOPED_TRACE(test.name);
        StickerBoardPieces pieces;
        for (const StickerBoardDocument* document : {&test.before, &test.after, &test.after}) {
            const QByteArray whole = document->encode();
            const EncodedFile made = document->encode(pieces);
            ASSERT_EQ(made.bytes, whole);
            EXPECT_EQ(made.names, BoardCopiesAside::namesIn(whole));
            EXPECT_EQ(pieces.records.size(), distinct(document->stickers)) << "only the last document's records";
        }
    }
}

TEST(EncodedBoard, ANumberThatIsNotFiniteThrowsAsTheWholeEncodeDoesAndTheNextSaveIsWhole)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    StickerBoardRecord badFrame = picture(2);
    badFrame.frame.y = nan;
    StickerBoardRecord badScale = picture(3);
    badScale.scale = -infinity;
    StickerBoardRecord badOpacity = note(4);
    badOpacity.opacity = infinity;
    for (const StickerBoardRecord& bad : {badFrame, badScale, badOpacity}) {
        StickerBoardPieces pieces;
        const StickerBoardDocument good = board({picture(1), picture(2), note(4)});
        (void)good.encode(pieces);
        const StickerBoardDocument broken = board({picture(1), bad});
        EXPECT_THROW((void)broken.encode(), std::invalid_argument);
        EXPECT_THROW((void)broken.encode(pieces), std::invalid_argument);
        EXPECT_EQ(good.encode(pieces).bytes, good.encode());
        EXPECT_EQ(pieces.records.size(), 3);
    }
}

PinHistoryEntry entry(int number, std::optional<QDateTime> closed = std::nullopt)
{
    const QDateTime first(QDate(2026, 3, 1), QTime(12, 30, 5), Qt::UTC);
    return {QUuid::createUuidV5(QUuid(), QString::number(number)),
            QStringLiteral("text:%1").arg(number),
            number % 2 ? picture(number) : note(number),
            first.addSecs(number),
            first.addSecs(2 * number),
            closed,
            number % 3 == 0};
}

PinHistory history(QList<PinHistoryEntry> entries)
{
    PinHistory made;
    made.entries = std::move(entries);
    return made;
}

TEST(EncodedHistory, IsTheWholeEncodeByteForByteWithTheNamesAScanFindsWhateverTheLastHistoryWas)
{
    const QDateTime closed(QDate(2026, 4, 2), QTime(8, 0, 0), Qt::OffsetFromUTC, 3600);
    PinHistoryEntry changed = entry(2);
    changed.closedAt = closed;
    changed.record.textAsset = assetNamed(9, "txt");
    PinHistoryEntry favourite = entry(3);
    favourite.favorite = !favourite.favorite;
    PinHistory otherVersion = history({entry(1)});
    otherVersion.version = 7;
    PinHistoryEntry many = entry(5);
    many.record = namingMany(1, 100001);
    const struct {
        const char* name;
        PinHistory before;
        PinHistory after;
    } cases[] = {
        {"empty", {}, {}},
        {"one entry", {}, history({entry(1, closed)})},
        {"an entry changed", history({entry(1), entry(2), entry(3)}), history({entry(1), changed, favourite})},
        {"an entry removed", history({entry(1), entry(2), entry(3)}), history({entry(1), entry(3)})},
        {"every entry removed", history({entry(1), entry(2)}), {}},
        {"another version", history({entry(1)}), otherVersion},
        {"too many names", history({entry(5)}), history({entry(4), many})},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        PieceCache<PinHistoryEntry> pieces;
        for (const PinHistory* document : {&test.before, &test.after, &test.after}) {
            const QByteArray whole = document->encode();
            const EncodedFile made = document->encode(pieces);
            ASSERT_EQ(made.bytes, whole);
            EXPECT_EQ(made.names, BoardCopiesAside::namesIn(whole));
            EXPECT_EQ(pieces.size(), distinct(document->entries));
        }
    }

    PieceCache<PinHistoryEntry> pieces;
    const PinHistory good = history({entry(1), entry(2)});
    (void)good.encode(pieces);
    PinHistoryEntry bad = entry(2);
    bad.record.fontSize = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW((void)history({entry(1), bad}).encode(), std::invalid_argument);
    EXPECT_THROW((void)history({entry(1), bad}).encode(pieces), std::invalid_argument);
    EXPECT_EQ(good.encode(pieces).bytes, good.encode());
}

TEST(EncodedBoard, ACollectionRightAfterASaveKeepsEveryAssetTheNewFilesName)
{
    Folder folder;
    StickerBoardStore store(folder.board, folder.guard);
    PinHistoryStore historyStore(folder.path("history.json"), folder.guard);
    const QString old = *store.storeAsset("the picture the last board showed", "png");
    const QString shown = *store.storeAsset("the picture the new board shows", "png");
    const QString waited = *store.storeAsset("named only by an entry kept as read", "webp");
    const QString inText = *store.storeAsset("named only inside a note's text", "gif");
    const QString inHistory = *store.storeAsset("named only by the history", "png");

    StickerBoardRecord before = picture(1);
    before.asset = old;
    store.save(board({before}));
    StickerBoardRecord after = picture(1);
    after.asset = shown;
    StickerBoardRecord mentions = note(2);
    mentions.text = QStringLiteral("see %1").arg(inText);
    StickerBoardDocument document = board({after, mentions});
    document.waiting = {QJsonObject{{"kind", "image"}, {"later", QJsonObject{{"asset", waited}}}}};
    store.save(document);
    PinHistoryEntry pinned = entry(1);
    pinned.record.asset = inHistory;
    historyStore.save(history({pinned}));

    EXPECT_EQ(store.namesOnDisk(), BoardCopiesAside::namesIn(TestSupport::readFile(store.boardPath())));
    EXPECT_EQ(historyStore.namesOnDisk(), BoardCopiesAside::namesIn(TestSupport::readFile(historyStore.url())));
    // Nothing in memory keeps them: only what the files on disk name.
    store.collectGarbage(*historyStore.namesOnDisk());
    EXPECT_FALSE(store.assetData(old).has_value()) << "no file names it any longer";
    for (const QString& kept : {shown, waited, inText, inHistory})
        EXPECT_TRUE(store.assetData(kept)) << qPrintable(kept);
}

}  // namespace
