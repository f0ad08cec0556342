// The saved style defaults and how an editor starts from them and writes them back.
#include "AnnotationEditorFixture.h"

#include "Platform/Json/JsonCodec.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <limits>

namespace AnnotationEditorTest {
namespace {

QByteArray storedBytes(const Platform::UserDefaults& defaults)
{
    return defaults.data(AnnotationStyleStore::defaultsKey).value_or(QByteArray());
}

QJsonObject storedObject(const Platform::UserDefaults& defaults)
{
    return QJsonDocument::fromJson(storedBytes(defaults)).object();
}

const QByteArray minimalRecord = R"({"strokeColor":{"red":0,"green":0.48,"blue":1,"alpha":1},)"
                                 R"("toolWidths":{"arrow":20},"textFontSize":30,"mosaicBlockSize":10,)"
                                 R"("blurRadius":500,"version":2})";

class StyleStoreTest : public EditorTest {};

TEST_F(StyleStoreTest, NothingUsableStoredGivesTheDefaultsRecord)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> stored;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt},
        {"not JSON", QByteArray("{strokeColor")},
        {"an array", QByteArray("[1,2]")},
        {"no toolWidths", QByteArray(R"({"strokeColor":{"red":1,"green":0,"blue":0,"alpha":1},)"
                                     R"("textFontSize":30,"mosaicBlockSize":10,"blurRadius":5})")},
        {"no blurRadius", QByteArray(R"({"strokeColor":{"red":1,"green":0,"blue":0,"alpha":1},)"
                                     R"("toolWidths":{},"textFontSize":30,"mosaicBlockSize":10})")},
        {"text size as a string", QByteArray(R"({"strokeColor":{"red":1,"green":0,"blue":0,"alpha":1},)"
                                             R"("toolWidths":{},"textFontSize":"30","mosaicBlockSize":10,)"
                                             R"("blurRadius":5})")},
        {"a width as a string", QByteArray(R"({"strokeColor":{"red":1,"green":0,"blue":0,"alpha":1},)"
                                           R"("toolWidths":{"arrow":"9"},"textFontSize":30,)"
                                           R"("mosaicBlockSize":10,"blurRadius":5})")},
        {"a fractional version", QByteArray(minimalRecord).replace("\"version\":2", "\"version\":2.5")},
        // The JSON reader refuses a number beyond the double range outright.
        {"an overflowing number", QByteArray(minimalRecord).replace("\"arrow\":20", "\"arrow\":1e999")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::UserDefaults store;
        if (c.stored)
            store.set(AnnotationStyleStore::defaultsKey, *c.stored);
        const AnnotationStyleStore loaded = AnnotationStyleStore::load(store);
        EXPECT_EQ(loaded, AnnotationStyleStore::defaults());
        EXPECT_EQ(loaded.toolWidths.size(), 6);
        EXPECT_EQ(loaded.version, 4);
        EXPECT_EQ(store.data(AnnotationStyleStore::defaultsKey), c.stored) << "the stored bytes stay";
    }
}

TEST_F(StyleStoreTest, AStoredRecordLoadsCompletedAndKeepsItsValues)
{
    QByteArray stored = minimalRecord;
    stored.replace(R"("arrow":20)", R"("arrow":20,"Arrow":3,"nonsense":7)");
    stored.replace(R"("version":2)", R"("version":2,"toolShadowOffset":{"arrow":[1,2,3]},"extra":true)");
    defaults.set(AnnotationStyleStore::defaultsKey, stored);

    const AnnotationStyleStore loaded = AnnotationStyleStore::load(defaults);
    EXPECT_EQ(loaded.strokeColor, RGBAColor::blueColor());
    EXPECT_EQ(loaded.toolWidths.value("arrow"), 20);
    for (const char* tool : {"line", "rectangle", "ellipse", "freehand", "highlighter"})
        EXPECT_EQ(loaded.toolWidths.value(tool), 8) << tool;
    EXPECT_EQ(loaded.toolWidths.value("nonsense"), 7) << "the record keeps keys naming no tool";
    EXPECT_EQ(loaded.blurRadius, 500) << "values are used as stored";
    EXPECT_EQ(loaded.version, 4);
    EXPECT_FALSE(loaded.magnifierZoom.has_value());
    EXPECT_FALSE(loaded.toolDashed.has_value());
    ASSERT_TRUE(loaded.toolShadowOffset.has_value());
    EXPECT_EQ(loaded.toolShadowOffset->value("arrow"), (QList<double>{1, 2, 3}));
    EXPECT_EQ(storedBytes(defaults), stored) << "loading rewrites nothing";

    // The editor drops names of no tool and offsets that are not two numbers.
    AnnotationEditorController& e = open();
    EXPECT_EQ(e.style().lineWidth(), 20);
    EXPECT_FALSE(e.style().memory.rememberedWidth(AnnotationTool::select).has_value());
    EXPECT_EQ(e.style().blurRadius(), 500);
    EXPECT_EQ(e.style().textFontSize(), 30);
    EXPECT_EQ(e.style().magnifierZoom(), 4);
    EXPECT_EQ(e.style().strokeColor(), RGBAColor::blueColor());
    e.setLensZoom(5);
    const QJsonObject written = storedObject(defaults);
    EXPECT_FALSE(written.contains("extra")) << "an unknown key is gone after the next save";
    EXPECT_EQ(written.value("toolShadowOffset").toObject(), QJsonObject()) << "the three-number offset is dropped";
    EXPECT_EQ(written.value("toolWidths").toObject().keys(),
              (QStringList{"arrow", "ellipse", "freehand", "highlighter", "line", "rectangle"}));
}

