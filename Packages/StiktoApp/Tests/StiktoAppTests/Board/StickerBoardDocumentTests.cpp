// board.json as a whole: its written text, the keys it leaves out, what makes
// the whole document unreadable, and sticker entries read one by one.
#include "Platform/Json/JsonCodec.h"
#include "StiktoApp/Board/StickerBoardDocument.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace StiktoApp;

namespace {

const QUuid workID(QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"));

StickerBoardRecord fileRecord()
{
    StickerBoardRecord record;
    record.kind = StickerBoardRecord::Kind::file;
    record.path = QStringLiteral("/home/me/report.pdf");
    record.frame = {100, 200, 300, 150};
    record.opacity = 1;
    record.group = workID;
    return record;
}

TEST(StickerBoardDocument, IsWrittenIndentedWithSortedKeysAndEscapedSlashes)
{
    StickerBoardDocument document;
    document.stickers = {fileRecord()};
    document.groups = QList<StickerGroup>{{workID, QStringLiteral("Work"), 2}};
    document.scene = StickerScene::group(workID);
    const QByteArray expected = R"({
    "groups": [
        {
            "colorIndex": 2,
            "id": "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B",
            "name": "Work"
        }
    ],
    "scene": {
        "group": {
            "_0": "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"
        }
    },
    "stickers": [
        {
            "frame": {
                "height": 150,
                "width": 300,
                "x": 100,
                "y": 200
            },
            "group": "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B",
            "kind": "file",
            "opacity": 1,
            "path": "\/home\/me\/report.pdf"
        }
    ],
    "version": 1
}
)";
    EXPECT_EQ(document.encode(), expected);
    EXPECT_EQ(StickerBoardDocument::decode(expected), document);
}

TEST(StickerBoardDocument, GroupsAndSceneAreWrittenOnlyWhenPresent)
{
    const StickerBoardDocument empty;
    EXPECT_EQ(empty.version, 1);
    EXPECT_EQ(Platform::Json::parse(empty.encode()).toObject().keys(), (QStringList{"stickers", "version"}));
    const StickerBoardDocument read = StickerBoardDocument::decode(R"({"version": 1, "stickers": []})");
    EXPECT_EQ(read, empty);
    StickerBoardDocument withEmptyList;
    withEmptyList.groups = QList<StickerGroup>{};
    EXPECT_NE(read, withEmptyList) << "no groups is not an empty list of groups";
    EXPECT_EQ(StickerBoardDocument::decode(
                  R"({"version": 1, "stickers": [], "groups": null, "scene": null, "later": true})"),
              empty);
    StickerBoardDocument ungrouped;
    ungrouped.scene = StickerScene::ungrouped();
    EXPECT_EQ(StickerBoardDocument::decode(ungrouped.encode()), ungrouped);
}

TEST(StickerBoardDocument, AnyVersionIsReadButABrokenDocumentIsNot)
{
    const StickerBoardDocument future = StickerBoardDocument::decode(R"({"version": 2, "stickers": [
        {"kind": "text", "text": "hi", "frame": {"x": 0, "y": 0, "width": 1, "height": 1}, "opacity": 1}]})");
    EXPECT_EQ(future.version, 2);
    EXPECT_EQ(future.stickers.size(), 1);

    const char* broken[] = {
        R"({"stickers": []})",
        R"({"version": 1})",
        R"({"version": "1", "stickers": []})",
        R"({"version": 1.5, "stickers": []})",
        R"({"version": 1, "stickers": {}})",
        R"({"version": 1, "stickers": [], "groups": [{"id": "x", "name": "a", "colorIndex": 0}]})",
        R"({"version": 1, "stickers": [], "groups": {}})",
        R"({"version": 1, "stickers": [], "scene": {}})",
        R"([{"version": 1, "stickers": []}])",
        R"({"version": 1, "stickers": [])",
        R"({"version": 1, "stickers": [{"kind": "text"])",
        "",
    };
    for (const char* json : broken)
        EXPECT_THROW(StickerBoardDocument::decode(json), Platform::Json::DecodingError) << json;
}

