// Snapshot and restore-state records: exact equality and their JSON form.
#include "NebrikCore/Models/UTI.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImagePayloadResolver.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerSnapshot.h"
#include "PinnedImageFixtures.h"
#include "Platform/Json/JsonCodec.h"
#include "TestSupport/TestSupport.h"

#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace NebrikShared;
using namespace NebrikCore;

namespace {

PinnedStickerRestoreState textState()
{
    PinnedStickerRestoreState state;
    state.baseSize = QSizeF(320, 180);
    state.scale = 1.25;
    state.rotationQuarterTurns = 3;
    state.flipHorizontal = true;
    state.textFontSize = 17.5;
    state.textIsCode = false;
    state.frameSize = QSizeF(400, 225);
    return state;
}

QJsonObject parsed(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

}  // namespace

TEST(PinnedStickerRestoreState, EqualityIsExactFieldByField)
{
    const PinnedStickerRestoreState state = textState();
    EXPECT_EQ(state, textState());
    PinnedStickerRestoreState other = state;
    other.frameSize = std::nullopt;
    EXPECT_NE(state, other);
    other = state;
    // Far below any fuzzy tolerance.
    other.baseSize = QSizeF(320 + 1e-12, 180);
    EXPECT_NE(state, other);
    other = state;
    other.scale = 1.25 + 1e-15;
    EXPECT_NE(state, other);
    other = state;
    other.textIsCode = std::nullopt;
    EXPECT_NE(state, other);
    PinnedStickerRestoreState a, b;
    EXPECT_EQ(a, b);
}

TEST(PinnedStickerRestoreState, JsonLeavesAbsentFieldsOut)
{
    PinnedStickerRestoreState image;
    image.baseSize = QSizeF(640, 480);
    image.scale = 0.5;
    const QJsonObject json = image.toJson();
    EXPECT_EQ(json, parsed(R"({"baseSize": {"width": 640, "height": 480}, "scale": 0.5,
        "rotationQuarterTurns": 0, "flipHorizontal": false, "flipVertical": false})"));
    EXPECT_EQ(PinnedStickerRestoreState::fromJson(json), image);
    EXPECT_EQ(PinnedStickerRestoreState::fromJson(textState().toJson()), textState());

    PinnedStickerRestoreState broken = image;
    broken.scale = std::nan("");
    EXPECT_THROW(broken.toJson(), std::invalid_argument);
    broken = image;
    broken.frameSize = QSizeF(std::numeric_limits<double>::infinity(), 1);
    EXPECT_THROW(broken.toJson(), std::invalid_argument);
}

namespace {

std::vector<PinnedContentPayload> everyKind()
{
    const QByteArray png = PinnedImageFixtures::png(6, 4);
    PinnedImagePayload video{*PinnedImagePayloadResolver::image(png),      png,           UTI::png,        "clip.mov",
                             PinnedImagePayload::ImageFile{"/v/clip.mov"}, "/v/clip.mov", QSizeF(320, 180)};
    return {
        PinnedImagePayload{*PinnedImagePayloadResolver::image(png), png, UTI::png, "6 × 4"},
        video,
        PinnedTextPayload{"fn main() {}\n", "main.rs", true},
        PinnedFilePayload{"/home/a/b.zip"},
        PinnedPDFPayload{"/home/a/c.pdf"},
        PinnedLinkPayload{QUrl("https://example.com/ä?q=1"), "example"},
        PinnedAudioPayload{"/home/a/d.mp3"},
        PinnedDocumentPayload{"/home/a/e.key"},
        PinnedColorPayload{{PinnedColor(1, 0.5, 0, 0.25, QStringLiteral("Sunset")), PinnedColor(0, 0, 0, 1)}},
    };
}

}  // namespace

TEST(PinnedStickerSnapshot, EveryPayloadKindRoundTripsThroughJson)
{
    for (const PinnedContentPayload& payload : everyKind()) {
        SCOPED_TRACE(PinnedContentPayloadKinds::toRaw(payload.kind()).toStdString());
        const PinnedStickerSnapshot snapshot{
            QUuid::createUuid(), payload, QRectF(-120, 40.5, 300, 200), 0.35, false, "edited", textState()};
        const QByteArray written = Platform::Json::write(snapshot.toJson());
        const PinnedStickerSnapshot read = PinnedStickerSnapshot::fromJson(Platform::Json::parse(written));
        EXPECT_EQ(read.id, snapshot.id);
        EXPECT_EQ(read.frame.x(), -120);
        EXPECT_EQ(read.frame.y(), 40.5);
        EXPECT_EQ(read.frame.size(), QSizeF(300, 200));
        EXPECT_EQ(read.opacity, 0.35);
        EXPECT_FALSE(read.isVisible);
        EXPECT_EQ(read.text, QStringLiteral("edited"));
        EXPECT_EQ(read.state, snapshot.state);
        // The payload writes back to the very same JSON.
        EXPECT_EQ(read.payload.toJson(), payload.toJson());
        EXPECT_EQ(read.payload.kind(), payload.kind());
        EXPECT_EQ(read.payload.title(), payload.title());
        if (const auto* image = read.payload.get<PinnedImagePayload>())
            EXPECT_EQ(image->image.size(), QSize(6, 4));
    }
}

TEST(PinnedStickerSnapshot, UnreadableJsonIsRefused)
{
    const PinnedStickerSnapshot snapshot{
        QUuid::createUuid(), PinnedTextPayload{"a", "b", false}, QRectF(0, 0, 10, 10), 1, true,
        std::nullopt,        PinnedStickerRestoreState{}};
    const QJsonObject good = snapshot.toJson();
    EXPECT_FALSE(good.contains("text"));
    const auto without = [&](const char* key) {
        QJsonObject copy = good;
        copy.remove(key);
        return copy;
    };
    const auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject copy = good;
        copy.insert(key, value);
        return copy;
    };
    struct Row {
        const char* name;
        QJsonObject json;
        const char* message;
    };
    const char* oneKey = Platform::Json::kInvalidNumberOfKeys;
    const Row rows[] = {
        {"noPayload", without("payload"), nullptr},
        {"noFrame", without("frame"), nullptr},
        {"noState", without("state"), nullptr},
        {"opacityAsText", with("opacity", "0.5"), nullptr},
        {"badId", with("id", "not a uuid"), nullptr},
        {"twoPayloadKinds", with("payload", parsed(R"({"text": {"text": "a", "title": "b", "isCode": false},
                                                        "file": {"path": "/a"}})")),
         oneKey},
        {"noPayloadKind", with("payload", QJsonObject()), oneKey},
        {"unknownPayloadKind", with("payload", parsed(R"({"sticker": {}})")), Platform::Json::kDataCorrupted},
        {"frameWithoutHeight", with("frame", parsed(R"({"x": 0, "y": 0, "width": 1})")), nullptr},
        {"turnsAsFraction", with("state", parsed(R"({"scale": 1, "rotationQuarterTurns": 1.5,
                                                     "flipHorizontal": false, "flipVertical": false})")),
         nullptr},
        {"imageThatIsNoImage",
         with("payload", parsed(R"({"image": {"data": "bm90IGFuIGltYWdl", "pasteboardType": "public.png",
                                   "title": "x", "source": {"imageData": {}}}})")),
         Platform::Json::kDataCorrupted},
        {"imageDataNotBase64", with("payload", parsed(R"({"image": {"data": "%%%", "pasteboardType": "public.png",
                                                         "title": "x", "source": {"imageData": {}}}})")),
         Platform::Json::kDataCorrupted},
        {"linkThatIsNoURL", with("payload", parsed(R"({"link": {"url": "http://exa mple.com", "text": "x"}})")),
         Platform::Json::kDataCorrupted},
    };
    EXPECT_NO_THROW(PinnedStickerSnapshot::fromJson(good));
    for (const Row& row : rows) {
        try {
            PinnedStickerSnapshot::fromJson(row.json);
            ADD_FAILURE() << row.name << " was read";
        } catch (const Platform::Json::DecodingError& error) {
            if (row.message)
                EXPECT_STREQ(error.what(), row.message) << row.name;
        }
    }
    EXPECT_THROW(PinnedStickerSnapshot::fromJson(QJsonValue(3)), Platform::Json::DecodingError);
}
