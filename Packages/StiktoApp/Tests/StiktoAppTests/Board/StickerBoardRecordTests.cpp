// A sticker's written record: which keys it writes for which transform, the
// transform it gives back, its JSON form, what reading refuses and what it
// brings into the range a window can have.
#include "Platform/Json/JsonCodec.h"
#include "StiktoApp/Board/StickerBoardDocument.h"
#include "StiktoApp/Board/StickerBoardRecord.h"
#include "StiktoApp/History/PinHistory.h"
#include "TestSupport/TestSupport.h"

#include <QDateTime>
#include <QJsonObject>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace StiktoApp;
using NebrikShared::PinnedStickerRestoreState;
using Kind = StickerBoardRecord::Kind;

namespace {

const QStringList transformKeys{"baseSize",     "scale",    "rotation", "flipHorizontal",
                                "flipVertical", "fontSize", "code",     "hidden"};

QJsonObject parsed(const char* json)
{
    return Platform::Json::parse(json).toObject();
}

StickerBoardRecord textRecord()
{
    StickerBoardRecord record;
    record.kind = Kind::text;
    record.text = QStringLiteral("a/b");
    record.title = QStringLiteral("Note");
    record.frame = {10, -20, 300, 200};
    record.opacity = 0.75;
    return record;
}

QStringList writtenTransformKeys(const StickerBoardRecord& record)
{
    QStringList keys;
    const QJsonObject json = record.toJson();
    for (const QString& key : transformKeys)
        if (json.contains(key))
            keys.append(key);
    return keys;
}

TEST(StickerBoardRecord, AdoptWritesOnlyWhatDiffersFromTheDefaults)
{
    struct Case {
        const char* name;
        PinnedStickerRestoreState state;
        bool visible;
        QStringList keys;
    };
    PinnedStickerRestoreState full;
    full.baseSize = QSizeF(640, 480);
    full.scale = 1.5;
    full.rotationQuarterTurns = 3;
    full.flipHorizontal = true;
    full.flipVertical = true;
    full.textFontSize = 18;
    full.textIsCode = true;
    PinnedStickerRestoreState notCode;
    notCode.textIsCode = false;
    const Case cases[] = {
        {.name = "a plain visible sticker", .state = PinnedStickerRestoreState{}, .visible = true, .keys = {}},
        {.name = "everything set, hidden", .state = full, .visible = false, .keys = transformKeys},
        {.name = "code flag false", .state = notCode, .visible = true, .keys = {}},
    };
    for (const Case& c : cases) {
        StickerBoardRecord record = textRecord();
        record.adopt(c.state, c.visible);
        EXPECT_EQ(writtenTransformKeys(record), c.keys) << c.name;
        EXPECT_EQ(record.text, textRecord().text) << "content keys stay";
        EXPECT_EQ(record.frame, textRecord().frame);
    }

    StickerBoardRecord record = textRecord();
    record.adopt(full, false);
    PinnedStickerRestoreState back = full;
    back.frameSize = QSizeF(300, 200);
    EXPECT_EQ(record.restoreState(), back);
}

TEST(StickerBoardRecord, DefaultValuesReadFromAFileActLikeAbsentOnes)
{
    const QJsonObject spelledOut = parsed(R"({"kind": "text", "text": "x",
        "frame": {"x": 0, "y": 0, "width": 120, "height": 80}, "opacity": 1,
        "hidden": false, "flipHorizontal": false, "flipVertical": false, "scale": 1, "rotation": 0})");
    const QJsonObject bare = parsed(R"({"kind": "text", "text": "x",
        "frame": {"x": 0, "y": 0, "width": 120, "height": 80}, "opacity": 1})");
    const StickerBoardRecord a = StickerBoardRecord::fromJson(spelledOut);
    const StickerBoardRecord b = StickerBoardRecord::fromJson(bare);
    EXPECT_EQ(a.restoreState(), b.restoreState());
    EXPECT_EQ(a.restoreState().frameSize, QSizeF(120, 80));
    // Written again from the live sticker, the spelled-out defaults are gone.
    StickerBoardRecord again = a;
    again.adopt(a.restoreState(), true);
    EXPECT_EQ(again, b);

    // The code flag keeps all three states.
    EXPECT_EQ(StickerBoardRecord::fromJson(parsed(R"({"kind": "text", "code": false,
        "frame": {"x": 0, "y": 0, "width": 1, "height": 1}, "opacity": 1})"))
                  .restoreState()
                  .textIsCode,
              false);
    EXPECT_EQ(b.restoreState().textIsCode, std::nullopt);
}

