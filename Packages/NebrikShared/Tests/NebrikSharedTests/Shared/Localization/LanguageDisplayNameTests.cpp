// Language codes named in the interface language.
#include "NebrikShared/Shared/Localization/LanguageDisplayName.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

struct NameCase {
    const char* name;
    const char* code;
    const char* locale;
    const char* expected;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

class LanguageNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(LanguageNames, NamesTheCodeInTheLocale)
{
    EXPECT_EQ(LanguageDisplayName::of(QString::fromUtf8(GetParam().code), GetParam().locale),
              QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageNames,
    ::testing::Values(
        NameCase{.name = "EnglishInEnglish", .code = "en", .locale = "en", .expected = "English"},
        NameCase{.name = "EnglishInGerman", .code = "en", .locale = "de", .expected = "Englisch"},
        // Lower-case names are sentence-cased with the locale's rules.
        NameCase{.name = "EnglishInFrench", .code = "en", .locale = "fr", .expected = "Anglais"},
        NameCase{.name = "EnglishInSpanish", .code = "en", .locale = "es", .expected = "Inglés"},
        NameCase{.name = "EnglishInJapanese", .code = "en", .locale = "ja", .expected = "英語"},
        NameCase{.name = "EnglishInKorean", .code = "en", .locale = "ko", .expected = "영어"},
        NameCase{.name = "EnglishInSimplifiedChinese", .code = "en", .locale = "zh", .expected = "英语"},
        NameCase{.name = "EnglishInTraditionalChinese", .code = "en", .locale = "zh-Hant", .expected = "英文"},
        NameCase{.name = "GermanInFrench", .code = "de", .locale = "fr", .expected = "Allemand"},
        // A region is dropped, a script is kept.
        NameCase{.name = "RegionDropped", .code = "pt-BR", .locale = "en", .expected = "Portuguese"},
        NameCase{.name = "RegionDroppedInGerman", .code = "en-US", .locale = "de", .expected = "Englisch"},
        NameCase{.name = "SimplifiedChinese", .code = "zh-Hans", .locale = "en", .expected = "Chinese (Simplified)"},
        NameCase{.name = "TraditionalChinese", .code = "zh-Hant", .locale = "en", .expected = "Chinese (Traditional)"},
        NameCase{.name = "TraditionalChineseInFrench",
                 .code = "zh-Hant",
                 .locale = "fr",
                 .expected = "Chinois (traditionnel)"},
        NameCase{.name = "SerbianLatin", .code = "sr-Latn", .locale = "en", .expected = "Serbian (Latin)"},
        NameCase{.name = "EmptyPieceIgnored", .code = "en--US", .locale = "en", .expected = "English"},
        NameCase{.name = "UnknownUnchanged", .code = "xx", .locale = "de", .expected = "xx"},
        NameCase{.name = "UnknownWithScriptUnchanged", .code = "xx-Latn", .locale = "en", .expected = "xx-Latn"},
        NameCase{.name = "EmptyUnchanged", .code = "", .locale = "en", .expected = ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LanguageDisplayName, FollowsTheInterfaceLanguage)
{
    LocalizationManager& shared = LocalizationManager::shared();
    shared.apply(AppLanguage::en);
    EXPECT_EQ(LanguageDisplayName::uiLocale(), "en");
    EXPECT_EQ(LanguageDisplayName::pair(QStringLiteral("en"), "de"), "English → German");
    EXPECT_EQ(LanguageDisplayName::pair(std::nullopt, "de"), "? → German");
    EXPECT_EQ(LanguageDisplayName::of("pt-BR"), LanguageDisplayName::of("pt"));
    EXPECT_NE(LanguageDisplayName::of("zh-Hans"), LanguageDisplayName::of("zh-Hant"));

    shared.apply(AppLanguage::de);
    EXPECT_EQ(LanguageDisplayName::uiLocale(), "de");
    EXPECT_EQ(LanguageDisplayName::of("en"), "Englisch");
    EXPECT_EQ(LanguageDisplayName::pair(std::nullopt, "fr"), "? → Französisch");

    shared.apply(AppLanguage::zhHant);
    EXPECT_EQ(LanguageDisplayName::uiLocale(), "zh-Hant");
    EXPECT_EQ(LanguageDisplayName::of("en"), "英文");

    {
        TestSupport::ScopedEnvironment env;
        env.set("LANGUAGE", std::nullopt)
            .set("LC_ALL", std::nullopt)
            .set("LC_MESSAGES", std::nullopt)
            .set("LANG", QByteArray("fr_BE.UTF-8"));
        shared.apply(AppLanguage::system);
        EXPECT_EQ(LanguageDisplayName::uiLocale(), "fr");
        EXPECT_EQ(LanguageDisplayName::of("en"), "Anglais");
    }
    shared.apply(AppLanguage::en);
}

}  // namespace
