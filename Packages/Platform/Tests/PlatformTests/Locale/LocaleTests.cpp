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

INSTANTIATE_TEST_SUITE_P(Cases, PreferredLanguagesFromEnvironment,
                         ::testing::Values(EnvironmentCase{.name = "LangOnly",
                                                           .language = nullptr,
                                                           .lcAll = nullptr,
                                                           .lcMessages = nullptr,
                                                           .lang = "fr_CA.UTF-8",
                                                           .expected = {"fr-CA"}},
                                           EnvironmentCase{.name = "LanguageListFirst",
                                                           .language = "zh_TW:en",
                                                           .lcAll = nullptr,
                                                           .lcMessages = nullptr,
                                                           .lang = "de_DE.UTF-8",
                                                           .expected = {"zh-TW", "en", "de-DE"}},
                                           EnvironmentCase{.name = "DuplicatesOnce",
                                                           .language = "de_DE:de",
                                                           .lcAll = nullptr,
                                                           .lcMessages = nullptr,
                                                           .lang = "de_DE.UTF-8",
                                                           .expected = {"de-DE", "de"}},
                                           EnvironmentCase{.name = "LcAllWins",
                                                           .language = nullptr,
                                                           .lcAll = "ja_JP.UTF-8",
                                                           .lcMessages = "ko_KR.UTF-8",
                                                           .lang = "de_DE.UTF-8",
                                                           .expected = {"ja-JP"}},
                                           EnvironmentCase{.name = "LcMessagesBeforeLang",
                                                           .language = nullptr,
                                                           .lcAll = nullptr,
                                                           .lcMessages = "ko_KR.UTF-8",
                                                           .lang = "de_DE.UTF-8",
                                                           .expected = {"ko-KR"}},
                                           EnvironmentCase{.name = "CLocaleIgnoresLanguage",
                                                           .language = "fr",
                                                           .lcAll = nullptr,
                                                           .lcMessages = nullptr,
                                                           .lang = "C",
                                                           .expected = {}},
                                           EnvironmentCase{.name = "LanguageAloneIsIgnored",
                                                           .language = "de",
                                                           .lcAll = nullptr,
                                                           .lcMessages = nullptr,
                                                           .lang = nullptr,
                                                           .expected = {}},
                                           EnvironmentCase{.name = "CUtf8KeepsLanguage",
                                                           .language = "de",
                                                           .lcAll = nullptr,
                                                           .lcMessages = nullptr,
                                                           .lang = "C.UTF-8",
                                                           .expected = {"de"}},
                                           EnvironmentCase{.name = "CMessagesOverGermanLang",
                                                           .language = "de",
                                                           .lcAll = nullptr,
                                                           .lcMessages = "C",
                                                           .lang = "de_DE.UTF-8",
                                                           .expected = {}},
                                           EnvironmentCase{.name = "EmptyLcAllIsUnset",
                                                           .language = nullptr,
                                                           .lcAll = "",
                                                           .lcMessages = nullptr,
                                                           .lang = "fr_FR.UTF-8",
                                                           .expected = {"fr-FR"}},
                                           EnvironmentCase{.name = "PosixLocale",
                                                           .language = nullptr,
                                                           .lcAll = "POSIX",
                                                           .lcMessages = nullptr,
                                                           .lang = nullptr,
                                                           .expected = {}},
                                           EnvironmentCase{.name = "NothingSet",
                                                           .language = nullptr,
                                                           .lcAll = nullptr,
                                                           .lcMessages = nullptr,
                                                           .lang = nullptr,
                                                           .expected = {}},
                                           EnvironmentCase{.name = "EmptyEntriesSkipped",
                                                           .language = "::es_ES:",
                                                           .lcAll = nullptr,
                                                           .lcMessages = nullptr,
                                                           .lang = "es_ES.UTF-8",
                                                           .expected = {"es-ES"}}),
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
