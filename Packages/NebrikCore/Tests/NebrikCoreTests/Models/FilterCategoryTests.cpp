// Filter categories: the built-ins, their JSON form, their permissions, and the
// seeding that turns a stored list into the list used at run time.
#include "NebrikCore/Models/CategorySeeding.h"
#include "NebrikCore/Models/FilterCategory.h"
#include "Platform/Json/JsonCodec.h"
#include "TestSupport/TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace NebrikCore;

namespace {

using P = CategoryPredicate;
using K = ClipKind;
using S = ClipSubkind;
namespace Json = Platform::Json;
using TestSupport::PrintTo;

QStringList ids(const QList<FilterCategory>& categories)
{
    QStringList list;
    for (const FilterCategory& c : categories)
        list << c.id;
    return list;
}

FilterCategory builtin(const char* id)
{
    return *FilterCategory::builtinDefault(QString::fromLatin1(id));
}

FilterCategory user(const char* id)
{
    return FilterCategory{QString::fromLatin1(id),
                          QStringLiteral("Mine"),
                          QStringLiteral("star"),
                          std::nullopt,
                          false,
                          false,
                          CategoryKind::smart,
                          CategoryRule{CategoryRule::Combinator::all, {}}};
}

TEST(FilterCategoryBuiltins, AreTheNineInOrder)
{
    struct Row {
        const char* id;
        const char* name;
        const char* symbol;
        bool hidden;
        QList<P> predicates;
    };
    const Row rows[] = {
        {.id = "all", .name = "All", .symbol = "doc.on.clipboard", .hidden = false, .predicates = {}},
        {.id = "snippets", .name = "Snippets", .symbol = "star", .hidden = false, .predicates = {P::isSnippet()}},
        {.id = "today",
         .name = "Today",
         .symbol = "clock",
         .hidden = true,
         .predicates = {P::dateRange(DateRangeRule::today())}},
        {.id = "text",
         .name = "Text",
         .symbol = "text.alignleft",
         .hidden = false,
         .predicates = {P::type({K::text, K::html, K::richText, K::link}, {})}},
        {.id = "image",
         .name = "Images",
         .symbol = "photo",
         .hidden = false,
         .predicates = {P::type({K::image}, {S::imageFile})}},
        {.id = "file", .name = "Files", .symbol = "folder", .hidden = false, .predicates = {P::type({K::fileURL}, {})}},
        {.id = "link",
         .name = "Links",
         .symbol = "link",
         .hidden = true,
         .predicates = {P::type({K::link}, {S::link})}},
        {.id = "color",
         .name = "Colors",
         .symbol = "paintpalette",
         .hidden = true,
         .predicates = {P::type({K::color}, {S::color})}},
        {.id = "other",
         .name = "Other",
         .symbol = "circle.grid.2x2",
         .hidden = true,
         .predicates = {P::type({K::other}, {})}},
    };
    const QList<FilterCategory>& builtins = FilterCategory::builtinDefaults();
    ASSERT_EQ(builtins.size(), 9);
    for (qsizetype i = 0; i < builtins.size(); ++i) {
        const FilterCategory& c = builtins[i];
        EXPECT_EQ(c.id, QString::fromLatin1(rows[i].id));
        EXPECT_EQ(c.name, QString::fromLatin1(rows[i].name));
        EXPECT_EQ(c.symbol, QString::fromLatin1(rows[i].symbol));
        EXPECT_EQ(c.isHidden, rows[i].hidden) << rows[i].id;
        EXPECT_TRUE(c.isBuiltin);
        EXPECT_FALSE(c.tint.has_value());
        EXPECT_EQ(c.kind, CategoryKind::smart);
        EXPECT_EQ(c.rule, (CategoryRule{CategoryRule::Combinator::all, rows[i].predicates})) << rows[i].id;
    }
    EXPECT_FALSE(FilterCategory::builtinDefault(QStringLiteral("All")).has_value());
}

TEST(FilterCategoryJson, ReadsTheDocumentedExampleAndRoundTrips)
{
    const QByteArray text =
        R"({"id":"today","name":"Today","symbol":"clock","isBuiltin":true,"isHidden":true,"kind":"smart",)"
        R"("rule":{"combinator":"all","predicates":[{"dateRange":{"_0":{"today":{}}}}]}})";
    EXPECT_EQ(FilterCategory::fromJson(Json::parse(text)), builtin("today"));

    FilterCategory tinted = FilterCategory::newManual(QStringLiteral("Work"), FilterCategory::defaultManualSymbol,
                                                      QStringLiteral("orange"));
    const QList<FilterCategory> list = {builtin("all"), tinted, builtin("text")};
    EXPECT_EQ(FilterCategory::decodeList(FilterCategory::encodeList(list)), list);
    // No tint: the key is left out.
    EXPECT_FALSE(builtin("all").toJson().contains(QStringLiteral("tint")));
}

TEST(FilterCategoryJson, OptionalAndRequiredKeys)
{
    const auto category = [](const char* fields) {
        return FilterCategory::fromJson(Json::parse(QByteArray(R"({"id":"x","name":"X","symbol":"s",)") + fields +
                                                    R"(,"rule":{"combinator":"all","predicates":[]}})"));
    };
    const FilterCategory bare = category(R"("isBuiltin":false)");
    EXPECT_FALSE(bare.isHidden);
    EXPECT_EQ(bare.kind, CategoryKind::smart);
    EXPECT_FALSE(bare.tint.has_value());
    const FilterCategory nulls = category(R"("isBuiltin":false,"isHidden":null,"kind":null,"tint":null)");
    EXPECT_EQ(nulls, bare);
    EXPECT_EQ(category(R"("isBuiltin":false,"kind":"manual")").kind, CategoryKind::manual);
    EXPECT_THROW(category(R"("isHidden":true)"), Json::DecodingError);  // isBuiltin required
    EXPECT_THROW(category(R"("isBuiltin":false,"kind":"folder")"), Json::DecodingError);
    EXPECT_THROW(category(R"("isBuiltin":false,"kind":"Smart")"), Json::DecodingError);
    // One bad element fails the whole list.
    const QByteArray list = "[" + FilterCategory::encodeList({builtin("all")}).mid(1).chopped(1) +
                            R"(,{"id":"y","name":"Y","symbol":"s","isBuiltin":false,"kind":"folder",)"
                            R"("rule":{"combinator":"all","predicates":[]}}])";
    EXPECT_THROW(FilterCategory::decodeList(list), Json::DecodingError);
}

TEST(FilterCategoryPermissions, FollowTheId)
{
    struct Row {
        FilterCategory category;
        bool canHide, canDelete, canEditRule;
    };
    FilterCategory manualBuiltinID = builtin("today");
    manualBuiltinID.kind = CategoryKind::manual;
    const Row rows[] = {
        {.category = builtin("all"), .canHide = false, .canDelete = false, .canEditRule = false},
        {.category = builtin("snippets"), .canHide = true, .canDelete = false, .canEditRule = false},
        {.category = builtin("today"), .canHide = true, .canDelete = true, .canEditRule = true},
        {.category = builtin("other"), .canHide = true, .canDelete = true, .canEditRule = true},
        {.category = manualBuiltinID, .canHide = true, .canDelete = true, .canEditRule = false},
        {.category = user("A"), .canHide = true, .canDelete = true, .canEditRule = true},
        {.category = FilterCategory::newManual(QStringLiteral("M"), QStringLiteral("folder"), std::nullopt),
         .canHide = true,
         .canDelete = true,
         .canEditRule = false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.category.canHide(), r.canHide) << r.category.id.toStdString();
        EXPECT_EQ(r.category.canDelete(), r.canDelete) << r.category.id.toStdString();
        EXPECT_EQ(r.category.canEditRule(), r.canEditRule) << r.category.id.toStdString();
    }
    EXPECT_TRUE(builtin("snippets").usesManualSnippetOrder());
    EXPECT_FALSE(builtin("all").usesManualSnippetOrder());
}

TEST(FilterCategoryConstructors, NewCategoriesHaveFreshUpperCaseIds)
{
    const FilterCategory a = FilterCategory::newManual(QStringLiteral("A"), QStringLiteral("folder"), std::nullopt);
    const FilterCategory b = FilterCategory::newManual(QStringLiteral("A"), QStringLiteral("folder"), std::nullopt);
    EXPECT_NE(a.id, b.id);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")).match(a.id).hasMatch());
    EXPECT_EQ(a.rule, (CategoryRule{CategoryRule::Combinator::all, {P::manualCategory(a.id)}}));
    EXPECT_TRUE(a.isManual());
    EXPECT_FALSE(a.isBuiltin);

    const CategoryRule rule{CategoryRule::Combinator::any, {P::isSnippet()}};
    const FilterCategory custom =
        FilterCategory::newCustom(QStringLiteral("C"), FilterCategory::defaultCustomSymbol, std::nullopt, rule);
    EXPECT_EQ(custom.kind, CategoryKind::smart);
    EXPECT_EQ(custom.rule, rule);
    EXPECT_EQ(custom.symbol, QStringLiteral("line.3.horizontal.decrease.circle"));
}

// --- Seeding ---------------------------------------------------------------

struct SeedCase {
    const char* name;
    std::optional<QList<FilterCategory>> stored;
    QStringList expected;
};

class SeedingResolve : public ::testing::TestWithParam<SeedCase> {};

TEST_P(SeedingResolve, GivesTheRunTimeOrder)
{
    EXPECT_EQ(ids(CategorySeeding::resolve(GetParam().stored)), GetParam().expected);
}

FilterCategory retiredBuiltin()
{
    FilterCategory c = user("retired");
    c.isBuiltin = true;
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SeedingResolve,
    ::testing::Values(
        SeedCase{"NothingStored",
                 std::nullopt,
                 {"all", "snippets", "today", "text", "image", "file", "link", "color", "other"}},
        SeedCase{"EmptyList", QList<FilterCategory>{}, {"all", "snippets"}},
        SeedCase{"UsersAroundABuiltin",
                 QList<FilterCategory>{user("A"), builtin("text"), user("B")},
                 {"all", "snippets", "A", "text", "B"}},
        SeedCase{"KeptWhereTheyAre", QList<FilterCategory>{builtin("snippets"), builtin("all")}, {"snippets", "all"}},
        SeedCase{"RetiredBuiltinDropped", QList<FilterCategory>{retiredBuiltin(), user("A")}, {"all", "snippets", "A"}},
        SeedCase{"SameEntryNotBuiltinStays", QList<FilterCategory>{user("retired")}, {"all", "snippets", "retired"}},
        SeedCase{"FirstOfAnIdWins",
                 QList<FilterCategory>{user("A"), builtin("all"), user("A"), builtin("all")},
                 {"snippets", "A", "all"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CategorySeedingTest, NothingStoredGivesTheBuiltinsUnchanged)
{
    EXPECT_EQ(CategorySeeding::resolve(std::nullopt), FilterCategory::builtinDefaults());
}

TEST(CategorySeedingTest, FirstOfTwoEqualIdsIsTheOneKept)
{
    FilterCategory first = user("A");
    first.name = QStringLiteral("First");
    FilterCategory second = user("A");
    second.name = QStringLiteral("Second");
    const QList<FilterCategory> resolved = CategorySeeding::resolve(QList<FilterCategory>{first, second});
    ASSERT_EQ(resolved.size(), 3);
    EXPECT_EQ(resolved[2].name, QStringLiteral("First"));
}

TEST(CategorySeedingTest, MergingKeepsTheUsersChangesWhereAllowed)
{
    const CategoryRule edited{CategoryRule::Combinator::any, {P::textContains(QStringLiteral("x"))}};

    FilterCategory all = builtin("all");
    all.isHidden = true;
    all.name = QStringLiteral("Everything");
    all.symbol = QString();
    all.rule = edited;
    all.tint = QStringLiteral("red");

    FilterCategory snippets = builtin("snippets");
    snippets.rule = edited;
    snippets.name = QString();

    FilterCategory today = builtin("today");
    today.rule = edited;
    today.kind = CategoryKind::manual;
    today.isHidden = false;

    const QList<FilterCategory> resolved = CategorySeeding::resolve(QList<FilterCategory>{all, snippets, today});
    ASSERT_EQ(ids(resolved), (QStringList{"all", "snippets", "today"}));

    EXPECT_FALSE(resolved[0].isHidden);
    EXPECT_EQ(resolved[0].name, QStringLiteral("Everything"));
    EXPECT_EQ(resolved[0].symbol, QStringLiteral("doc.on.clipboard"));
    EXPECT_EQ(resolved[0].rule, CategoryRule::matchAll());
    EXPECT_EQ(resolved[0].tint, QStringLiteral("red"));

    EXPECT_EQ(resolved[1].rule, builtin("snippets").rule);
    EXPECT_EQ(resolved[1].name, QStringLiteral("Snippets"));
    EXPECT_FALSE(resolved[1].tint.has_value());

    EXPECT_EQ(resolved[2].kind, CategoryKind::smart);
    EXPECT_EQ(resolved[2].rule, edited);
    EXPECT_FALSE(resolved[2].isHidden);
    EXPECT_TRUE(resolved[2].isBuiltin);
}

TEST(CategorySeedingTest, StoredRulesComeOutMigrated)
{
    FilterCategory mine = user("A");
    mine.rule = CategoryRule{CategoryRule::Combinator::any, {P::kind({K::image}), P::subkind({S::screenshot})}};
    FilterCategory text = builtin("text");
    text.rule = CategoryRule{CategoryRule::Combinator::all, {P::kind({K::text})}};
    const QList<FilterCategory> resolved = CategorySeeding::resolve(QList<FilterCategory>{mine, text});
    EXPECT_EQ(resolved[2].rule, (CategoryRule{CategoryRule::Combinator::all, {P::type({K::image}, {S::screenshot})}}));
    EXPECT_EQ(resolved[3].rule, (CategoryRule{CategoryRule::Combinator::all, {P::type({K::text}, {})}}));
}

TEST(CategorySeedingTest, InjectingTheNewerBuiltins)
{
    const auto inject = [](QList<FilterCategory> list) { return ids(CategorySeeding::injectingNewBuiltins(list)); };
    EXPECT_EQ(inject({builtin("all"), builtin("snippets"), builtin("text"), builtin("other")}),
              (QStringList{"all", "snippets", "text", "link", "color", "other"}));
    EXPECT_EQ(inject({builtin("all"), builtin("snippets")}), (QStringList{"all", "snippets", "link", "color"}));
    EXPECT_EQ(inject({builtin("link"), builtin("all"), builtin("other")}),
              (QStringList{"link", "all", "color", "other"}));
    EXPECT_EQ(inject({}), (QStringList{"link", "color"}));
    // A hidden or renamed stored one counts as present.
    FilterCategory color = builtin("color");
    color.name = QStringLiteral("Paint");
    EXPECT_EQ(inject({color, builtin("link")}), (QStringList{"color", "link"}));
    EXPECT_EQ(CategorySeeding::newerBuiltinIDs(), (QStringList{"link", "color"}));
}

}  // namespace