TEST(StickerBoardDocument, AnEntryThatCannotBeReadCostsOnlyItselfAndIsWrittenBackWhole)
{
    struct Case {
        const char* entry;
        const char* why;
    };
    const Case cases[] = {
        {R"({"kind": "note", "bogus": 1})", "a kind with no record, missing keys"},
        {R"({"kind": "futureKind", "frame": {"x": 0, "y": 0, "width": 1, "height": 1}, "opacity": 1,
             "futureField": {"deep": [1, 2, {"x": "\/"}]}, "asset": "0123.png"})",
         "a newer version's sticker, keys no record knows"},
        {R"({"kind": "text", "frame": {"x": 0, "y": 0, "width": "wide", "height": 1}, "opacity": 1})",
         "a value of the wrong type"},
        {R"(7)", "no object at all"},
        {R"(null)", "null"},
    };
    const QByteArray note =
        R"({"kind": "text", "text": "%1", "frame": {"x": 0, "y": 0, "width": 1, "height": 1}, "opacity": 1})";
    for (const Case& c : cases) {
        const QByteArray json = QByteArray(R"({"version": 1, "stickers": [)") + QByteArray(note).replace("%1", "one") +
                                ", " + c.entry + ", " + QByteArray(note).replace("%1", "two") + "]}";
        const StickerBoardDocument read = StickerBoardDocument::decode(json);
        ASSERT_EQ(read.stickers.size(), 2) << c.why;
        EXPECT_EQ(read.stickers[0].text, QStringLiteral("one")) << c.why;
        EXPECT_EQ(read.stickers[1].text, QStringLiteral("two")) << c.why;
        ASSERT_EQ(read.unreadable.size(), 1) << c.why;
        const QJsonValue original = Platform::Json::parse(c.entry);
        EXPECT_EQ(read.unreadable[0], original) << c.why << ": every key, as it was";
        EXPECT_FALSE(read.unreadableFingerprint().isEmpty());

        // Written after the readable ones, and read back the same.
        const StickerBoardDocument again = StickerBoardDocument::decode(read.encode());
        EXPECT_EQ(again, read) << c.why;
        EXPECT_EQ(again.unreadableFingerprint(), read.unreadableFingerprint()) << c.why;
    }

    StickerBoardDocument readable;
    readable.stickers = {fileRecord()};
    EXPECT_TRUE(readable.unreadableFingerprint().isEmpty());
    EXPECT_FALSE(readable.encode().contains("unread")) << "a board with nothing unread is written as before";
}

TEST(StickerBoardDocument, AnEntryTooDeepOrTooLargeIsSetAsideAloneButThousandsOfThemAreNoBoard)
{
    const QByteArray note =
        R"({"kind": "text", "text": "%1", "frame": {"x": 0, "y": 0, "width": 1, "height": 1}, "opacity": 1})";
    const auto board = [&](const QByteArray& between) -> QByteArray {
        return QByteArray(R"({"version": 1, "stickers": [)") + QByteArray(note).replace("%1", "one") + ", " + between +
               ", " + QByteArray(note).replace("%1", "two") + "]}";
    };
    // 17 levels under a key nothing reads; a frame of millions of empty lists.
    const QByteArray deep =
        R"({"kind": "text", "text": "deep", "extra": )" + QByteArray(15, '[') + QByteArray(15, ']') + "}";
    const QByteArray swollen =
        R"({"kind": "text", "text": "swollen", "frame": [)" + QByteArray("[],").repeated(1200000) + "[]]}";
    const struct {
        const char* name;
        QByteArray entry;
    } cases[] = {{"nested 17 levels deep", deep}, {"swelling past the budget", swollen}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StickerBoardDocument read = StickerBoardDocument::decode(board(c.entry));
        ASSERT_EQ(read.stickers.size(), 2);
        EXPECT_EQ(read.stickers[0].text, QStringLiteral("one"));
        EXPECT_EQ(read.stickers[1].text, QStringLiteral("two"));
        EXPECT_TRUE(read.unreadable.isEmpty()) << "not held: it cannot be";
        ASSERT_EQ(read.setAside.size(), 1);
        EXPECT_FALSE(read.setAsideReason.isEmpty());
        EXPECT_FALSE(read.unreadableFingerprint().isEmpty());
        EXPECT_EQ(StickerBoardDocument::decode(board(c.entry)).unreadableFingerprint(), read.unreadableFingerprint());
        const StickerBoardDocument written = StickerBoardDocument::decode(read.encode());
        EXPECT_EQ(written.stickers, read.stickers);
        EXPECT_TRUE(written.setAside.isEmpty()) << "written without it";
    }
    // Beside one that cannot be read, each counts for itself.
    const StickerBoardDocument both = StickerBoardDocument::decode(board(deep + R"(, {"kind": "future"})"));
    EXPECT_EQ(both.stickers.size(), 2);
    EXPECT_EQ(both.unreadable.size(), 1);
    EXPECT_EQ(both.setAside.size(), 1);

    // Exactly 2,000 are read, set aside; one more is no board. Written out:
    // a test that moved with the constant would never notice it moved.
    QByteArray many = deep;
    for (int i = 1; i < 2000; ++i)
        many += ", " + deep;
    EXPECT_EQ(StickerBoardDocument::decode(board(many)).setAside.size(), 2000);
    many += ", " + deep;
    EXPECT_THROW(StickerBoardDocument::decode(board(many)), Platform::Json::LimitExceeded);
}

}  // namespace
