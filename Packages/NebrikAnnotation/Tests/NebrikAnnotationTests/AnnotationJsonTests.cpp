// The fixed JSON forms of kinds, geometry, styles, colours, blocks and images:
// the one-key rule, "_0", absent and null optionals, and a seeded round trip of
// elements of every kind.
#include "NebrikAnnotation/AnnotationElement.h"
#include "Platform/Json/JsonCodec.h"
#include "TestSupport/TestSupport.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace NebrikAnnotation;
using Platform::Json::DecodingError;

namespace {

QJsonValue json(const char* text)
{
    return Platform::Json::parse(QByteArray(text));
}

QByteArray compact(const QJsonObject& object)
{
    return Platform::Json::write(object);
}

// The error text of a decoding, or "" when it decodes.
template <typename Decode>
std::string decodingError(Decode decode)
{
    try {
        decode();
    } catch (const DecodingError& error) {
        return error.what();
    }
    return {};
}

}  // namespace

TEST(AnnotationKindJson, OneRecognisedCaseKeyDecidesTheKind)
{
    struct Case {
        const char* name;
        const char* json;
        std::optional<AnnotationKind> kind;  // nothing: fails
        const char* error = "";
    };
    const Case cases[] = {
        {.name = "arrow with foreign keys",
         .json = R"({"arrow": {}, "note": 1, "Arrow": {}})",
         .kind = AnnotationKindCase::arrow},
        {.name = "two cases",
         .json = R"({"arrow": {}, "line": {}})",
         .kind = std::nullopt,
         .error = Platform::Json::kInvalidNumberOfKeys},
        {.name = "no key", .json = R"({})", .kind = std::nullopt, .error = Platform::Json::kInvalidNumberOfKeys},
        {.name = "only foreign keys",
         .json = R"({"note": {}})",
         .kind = std::nullopt,
         .error = Platform::Json::kInvalidNumberOfKeys},
        {.name = "text without _0", .json = R"({"text": {}})", .kind = std::nullopt},
        {.name = "text with extra keys",
         .json = R"({"text": {"_0": "hi", "_1": 3, "x": null}})",
         .kind = AnnotationKind::text("hi")},
        {.name = "badge", .json = R"({"stepBadge": {"_0": "1"}})", .kind = AnnotationKind::stepBadge("1")},
        {.name = "payload not an object", .json = R"({"mosaic": "x"})", .kind = std::nullopt},
        {.name = "payloadless case ignores contents",
         .json = R"({"blur": {"_0": 5}})",
         .kind = AnnotationKindCase::blur},
        {.name = "text payload of wrong type", .json = R"({"text": {"_0": 5}})", .kind = std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kind) {
            EXPECT_EQ(AnnotationKind::fromJson(json(c.json)), *c.kind);
        } else {
            const std::string error = decodingError([&] { AnnotationKind::fromJson(json(c.json)); });
            EXPECT_FALSE(error.empty());
            if (*c.error) {
                EXPECT_EQ(error, c.error);
            }
        }
    }
}

TEST(AnnotationKindJson, EncodesEveryCaseAsAnObject)
{
    EXPECT_EQ(compact(AnnotationKind(AnnotationKindCase::mosaic).toJson()), R"({"mosaic":{}})");
    EXPECT_EQ(compact(AnnotationKind::stepBadge("1").toJson()), R"({"stepBadge":{"_0":"1"}})");
    EXPECT_EQ(compact(AnnotationKind::watermark("©").toJson()), R"({"watermark":{"_0":"©"}})");
    for (const AnnotationKindCase kindCase : Platform::allCases<AnnotationKindCase>()) {
        const QJsonObject object = AnnotationKind(kindCase).toJson();
        ASSERT_EQ(object.size(), 1);
        EXPECT_EQ(object.begin().key(), Platform::toRaw(kindCase));
        EXPECT_TRUE(object.begin().value().isObject());
    }
}

