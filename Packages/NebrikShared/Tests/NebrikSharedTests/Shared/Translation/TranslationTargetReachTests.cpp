// Which targets can be reached, what a dimmed one says about the package that
// would reach it, the quick picks and the default's entry, and the target a
// default nothing reaches gives way to: tables over the distribution's pair
// packages.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Translation/TranslationTargetReach.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
namespace Reach = TranslationTargetReach;

namespace {

class TranslationTargetReachTest : public ::testing::Test {
protected:
    void SetUp() override { LocalizationManager::shared().apply(AppLanguage::en); }
};

TEST_F(TranslationTargetReachTest, ADimmedLanguageNamesThePackageThatReachesItFromTheTextOrThatNoneDoes)
{
    const QStringList offered{"en", "es", "fr", "it", "pt", "de", "ja", "zh-Hant", "ru"};
    const struct {
        const char* name;
        std::optional<QString> source;
        QStringList reachable;
        // code → package, for the entries that are off; "=" for the text's own language.
        QHash<QString, QString> off;
    } cases[] = {
        {"Spanish text, English installed",
         QStringLiteral("es"),
         {"en"},
         {{"es", "="},
          {"fr", "apertium-fr-es"},
          {"it", "apertium-spa-ita"},
          {"pt", "apertium-es-pt"},
          {"de", ""},
          {"ja", ""},
          {"zh-Hant", ""},
          {"ru", ""}}},
        // No pair of the distribution translates English into French.
        {"English text, nothing installed",
         QStringLiteral("en"),
         {},
         {{"es", "apertium-eng-spa"},
          {"fr", ""},
          {"it", ""},
          {"pt", ""},
          {"de", ""},
          {"ja", ""},
          {"zh-Hant", ""},
          {"ru", ""}}},
        {"language unknown: a package from any language",
         std::nullopt,
         {"es"},
         {{"fr", "apertium-fr-es"},
          {"it", "apertium-spa-ita"},
          {"pt", "apertium-es-pt"},
          {"de", ""},
          {"ja", ""},
          {"zh-Hant", ""},
          // apertium-rus-ukr fails as shipped: not offered.
          {"ru", ""}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Reach::Languages languages = Reach::languages(offered, QStringLiteral("en"), test.reachable, test.source);
        EXPECT_TRUE(languages.showsReason);
        QHash<QString, QString> off;
        for (const Reach::Language& language : languages.entries)
            if (!language.isEnabled)
                off.insert(language.code, language.isSource ? QStringLiteral("=") : language.package);
        EXPECT_EQ(off, test.off);
    }
}

TEST_F(TranslationTargetReachTest, TheTitleSaysWhichItIs)
{
    const struct {
        const char* name;
        Reach::Language language;
        QString title;
    } cases[] = {
        {"reachable", {"es", false, true, {}, false}, "Spanish"},
        {"a package to install",
         {"fr", false, false, "apertium-fr-es", false},
         L("annotation.translate.target.installable", QStringLiteral("French"), QStringLiteral("apertium-fr-es"))},
        {"no pair in this system", {"de", false, false, {}, false}, L("annotation.translate.target.none", "German")},
        {"the text's own language", {"es", false, false, {}, true}, "Spanish"},
    };
    const QHash<QString, QString> names{{"es", "Spanish"}, {"fr", "French"}, {"de", "German"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(Reach::title(test.language, names.value(test.language.code)), test.title);
    }
    EXPECT_TRUE(L("annotation.translate.target.installable", QStringLiteral("French"), QStringLiteral("apertium-fr-es"))
                    .contains(QStringLiteral("apertium-fr-es")));
    // The line above no longer sends anyone looking for a package that may not exist.
    EXPECT_FALSE(Reach::reason().contains(QStringLiteral("need a language pair")));
}

TEST_F(TranslationTargetReachTest, QuickPicksAndTheDefaultsEntryFollowWhatIsReached)
{
    const QStringList suggested{"zh-Hans", "zh-Hant", "ja", "ko", "de", "fr", "es", "it"};
    const struct {
        const char* name;
        std::optional<QStringList> reachable;
        QStringList picks;
    } picks[] = {
        {"apertium with English to Spanish", QStringList{"es"}, {"es"}},
        {"several, in the suggested order", QStringList{"it", "es", "fr"}, {"fr", "es", "it"}},
        {"nothing reached", QStringList{}, {}},
        {"a service reaches every one", std::nullopt, {"zh-Hans", "zh-Hant", "ja", "ko"}},
    };
    for (const auto& test : picks) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(Reach::reachableFirst(suggested, test.reachable, 4), test.picks);
    }

    const struct {
        const char* name;
        QString current;
        QString preferred;
        std::optional<QStringList> reachable;
        bool can;
    } defaults[] = {
        {"reached, not the default", "es", "en", QStringList{"es"}, true},
        {"already the default", "es", "es", QStringList{"es"}, false},
        {"nothing reaches it", "de", "en", QStringList{"es"}, false},
        {"a service reaches it", "de", "en", std::nullopt, true},
    };
    for (const auto& test : defaults) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(Reach::canBeDefault(test.current, test.preferred, test.reachable), test.can);
    }
}

TEST_F(TranslationTargetReachTest, ADefaultTargetNoPairReachesGivesWayToOneThatIsInstalled)
{
    // English ↔ Spanish installed; French ↔ Spanish a package away; nothing reaches German.
    const auto pairOf = [](const QString& source, const QString& target) {
        const QString pair = source + QLatin1Char('>') + target;
        const bool installed = pair == "en>es" || pair == "es>en";
        const bool exists = pair == "es>fr" || pair == "fr>es";
        return Reach::Pair{installed, exists};
    };
    const QStringList candidates{"en", "de", "zh-Hans", "es", "fr"};
    const struct {
        const char* name;
        QString source;
        QString preferred;
        std::optional<QString> instead;
    } cases[] = {
        {"installed: kept", "en", "es", std::nullopt},
        {"a package away: kept, so that its install is offered", "es", "fr", std::nullopt},
        {"English into German: the first installed candidate, never the text's own", "en", "de", "es"},
        {"Spanish into German: into English", "es", "de", "en"},
        {"nothing installed from French: kept, to fail with its reason", "fr", "de", std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(Reach::instead(test.source, test.preferred, candidates, pairOf), test.instead);
    }
}

}  // namespace
