// board.json as a whole: its written text, the keys it leaves out, and what
// makes the whole document unreadable.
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

TEST(StickerBoardDocument, AnyVersionIsReadButOneBadRecordSpoilsTheWhole)
{
    const StickerBoardDocument future = StickerBoardDocument::decode(R"({"version": 2, "stickers": [
        {"kind": "text", "text": "hi", "frame": {"x": 0, "y": 0, "width": 1, "height": 1}, "opacity": 1}]})");
    EXPECT_EQ(future.version, 2);
    EXPECT_EQ(future.stickers.size(), 1);

    const char* broken[] = {
        R"({"version": 1, "stickers": [
            {"kind": "text", "text": "first", "frame": {"x": 0, "y": 0, "width": 1, "height": 1}, "opacity": 1},
            {"kind": "hologram", "frame": {"x": 0, "y": 0, "width": 1, "height": 1}, "opacity": 1}]})",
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
        "",
    };
    for (const char* json : broken)
        EXPECT_THROW(StickerBoardDocument::decode(json), Platform::Json::DecodingError) << json;
}

}  // namespace