TEST(StickerBoardRecord, WritesEveryFieldUnderItsNameAndReadsItBack)
{
    StickerBoardRecord record;
    record.kind = Kind::image;
    record.path = QStringLiteral("/home/me/a b.png");
    record.url = QStringLiteral("https://example.com/x");
    record.text = QStringLiteral("t");
    record.title = QStringLiteral("T");
    record.asset = QStringLiteral("0123456789abcdef0123456789abcdef.png");
    record.frame = {-5.5, 12.25, 640, 480};
    record.opacity = 0.5;
    record.baseSize = StickerBoardRecord::Size{320, 240};
    record.scale = 2;
    record.rotation = 1;
    record.flipHorizontal = true;
    record.flipVertical = true;
    record.fontSize = 14.5;
    record.hidden = true;
    record.group = QUuid(QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"));
    record.code = true;
    const QJsonObject expected = parsed(R"({"asset": "0123456789abcdef0123456789abcdef.png",
        "baseSize": {"height": 240, "width": 320}, "code": true, "flipHorizontal": true, "flipVertical": true,
        "fontSize": 14.5, "frame": {"height": 480, "width": 640, "x": -5.5, "y": 12.25},
        "group": "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B", "hidden": true, "kind": "image", "opacity": 0.5,
        "path": "/home/me/a b.png", "rotation": 1, "scale": 2, "text": "t", "title": "T",
        "url": "https://example.com/x"})");
    EXPECT_EQ(record.toJson(), expected);
    EXPECT_EQ(record.toJson().size(), 17);
    EXPECT_EQ(StickerBoardRecord::fromJson(expected), record);
    EXPECT_EQ(StickerBoardRecord::fromJson(textRecord().toJson()), textRecord());
    EXPECT_EQ(textRecord().toJson().keys(), (QStringList{"frame", "kind", "opacity", "text", "title"}));

    // Nulls read as absent, unknown keys are ignored.
    const StickerBoardRecord withNulls = StickerBoardRecord::fromJson(parsed(R"({"kind": "link",
        "url": "https://a.example", "text": null, "group": null, "scale": null, "extra": {"x": 1},
        "frame": {"x": 1, "y": 2, "width": 3, "height": 4, "z": 9}, "opacity": 1})"));
    EXPECT_EQ(withNulls.text, std::nullopt);
    EXPECT_EQ(withNulls.group, std::nullopt);
    EXPECT_EQ(withNulls.scale, std::nullopt);
    EXPECT_EQ(withNulls.frame, (StickerBoardRecord::Frame{1, 2, 3, 4}));

    StickerBoardRecord broken = textRecord();
    broken.opacity = std::nan("");
    EXPECT_THROW(broken.toJson(), std::invalid_argument);
    broken = textRecord();
    broken.baseSize = StickerBoardRecord::Size{std::numeric_limits<double>::infinity(), 1};
    EXPECT_THROW(broken.toJson(), std::invalid_argument);
}

TEST(StickerBoardRecord, ReadingRefusesMissingAndMistypedValues)
{
    const QByteArray frame = R"("frame": {"x": 0, "y": 0, "width": 10, "height": 10})";
    const QList<QByteArray> broken{
        "{" + frame + R"(, "opacity": 1})",
        R"({"kind": "text", "opacity": 1})",
        "{\"kind\": \"text\", " + frame + "}",
        "{\"kind\": \"sticker\", " + frame + R"(, "opacity": 1})",
        "{\"kind\": \"Text\", " + frame + R"(, "opacity": 1})",
        "{\"kind\": null, " + frame + R"(, "opacity": 1})",
        R"({"kind": "text", "frame": {"x": 0, "y": 0, "width": 10}, "opacity": 1})",
        R"({"kind": "text", "frame": [0, 0, 10, 10], "opacity": 1})",
        "{\"kind\": \"text\", " + frame + R"(, "opacity": "1"})",
        "{\"kind\": \"text\", " + frame + R"(, "opacity": 1, "baseSize": {"width": 10}})",
        "{\"kind\": \"text\", " + frame + R"(, "opacity": 1, "rotation": 1.5})",
        "{\"kind\": \"text\", " + frame + R"(, "opacity": 1, "hidden": "yes"})",
        "{\"kind\": \"text\", " + frame + R"(, "opacity": 1, "group": "group-1"})",
        "{\"kind\": \"text\", " + frame + R"(, "opacity": 1, "text": 5})",
        R"("text")",
    };
    for (const QByteArray& json : broken)
        EXPECT_THROW(StickerBoardRecord::fromJson(Platform::Json::parse(json)), Platform::Json::DecodingError)
            << json.constData();

    // JSON text cannot hold them, but a value built in memory can.
    QJsonObject infinite = textRecord().toJson();
    infinite.insert("scale", std::numeric_limits<double>::infinity());
    EXPECT_THROW(StickerBoardRecord::fromJson(infinite), Platform::Json::DecodingError);
    infinite = textRecord().toJson();
    infinite.insert("frame", QJsonObject{{"x", std::nan("")}, {"y", 0}, {"width", 1}, {"height", 1}});
    EXPECT_THROW(StickerBoardRecord::fromJson(infinite), Platform::Json::DecodingError);
}

