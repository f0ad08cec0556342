// Reading stored JSON within bounds: the same values and the same refusals as
// the whole-document parser, unknown keys skipped unbuilt, and each bound
// stopping the reader.
#include "Platform/Json/BoundedJson.h"

#include "TestSupport/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

namespace Json = Platform::Json;

namespace {

const Json::Bounds roomy{.maxBytes = 1 << 20, .budget = 8 << 20, .maxDepth = 64};

QJsonValue bounded(const QByteArray& text, const Json::Shape& shape = Json::Shape::any(), Json::Bounds bounds = roomy)
{
    return Json::parseBounded(text, shape, bounds).value;
}

// The value with the kind of every number: an integer or a double.
QString described(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Array: {
        QStringList items;
        for (const QJsonValue item : value.toArray())
            items << described(item);
        return u'[' + items.join(u',') + u']';
    }
    case QJsonValue::Object: {
        QStringList items;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            items << it.key() + u':' + described(it.value());
        return u'{' + items.join(u',') + u'}';
    }
    case QJsonValue::Double:
        return (value.toVariant().typeId() == QMetaType::LongLong ? QStringLiteral("i") : QStringLiteral("d")) +
               value.toVariant().toString();
    default: return value.toVariant().toString();
    }
}

TEST(BoundedJson, ReadsWhatTheWholeDocumentParserReadsAsTheSameValues)
{
    const char* const texts[] = {
        R"({"b": 1, "a": [true, false, null], "c": {"d": "e"}})",
        R"(  [1, -0, 9223372036854775807, -9223372036854775808, 9223372036854775808, 1.5, -2e3, 1E-2, 0.0] )",
        R"([123456789012345678901234567890, 9223372036854775808, 1.0, 1e3, 1., .5, -.5, 1.e5, 1E-2])",
        "[\"tab\there \x01\", \"\\x\\q\", \"\\ud800 lone\"]",
        "[\"\\\xFF stands for itself\"]",
        R"(["plain", "esc \" \\ \/ \b \f \n \r \t", "\u00e9\u4e2d\ud83d\ude00", "straße 中文 😀", ""])",
        R"({"k": 1, "k": 2, "j": {"k": [], "l": {}}})",
        R"("a bare string")",
        "42",
        "\t\r\n{}\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const QJsonValue expected = Json::parse(text);
        const QJsonValue read = bounded(text);
        EXPECT_EQ(read, expected);
        EXPECT_EQ(described(read), described(expected)) << "integers stay integers, other numbers doubles";
    }
}

TEST(BoundedJson, RefusesBadTextAsTheWholeDocumentParserDoesEvenInsideASkippedKey)
{
    const QByteArray bad[] = {
        "",
        "{",
        R"({"a": 1,})",
        R"([1, 2,])",
        R"({"a" 1})",
        R"({a: 1})",
        "[01]",
        "[.]",
        "[-]",
        "[+1]",
        "[-01]",
        "[1e]",
        "[1e999]",
        "[1e-400]",
        "[1e+]",
        "[tru]",
        "[nul]",
        R"(["unterminated])",
        R"(["\u12G4"])",
        "[\"\xC3\"]",
        "[\"\xC0\xAF\"]",
        "[\"\xED\xA0\x80\"]",
        "[\"\xF4\x90\x80\x80\"]",
        "[\"\xFF\"]",
        "{} {}",
        "[1] x",
    };
    const Json::Shape keepsNothing = Json::Shape::object({});
    for (const QByteArray& text : bad) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_THROW(Json::parse(text), Json::DecodingError) << "the reference refuses it too";
        EXPECT_THROW(bounded(text), Json::DecodingError);
        EXPECT_THROW(bounded("{\"unknown\": " + text + "}", keepsNothing), Json::DecodingError);
    }
}

