// The language policy as tables of codes in and codes out.
#include "NebrikCore/Translation/TranslationLanguagePolicy.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace NebrikCore;
namespace Policy = TranslationLanguagePolicy;
using Pair = TranslationLanguagePair;
using std::nullopt;

TEST(TranslationLanguagePolicy, ComponentsAndNormalisedForms)
{
    const struct {
        QString code;
        Policy::Components components;
        QString normalized;
    } cases[] = {
        {.code = "zh_hant_tw", .components = {"zh", "Hant", "TW"}, .normalized = "zh-Hant"},
        {.code = "ZH-HANT-TW", .components = {"zh", "Hant", "TW"}, .normalized = "zh-Hant"},
        {.code = "en-US", .components = {"en", nullopt, "US"}, .normalized = "en"},
        {.code = "es-419", .components = {"es", nullopt, "419"}, .normalized = "es"},
        {.code = "en_GB", .components = {"en", nullopt, "GB"}, .normalized = "en"},
        {.code = "zh-TW", .components = {"zh", nullopt, "TW"}, .normalized = "zh"},
        {.code = "sr-Latn", .components = {"sr", "Latn", nullopt}, .normalized = "sr-Latn"},
        {.code = "de--DE", .components = {"de", nullopt, "DE"}, .normalized = "de"},
        {.code = "", .components = {"", nullopt, nullopt}, .normalized = ""},
        {.code = "--", .components = {"--", nullopt, nullopt}, .normalized = "--"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Policy::components(c.code), c.components) << c.code.toStdString();
        EXPECT_EQ(Policy::normalized(c.code), c.normalized) << c.code.toStdString();
    }
}

TEST(TranslationLanguagePolicy, SameLanguageComparesScriptsOnlyWhenBothHaveOne)
{
    EXPECT_TRUE(Policy::isSameLanguage("zh-Hans", "zh"));
    EXPECT_TRUE(Policy::isSameLanguage("zh-TW", "zh-Hans"));
    EXPECT_TRUE(Policy::isSameLanguage("en-US", "en-GB"));
    EXPECT_TRUE(Policy::isSameLanguage("EN", "en_us"));
    EXPECT_FALSE(Policy::isSameLanguage("zh-Hans", "zh-Hant"));
    EXPECT_FALSE(Policy::isSameLanguage("sr-Latn", "sr-Cyrl"));
    EXPECT_FALSE(Policy::isSameLanguage("de", "en"));
}

TEST(TranslationLanguagePolicy, ResolvingThePair)
{
    EXPECT_EQ(Policy::resolve("en", "en", "de"), (Pair{"en", "de"}));
    EXPECT_EQ(Policy::resolve("en", "en", nullopt), (Pair{"en", "en"}));
    EXPECT_EQ(Policy::resolve("en", "en", "en-GB"), (Pair{"en", "en"}));
    EXPECT_EQ(Policy::resolve(nullopt, "de", "en"), (Pair{nullopt, "de"}));
    EXPECT_EQ(Policy::resolve("fr", "de", "en"), (Pair{"fr", "de"}));
    // Codes are placed as passed.
    EXPECT_EQ(Policy::resolve("en-US", "en_GB", "de-DE"), (Pair{"en-US", "de-DE"}));

    EXPECT_EQ(Policy::resolveExplicit("de-DE", "de"), (Pair{nullopt, "de"}));
    EXPECT_EQ(Policy::resolveExplicit("fr", "de"), (Pair{"fr", "de"}));
    EXPECT_EQ(Policy::resolveExplicit(nullopt, "de"), (Pair{nullopt, "de"}));

    EXPECT_TRUE(Policy::isIdentity("de-AT", "de"));
    EXPECT_FALSE(Policy::isIdentity("", ""));
    EXPECT_FALSE(Policy::isIdentity(nullopt, "de"));
    EXPECT_FALSE(Policy::isIdentity("fr", "de"));

    // A pair without a source differs from one with it, also as a hash key.
    EXPECT_NE((Pair{nullopt, "de"}), (Pair{"", "de"}));
    EXPECT_EQ((QSet<Pair>{{nullopt, "de"}, {"", "de"}, {nullopt, "de"}}).size(), 2);
}

TEST(TranslationLanguagePolicy, OfferedLanguageAnswersTheWantedOne)
{
    const struct {
        QString wanted;
        QStringList offered;
        std::optional<QString> answer;
    } cases[] = {
        {"zh-TW", {"zh-Hans", "zh-Hant"}, "zh-Hant"},
        {"zh", {"zh-Hant", "zh-Hans"}, "zh-Hans"},
        {"zh-HK", {"zh-Hans"}, "zh-Hans"},
        {"zh-MO", {"zh-Hans", "zh-Hant"}, "zh-Hant"},
        {"pt-PT", {"pt-BR"}, "pt-BR"},
        {"sr-Latn", {"sr-Cyrl"}, nullopt},
        {"en-US", {"de", "EN_gb", "en"}, "EN_gb"},
        {"de", {}, nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Policy::offeredLanguage(c.wanted, c.offered), c.answer) << c.wanted.toStdString();
}

TEST(TranslationLanguagePolicy, DefaultTargetAndSecondary)
{
    const QStringList offered = {"de", "en", "fr", "zh-Hans", "zh-Hant"};
    EXPECT_EQ(Policy::defaultTarget({"xx", "fr-CA", "de"}, offered, "en"), "fr");
    EXPECT_EQ(Policy::defaultTarget({"xx"}, offered, "zh"), "zh-Hans");
    EXPECT_EQ(Policy::defaultTarget({"xx"}, offered, "zh-Hant"), "zh-Hant");
    EXPECT_EQ(Policy::defaultTarget({}, {}, "ja"), "ja");

    EXPECT_EQ(Policy::defaultSecondary("en", {"en-US"}, offered), nullopt);
    EXPECT_EQ(Policy::defaultSecondary("de", {"de-DE"}, offered), "en");
    EXPECT_EQ(Policy::defaultSecondary("de", {"de-DE", "fr-FR"}, offered), "fr");
    EXPECT_EQ(Policy::defaultSecondary("de", {"de-DE"}, {"de", "fr"}), nullopt);
    EXPECT_EQ(Policy::defaultSecondary("zh-Hans", {"zh-Hant-TW"}, offered), "zh-Hant");
}

TEST(TranslationLanguagePolicy, PromotingATargetKeepsOrSwapsTheSecondary)
{
    using TS = Policy::TargetAndSecondary;
    EXPECT_EQ(Policy::promotingTarget("de-DE", "en", "de"), (TS{"de", "en"}));
    EXPECT_EQ(Policy::promotingTarget("de-DE", "en", "fr"), (TS{"de", "fr"}));
    EXPECT_EQ(Policy::promotingTarget("de-DE", "en", nullopt), (TS{"de", nullopt}));
    EXPECT_EQ(Policy::promotingTarget("zh_Hant_HK", "en-US", "zh-TW"), (TS{"zh-Hant", "en-US"}));
}

}  // namespace