TEST(StickerBoardRecord, ACutTextKeepsItsBoundAndAWrongOneIsNoCut)
{
    // The record's own text is cut at the bound it names: any value read back
    // makes a sticker that tells the person so, whatever its text holds.
    const QByteArray frame = R"("frame": {"x": 0, "y": 0, "width": 10, "height": 10})";
    struct Case {
        const char* name;
        const char* kind;
        const char* value;  // nullptr: no key
        std::optional<qint64> read;
    };
    const Case cases[] = {
        {"absent, as boards written before it", "text", nullptr, std::nullopt},
        {"null", "text", "null", std::nullopt},
        {"the clipboard bound", "text", "262144", 262144},
        {"one byte", "text", "1", 1},
        {"the longest text a record holds", "text", "268435456", StickerBoardRecord::maxCutAtBytes},
        {"past the longest text", "text", "268435457", std::nullopt},
        {"zero", "text", "0", std::nullopt},
        {"negative", "text", "-262144", std::nullopt},
        {"not whole", "text", "262144.5", std::nullopt},
        {"written as a float", "text", "2.62144e5", 262144},
        {"huge", "text", "1e300", std::nullopt},
        {"text", "text", "\"262144\"", std::nullopt},
        {"boolean", "text", "true", std::nullopt},
        {"object", "text", "{\"bytes\": 262144}", std::nullopt},
        {"on a link, which is no cut text", "link", "262144", std::nullopt},
    };
    for (const Case& c : cases) {
        QByteArray json = "{\"kind\": \"" + QByteArray(c.kind) + "\", " + frame +
                          R"(, "opacity": 1, "text": "abc", "url": "https://example.com/")";
        if (c.value)
            json += ", \"cutAtBytes\": " + QByteArray(c.value);
        json += "}";
        StickerBoardRecord read;
        ASSERT_NO_THROW(read = StickerBoardRecord::fromJson(Platform::Json::parse(json))) << c.name;
        EXPECT_EQ(read.cutAtBytes, c.read) << c.name;
        EXPECT_EQ(read.text, QStringLiteral("abc")) << c.name << ": the rest of the record is kept";
        // What is read is written back as read, and a wrong value is not written.
        EXPECT_EQ(StickerBoardRecord::fromJson(read.toJson()), read) << c.name;
        EXPECT_EQ(read.toJson().contains("cutAtBytes"), c.read.has_value()) << c.name;
    }
    EXPECT_FALSE(textRecord().toJson().contains("cutAtBytes")) << "a text not cut writes no key";
    StickerBoardRecord cut = textRecord();
    cut.cutAtBytes = 262144;
    EXPECT_EQ(cut.toJson().value("cutAtBytes"), QJsonValue(262144));

    // board.json and history.json read their records within a shape of known
    // keys: the bound comes back through both.
    StickerBoardDocument board;
    board.stickers = {cut, textRecord()};
    EXPECT_EQ(StickerBoardDocument::decode(board.encode()).stickers, board.stickers);
    PinHistory history;
    PinHistoryEntry entry;
    entry.id = QUuid::createUuid();
    entry.key = QStringLiteral("text:a/b");
    entry.record = cut;
    entry.firstPinnedAt = entry.lastPinnedAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    history.entries = {entry};
    ASSERT_EQ(PinHistory::decode(history.encode()).entries.size(), 1);
    EXPECT_EQ(PinHistory::decode(history.encode()).entries[0].record.cutAtBytes, 262144);
}

