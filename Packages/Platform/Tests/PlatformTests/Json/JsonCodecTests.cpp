// The JSON conventions every stored record follows.
#include "Platform/Json/JsonCodec.h"

#include "TestSupport/TestSupport.h"
#include <QTimeZone>
#include <cmath>

#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace Json = Platform::Json;

namespace {

using TestSupport::PrintTo;

// A record as later code writes one: two required fields, two optional ones.
struct Sample {
    QString title;
    qint64 count = 0;
    std::optional<QString> note;
    std::optional<double> ratio;

    friend bool operator==(const Sample&, const Sample&) = default;

    QJsonObject encode() const
    {
        QJsonObject object{{"title", title}, {"count", count}};
        Json::putOptional(object, "note", note);
        if (ratio)
            object.insert("ratio", Json::finiteNumber(*ratio));
        return object;
    }
    static Sample decode(const QJsonValue& value)
    {
        const Json::Reader r(value);
        return {r.string(u"title"), r.integer(u"count"), r.optionalString(u"note"), r.optionalNumber(u"ratio")};
    }
};

struct DecodeCase {
    const char* name;
    QByteArray json;
    std::optional<Sample> expected;  // nullopt: decoding must fail with `error`
    const char* error = "";
};

class RecordDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(RecordDecoding, ReadsRequiredAndOptionalKeys)
{
    const DecodeCase& c = GetParam();
    if (c.expected) {
        EXPECT_EQ(Sample::decode(Json::parse(c.json)), *c.expected);
        return;
    }
    try {
        Sample::decode(Json::parse(c.json));
        FAIL() << "decoded " << c.json.constData();
    } catch (const Json::DecodingError& error) {
        EXPECT_STREQ(error.what(), c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordDecoding,
    ::testing::Values(
        DecodeCase{.name = "allKeys",
                   .json = R"({"title":"a","count":3,"note":"n","ratio":0.5})",
                   .expected = Sample{"a", 3, "n", 0.5}},
        DecodeCase{.name = "optionalsOmitted",
                   .json = R"({"title":"a","count":3})",
                   .expected = Sample{"a", 3, {}, {}}},
        DecodeCase{.name = "optionalNullIsAbsent",
                   .json = R"({"title":"a","count":3,"note":null})",
                   .expected = Sample{"a", 3, {}, {}}},
        DecodeCase{.name = "unknownKeysIgnored",
                   .json = R"({"title":"a","count":3,"extra":[1]})",
                   .expected = Sample{"a", 3, {}, {}}},
        DecodeCase{.name = "largeIntegerExact",
                   .json = R"({"title":"a","count":9007199254740993})",
                   .expected = Sample{"a", 9007199254740993LL, {}, {}}},
        DecodeCase{.name = "missingRequired",
                   .json = R"({"title":"a"})",
                   .expected = std::nullopt,
                   .error = "No value associated with key \"count\"."},
        DecodeCase{.name = "requiredNull",
                   .json = R"({"title":null,"count":1})",
                   .expected = std::nullopt,
                   .error = "Expected a value for key \"title\" but found null instead."},
        DecodeCase{.name = "stringForInteger",
                   .json = R"({"title":"a","count":"3"})",
                   .expected = std::nullopt,
                   .error = "Expected to decode Int but found String instead."},
        DecodeCase{.name = "numberForString",
                   .json = R"({"title":5,"count":3})",
                   .expected = std::nullopt,
                   .error = "Expected to decode String but found Number instead."},
        DecodeCase{.name = "wrongTypeOptional",
                   .json = R"({"title":"a","count":3,"note":true})",
                   .expected = std::nullopt,
                   .error = "Expected to decode String but found Bool instead."},
        DecodeCase{.name = "fractionForInteger",
                   .json = R"({"title":"a","count":1.5})",
                   .expected = std::nullopt,
                   .error = "Parsed JSON number <1.5> does not fit in Int."},
        DecodeCase{.name = "integerTooLarge",
                   .json = R"({"title":"a","count":1e19})",
                   .expected = std::nullopt,
                   .error = "Parsed JSON number <1e+19> does not fit in Int."},
        DecodeCase{.name = "arrayInsteadOfRecord",
                   .json = R"([1,2])",
                   .expected = std::nullopt,
                   .error = "Expected to decode Dictionary but found Array instead."},
        DecodeCase{.name = "truncatedText",
                   .json = R"({"title":"a",)",
                   .expected = std::nullopt,
                   .error = Json::kDataCorrupted},
        DecodeCase{.name = "emptyText", .json = "", .expected = std::nullopt, .error = Json::kDataCorrupted},
        DecodeCase{
            .name = "twoDocuments", .json = R"({} {})", .expected = std::nullopt, .error = Json::kDataCorrupted}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonRecord, EncodingLeavesAbsentOptionalsOutAndRoundTrips)
{
    const Sample bare{"a/b", 7, {}, {}};
    EXPECT_EQ(Json::write(bare.encode()), R"({"count":7,"title":"a/b"})");
    const Sample full{"t", -2, "note", 0.25};
    EXPECT_EQ(Sample::decode(Json::parse(Json::write(full.encode()))), full);
}

TEST(JsonWrite, SortsKeysAndEscapesSlashesOnlyWhenAsked)
{
    const QJsonObject object{{"z", 1}, {"a", "https://x.org/p"}, {"m", QJsonArray{"/", true}}};
    EXPECT_EQ(Json::write(object), R"({"a":"https://x.org/p","m":["/",true],"z":1})");
    const QByteArray escaped = Json::write(object, {.escapeSlashes = true});
    EXPECT_EQ(escaped, R"({"a":"https:\/\/x.org\/p","m":["\/",true],"z":1})");
    // The escaped form reads back as the same value.
    EXPECT_EQ(Json::parse(escaped).toObject(), object);
}

TEST(JsonWrite, BareValuesAndPrettyForm)
{
    EXPECT_EQ(Json::write(QJsonValue("a/b"), {.escapeSlashes = true}), R"("a\/b")");
    EXPECT_EQ(Json::write(QJsonValue(12)), "12");
    EXPECT_EQ(Json::parse("\"x\"").toString(), "x");
    EXPECT_EQ(Json::parse(" 12 ").toDouble(), 12.0);
    const QByteArray pretty = Json::write(QJsonObject{{"a", 1}}, {.pretty = true});
    EXPECT_TRUE(pretty.contains('\n'));
    EXPECT_EQ(Json::parse(pretty).toObject(), (QJsonObject{{"a", 1}}));
}

struct NonFiniteCase {
    const char* name;
    QJsonValue value;
};

class NonFiniteRefused : public ::testing::TestWithParam<NonFiniteCase> {};

TEST_P(NonFiniteRefused, WriteThrowsInsteadOfWritingNullOrGarbage)
{
    EXPECT_THROW(Json::write(GetParam().value), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NonFiniteRefused,
    ::testing::Values(NonFiniteCase{"nanAlone", QJsonValue(std::nan(""))},
                      NonFiniteCase{"infInObject", QJsonObject{{"x", std::numeric_limits<double>::infinity()}}},
                      NonFiniteCase{"negInfInArray", QJsonArray{1, -std::numeric_limits<double>::infinity()}},
                      NonFiniteCase{"nanDeepInside", QJsonObject{{"a", QJsonArray{QJsonObject{{"b", std::nan("")}}}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonFiniteNumber, RefusesNonFinite)
{
    EXPECT_EQ(Json::finiteNumber(1.5).toDouble(), 1.5);
    EXPECT_THROW(Json::finiteNumber(std::nan("")), std::invalid_argument);
    EXPECT_THROW(Json::finiteNumber(std::numeric_limits<double>::infinity()), std::invalid_argument);
}

struct OneKeyCase {
    const char* name;
    QByteArray json;
    const char* caseName;  // nullptr: must fail with `error`
    const char* error = "";
};

class OneKeyDecoding : public ::testing::TestWithParam<OneKeyCase> {};

TEST_P(OneKeyDecoding, AcceptsExactlyOneKey)
{
    const OneKeyCase& c = GetParam();
    if (c.caseName) {
        EXPECT_EQ(Json::decodeOneKey(Json::parse(c.json)).caseName, QString::fromUtf8(c.caseName));
        return;
    }
    try {
        Json::decodeOneKey(Json::parse(c.json));
        FAIL() << "decoded " << c.json.constData();
    } catch (const Json::DecodingError& error) {
        EXPECT_STREQ(error.what(), c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneKeyDecoding,
    ::testing::Values(OneKeyCase{.name = "labelledPayload", .json = R"({"image":{"width":3}})", .caseName = "image"},
                      OneKeyCase{.name = "unlabelledPayload", .json = R"({"text":{"_0":"hi"}})", .caseName = "text"},
                      OneKeyCase{.name = "emptyPayload", .json = R"({"none":{}})", .caseName = "none"},
                      OneKeyCase{.name = "noKeys",
                                 .json = R"({})",
                                 .caseName = nullptr,
                                 .error = "Invalid number of keys found, expected one."},
                      OneKeyCase{.name = "twoKeys",
                                 .json = R"({"image":{},"text":{}})",
                                 .caseName = nullptr,
                                 .error = "Invalid number of keys found, expected one."},
                      OneKeyCase{.name = "notAnObject",
                                 .json = R"("image")",
                                 .caseName = nullptr,
                                 .error = "Expected to decode Dictionary but found String instead."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonOneKey, EncodesCaseNameAroundItsPayload)
{
    const QJsonObject encoded = Json::encodeOneKey("text", QJsonObject{{"_0", "hi"}});
    EXPECT_EQ(Json::write(encoded), R"({"text":{"_0":"hi"}})");
    const Json::OneKey decoded = Json::decodeOneKey(Json::parse(Json::write(encoded)));
    EXPECT_EQ(decoded.caseName, "text");
    EXPECT_EQ(decoded.payload.toObject().value("_0").toString(), "hi");
    EXPECT_EQ(Json::write(Json::encodeOneKey("none")), R"({"none":{}})");
    EXPECT_STREQ(Json::kInvalidNumberOfKeys, "Invalid number of keys found, expected one.");
}

TEST(JsonDates, SecondsSinceTheReferenceDate)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_EQ(Json::secondsSinceReferenceDate(reference), 0.0);
    EXPECT_EQ(Json::secondsSinceReferenceDate(reference.addDays(1)), 86400.0);
    EXPECT_EQ(Json::secondsSinceReferenceDate(QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc())), -978307200.0);
    // The same instant in another zone gives the same number.
    const QDateTime berlin(QDate(2001, 1, 1), QTime(1, 0), QTimeZone("Europe/Berlin"));
    EXPECT_EQ(Json::secondsSinceReferenceDate(berlin), 0.0);

    for (double seconds : {0.0, 1.5, -0.25, 12.345, 7.5e8, -978307200.0}) {
        const QDateTime date = Json::dateFromReferenceSeconds(seconds);
        ASSERT_TRUE(date.isValid()) << seconds;
        EXPECT_DOUBLE_EQ(Json::secondsSinceReferenceDate(date), seconds);
    }
    EXPECT_FALSE(Json::dateFromReferenceSeconds(std::nan("")).isValid());
    EXPECT_FALSE(Json::dateFromReferenceSeconds(std::numeric_limits<double>::infinity()).isValid());

    // At the edge of the range a date still reads back to the millisecond;
    // past it (here 140,000 years away) seconds cannot carry that.
    for (double seconds : {1e12 - 0.001, -1e12 + 0.001}) {
        const QDateTime date = Json::dateFromReferenceSeconds(seconds);
        ASSERT_TRUE(date.isValid()) << seconds;
        EXPECT_EQ(Json::dateFromReferenceSeconds(Json::secondsSinceReferenceDate(date)), date) << seconds;
    }
    EXPECT_FALSE(Json::dateFromReferenceSeconds(4436854875808.108).isValid());
}

struct IsoCase {
    const char* name;
    QString text;
    std::optional<QDateTime> expected;
};

class Iso8601Parsing : public ::testing::TestWithParam<IsoCase> {};

TEST_P(Iso8601Parsing, NeedsAnExplicitZone)
{
    EXPECT_EQ(Json::parseIso8601(GetParam().text), GetParam().expected);
}

const QDateTime kNoon(QDate(2024, 3, 1), QTime(12, 30, 5), QTimeZone::utc());

INSTANTIATE_TEST_SUITE_P(Cases, Iso8601Parsing,
                         ::testing::Values(IsoCase{"utc", "2024-03-01T12:30:05Z", kNoon},
                                           IsoCase{"positiveOffset", "2024-03-01T14:30:05+02:00", kNoon},
                                           IsoCase{"negativeOffsetWithoutColon", "2024-03-01T07:30:05-0500", kNoon},
                                           IsoCase{"milliseconds", "2024-03-01T12:30:05.250Z", kNoon.addMSecs(250)},
                                           IsoCase{"noZone", "2024-03-01T12:30:05", std::nullopt},
                                           IsoCase{"dateOnly", "2024-03-01", std::nullopt},
                                           IsoCase{"invalidMonth", "2024-13-01T12:30:05Z", std::nullopt},
                                           IsoCase{"spaceInsteadOfT", "2024-03-01 12:30:05Z", std::nullopt},
                                           IsoCase{"empty", "", std::nullopt},
                                           IsoCase{"lastYearInUtc", "9999-12-31T23:30:00+01:00",
                                                   QDateTime(QDate(9999, 12, 31), QTime(22, 30), QTimeZone::utc())},
                                           IsoCase{"pastYear9999InUtc", "9999-12-31T23:30:00-01:00", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JsonDates, Iso8601WritesUtcWithZ)
{
    const QDateTime berlin(QDate(2024, 3, 1), QTime(13, 30, 5, 999), QTimeZone("Europe/Berlin"));
    EXPECT_EQ(Json::iso8601(berlin), "2024-03-01T12:30:05Z");
    EXPECT_EQ(Json::parseIso8601(Json::iso8601(kNoon)), kNoon);
}

TEST(JsonUuid, UpperCaseTextAndStrictParsing)
{
    const QUuid uuid = QUuid::fromString(u"{6f9619ff-8b86-d011-b42d-00c04fc964ff}");
    EXPECT_EQ(Json::uuidText(uuid), "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    EXPECT_EQ(Json::parseUuid(u"6F9619FF-8B86-D011-B42D-00C04FC964FF"), uuid);
    EXPECT_EQ(Json::parseUuid(u"6f9619ff-8b86-d011-b42d-00c04fc964ff"), uuid);
    EXPECT_EQ(Json::parseUuid(u"00000000-0000-0000-0000-000000000000"), QUuid());
    for (const char* bad : {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "6F9619FF8B86D011B42D00C04FC964FF",
                            "6F9619FF-8B86-D011-B42D-00C04FC964FG", "", "not a uuid"})
        EXPECT_EQ(Json::parseUuid(QString::fromLatin1(bad)), std::nullopt) << bad;

    const Json::Reader reader(QJsonObject{{"id", "6F9619FF-8B86-D011-B42D-00C04FC964FF"}, {"bad", "x"}});
    EXPECT_EQ(reader.uuid(u"id"), uuid);
    EXPECT_EQ(reader.optionalUuid(u"missing"), std::nullopt);
    try {
        reader.uuid(u"bad");
        FAIL();
    } catch (const Json::DecodingError& error) {
        EXPECT_STREQ(error.what(), "Attempted to decode UUID from invalid UUID string.");
    }
}

}  // namespace