TEST(GeometryJson, FormsAndTheOneKeyRule)
{
    EXPECT_EQ(compact(Geometry::segment({1, 2}, {3, 4.5}).toJson()), R"({"segment":{"from":[1,2],"to":[3,4.5]}})");
    EXPECT_EQ(compact(Geometry::rect({1, 2, 3, 4}).toJson()), R"({"rect":{"_0":[[1,2],[3,4]]}})");
    EXPECT_EQ(compact(Geometry::path({}).toJson()), R"({"path":{"_0":[]}})");
    EXPECT_EQ(compact(Geometry::point({-1, 0}).toJson()), R"({"point":{"_0":[-1,0]}})");

    EXPECT_EQ(Geometry::fromJson(json(R"({"rect": {"_0": [[1, 2], [3, 4]]}, "note": 1})")),
              Geometry::rect({1, 2, 3, 4}));
    for (const char* bad : {R"({"rect": {"_0": [[1, 2], [3, 4]]}, "point": {"_0": [1, 2]}})", "{}"})
        EXPECT_EQ(decodingError([&] { Geometry::fromJson(json(bad)); }), Platform::Json::kInvalidNumberOfKeys) << bad;
    for (const char* bad :
         {R"({"segment": {"from": [1, 2]}})", R"({"point": {"_0": [1]}})", R"({"point": {"_0": [1, "2"]}})",
          R"({"rect": {"_0": [1, 2]}})", R"({"path": {"_0": [[1, 2], 3]}})", R"({"point": {"_0": [1, 1e999]}})"})
        EXPECT_FALSE(decodingError([&] { Geometry::fromJson(json(bad)); }).empty()) << bad;
}

TEST(GeometryJson, RefusesToWriteNonFiniteNumbers)
{
    EXPECT_THROW(Geometry::point({qQNaN(), 0}).toJson(), std::invalid_argument);
    EXPECT_THROW(Geometry::path({{0, 0}, {qInf(), 1}}).toJson(), std::invalid_argument);
}

TEST(AnnotationStyleJson, DefaultIsExactlyTheSixteenRequiredKeys)
{
    const QJsonObject object = AnnotationStyle::defaults().toJson();
    const QStringList keys{"arrowHead",   "blurRadius",     "cornerRadius",    "curvature",
                           "dashed",      "fontSize",       "lineWidth",       "mosaicBlockSize",
                           "opacity",     "outline",        "shadow",          "strokeColor",
                           "textOutline", "watermarkAngle", "watermarkOffset", "watermarkSpacing"};
    EXPECT_EQ(object.keys(), keys);
    EXPECT_EQ(compact(object.value("arrowHead").toObject()), R"({"standard":{}})");
    EXPECT_EQ(AnnotationStyle::fromJson(object), AnnotationStyle::defaults());
}