TEST_F(StyleStoreTest, NumbersThatAreNotFiniteAreRefused)
{
    const double inf = std::numeric_limits<double>::infinity();
    QJsonObject record = AnnotationStyleStore::defaults().toJson();
    QJsonObject widths = record.value("toolWidths").toObject();
    widths.insert("line", inf);
    record.insert("toolWidths", widths);
    record.insert("toolOpacity", QJsonObject{{"arrow", -inf}, {"line", 0.5}});
    record.insert("toolShadowOffset", QJsonObject{{"arrow", QJsonArray{inf, 1}}, {"line", QJsonArray{3, 4}}});
    record.insert("watermarkAngle", std::numeric_limits<double>::quiet_NaN());
    const AnnotationStyleStore loaded = AnnotationStyleStore::fromJson(record);
    EXPECT_FALSE(loaded.toolWidths.contains("line"));
    EXPECT_EQ(loaded.toolOpacity, (QMap<QString, double>{{"line", 0.5}}));
    EXPECT_EQ(loaded.toolShadowOffset, (QMap<QString, QList<double>>{{"line", {3, 4}}}));
    EXPECT_FALSE(loaded.watermarkAngle.has_value());

    for (const char* required : {"textFontSize", "blurRadius", "mosaicBlockSize"}) {
        QJsonObject bad = AnnotationStyleStore::defaults().toJson();
        bad.insert(required, inf);
        EXPECT_THROW(AnnotationStyleStore::fromJson(bad), Platform::Json::DecodingError) << required;
    }
    QJsonObject badColour = AnnotationStyleStore::defaults().toJson();
    badColour.insert("strokeColor", QJsonObject{{"red", inf}, {"green", 0}, {"blue", 0}, {"alpha", 1}});
    EXPECT_THROW(AnnotationStyleStore::fromJson(badColour), Platform::Json::DecodingError);

    // Saving one leaves the stored record as it was.
    AnnotationStyleStore::defaults().save(defaults);
    const QByteArray before = storedBytes(defaults);
    AnnotationStyleStore broken = AnnotationStyleStore::defaults();
    broken.watermarkAngle = inf;
    broken.save(defaults);
    EXPECT_EQ(storedBytes(defaults), before);
}

TEST_F(StyleStoreTest, ANewEditorWithNothingStoredShowsTheDefaults)
{
    AnnotationEditorController& e = open();
    EXPECT_EQ(e.style().strokeColor(), RGBAColor::redColor());
    EXPECT_EQ(e.style().lineWidth(), 12) << "the arrow's width, not the 24 it is made with";
    EXPECT_TRUE(e.style().outlineEnabled());
    EXPECT_FALSE(e.style().shadowEnabled());
    EXPECT_FALSE(e.style().dashed());
    EXPECT_FALSE(e.style().fillEnabled());
    EXPECT_EQ(e.style().elementOpacity(), 1);
    EXPECT_EQ(e.style().textFontSize(), 40);
    EXPECT_EQ(e.style().memory.rememberedFontSize(AnnotationTool::text), 40);
    EXPECT_EQ(e.style().memory.rememberedFontSize(AnnotationTool::watermark), 40);
    EXPECT_EQ(e.style().memory.rememberedFontSize(AnnotationTool::stepBadge), 32);
    EXPECT_EQ(e.style().mosaicBlockSize(), 16);
    EXPECT_EQ(e.style().blurRadius(), 12);
    EXPECT_EQ(e.style().magnifierZoom(), 4);
    EXPECT_EQ(e.style().watermarkAngle(), -45);
    EXPECT_EQ(e.style().watermarkOpacity(), 0.25);
    EXPECT_EQ(e.style().watermarkSpacing(), 1);
    EXPECT_EQ(e.style().spotlightVeilOpacity(), 0.5);
    EXPECT_EQ(e.tool(), AnnotationTool::arrow);
    EXPECT_FALSE(e.selection().primary().has_value());
    EXPECT_FALSE(e.history().canUndo());
    EXPECT_FALSE(e.history().canRedo());
    EXPECT_EQ(e.recognition().providerID(), "apple");
    EXPECT_FALSE(defaults.data(AnnotationStyleStore::defaultsKey)) << "opening writes nothing";
}