TEST(StickerBoardRecord, ValuesFromAFileAreBroughtIntoWhatAWindowCanBe)
{
    struct Case {
        const char* name;
        const char* json;
        StickerBoardRecord::Frame frame;
        double opacity;
        std::optional<StickerBoardRecord::Size> baseSize;
        std::optional<int> rotation;
    };
    const Case cases[] = {
        {.name = "ordinary values stay",
         .json = R"({"frame": {"x": -100, "y": 200.5, "width": 640, "height": 32767},
            "opacity": 0.4, "baseSize": {"width": 1, "height": 2}, "rotation": 3})",
         .frame = {-100, 200.5, 640, 32767},
         .opacity = 0.4,
         .baseSize = StickerBoardRecord::Size{1, 2},
         .rotation = 3},
        {.name = "huge sides",
         .json = R"({"frame": {"x": 0, "y": 0, "width": 1e12, "height": 40000},
            "opacity": 1, "baseSize": {"width": 1e300, "height": 5}})",
         .frame = {0, 0, 32767, 32767},
         .opacity = 1,
         .baseSize = StickerBoardRecord::Size{32767, 5},
         .rotation = std::nullopt},
        {.name = "negative sides",
         .json = R"({"frame": {"x": 0, "y": 0, "width": -10, "height": -1e9},
            "opacity": 1, "baseSize": {"width": -1, "height": 0}})",
         .frame = {0, 0, 0, 0},
         .opacity = 1,
         .baseSize = StickerBoardRecord::Size{0, 0},
         .rotation = std::nullopt},
        {.name = "far positions",
         .json = R"({"frame": {"x": 1e15, "y": -99999, "width": 10, "height": 10}, "opacity": 1})",
         .frame = {32767, -32768, 10, 10},
         .opacity = 1,
         .baseSize = std::nullopt,
         .rotation = std::nullopt},
        {.name = "opacity above and below",
         .json = R"({"frame": {"x": 0, "y": 0, "width": 1, "height": 1}, "opacity": 7})",
         .frame = {0, 0, 1, 1},
         .opacity = 1,
         .baseSize = std::nullopt,
         .rotation = std::nullopt},
        {.name = "negative opacity",
         .json = R"({"frame": {"x": 0, "y": 0, "width": 1, "height": 1}, "opacity": -0.5})",
         .frame = {0, 0, 1, 1},
         .opacity = 0,
         .baseSize = std::nullopt,
         .rotation = std::nullopt},
        {.name = "five quarter turns",
         .json = R"({"frame": {"x": 0, "y": 0, "width": 1, "height": 1}, "opacity": 1,
            "rotation": 5})",
         .frame = {0, 0, 1, 1},
         .opacity = 1,
         .baseSize = std::nullopt,
         .rotation = 1},
        {.name = "minus one quarter turn",
         .json = R"({"frame": {"x": 0, "y": 0, "width": 1, "height": 1}, "opacity": 1,
            "rotation": -1})",
         .frame = {0, 0, 1, 1},
         .opacity = 1,
         .baseSize = std::nullopt,
         .rotation = 3},
        {.name = "turns beyond int",
         .json = R"({"frame": {"x": 0, "y": 0, "width": 1, "height": 1}, "opacity": 1,
            "rotation": 9000000000000000002})",
         .frame = {0, 0, 1, 1},
         .opacity = 1,
         .baseSize = std::nullopt,
         .rotation = 2},
    };
    for (const Case& c : cases) {
        QJsonObject json = parsed(c.json);
        json.insert("kind", "image");
        const StickerBoardRecord record = StickerBoardRecord::fromJson(json);
        EXPECT_EQ(record.frame, c.frame) << c.name;
        EXPECT_EQ(record.opacity, c.opacity) << c.name;
        EXPECT_EQ(record.baseSize, c.baseSize) << c.name;
        EXPECT_EQ(record.rotation, c.rotation) << c.name;
    }
}

TEST(StickerBoardRecord, KindsAreTheirCaseNames)
{
    const QStringList raw{"image", "video", "text", "file", "pdf", "link", "audio", "document", "color"};
    ASSERT_EQ(Platform::allCases<Kind>().size(), raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const Kind kind = Platform::allCases<Kind>()[i];
        EXPECT_EQ(Platform::toRaw(kind), raw[i]);
        EXPECT_EQ(Platform::fromRaw<Kind>(raw[i]), kind);
    }
    EXPECT_EQ(Platform::fromRaw<Kind>(u"Image"), std::nullopt);
    EXPECT_EQ(Platform::fromRaw<Kind>(u""), std::nullopt);
    EXPECT_NE(qHash(Kind::image), qHash(Kind::video));
}

}  // namespace
