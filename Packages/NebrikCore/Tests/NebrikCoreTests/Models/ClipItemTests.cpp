#include "NebrikCore/Errors/NebrikError.h"
#include "NebrikCore/Models/ClipItem.h"
#include "NebrikCore/Models/Representation.h"

#include "Platform/Json/JsonCodec.h"

#include <QJsonDocument>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace NebrikCore;

namespace {

ClipItem sample()
{
    ClipItem item;
    item.id = 42;
    item.kind = ClipKind::link;
    item.subkind = ClipSubkind::link;
    item.preview = "Example";
    item.plainText = "https://example.com";
    item.source = SourceApp{"org.example.Browser", "Browser"};
    item.contentHash = QString(64, 'a');
    item.byteSize = 19;
    item.createdAt = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    item.updatedAt = item.createdAt.addSecs(60);
    item.lastUsedAt = item.createdAt.addSecs(120);
    return item;
}

TEST(ClipItemTests, JsonRoundTripLeavesAbsentOptionalsOut)
{
    const ClipItem item = sample();
    const QJsonObject json = item.toJson();
    EXPECT_FALSE(json.contains("customTitle"));
    EXPECT_FALSE(json.contains("ocrText"));
    EXPECT_EQ(json.value("kind").toString(), "link");
    EXPECT_EQ(json.value("source").toObject().value("bundleID").toString(), "org.example.Browser");
    EXPECT_DOUBLE_EQ(json.value("createdAt").toDouble(), 1700000000.0 - 978307200.0);
    EXPECT_EQ(ClipItem::fromJson(json), item);

    ClipItem noSource = item;
    noSource.source.reset();
    EXPECT_FALSE(noSource.toJson().contains("source"));
    EXPECT_EQ(ClipItem::fromJson(noSource.toJson()), noSource);
}

TEST(ClipItemTests, DecodingRequiresEveryNonOptionalKey)
{
    const QJsonObject json = sample().toJson();
    for (const char* key : {"id", "kind", "subkind", "preview", "contentHash", "byteSize", "isSnippet",
                            "snippetExpansionEnabled", "createdAt", "updatedAt", "lastUsedAt"}) {
        QJsonObject missing = json;
        missing.remove(key);
        EXPECT_THROW(ClipItem::fromJson(missing), Platform::Json::DecodingError) << key;
    }
    QJsonObject badKind = json;
    badKind.insert("kind", "Link");
    EXPECT_THROW(ClipItem::fromJson(badKind), Platform::Json::DecodingError);
    QJsonObject wrongType = json;
    wrongType.insert("plainText", 5);
    EXPECT_THROW(ClipItem::fromJson(wrongType), Platform::Json::DecodingError);
    // Seconds past what a date can hold come from a damaged file, not from toJson().
    for (const double seconds : {1e300, -1e15}) {
        QJsonObject farDate = json;
        farDate.insert("updatedAt", seconds);
        EXPECT_THROW(ClipItem::fromJson(farDate), Platform::Json::DecodingError) << seconds;
    }
    QJsonObject nullOptional = json;
    nullOptional.insert("ocrText", QJsonValue::Null);
    nullOptional.insert("unknown", "ignored");
    EXPECT_EQ(ClipItem::fromJson(nullOptional), sample());
}

TEST(ClipItemTests, CopiesTrimAsDocumented)
{
    const ClipItem item = sample();
    EXPECT_EQ(item.withCustomTitle("  \n").customTitle, std::nullopt);
    EXPECT_EQ(item.withCustomTitle("  Word ").customTitle, QStringLiteral("Word"));
    EXPECT_EQ(item.withCustomTitle(std::nullopt).customTitle, std::nullopt);
    const ClipItem blankAbbreviation = item.withTextExpansion(" ", true);
    EXPECT_EQ(blankAbbreviation.snippetAbbreviation, std::nullopt);
    EXPECT_FALSE(blankAbbreviation.snippetExpansionEnabled);
    const ClipItem disabled = item.withTextExpansion(" ;sig ", false);
    EXPECT_EQ(disabled.snippetAbbreviation, QStringLiteral(";sig"));
    EXPECT_FALSE(disabled.snippetExpansionEnabled);
    EXPECT_TRUE(item.withTextExpansion(";sig", true).snippetExpansionEnabled);
    EXPECT_EQ(item.withManualCategory(" cat ").manualCategoryID, QStringLiteral(" cat "));
    EXPECT_TRUE(item.withSnippet(true).isSnippet);
    EXPECT_EQ(item.withPreview("new").preview, "new");
    EXPECT_EQ(item.withPreview("new").updatedAt, item.updatedAt);

    ClipItem later = item;
    later.lastUsedAt = later.lastUsedAt.addSecs(1);
    EXPECT_NE(later, item);
}

TEST(ClipItemTests, DerivedValues)
{
    ClipItem item = sample();
    item.customTitle = "";
    EXPECT_EQ(item.resolvedTitle(), std::nullopt);
    item.customTitle = " ";
    EXPECT_EQ(item.resolvedTitle(), QStringLiteral(" "));

    item.kind = ClipKind::text;
    item.subkind = ClipSubkind::none;
    EXPECT_EQ(item.navigableURL(), std::nullopt);  // a web address, but no link clip
    item.subkind = ClipSubkind::link;
    item.plainText.reset();
    item.preview = " https://example.org/x ";
    EXPECT_EQ(item.navigableURL(), QUrl("https://example.org/x"));

    item.plainText = "  #0f8 ";
    EXPECT_EQ(item.parsedColor(), ClipColor(0, 255, 136, 1));
    item.plainText = "some prose";
    item.preview = "HSL(120, 100%, 50%)";
    EXPECT_EQ(item.parsedColor(), ClipColor(0, 255, 0, 1));
    item.preview = "crimson";
    EXPECT_EQ(item.parsedColor(), std::nullopt);
    item.kind = ClipKind::color;
    EXPECT_TRUE(item.showsColorTile());

    EXPECT_EQ(toRaw(OCRStatus::failed), 2);
    EXPECT_EQ(fromRaw<OCRStatus>(1), OCRStatus::done);
    EXPECT_EQ(fromRaw<OCRStatus>(3), std::nullopt);
    EXPECT_EQ(fromRaw<OCRStatus>(-1), std::nullopt);
    EXPECT_EQ(NebrikError::storage(StoreError::notFound), NebrikError::storage(StoreError::notFound));
    EXPECT_NE(NebrikError::capture("a"), NebrikError::capture("b"));
}

TEST(RepresentationTests, JsonAndIdentity)
{
    const Representation empty{"public.utf8-plain-text", {}};
    EXPECT_EQ(empty.byteSize(), 0);
    EXPECT_TRUE(empty.toJson().contains("data"));
    EXPECT_EQ(Representation::fromJson(empty.toJson()), empty);
    const Representation data{"public.png", QByteArray("\x89PNG\0\xff", 6)};
    EXPECT_EQ(Representation::fromJson(data.toJson()), data);
    EXPECT_NE((Representation{"public.a", "x"}), (Representation{"public.b", "x"}));
    EXPECT_THROW(Representation::fromJson(QJsonObject{{"uti", "public.a"}}), Platform::Json::DecodingError);

    const SourceApp nameOnly{std::nullopt, "Notes"};
    EXPECT_EQ(nameOnly.toJson().keys(), QStringList{"name"});
    EXPECT_EQ(SourceApp::fromJson(nameOnly.toJson()), nameOnly);
    EXPECT_TRUE(SourceApp{}.toJson().isEmpty());
    EXPECT_THROW(SourceApp::fromJson(QJsonObject{{"name", 3}}), Platform::Json::DecodingError);
}

}  // namespace