TEST(BoundedJson, BuildsOnlyTheKeysItsShapeKeepsAndChargesNothingForTheRest)
{
    const Json::Shape any = Json::Shape::any();
    const Json::Shape shape = Json::Shape::object(
        {{"version", any}, {"items", Json::Shape::arrayOf(Json::Shape::object({{"name", any}, {"size", any}}))}});
    const QByteArray plain = R"({"version": 1, "items": [{"name": "a", "size": {"w": 1}}, {"name": "b"}]})";
    QByteArray padded = R"({"pad": [)";
    for (int i = 0; i < 20000; ++i)
        padded += "[0,0],";
    padded += R"([0,0]], "version": 1, "items": [{"name": "a", "extra": {"deep": [[[1]]]}, "size": {"w": 1}},)"
              R"( {"name": "b", "note": "a long note that nothing reads"}], "zzz": "x"})";

    const Json::BoundedResult small = Json::parseBounded(plain, shape, roomy);
    const Json::BoundedResult large = Json::parseBounded(padded, shape, roomy);
    EXPECT_EQ(large.value, small.value);
    EXPECT_EQ(large.charged, small.charged);
    EXPECT_EQ(large.value, Json::parse(plain)) << "a kept key of no shape keeps all of its value";
    EXPECT_GT(small.charged, 0);
}

TEST(BoundedJson, HandsTheElementsOfAHandedOverArrayToTheSinkAsTheyAreRead)
{
    const Json::Shape any = Json::Shape::any();
    const Json::Shape shape = Json::Shape::object(
        {{"items", Json::Shape::handedOver(Json::Shape::object({{"name", any}}))}, {"version", any}});
    QStringList taken;
    const auto sink = [&taken](const QJsonValue& element, qsizetype index) {
        taken << (index < 0 ? QStringLiteral("begin")
                            : QStringLiteral("%1:%2").arg(index).arg(element["name"].toString()));
    };
    const QJsonValue read = Json::parseBounded(R"({"items": [{"name": "a", "x": 1}, {"name": "b"}], "version": 2,)"
                                               R"( "items": []})",
                                               shape, roomy, sink)
                                .value;
    EXPECT_EQ(taken, (QStringList{"begin", "0:a", "1:b", "begin"}));
    EXPECT_EQ(read, QJsonValue(QJsonObject{{"items", QJsonArray()}, {"version", 2}}));
    // What the sink throws ends the reading.
    EXPECT_THROW(Json::parseBounded(R"({"items": [{"name": "a"}]})", shape, roomy,
                                    [](const QJsonValue&, qsizetype index) {
                                        if (index >= 0)
                                            throw Json::DecodingError("refused");
                                    }),
                 Json::DecodingError);
    // Without a sink the elements are kept.
    EXPECT_EQ(bounded(R"({"items": [{"name": "a", "x": 1}]})", shape),
              QJsonValue(QJsonObject{{"items", QJsonArray{QJsonObject{{"name", "a"}}}}}));
}

