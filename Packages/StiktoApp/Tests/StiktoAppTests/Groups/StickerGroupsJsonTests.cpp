// The JSON forms of groups and scenes inside the board file.
#include "Platform/Json/JsonCodec.h"
#include "StiktoApp/Groups/StickerGroups.h"
#include "TestSupport/TestSupport.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace StiktoApp;

namespace {

const QUuid groupID(QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"));

QJsonValue parsed(const char* json)
{
    return Platform::Json::parse(json);
}

TEST(StickerGroupJson, WritesUpperCaseIdsAndReadsEitherCase)
{
    const StickerGroup group{groupID, QStringLiteral("Work / Home"), 3};
    EXPECT_EQ(
        group.toJson(),
        parsed(R"({"id": "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B", "name": "Work / Home", "colorIndex": 3})").toObject());
    EXPECT_EQ(StickerGroup::fromJson(group.toJson()), group);
    EXPECT_EQ(StickerGroup::fromJson(parsed(
                  R"({"id": "6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b", "name": "Work / Home", "colorIndex": 3, "x": 1})")),
              group);
    // Slots beyond int keep their place in the palette.
    EXPECT_EQ(StickerGroup::fromJson(parsed(R"({"id": "6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b", "name": "",
        "colorIndex": 4294967301})"))
                  .colorIndex,
              5);
    EXPECT_EQ(StickerGroup::fromJson(parsed(R"({"id": "6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b", "name": "",
        "colorIndex": -9})"))
                  .colorIndex,
              -9);

    const char* broken[] = {
        R"({"name": "a", "colorIndex": 1})",
        R"({"id": "6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b", "colorIndex": 1})",
        R"({"id": "6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b", "name": "a"})",
        R"({"id": "6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b", "name": "a", "colorIndex": "1"})",
        R"({"id": "6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b", "name": "a", "colorIndex": 1.5})",
        R"({"id": "{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}", "name": "a", "colorIndex": 1})",
        R"({"id": "not a uuid", "name": "a", "colorIndex": 1})",
        R"({"id": null, "name": "a", "colorIndex": 1})",
        R"(["id"])",
    };
    for (const char* json : broken)
        EXPECT_THROW(StickerGroup::fromJson(parsed(json)), Platform::Json::DecodingError) << json;
}

TEST(StickerSceneJson, OneKnownKeyNamesTheCase)
{
    EXPECT_EQ(StickerScene::group(groupID).toJson(),
              parsed(R"({"group": {"_0": "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"}})").toObject());
    EXPECT_EQ(StickerScene::ungrouped().toJson(), parsed(R"({"ungrouped": {}})").toObject());

    struct Case {
        const char* json;
        std::optional<StickerScene> expected;  // nothing: the reading fails
        const char* message = nullptr;
    };
    const char* oneKey = Platform::Json::kInvalidNumberOfKeys;
    const Case cases[] = {
        {.json = R"({"group": {"_0": "6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"}})",
         .expected = StickerScene::group(groupID)},
        {.json = R"({"group": {"_0": "6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"}, "later": 1})",
         .expected = StickerScene::group(groupID)},
        {.json = R"({"ungrouped": {}})", .expected = StickerScene::ungrouped()},
        {.json = R"({"ungrouped": {"anything": [1, 2]}})", .expected = StickerScene::ungrouped()},
        {.json = R"({})", .expected = std::nullopt, .message = oneKey},
        {.json = R"({"other": {}})", .expected = std::nullopt, .message = oneKey},
        {.json = R"({"group": {"_0": "6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"}, "ungrouped": {}})",
         .expected = std::nullopt,
         .message = oneKey},
        {.json = R"({"ungrouped": "x"})", .expected = std::nullopt},
        {.json = R"({"group": {"_0": "nope"}})", .expected = std::nullopt},
        {.json = R"({"group": {}})", .expected = std::nullopt},
        {.json = R"("ungrouped")", .expected = std::nullopt},
    };
    for (const Case& c : cases) {
        if (c.expected) {
            EXPECT_EQ(StickerScene::fromJson(parsed(c.json)), *c.expected) << c.json;
            continue;
        }
        try {
            StickerScene::fromJson(parsed(c.json));
            ADD_FAILURE() << "read: " << c.json;
        } catch (const Platform::Json::DecodingError& error) {
            if (c.message) {
                EXPECT_STREQ(error.what(), c.message) << c.json;
            }
        }
    }
    EXPECT_NE(StickerScene::group(QUuid()), StickerScene::ungrouped());
    EXPECT_EQ(StickerScene::ungrouped().groupID(), std::nullopt);
    EXPECT_EQ(StickerScene::group(groupID).groupID(), groupID);
}

}  // namespace
