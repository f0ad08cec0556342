// The desktop's preferred languages, ICU's language names and locale-aware
// upper-casing.
#include "Platform/Locale/LocaleNames.h"
#include "Platform/Locale/PreferredLanguages.h"
#include "Platform/Text/UnicodeText.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Platform::PreferredLanguages::current;
using Platform::PreferredLanguages::identifierFromPosixLocale;

struct EnvironmentCase {
    const char* name;
    const char* language;    // LANGUAGE
    const char* lcAll;       // LC_ALL
    const char* lcMessages;  // LC_MESSAGES
    const char* lang;        // LANG
    QStringList expected;
};

void PrintTo(const EnvironmentCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreferredLanguagesFromEnvironment : public ::testing::TestWithParam<EnvironmentCase> {};

std::optional<QByteArray> valueOrUnset(const char* value)
{
    return value ? std::optional(QByteArray(value)) : std::nullopt;
}

TEST_P(PreferredLanguagesFromEnvironment, ListsIdentifiersInOrder)
{
    const EnvironmentCase& c = GetParam();
    TestSupport::ScopedEnvironment env;
    env.set("LANGUAGE", valueOrUnset(c.language))
        .set("LC_ALL", valueOrUnset(c.lcAll))
        .set("LC_MESSAGES", valueOrUnset(c.lcMessages))
        .set("LANG", valueOrUnset(c.lang));
    EXPECT_EQ(current(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreferredLanguagesFromEnvironment,
    ::testing::Values(
        EnvironmentCase{"LangOnly", nullptr, nullptr, nullptr, "fr_CA.UTF-8", {"fr-CA"}},
        EnvironmentCase{"LanguageListFirst", "zh_TW:en", nullptr, nullptr, "de_DE.UTF-8", {"zh-TW", "en", "de-DE"}},
        EnvironmentCase{"DuplicatesOnce", "de_DE:de", nullptr, nullptr, "de_DE.UTF-8", {"de-DE", "de"}},
        EnvironmentCase{"LcAllWins", nullptr, "ja_JP.UTF-8", "ko_KR.UTF-8", "de_DE.UTF-8", {"ja-JP"}},
        EnvironmentCase{"LcMessagesBeforeLang", nullptr, nullptr, "ko_KR.UTF-8", "de_DE.UTF-8", {"ko-KR"}},
        EnvironmentCase{"CLocaleIgnoresLanguage", "fr", nullptr, nullptr, "C.UTF-8", {}},
        EnvironmentCase{"PosixLocale", nullptr, "POSIX", nullptr, nullptr, {}},
        EnvironmentCase{"NothingSet", nullptr, nullptr, nullptr, nullptr, {}},
        EnvironmentCase{"EmptyEntriesSkipped", "::es_ES:", nullptr, nullptr, "es_ES.UTF-8", {"es-ES"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreferredLanguages, PosixNamesBecomeLanguageIdentifiers)
{
    EXPECT_EQ(identifierFromPosixLocale("zh_HK.Big5HKSCS"), "zh-HK");
    EXPECT_EQ(identifierFromPosixLocale("sr_RS@latin"), "sr-RS");
    EXPECT_EQ(identifierFromPosixLocale("pt_BR"), "pt-BR");
    EXPECT_EQ(identifierFromPosixLocale("de"), "de");
    EXPECT_EQ(identifierFromPosixLocale("C"), "");
    EXPECT_EQ(identifierFromPosixLocale(".UTF-8"), "");
    EXPECT_EQ(identifierFromPosixLocale("/usr/lib/locale/x"), "");
}

TEST(LocaleNames, NamesLanguagesAndIdentifiersInTheDisplayLocale)
{
    using namespace Platform::LocaleNames;
    EXPECT_EQ(languageName("en", "de"), QStringLiteral("Englisch"));
    EXPECT_EQ(languageName("de", "ja"), QStringLiteral("ドイツ語"));
    EXPECT_EQ(identifierName("zh-Hant", "en"), QStringLiteral("Chinese (Traditional)"));
    // Unknown codes give no name rather than echoing the code.
    EXPECT_EQ(languageName("xx", "en"), std::nullopt);
    EXPECT_EQ(identifierName("xx-Latn", "en"), std::nullopt);
    EXPECT_EQ(languageName("", "en"), std::nullopt);
}

TEST(UnicodeText, UppercasesWithTheRulesOfALanguage)
{
    using Platform::UnicodeText::uppercased;
    EXPECT_EQ(uppercased(u"istanbul", "tr"), QStringLiteral("İSTANBUL"));
    EXPECT_EQ(uppercased(u"istanbul", "en"), QStringLiteral("ISTANBUL"));
    EXPECT_EQ(uppercased(u"straße", "de"), QStringLiteral("STRASSE"));
    // An identifier ICU rejects falls back to the locale-independent mapping.
    EXPECT_EQ(uppercased(u"istanbul", "!!"), QStringLiteral("ISTANBUL"));
}

}  // namespace