TEST(BoundedJson, StopsOnceTheTextTheBudgetOrTheDepthIsPassed)
{
    QByteArray manyArrays = "[";
    for (int i = 0; i < 10000; ++i)
        manyArrays += "[0,0],";
    manyArrays += "[0,0]]";
    const QByteArray longString = '"' + QByteArray(100000, 'x') + '"';
    const QByteArray deep = QByteArray(100, '[') + QByteArray(100, ']');
    const QByteArray deepUnknown = "{\"unknown\": " + deep + ", \"known\": 1}";
    const Json::Shape keepsKnown = Json::Shape::object({{"known", Json::Shape::any()}});
    struct Case {
        const char* name;
        QByteArray text;
        Json::Shape shape;
        Json::Bounds bounds;
    } cases[] = {
        {"text longer than allowed", longString, Json::Shape::any(), {.maxBytes = 1000, .budget = 1 << 20}},
        {"many small arrays", manyArrays, Json::Shape::any(), {.maxBytes = 1 << 20, .budget = 200000}},
        {"a long string", longString, Json::Shape::any(), {.maxBytes = 1 << 20, .budget = 100000}},
        {"deep nesting", deep, Json::Shape::any(), {.maxBytes = 1 << 20, .budget = 1 << 20, .maxDepth = 64}},
        {"deep nesting in a skipped key",
         deepUnknown,
         keepsKnown,
         {.maxBytes = 1 << 20, .budget = 1 << 20, .maxDepth = 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Json::parseBounded(c.text, c.shape, c.bounds), Json::LimitExceeded);
    }
    // Within their bounds the same texts are read.
    EXPECT_EQ(bounded(manyArrays).toArray().size(), 10001);
    EXPECT_EQ(bounded(longString).toString().size(), 100000);
    EXPECT_EQ(
        bounded(deep, Json::Shape::any(), {.maxBytes = 1 << 20, .budget = 1 << 20, .maxDepth = 101}).toArray().size(),
        1);
    EXPECT_EQ(bounded(deepUnknown, keepsKnown, {.maxBytes = 1 << 20, .budget = 1 << 20, .maxDepth = 101}),
              QJsonValue(QJsonObject{{"known", 1}}));
}

TEST(BoundedJson, GivesUpAHandedOverElementPastTheDepthOrTheBudgetAloneAndReadsTheRest)
{
    const Json::Shape any = Json::Shape::any();
    const Json::Shape shape = Json::Shape::object(
        {{"items", Json::Shape::handedOver(Json::Shape::object({{"name", any}, {"size", any}}))}, {"version", any}});
    const Json::Bounds bounds{.maxBytes = 8 << 20, .budget = 200000, .maxDepth = 8};
    const QByteArray deepUnknown = R"({"name": "deep", "x": )" + QByteArray(20, '[') + QByteArray(20, ']') + "}";
    // Far deeper than a stack would hold when read by recursion.
    const QByteArray deepest = QByteArray(300000, '[') + QByteArray(300000, ']');
    QByteArray swelling = R"({"name": "swells", "size": [)";
    for (int i = 0; i < 5000; ++i)
        swelling += "[],";
    swelling += "[]]}";
    struct Case {
        const char* name;
        QByteArray element;
    } cases[] = {
        {"nested past the depth under a key nothing reads", deepUnknown},
        {"nested 300,000 deep", deepest},
        {"past the budget where a key is read", swelling},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray text = R"({"version": 1, "items": [{"name": "a"}, )" + c.element + R"(, {"name": "b"}]})";
        QStringList taken;
        QList<std::pair<qsizetype, QByteArray>> givenUp;
        const Json::BoundedResult read = Json::parseBounded(
            text, shape, bounds,
            [&](const QJsonValue& element, qsizetype index) {
                if (index >= 0)
                    taken << QStringLiteral("%1:%2").arg(index).arg(element["name"].toString());
            },
            [&](qsizetype index, QByteArrayView element, const Json::LimitExceeded&) {
                givenUp.append({index, element.toByteArray()});
            });
        EXPECT_EQ(taken, (QStringList{"0:a", "2:b"}));
        ASSERT_EQ(givenUp.size(), 1);
        EXPECT_EQ(givenUp[0].first, 1);
        EXPECT_EQ(givenUp[0].second, c.element) << "its text as it stands";
        EXPECT_EQ(read.value["version"].toInteger(), 1);
        EXPECT_LT(read.charged, 20000) << "nothing of it is charged";
        // Without a taker of what is given up, it ends the reading.
        EXPECT_THROW(Json::parseBounded(text, shape, bounds, [](const QJsonValue&, qsizetype) {}), Json::LimitExceeded);
        // Bad text inside it still makes the document no JSON.
        QByteArray broken = text;
        broken.replace(c.element, QByteArray(c.element.chopped(1) + ",]"));
        EXPECT_THROW(Json::parseBounded(
                         broken, shape, bounds, [](const QJsonValue&, qsizetype) {},
                         [](qsizetype, QByteArrayView, const Json::LimitExceeded&) {}),
                     Json::DecodingError);
    }
    // What the taker throws ends the reading, and the whole budget still holds
    // outside the elements.
    EXPECT_THROW(Json::parseBounded(R"({"items": [)" + deepUnknown + "]}", shape, bounds,
                                    [](const QJsonValue&, qsizetype) {},
                                    [](qsizetype, QByteArrayView, const Json::LimitExceeded&) {
                                        throw Json::LimitExceeded("enough");
                                    }),
                 Json::LimitExceeded);
    EXPECT_THROW(Json::parseBounded(R"({"items": [], "version": )" + swelling + "}", shape, bounds,
                                    [](const QJsonValue&, qsizetype) {},
                                    [](qsizetype, QByteArrayView, const Json::LimitExceeded&) {}),
                 Json::LimitExceeded);
}

}  // namespace