TEST_F(StyleStoreTest, AGivenStoreIsUsedAsItIs)
{
    AnnotationStyleStore store = AnnotationStyleStore::defaults();
    store.toolWidths.remove("arrow");
    store.toolOutline = QMap<QString, bool>{{"arrow", false}};
    AnnotationEditorController& e = open({}, store);
    EXPECT_EQ(e.style().lineWidth(), 24);
    EXPECT_FALSE(e.style().memory.rememberedWidth(AnnotationTool::arrow).has_value());
    EXPECT_FALSE(e.style().outlineEnabled());

    // The same record read from the defaults gets the arrow's 12 back.
    store.save(defaults);
    AnnotationEditorController& reread = open();
    EXPECT_EQ(reread.style().lineWidth(), 12);
}

TEST_F(StyleStoreTest, EveryWriteHoldsTheWholeRecord)
{
    AnnotationEditorController& e = open();
    e.setLensZoom(6);
    const QJsonObject written = storedObject(defaults);
    const QStringList keys{"blurRadius",       "magnifierZoom",   "mosaicBlockSize",  "spotlightVeilOpacity",
                           "strokeColor",      "textFontSize",    "toolDashLength",   "toolDashed",
                           "toolFill",         "toolFillOpacity", "toolOpacity",      "toolOutline",
                           "toolOutlineWidth", "toolShadow",      "toolShadowOffset", "toolShadowRadius",
                           "toolWidths",       "version",         "watermarkAngle",   "watermarkOpacity",
                           "watermarkSpacing"};
    EXPECT_EQ(written.keys(), keys);
    EXPECT_EQ(written.value("version").toInt(), 4);
    EXPECT_EQ(written.value("toolDashed").toObject(), QJsonObject()) << "an empty map is written as one";
    EXPECT_EQ(written.value("magnifierZoom").toDouble(), 6);
    EXPECT_EQ(AnnotationStyleStore::load(defaults).magnifierZoom, 6);
}

TEST_F(StyleStoreTest, AnEditorThatDoesNotPersistWritesNothingButStillReads)
{
    AnnotationStyleStore stored = AnnotationStyleStore::defaults();
    stored.blurRadius = 33;
    stored.save(defaults);
    const QByteArray before = storedBytes(defaults);
    AnnotationEditorController& e = open({}, std::nullopt, false);
    EXPECT_EQ(e.style().blurRadius(), 33);
    e.setLensZoom(7);
    e.adjustments().adjustPrimaryProperty(1);
    EXPECT_EQ(e.style().magnifierZoom(), 7);
    EXPECT_EQ(storedBytes(defaults), before);
}

TEST_F(StyleStoreTest, TheSavedColourIsTheSharedSlots)
{
    AnnotationEditorController& e = open();
    e.style().setStrokeColor(RGBAColor::blueColor());
    e.setTool(AnnotationTool::stepBadge);  // parks blue under the arrow
    e.style().setStrokeColor(RGBAColor::yellowColor());
    EXPECT_EQ(e.style().persistableSharedColor(e.tool()), RGBAColor::blueColor());
    e.setLensZoom(5);
    EXPECT_EQ(AnnotationStyleStore::load(defaults).strokeColor, RGBAColor::blueColor());

    e.setTool(AnnotationTool::line);
    e.style().setStrokeColor(RGBAColor::greenColor());
    EXPECT_EQ(e.style().persistableSharedColor(e.tool()), RGBAColor::greenColor());
    scheduler.advance(e.options().defaultsWriteInterval);  // the record is written at most every interval
    e.setLensZoom(6);
    EXPECT_EQ(AnnotationStyleStore::load(defaults).strokeColor, RGBAColor::greenColor());
}

}  // namespace
}  // namespace AnnotationEditorTest
