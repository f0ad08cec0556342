// The interface-language choice: raw values, resolution of the preferred
// languages, and the text-recognition language that goes with it.
#include "NebrikShared/Shared/Localization/AppLanguage.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

TEST(AppLanguage, RawValuesRoundTripInPickerOrder)
{
    QStringList raws;
    for (AppLanguage language : allCases<AppLanguage>()) {
        raws.append(toRaw(language));
        EXPECT_EQ(fromRaw<AppLanguage>(toRaw(language)), language);
    }
    EXPECT_EQ(raws, (QStringList{"system", "en", "de", "fr", "es", "ja", "ko", "zh", "zh-Hant"}));
    for (const char* unknown : {"zh-Hans", "English", "EN", "", "zh_Hant"})
        EXPECT_EQ(fromRaw<AppLanguage>(unknown), std::nullopt) << unknown;
    EXPECT_EQ(fromRaw<ResolvedLanguage>("zh-Hant"), ResolvedLanguage::zhHant);
    EXPECT_EQ(code(ResolvedLanguage::zhHant), "zh-Hant");
    EXPECT_EQ(fromRaw<ResolvedLanguage>("system"), std::nullopt);
}

struct ResolveCase {
    const char* name;
    QStringList preferred;
    ResolvedLanguage expected;
};

