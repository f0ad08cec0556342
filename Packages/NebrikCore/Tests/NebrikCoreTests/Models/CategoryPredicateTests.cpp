// Reading and writing category predicates, date ranges and application references.
#include "NebrikCore/Models/CategoryPredicate.h"
#include "Platform/Json/JsonCodec.h"
#include "TestSupport/TestSupport.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace NebrikCore;

namespace {

using P = CategoryPredicate;
namespace Json = Platform::Json;

using TestSupport::PrintTo;

P read(const char* text)
{
    return P::fromJson(Json::parse(QByteArray(text)));
}

std::string readError(const char* text)
{
    try {
        read(text);
    } catch (const Json::DecodingError& error) {
        return error.what();
    }
    return "<no error>";
}

struct ReadCase {
    const char* name;
    const char* json;
    P expected;
};

class PredicateReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PredicateReads, GiveTheCase)
{
    EXPECT_EQ(read(GetParam().json), GetParam().expected) << GetParam().json;
}

INSTANTIATE_TEST_SUITE_P(
    Json, PredicateReads,
    ::testing::Values(ReadCase{.name = "IsSnippet", .json = R"({"isSnippet":{}})", .expected = P::isSnippet()},
                      // The payload of a case without values may hold anything.
                      ReadCase{.name = "PayloadOfACaseWithoutValuesIgnored",
                               .json = R"({"isSnippet":{"x":1}})",
                               .expected = P::isSnippet()},
                      // Keys that name no case do not count.
                      ReadCase{.name = "KeysNamingNoCaseIgnored",
                               .json = R"({"kind":{"_0":["text"]},"note":"x"})",
                               .expected = P::kind({ClipKind::text})},
                      ReadCase{.name = "Subkinds",
                               .json = R"({"subkind":{"_0":["link","screenshot"]}})",
                               .expected = P::subkind({ClipSubkind::link, ClipSubkind::screenshot})},
                      ReadCase{.name = "Type",
                               .json = R"({"type":{"kinds":["image"],"subkinds":[],"extra":true}})",
                               .expected = P::type({ClipKind::image}, {})},
                      ReadCase{.name = "DateRangeToday",
                               .json = R"({"dateRange":{"_0":{"today":{}}}})",
                               .expected = P::dateRange(DateRangeRule::today())},
                      ReadCase{.name = "DateRangeLastDays",
                               .json = R"({"dateRange":{"_0":{"lastDays":{"_0":3}}}})",
                               .expected = P::dateRange(DateRangeRule::lastDays(3))},
                      ReadCase{.name = "DateRangeOlderThanNegativeDays",
                               .json = R"({"dateRange":{"_0":{"olderThanDays":{"_0":-2}}}})",
                               .expected = P::dateRange(DateRangeRule::olderThanDays(-2))},
                      ReadCase{.name = "TextContainsKeepsSpaces",
                               .json = R"({"textContains":{"_0":"  word \n"}})",
                               .expected = P::textContains(QStringLiteral("  word \n"))},
                      ReadCase{.name = "SizeBeyondDoublePrecision",
                               .json = R"({"sizeAtLeastKB":{"_0":9007199254740993}})",
                               .expected = P::sizeAtLeastKB(9007199254740993LL)},
                      ReadCase{.name = "ManualCategory",
                               .json = R"({"manualCategory":{"_0":"ABC"}})",
                               .expected = P::manualCategory(QStringLiteral("ABC"))},
                      ReadCase{.name = "AppsWithNullAndMissingFields",
                               .json = R"({"app":{"_0":[{"bundleID":null,"name":"Mail"},{}]}})",
                               .expected = P::app({AppRef{std::nullopt, QStringLiteral("Mail")}, AppRef{}})}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    const char* json;
    const char* error;  // exact text, or empty for "fails somehow"
};

class PredicateReadFailures : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(PredicateReadFailures, Fail)
{
    const std::string error = readError(GetParam().json);
    EXPECT_NE(error, "<no error>") << GetParam().json;
    if (*GetParam().error) {
        EXPECT_EQ(error, GetParam().error) << GetParam().json;
    }
}

constexpr char kOneKey[] = "Invalid number of keys found, expected one.";

INSTANTIATE_TEST_SUITE_P(
    Json, PredicateReadFailures,
    ::testing::Values(
        ErrorCase{.name = "TwoCases",
                  .json = R"({"kind":{"_0":["text"]},"subkind":{"_0":["link"]}})",
                  .error = kOneKey},
        ErrorCase{.name = "UnknownCase", .json = R"({"color":{}})", .error = kOneKey},
        ErrorCase{.name = "NoCase", .json = R"({})", .error = kOneKey},
        ErrorCase{.name = "DateRangeTwoCases",
                  .json = R"({"dateRange":{"_0":{"lastDays":{"_0":3},"today":{}}}})",
                  .error = kOneKey},
        ErrorCase{.name = "DateRangeNoCase", .json = R"({"dateRange":{"_0":{}}})", .error = kOneKey},
        ErrorCase{.name = "PayloadNoObject", .json = R"({"isSnippet":true})", .error = ""},  // the payload is no object
        ErrorCase{.name = "PredicateNoObject", .json = R"(["isSnippet"])", .error = ""},  // the predicate is no object
        ErrorCase{.name = "TypeWithoutSubkinds",
                  .json = R"({"type":{"kinds":["image"]}})",
                  .error = ""},  // subkinds is required
        ErrorCase{.name = "UnknownKindRawValue",
                  .json = R"({"kind":{"_0":["picture"]}})",
                  .error = ""},  // no ClipKind raw value
        ErrorCase{.name = "KindRawValueInCapitals",
                  .json = R"({"kind":{"_0":["Text"]}})",
                  .error = ""},                                                        // raw values match exactly
        ErrorCase{.name = "KindWithoutValue", .json = R"({"kind":{}})", .error = ""},  // "_0" is required
        ErrorCase{.name = "SizeNotInteger", .json = R"({"sizeAtLeastKB":{"_0":1.5}})", .error = ""},  // not an integer
        ErrorCase{.name = "TextContainsNumber", .json = R"({"textContains":{"_0":5}})", .error = ""},
        ErrorCase{.name = "AppBundleIDNumber", .json = R"({"app":{"_0":[{"bundleID":7}]}})", .error = ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CategoryPredicateJson, EveryCaseReadsBackEqual)
{
    const QList<P> predicates = {
        P::kind({ClipKind::text, ClipKind::text}),
        P::subkind({}),
        P::type({ClipKind::html, ClipKind::text}, {ClipSubkind::none}),
        P::app({AppRef{QStringLiteral("org.gnome.gedit"), std::nullopt}, AppRef{}}),
        P::dateRange(DateRangeRule::olderThanDays(30)),
        P::textContains(QStringLiteral("a/b \"quoted\" é")),
        P::isSnippet(),
        P::sizeAtLeastKB(-1),
        P::manualCategory(QString()),
    };
    for (const P& p : predicates) {
        const QByteArray text = Json::write(p.toJson());
        EXPECT_EQ(read(text.constData()), p) << text.constData();
    }
}

TEST(CategoryPredicateJson, WritesTheDocumentedForm)
{
    EXPECT_EQ(Json::write(P::type({ClipKind::image}, {}).toJson()), R"({"type":{"kinds":["image"],"subkinds":[]}})");
    EXPECT_EQ(Json::write(P::isSnippet().toJson()), R"({"isSnippet":{}})");
    EXPECT_EQ(Json::write(P::dateRange(DateRangeRule::lastDays(7)).toJson()),
              R"({"dateRange":{"_0":{"lastDays":{"_0":7}}}})");
    EXPECT_EQ(Json::write(AppRef{}.toJson()), "{}");
}

TEST(CategoryPredicateEquality, ListsAreOrderedAndTextsCanonical)
{
    EXPECT_NE(P::type({ClipKind::text, ClipKind::html}, {}), P::type({ClipKind::html, ClipKind::text}, {}));
    EXPECT_NE(P::textContains(QStringLiteral("Word")), P::textContains(QStringLiteral("word")));
    // "é" precomposed and decomposed are the same text, and hash alike.
    const P composed = P::textContains(QStringLiteral("caf\u00e9"));
    const P decomposed = P::textContains(QStringLiteral("cafe\u0301"));
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(qHash(composed), qHash(decomposed));
    EXPECT_EQ(QSet<P>({composed, decomposed}).size(), 1);
    // Absent is not the empty text.
    EXPECT_NE((AppRef{std::nullopt, QStringLiteral("x")}), (AppRef{QString(), QStringLiteral("x")}));
    EXPECT_NE(P::dateRange(DateRangeRule::lastDays(1)), P::dateRange(DateRangeRule::olderThanDays(1)));
    EXPECT_NE(qHash(P::type({ClipKind::text}, {})), qHash(P::type({}, {ClipSubkind::code})));
}

struct AppRefCase {
    AppRef ref;
    const char* id;
    const char* displayName;
};

TEST(AppRefTest, IdAndDisplayNameGoByPresence)
{
    const QString mail = QStringLiteral("Mail");
    const QString bundle = QStringLiteral("org.example.mail");
    const AppRefCase cases[] = {
        {.ref = AppRef{}, .id = "", .displayName = "Unknown app"},
        {.ref = AppRef{QString(), mail}, .id = "", .displayName = "Mail"},
        {.ref = AppRef{std::nullopt, mail}, .id = "Mail", .displayName = "Mail"},
        {.ref = AppRef{bundle, std::nullopt}, .id = "org.example.mail", .displayName = "org.example.mail"},
        {.ref = AppRef{bundle, QString()}, .id = "org.example.mail", .displayName = ""},
        {.ref = AppRef{bundle, mail}, .id = "org.example.mail", .displayName = "Mail"},
    };
    for (const AppRefCase& c : cases) {
        EXPECT_EQ(c.ref.id(), QString::fromUtf8(c.id));
        EXPECT_EQ(c.ref.displayName(), QString::fromUtf8(c.displayName));
    }
}

}  // namespace
