// Category rules: their JSON form and the migration of the older kind and
// subkind predicates.
#include "NebrikCore/Models/CategoryRule.h"
#include "Platform/Json/JsonCodec.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace NebrikCore;

namespace {

using P = CategoryPredicate;
using C = CategoryRule::Combinator;
using K = ClipKind;
using S = ClipSubkind;
namespace Json = Platform::Json;
using TestSupport::PrintTo;

struct MigrationCase {
    const char* name;
    CategoryRule before;
    CategoryRule after;
};

class LegacyMigration : public ::testing::TestWithParam<MigrationCase> {};

TEST_P(LegacyMigration, RewritesKindAndSubkind)
{
    const CategoryRule migrated = GetParam().before.migratingLegacyTypePredicates();
    EXPECT_EQ(migrated, GetParam().after);
    // Idempotent: a migrated rule holds no older predicates.
    EXPECT_EQ(migrated.migratingLegacyTypePredicates(), migrated);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, LegacyMigration,
    ::testing::Values(
        MigrationCase{
            .name = "AnyMergesIntoOneAndBecomesAll",
            .before = {C::any, {P::kind({K::text, K::richText}), P::subkind({S::link}), P::kind({K::text, K::image})}},
            .after = {C::all, {P::type({K::text, K::richText, K::image}, {S::link})}}},
        MigrationCase{.name = "AnyKeepsOthersInPlace",
                      .before = {C::any, {P::isSnippet(), P::subkind({S::code}), P::kind({K::image})}},
                      .after = {C::any, {P::isSnippet(), P::type({K::image}, {S::code})}}},
        MigrationCase{.name = "AllRewritesEachInPlace",
                      .before = {C::all, {P::kind({K::image}), P::subkind({S::screenshot})}},
                      .after = {C::all, {P::type({K::image}, {}), P::type({}, {S::screenshot})}}},
        // A value repeated within one predicate was not in the list before it: kept twice.
        MigrationCase{.name = "RepeatWithinOnePredicateIsKept",
                      .before = {C::any, {P::kind({K::text, K::text})}},
                      .after = {C::all, {P::type({K::text, K::text}, {})}}},
        MigrationCase{
            .name = "RepeatAcrossPredicatesIsDropped",
            .before = {C::any, {P::kind({K::text}), P::textContains(QStringLiteral("x")), P::kind({K::text, K::html})}},
            .after = {C::any, {P::type({K::text, K::html}, {}), P::textContains(QStringLiteral("x"))}}},
        MigrationCase{.name = "EmptyKindList", .before = {C::any, {P::kind({})}}, .after = {C::all, {P::type({}, {})}}},
        MigrationCase{.name = "NothingToMigrate",
                      .before = {C::any, {P::isSnippet(), P::type({K::link}, {})}},
                      .after = {C::any, {P::isSnippet(), P::type({K::link}, {})}}},
        MigrationCase{.name = "EmptyRule", .before = {C::any, {}}, .after = {C::any, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CategoryRuleTest, MatchAllIsAnyEmptyRule)
{
    EXPECT_TRUE(CategoryRule::matchAll().isMatchAll());
    EXPECT_EQ(CategoryRule::matchAll().combinator, C::all);
    EXPECT_TRUE((CategoryRule{C::any, {}}).isMatchAll());
    EXPECT_FALSE((CategoryRule{C::all, {P::isSnippet()}}).isMatchAll());
}

TEST(CategoryRuleJson, ReadsTheDocumentedExampleAndWritesItBack)
{
    const QByteArray text =
        R"({"combinator":"any","predicates":[{"type":{"kinds":["image"],"subkinds":["screenshot"]}},)"
        R"({"dateRange":{"_0":{"lastDays":{"_0":7}}}},{"isSnippet":{}}]})";
    const CategoryRule rule = CategoryRule::fromJson(Json::parse(text));
    const CategoryRule expected{C::any,
                                {P::type({K::image}, {S::screenshot}), P::dateRange(DateRangeRule::lastDays(7)),
                                 P::isSnippet()}};
    EXPECT_EQ(rule, expected);
    EXPECT_EQ(CategoryRule::fromJson(Json::parse(Json::write(rule.toJson()))), rule);
    EXPECT_EQ(Json::write(CategoryRule{C::all, {}}.toJson()), R"({"combinator":"all","predicates":[]})");
}

TEST(CategoryRuleJson, FailsWithoutItsKeysOrWithAnUnknownCombinator)
{
    const char* failures[] = {
        R"({"predicates":[]})",
        R"({"combinator":"all"})",
        R"({"combinator":"none","predicates":[]})",
        R"({"combinator":"ALL","predicates":[]})",
        R"({"combinator":"all","predicates":[{"isSnippet":{}},{"bogus":{}}]})",
    };
    for (const char* text : failures)
        EXPECT_THROW(CategoryRule::fromJson(Json::parse(QByteArray(text))), Json::DecodingError) << text;
    // Other keys are ignored.
    EXPECT_EQ(CategoryRule::fromJson(Json::parse(R"({"combinator":"any","predicates":[],"v":2})")),
              (CategoryRule{C::any, {}}));
}

}  // namespace