void PrintTo(const ResolveCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreferredLanguageResolution : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(PreferredLanguageResolution, ResolvesTheFirstEntry)
{
    EXPECT_EQ(code(resolvedLanguage(GetParam().preferred)), code(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, PreferredLanguageResolution,
                         ::testing::Values(ResolveCase{"Taiwan", {"zh-TW"}, ResolvedLanguage::zhHant},
                                           ResolveCase{"HongKong", {"zh-HK"}, ResolvedLanguage::zhHant},
                                           ResolveCase{"Macau", {"zh-MO"}, ResolvedLanguage::zhHant},
                                           ResolveCase{"HantScript", {"zh-Hant-CN"}, ResolvedLanguage::zhHant},
                                           ResolveCase{"HantTaiwan", {"zh-Hant-TW"}, ResolvedLanguage::zhHant},
                                           ResolveCase{"UpperCase", {"ZH-HANT"}, ResolvedLanguage::zhHant},
                                           ResolveCase{"HansChina", {"zh-Hans-CN"}, ResolvedLanguage::zh},
                                           ResolveCase{"PlainChinese", {"zh"}, ResolvedLanguage::zh},
                                           ResolveCase{"Singapore", {"zh-SG"}, ResolvedLanguage::zh},
                                           ResolveCase{"Japanese", {"ja-JP"}, ResolvedLanguage::ja},
                                           ResolveCase{"Korean", {"ko-KR"}, ResolvedLanguage::ko},
                                           ResolveCase{"Austrian", {"de-AT"}, ResolvedLanguage::de},
                                           ResolveCase{"Canadian", {"fr-CA"}, ResolvedLanguage::fr},
                                           ResolveCase{"LatinAmerican", {"es-419"}, ResolvedLanguage::es},
                                           ResolveCase{"OnlyFirstCounts", {"pt-BR", "de-DE"}, ResolvedLanguage::en},
                                           ResolveCase{"Unknown", {"xx"}, ResolvedLanguage::en},
                                           ResolveCase{"Empty", {}, ResolvedLanguage::en}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AppLanguage, ConcreteChoicesResolveToThemselves)
{
    EXPECT_EQ(resolved(AppLanguage::zhHant), ResolvedLanguage::zhHant);
    EXPECT_EQ(resolved(AppLanguage::zh), ResolvedLanguage::zh);
    EXPECT_EQ(code(resolved(AppLanguage::zh)), "zh");
    EXPECT_EQ(ocrLanguage(AppLanguage::zh), "zh-Hans");
    EXPECT_EQ(ocrLanguage(AppLanguage::de), "de-DE");
    EXPECT_EQ(ocrLanguage(AppLanguage::zhHant), "zh-Hant");
}

TEST(AppLanguage, SystemFollowsTheSessionLanguageAtEachCall)
{
    TestSupport::ScopedEnvironment env;
    env.set("LC_ALL", std::nullopt).set("LC_MESSAGES", std::nullopt).set("LANG", QByteArray("ja_JP.UTF-8"));
    env.set("LANGUAGE", QByteArray("zh_HK:en"));
    EXPECT_EQ(resolved(AppLanguage::system), ResolvedLanguage::zhHant);
    EXPECT_EQ(ocrLanguage(AppLanguage::system), "zh-Hant");
    env.set("LANGUAGE", std::nullopt);
    EXPECT_EQ(resolved(AppLanguage::system), ResolvedLanguage::ja);
    EXPECT_EQ(ocrLanguage(AppLanguage::system), "ja");
    env.set("LANG", QByteArray("C.UTF-8"));
    EXPECT_EQ(resolved(AppLanguage::system), ResolvedLanguage::en);
}

// The session's language as the gettext variables state it, and a chosen
// language over it.
struct SessionCase {
    const char* name;
    const char* language;  // LANGUAGE
    const char* lcAll;     // LC_ALL
    const char* lcMessages;
    const char* lang;
    AppLanguage choice;
    ResolvedLanguage expected;
};

void PrintTo(const SessionCase& c, std::ostream* os)
{
    *os << c.name;
}

class SessionLanguage : public ::testing::TestWithParam<SessionCase> {};

TEST_P(SessionLanguage, ResolvesAsTheSessionStatesIt)
{
    const SessionCase& c = GetParam();
    const auto value = [](const char* v) { return v ? std::optional(QByteArray(v)) : std::nullopt; };
    TestSupport::ScopedEnvironment env;
    env.set("LANGUAGE", value(c.language))
        .set("LC_ALL", value(c.lcAll))
        .set("LC_MESSAGES", value(c.lcMessages))
        .set("LANG", value(c.lang));
    EXPECT_EQ(code(resolved(c.choice)), code(c.expected));
}

constexpr AppLanguage sys = AppLanguage::system;
using R = ResolvedLanguage;

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionLanguage,
    ::testing::Values(SessionCase{"GermanLang", nullptr, nullptr, nullptr, "de_DE.UTF-8", sys, R::de},
                      SessionCase{"LanguageBeforeLang", "fr:de", nullptr, nullptr, "de_DE.UTF-8", sys, R::fr},
                      SessionCase{"LanguageAloneIsIgnored", "de", nullptr, nullptr, nullptr, sys, R::en},
                      SessionCase{"LanguageUnderCIsIgnored", "de", nullptr, nullptr, "C", sys, R::en},
                      SessionCase{"LanguageUnderPosixIsIgnored", "de", "POSIX", nullptr, "ja_JP.UTF-8", sys, R::en},
                      SessionCase{"LanguageUnderCUtf8Counts", "de", nullptr, nullptr, "C.UTF-8", sys, R::de},
                      SessionCase{"LcAllOverLcMessages", nullptr, "ko_KR.UTF-8", "ja_JP.UTF-8", "de_DE", sys, R::ko},
                      SessionCase{"LcMessagesOverLang", nullptr, nullptr, "es_ES.UTF-8", "de_DE.UTF-8", sys, R::es},
                      SessionCase{"EmptyLcAllIsUnset", nullptr, "", nullptr, "zh_TW.UTF-8", sys, R::zhHant},
                      SessionCase{"FirstLanguageUnknown", "pt_BR:de", nullptr, nullptr, "de_DE.UTF-8", sys, R::en},
                      SessionCase{"LocaleNotInstalledStillCounts", nullptr, nullptr, nullptr, "ja_JP.EUC-JP", sys,
                                  R::ja},
                      SessionCase{"ChoiceOverSession", "de", nullptr, nullptr, "de_DE.UTF-8", AppLanguage::fr, R::fr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