TEST(AnnotationStyleJson, OptionalsAbsentNullOrPresent)
{
    QJsonObject base = AnnotationStyle::defaults().toJson();
    struct Case {
        const char* name;
        QString key;
        QJsonValue value;  // Undefined: remove the key
        bool decodes;
    };
    const Case cases[] = {
        {.name = "rotation null", .key = "rotation", .value = QJsonValue::Null, .decodes = true},
        {.name = "midPoints null", .key = "midPoints", .value = QJsonValue::Null, .decodes = true},
        {.name = "fillColor null", .key = "fillColor", .value = QJsonValue::Null, .decodes = true},
        {.name = "no curvature", .key = "curvature", .value = QJsonValue::Undefined, .decodes = false},
        {.name = "curvature null", .key = "curvature", .value = QJsonValue::Null, .decodes = false},
        {.name = "no textOutline", .key = "textOutline", .value = QJsonValue::Undefined, .decodes = false},
        {.name = "dashed as number", .key = "dashed", .value = 1, .decodes = false},
        {.name = "both arrow heads",
         .key = "arrowHead",
         .value = json(R"({"standard": {}, "none": {}})"),
         .decodes = false},
        {.name = "arrow head with a foreign key",
         .key = "arrowHead",
         .value = json(R"({"none": {}, "x": {}})"),
         .decodes = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject object = base;
        if (c.value.isUndefined())
            object.remove(c.key);
        else
            object.insert(c.key, c.value);
        if (c.decodes) {
            const AnnotationStyle style = AnnotationStyle::fromJson(object);
            EXPECT_FALSE(style.rotation.has_value());
            EXPECT_FALSE(style.midPoints.has_value());
            EXPECT_FALSE(style.fillColor.has_value());
        } else {
            EXPECT_THROW(AnnotationStyle::fromJson(object), DecodingError);
        }
    }
    EXPECT_EQ(decodingError([&] {
                  QJsonObject object = base;
                  object.insert("arrowHead", json(R"({"standard": {}, "none": {}})"));
                  AnnotationStyle::fromJson(object);
              }),
              Platform::Json::kInvalidNumberOfKeys);

    AnnotationStyle full;
    full.fillColor = RGBAColor{0, 0, 0, 0.5};
    full.arrowHead = ArrowHeadStyle::none;
    full.magnifierZoom = 2;
    full.magnifierOffset = QSizeF(3, -4);
    full.outlineWidth = 0;
    full.shadowRadius = 5;
    full.shadowOffset = QSizeF(1, 2);
    full.dashLength = 7;
    full.leaderTip = QPointF(9, 10);
    full.leaderWidth = 0;
    full.midPoints = QList<QPointF>{};
    full.rotation = -0.0;
    const QJsonObject written = full.toJson();
    EXPECT_EQ(written.size(), 27);
    EXPECT_EQ(written.value("midPoints").toArray().size(), 0);
    EXPECT_EQ(AnnotationStyle::fromJson(written), full);
}

TEST(RGBAColorJson, KeepsComponentsAndNeedsAllFour)
{
    const RGBAColor wild{-0.5, 1.75, 0.1, 2};
    EXPECT_EQ(RGBAColor::fromJson(wild.toJson()), wild);
    EXPECT_EQ(compact(RGBAColor::redColor().toJson()), R"({"alpha":1,"blue":0.19,"green":0.23,"red":1})");
    EXPECT_THROW(RGBAColor::fromJson(json(R"({"red": 1, "green": 1, "blue": 1})")), DecodingError);
    EXPECT_THROW(RGBAColor::fromJson(json(R"({"red": 1, "green": 1, "blue": 1, "alpha": "1"})")), DecodingError);
}

TEST(TranslatedBlockJson, OptionalStringsAndRequiredSwitches)
{
    const char* complete =
        R"({"source": "a", "target": "b", "targetLanguage": "de", "showsSource": false, "fontSizeLocked": true, "isHidden": false})";
    const TranslatedBlock block = TranslatedBlock::fromJson(json(complete));
    EXPECT_FALSE(block.marker.has_value());
    EXPECT_FALSE(block.sourceLanguage.has_value());
    EXPECT_TRUE(block.fontSizeLocked);
    EXPECT_EQ(block.toJson().size(), 6);

    QJsonObject withNulls = json(complete).toObject();
    withNulls.insert("marker", QJsonValue::Null);
    withNulls.insert("sourceLanguage", QJsonValue::Null);
    EXPECT_EQ(TranslatedBlock::fromJson(withNulls), block);

    QJsonObject noHidden = json(complete).toObject();
    noHidden.remove("isHidden");
    EXPECT_THROW(TranslatedBlock::fromJson(noHidden), DecodingError);

    TranslatedBlock marked = block;
    marked.marker = "•";
    marked.sourceLanguage = "en";
    EXPECT_EQ(TranslatedBlock::fromJson(marked.toJson()), marked);
}

TEST(AnnotationImageJson, UppercaseIdAndBase64)
{
    const AnnotationImage image{QUuid("{6f1c2a3b-0000-4000-8000-00000000abcd}"), QByteArray("\x89PNG\0\1", 6), 2, 3};
    const QJsonObject object = image.toJson();
    EXPECT_EQ(object.value("id").toString(), "6F1C2A3B-0000-4000-8000-00000000ABCD");
    EXPECT_EQ(object.value("data").toString(), "iVBORwAB");
    const AnnotationImage back = AnnotationImage::fromJson(object);
    EXPECT_EQ(back, image);
    EXPECT_EQ(back.data, image.data);

    QJsonObject badData = object;
    badData.insert("data", "not base64!");
    EXPECT_THROW(AnnotationImage::fromJson(badData), DecodingError);
    QJsonObject noHeight = object;
    noHeight.remove("pixelHeight");
    EXPECT_THROW(AnnotationImage::fromJson(noHeight), DecodingError);
}

TEST(AnnotationElementJson, AllFourKeysRequired)
{
    const AnnotationElement element{QUuid::createUuid(), AnnotationKindCase::arrow, Geometry::segment({0, 0}, {1, 1}),
                                    AnnotationStyle::defaults()};
    const QJsonObject object = element.toJson();
    EXPECT_EQ(object.keys(), (QStringList{"geometry", "id", "kind", "style"}));
    for (const QString& key : object.keys()) {
        QJsonObject missing = object;
        missing.remove(key);
        EXPECT_THROW(AnnotationElement::fromJson(missing), DecodingError) << key.toStdString();
    }
    QJsonObject badId = object;
    badId.insert("id", "nope");
    EXPECT_THROW(AnnotationElement::fromJson(badId), DecodingError);
}

namespace {

// Random finite values, seeded so a failure repeats.
class RandomValues {
public:
    explicit RandomValues(quint32 seed) : m_random(seed) {}
    double number() { return std::round((m_random.generateDouble() * 2000 - 1000) * 1000) / 1000; }
    double anyDouble() { return (m_random.generateDouble() - 0.5) * std::pow(10.0, m_random.bounded(-8, 12)); }
    bool flip() { return m_random.bounded(2) == 1; }
    int below(int n) { return int(m_random.bounded(n)); }
    QPointF point() { return {anyDouble(), number()}; }
    QString text()
    {
        static const QStringList samples{"", "hi", "two\nlines", "日本語", "🙂 emoji", "\"quoted\" \\ /"};
        return samples[below(int(samples.size()))];
    }
    template <typename T, typename Make>
    std::optional<T> maybe(Make make)
    {
        if (flip())
            return make();
        return std::nullopt;
    }

private:
    QRandomGenerator m_random;
};

AnnotationStyle randomStyle(RandomValues& r)
{
    AnnotationStyle s;
    s.strokeColor = {r.anyDouble(), r.number(), r.number(), r.number()};
    s.fillColor = r.maybe<RGBAColor>([&] { return RGBAColor{r.number(), r.number(), r.number(), r.number()}; });
    s.lineWidth = r.anyDouble();
    s.opacity = r.number();
    s.arrowHead = r.flip() ? ArrowHeadStyle::none : ArrowHeadStyle::standard;
    s.fontSize = r.anyDouble();
    s.magnifierZoom = r.maybe<double>([&] { return r.number(); });
    s.magnifierOffset = r.maybe<QSizeF>([&] { return QSizeF(r.number(), r.anyDouble()); });
    s.dashed = r.flip();
    s.shadow = r.flip();
    s.outline = r.flip();
    s.outlineWidth = r.maybe<double>([&] { return r.number(); });
    s.shadowRadius = r.maybe<double>([&] { return r.number(); });
    s.shadowOffset = r.maybe<QSizeF>([&] { return QSizeF(r.number(), r.number()); });
    s.dashLength = r.maybe<double>([&] { return r.number(); });
    s.curvature = r.anyDouble();
    s.textOutline = r.flip();
    s.watermarkAngle = r.number();
    s.watermarkSpacing = r.number();
    s.watermarkOffset = QSizeF(r.number(), r.number());
    s.leaderTip = r.maybe<QPointF>([&] { return r.point(); });
    s.leaderWidth = r.maybe<double>([&] { return r.number(); });
    s.midPoints = r.maybe<QList<QPointF>>([&] {
        QList<QPointF> points;
        for (int i = r.below(4); i > 0; --i)
            points.append(r.point());
        return points;
    });
    s.rotation = r.maybe<double>([&] { return r.number(); });
    return s;
}

Geometry randomGeometry(RandomValues& r)
{
    switch (r.below(4)) {
    case 0: return Geometry::segment(r.point(), r.point());
    case 1: return Geometry::rect({r.number(), r.number(), r.number(), r.anyDouble()});
    case 2: {
        QList<QPointF> points;
        for (int i = r.below(6); i > 0; --i)
            points.append(r.point());
        return Geometry::path(points);
    }
    default: return Geometry::point(r.point());
    }
}

AnnotationKind randomKind(RandomValues& r, AnnotationKindCase kindCase)
{
    switch (kindCase) {
    case AnnotationKindCase::text: return AnnotationKind::text(r.text());
    case AnnotationKindCase::stepBadge: return AnnotationKind::stepBadge(r.text());
    case AnnotationKindCase::watermark: return AnnotationKind::watermark(r.text());
    case AnnotationKindCase::image: {
        QByteArray bytes(r.below(40), '\0');
        for (char& byte : bytes)
            byte = char(r.below(256));
        return AnnotationKind::image({QUuid::createUuid(), bytes, r.number(), r.number()});
    }
    case AnnotationKindCase::translatedText:
        return AnnotationKind::translatedText({r.text(), r.text(), r.maybe<QString>([&] { return r.text(); }), r.text(),
                                               r.flip(), r.flip(), r.maybe<QString>([&] { return r.text(); }),
                                               r.flip()});
    default: return kindCase;
    }
}

}  // namespace

TEST(AnnotationElementJson, SeededRandomElementsOfEveryKindSurviveTheRoundTrip)
{
    RandomValues random(20261213);
    for (int round = 0; round < 40; ++round)
        for (const AnnotationKindCase kindCase : Platform::allCases<AnnotationKindCase>()) {
            const AnnotationElement element{QUuid::createUuid(), randomKind(random, kindCase), randomGeometry(random),
                                            randomStyle(random)};
            // Through text, as it would be stored.
            const QByteArray bytes = Platform::Json::write(element.toJson());
            const AnnotationElement back = AnnotationElement::fromJson(Platform::Json::parse(bytes));
            ASSERT_EQ(back, element) << bytes.constData();
            if (const AnnotationImage* image = element.kind.imagePayload()) {
                EXPECT_EQ(back.kind.imagePayload()->data, image->data);
            }
        }
}
