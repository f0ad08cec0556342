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
        NameCase{"EnglishInEnglish", "en", "en", "English"}, NameCase{"EnglishInGerman", "en", "de", "Englisch"},
        // Lower-case names are sentence-cased with the locale's rules.
        NameCase{"EnglishInFrench", "en", "fr", "Anglais"}, NameCase{"EnglishInSpanish", "en", "es", "Inglés"},
        NameCase{"EnglishInJapanese", "en", "ja", "英語"}, NameCase{"EnglishInKorean", "en", "ko", "영어"},
        NameCase{"EnglishInSimplifiedChinese", "en", "zh", "英语"},
        NameCase{"EnglishInTraditionalChinese", "en", "zh-Hant", "英文"},
        NameCase{"GermanInFrench", "de", "fr", "Allemand"},
        // A region is dropped, a script is kept.
        NameCase{"RegionDropped", "pt-BR", "en", "Portuguese"},
        NameCase{"RegionDroppedInGerman", "en-US", "de", "Englisch"},
        NameCase{"SimplifiedChinese", "zh-Hans", "en", "Chinese (Simplified)"},
        NameCase{"TraditionalChinese", "zh-Hant", "en", "Chinese (Traditional)"},
        NameCase{"TraditionalChineseInFrench", "zh-Hant", "fr", "Chinois (traditionnel)"},
        NameCase{"SerbianLatin", "sr-Latn", "en", "Serbian (Latin)"},
        NameCase{"EmptyPieceIgnored", "en--US", "en", "English"}, NameCase{"UnknownUnchanged", "xx", "de", "xx"},
        NameCase{"UnknownWithScriptUnchanged", "xx-Latn", "en", "xx-Latn"}, NameCase{"EmptyUnchanged", "", "en", ""}),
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
