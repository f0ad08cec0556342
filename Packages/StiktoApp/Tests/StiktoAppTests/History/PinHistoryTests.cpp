// The pin history: identity keys, recording pins and closes, favourites, the
// retention and the cap, the recently closed list and the file's text.
#include "Platform/Json/JsonCodec.h"
#include "StiktoApp/History/PinHistory.h"
#include "StiktoApp/History/PinHistoryKey.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace StiktoApp;
using Kind = StickerBoardRecord::Kind;

namespace {

const QDateTime t0(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

StickerBoardRecord record(Kind kind, std::optional<QString> text = std::nullopt,
                          std::optional<QString> path = std::nullopt, std::optional<QString> asset = std::nullopt,
                          std::optional<QString> url = std::nullopt)
{
    StickerBoardRecord r;
    r.kind = kind;
    r.text = std::move(text);
    r.path = std::move(path);
    r.asset = std::move(asset);
    r.url = std::move(url);
    r.frame = {0, 0, 100, 50};
    return r;
}

StickerBoardRecord note(const QString& text)
{
    return record(Kind::text, text);
}

QDateTime at(qint64 seconds)
{
    return t0.addSecs(seconds);
}

TEST(PinHistoryKey, KeysFollowTheKindAndItsContent)
{
    // SHA-256("hello") begins 2cf24dba5fb0a30e26e83b2ac5b9e29e.
    struct Case {
        const char* name;
        StickerBoardRecord record;
        std::optional<QString> key;
    };
    const Case cases[] = {
        {"text", note("hello"), "text:2cf24dba5fb0a30e26e83b2ac5b9e29e"},
        {"colour", record(Kind::color, "hello"), "color:2cf24dba5fb0a30e26e83b2ac5b9e29e"},
        {"text without text", record(Kind::text), std::nullopt},
        {"link", record(Kind::link, "shown", {}, {}, "https://x.example/A"), "url:https://x.example/A"},
        {"link without url", record(Kind::link, "shown"), std::nullopt},
        {"image asset and path", record(Kind::image, {}, "/p.png", "abc.png"), "asset:abc.png"},
        {"image from a file", record(Kind::image, {}, "/p.png"), "file:/p.png"},
        {"image with neither", record(Kind::image), std::nullopt},
        {"video with only an asset", record(Kind::video, {}, {}, "abc.png"), std::nullopt},
        {"pdf", record(Kind::pdf, {}, "/Docs/A.pdf"), "file:/Docs/A.pdf"},
        {"document", record(Kind::document, {}, "/d.odt"), "file:/d.odt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PinHistoryKey::key(c.record), c.key) << c.name;
    EXPECT_NE(PinHistoryKey::key(note("hello")), PinHistoryKey::key(note("hello ")));
    EXPECT_NE(PinHistoryKey::key(note("hello")), PinHistoryKey::key(note("hello\n")));
}

TEST(PinHistory, PinningTheSameContentAgainUpdatesItsOneEntry)
{
    PinHistory history;
    const auto first = history.recordPin(note("a"), at(0));
    history.recordPin(note("b"), at(1));
    ASSERT_TRUE(first.has_value());
    history.setFavorite(*first, true);
    history.recordClose(*first, note("a"), at(2));

    StickerBoardRecord moved = note("a");
    moved.frame = {50, 60, 100, 50};
    EXPECT_EQ(history.recordPin(moved, at(10)), first);
    ASSERT_EQ(history.entries.size(), 2);
    const PinHistoryEntry& entry = history.entries.first();
    EXPECT_EQ(entry.id, *first) << "keeps its place";
    EXPECT_EQ(entry.record, moved);
    EXPECT_EQ(entry.firstPinnedAt, at(0));
    EXPECT_EQ(entry.lastPinnedAt, at(10));
    EXPECT_EQ(entry.closedAt, std::nullopt);
    EXPECT_TRUE(entry.favorite);

    const PinHistory before = history;
    EXPECT_EQ(history.recordPin(record(Kind::text), at(11)), std::nullopt);
    history.recordClose(QUuid::createUuid(), note("x"), at(12));
    history.setFavorite(QUuid::createUuid(), true);
    EXPECT_EQ(history, before) << "no key, no entry: nothing changes";
}

TEST(PinHistory, CanonicallyEqualPathsAreOneEntry)
{
    PinHistory history;
    const auto composed = history.recordPin(record(Kind::file, {}, QString::fromUtf8("/Caf\u00e9.txt")), at(0));
    const auto decomposed = history.recordPin(record(Kind::file, {}, QString::fromUtf8("/Cafe\u0301.txt")), at(1));
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(history.entries.size(), 1);
    EXPECT_TRUE(history.entry(QString::fromUtf8("file:/Cafe\u0301.txt")).has_value());
    EXPECT_FALSE(history.entry("file:/cafe.txt").has_value());
}

TEST(PinHistory, APinKeepsTheEntrysGroupUnlessItBringsOneAndACloseStoresItsRecordWhole)
{
    const QUuid work = QUuid::createUuid();
    const QUuid home = QUuid::createUuid();
    PinHistory history;
    StickerBoardRecord grouped = note("a");
    grouped.group = work;
    const QUuid id = *history.recordPin(grouped, at(0));
    history.recordPin(note("a"), at(1));
    EXPECT_EQ(history.entries[0].record.group, work);
    grouped.group = home;
    history.recordPin(grouped, at(2));
    EXPECT_EQ(history.entries[0].record.group, home);
    history.recordClose(id, note("a"), at(3));
    EXPECT_EQ(history.entries[0].record.group, std::nullopt);
    EXPECT_EQ(history.entries[0].closedAt, at(3));
    EXPECT_EQ(history.entries[0].lastPinnedAt, at(2));
}

// A history of entries pinned at the given second offsets, in this order.
PinHistory pinnedAt(const QList<qint64>& seconds)
{
    PinHistory history;
    for (qsizetype i = 0; i < seconds.size(); ++i)
        history.recordPin(note(QString::number(i)), at(seconds[i]));
    return history;
}

QStringList texts(const QList<PinHistoryEntry>& entries)
{
    QStringList list;
    for (const PinHistoryEntry& e : entries)
        list.append(*e.record.text);
    return list;
}

TEST(PinHistory, RetentionRemovesWhatIsOlderThanItsAgeButNeverAFavouriteOrALiveEntry)
{
    const qint64 month = 2592000;
    // Pinned at 0 s and 1 s; "now" is a month after the second.
    PinHistory base = pinnedAt({0, 1, 0, 0});
    base.setFavorite(base.entries[2].id, true);
    const QSet<QUuid> live{base.entries[3].id};
    struct Case {
        PinHistoryRetention retention;
        QStringList kept;
    };
    const Case cases[] = {
        {PinHistoryRetention::month, {"1", "2", "3"}},
        {PinHistoryRetention::week, {"2", "3"}},
        {PinHistoryRetention::quarter, {"0", "1", "2", "3"}},
        {PinHistoryRetention::forever, {"0", "1", "2", "3"}},
    };
    for (const Case& c : cases) {
        PinHistory history = base;
        history.prune(c.retention, at(1 + month), live);
        EXPECT_EQ(texts(history.entries), c.kept) << qPrintable(toRaw(c.retention));
    }
}

TEST(PinHistory, TheCapRemovesTheOldestPinnedFirstAndSparesFavouritesAndLiveEntries)
{
    {
        // 1001 entries: the one pinned longest ago goes; of two equally old, the earlier in the list.
        QList<qint64> seconds;
        for (int i = 0; i < 1001; ++i)
            seconds.append(1000 + i);
        seconds[500] = 5;
        seconds[700] = 5;
        PinHistory history = pinnedAt(seconds);
        history.prune(PinHistoryRetention::forever, at(5000), {});
        EXPECT_EQ(history.entries.size(), 1000);
        EXPECT_FALSE(texts(history.entries).contains("500"));
        EXPECT_TRUE(texts(history.entries).contains("700"));
        EXPECT_EQ(texts(history.entries).first(), "0") << "the others keep their order";
        const PinHistory capped = history;
        history.prune(PinHistoryRetention::forever, at(5000), {});
        EXPECT_EQ(history, capped) << "exactly 1000 stay";
    }
    {
        // 1200 entries of which 1100 are favourites: only the 100 others can go.
        PinHistory history = pinnedAt(QList<qint64>(1200, 0));
        for (int i = 0; i < 1100; ++i)
            history.entries[i].favorite = true;
        QSet<QUuid> live;
        live.insert(history.entries[1150].id);
        history.prune(PinHistoryRetention::forever, at(10), live);
        EXPECT_EQ(history.entries.size(), 1101);
        EXPECT_TRUE(texts(history.entries).contains("1150"));
    }
}

TEST(PinHistory, RecentlyClosedListsTheLatestClosesFirst)
{
    PinHistory history = pinnedAt({0, 0, 0, 0, 0});
    const auto id = [&](int i) { return history.entries[i].id; };
    history.recordClose(id(0), note("0"), at(30));
    history.recordClose(id(1), note("1"), at(50));
    history.recordClose(id(2), note("2"), at(30));
    history.recordClose(id(3), note("3"), at(40));
    EXPECT_EQ(texts(history.recentlyClosed({}, 10)), (QStringList{"1", "3", "0", "2"}));
    EXPECT_EQ(texts(history.recentlyClosed({id(1)}, 2)), (QStringList{"3", "0"}));
    EXPECT_TRUE(history.recentlyClosed({}, 0).isEmpty());
    EXPECT_TRUE(history.recentlyClosed({}, -1).isEmpty());

    history.recordPin(note("1"), at(60));
    EXPECT_EQ(texts(history.recentlyClosed({}, 10)), (QStringList{"3", "0", "2"})) << "a new pin clears the close";
    EXPECT_EQ(texts(history.newestFirst()), (QStringList{"1", "0", "2", "3", "4"}));
}

TEST(PinHistory, ReferencesArePathsAndAssetsOfItsRecords)
{
    PinHistory history;
    history.recordPin(record(Kind::image, {}, "/p.png", "a.png"), at(0));
    history.recordPin(record(Kind::file, {}, "/f.zip"), at(0));
    history.recordPin(note("x"), at(0));
    EXPECT_EQ(history.referencedPaths(), (QSet<QString>{"/p.png", "/f.zip"}));
    EXPECT_EQ(history.referencedAssets(), QSet<QString>{"a.png"});
}

TEST(PinHistory, TheFileIsCompactWithSortedKeysIsoDatesAndUpperCaseIds)
{
    PinHistory history;
    const QUuid id = *history.recordPin(record(Kind::link, {}, {}, {}, "https://a.example/x"), at(0));
    history.recordClose(id, record(Kind::link, {}, {}, {}, "https://a.example/x"), at(65).addMSecs(999));
    history.entries[0].id = QUuid(QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"));
    const QByteArray expected =
        R"({"entries":[{"closedAt":"2026-03-01T12:01:05Z","favorite":false,"firstPinnedAt":"2026-03-01T12:00:00Z",)"
        R"("id":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","key":"url:https://a.example/x",)"
        R"("lastPinnedAt":"2026-03-01T12:00:00Z","record":{"frame":{"height":50,"width":100,"x":0,"y":0},)"
        R"("kind":"link","opacity":1,"url":"https://a.example/x"}}],"version":1})";
    EXPECT_EQ(history.encode(), expected);
    const PinHistory read = PinHistory::decode(expected);
    EXPECT_EQ(read.entries[0].closedAt, at(65)) << "whole seconds";
    EXPECT_EQ(PinHistory::decode(read.encode()), read);

    const QByteArray broken[] = {
        R"({"entries":[]})",
        R"({"version":1})",
        R"({"entries":[{"favorite":false,"firstPinnedAt":"2026-03-01T12:00:00Z","id":"x","key":"k",)"
        R"("lastPinnedAt":"2026-03-01T12:00:00Z","record":{"frame":{"height":1,"width":1,"x":0,"y":0},)"
        R"("kind":"text","opacity":1}}],"version":1})",
        R"({"entries":[{"favorite":false,"firstPinnedAt":"2026-03-01 12:00","id":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B",)"
        R"("key":"k","lastPinnedAt":"2026-03-01T12:00:00Z","record":{"frame":{"height":1,"width":1,"x":0,"y":0},)"
        R"("kind":"text","opacity":1}}],"version":1})",
        R"({"entries":[{"favorite":false,"firstPinnedAt":"2026-03-01T12:00:00","id":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B",)"
        R"("key":"k","lastPinnedAt":"2026-03-01T12:00:00Z","record":{"frame":{"height":1,"width":1,"x":0,"y":0},)"
        R"("kind":"text","opacity":1}}],"version":1})",
    };
    for (const QByteArray& json : broken)
        EXPECT_THROW(PinHistory::decode(json), Platform::Json::DecodingError) << json.constData();
}

TEST(PinHistory, ExactlyAThousandEntriesTooDeepToReadAreSetAsideAndOneMoreIsNoHistory)
{
    const QByteArray deep = R"({"record": )" + QByteArray(20, '[') + QByteArray(20, ']') + "}";
    // Written out: a test that moved with the constant would never notice it moved.
    QByteArray entries = deep;
    for (int i = 1; i < 1000; ++i)
        entries += ", " + deep;
    const auto history = [](const QByteArray& entries) -> QByteArray {
        return R"({"version": 1, "entries": [)" + entries + "]}";
    };
    EXPECT_EQ(PinHistory::decode(history(entries)).setAside.size(), 1000);
    EXPECT_THROW(PinHistory::decode(history(entries + ", " + deep)), Platform::Json::LimitExceeded);
}

}  // namespace
