// The translation settings over user defaults of the test's own: what empty
// defaults read as, how stored values out of range read, what the setters
// store and when they notify, and the language rules the menus rely on.
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "Platform/Defaults/UserDefaults.h"
#include "TestSupport/TestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace NebrikShared;
namespace Preferences = NebrikShared::TranslationPreferences;
using Configuration = NebrikCore::TranslationProviderConfiguration;
using Kind = Configuration::Kind;

namespace {

class TranslationPreferencesTest : public ::testing::Test {
protected:
    TranslationPreferencesTest()
    {
        Platform::UserDefaults::setStandardForTesting(&defaults);
        Preferences::Testing::resetOrderMigration();
        LocalizationManager::shared().apply(AppLanguage::en);
        // German first, then English, as a desktop session would say.
        env.set("LANGUAGE", QByteArray("de:en")).set("LC_ALL", std::nullopt).set("LC_MESSAGES", std::nullopt);
        env.set("LANG", QByteArray("de_DE.UTF-8"));
    }
    ~TranslationPreferencesTest() override
    {
        Preferences::setHistoryPruner(nullptr);
        BuildTarget::setCurrentForTesting(std::nullopt);
        Platform::UserDefaults::setStandardForTesting(nullptr);
        Preferences::Testing::resetOrderMigration();
    }

    Platform::UserDefaults defaults;
    TestSupport::ScopedEnvironment env;
    QSignalSpy changes{&Preferences::notifier(), &TranslationPreferencesNotifier::didChange};
};

}  // namespace

TEST_F(TranslationPreferencesTest, EmptyDefaultsReadAsTheDefaultsAndWriteOnlyTheMigrationMark)
{
    EXPECT_EQ(Preferences::providers(), QList<Configuration>{Configuration::apple()});
    EXPECT_EQ(Preferences::selectedProviderID(), "apple");
    EXPECT_EQ(Preferences::selectedProvider(), Configuration::apple());
    EXPECT_TRUE(Preferences::historyEnabled());
    EXPECT_EQ(Preferences::historyDays(), 30);
    EXPECT_EQ(Preferences::cardLayout(), NebrikCore::TranslationCardLayout::vertical);
    EXPECT_EQ(Preferences::cardSize(), std::nullopt);
    EXPECT_EQ(Preferences::clipPaneHeight(), std::nullopt);
    EXPECT_EQ(Preferences::cardFontSize(), 13);
    EXPECT_TRUE(Preferences::showsLanguageHint());
    EXPECT_EQ(Preferences::targetLanguage(), "de");
    EXPECT_EQ(Preferences::secondaryLanguage(), "en");
    EXPECT_EQ(defaults.persistentKeys(), QStringList{"translation.providerOrder.migrated"});
    EXPECT_TRUE(defaults.boolValue("translation.providerOrder.migrated"));
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(TranslationPreferencesTest, StoredValuesOutOfRangeReadCorrectedAndStayStored)
{
    struct DaysCase {
        QVariant stored;
        int expected;
    };
    for (const DaysCase& c : {DaysCase{45, 30}, DaysCase{-1, 30}, DaysCase{0, 0}, DaysCase{365, 365}, DaysCase{7, 7}}) {
        defaults.set(Preferences::historyDaysKey, c.stored);
        EXPECT_EQ(Preferences::historyDays(), c.expected) << c.stored.toString().toStdString();
        EXPECT_EQ(defaults.object(Preferences::historyDaysKey), c.stored);
    }

    struct FontCase {
        double stored;
        double expected;
    };
    for (const FontCase& c : {FontCase{.stored = 0, .expected = 13}, FontCase{.stored = -4, .expected = 13},
                              FontCase{.stored = 8.4, .expected = 9}, FontCase{.stored = 12.5, .expected = 13},
                              FontCase{.stored = 14.49, .expected = 14}, FontCase{.stored = 31, .expected = 30}}) {
        defaults.set("translation.card.fontSize", c.stored);
        EXPECT_EQ(Preferences::cardFontSize(), c.expected) << c.stored;
    }

    struct SizeCase {
        double width, height;
        std::optional<QSizeF> expected;
    };
    for (const SizeCase& c : {SizeCase{.width = 199, .height = 500, .expected = std::nullopt},
                              SizeCase{.width = 200, .height = 119, .expected = std::nullopt},
                              SizeCase{.width = 200, .height = 120, .expected = QSizeF(200, 120)}}) {
        defaults.set("translation.card.width", c.width);
        defaults.set("translation.card.height", c.height);
        EXPECT_EQ(Preferences::cardSize(), c.expected) << c.width << "x" << c.height;
    }

    struct PaneCase {
        double stored;
        std::optional<double> expected;
    };
    for (const PaneCase& c : {PaneCase{50, 80}, PaneCase{900, 720}, PaneCase{0, std::nullopt},
                              PaneCase{-3, std::nullopt}, PaneCase{333.5, 333.5}}) {
        defaults.set("translation.clipPane.height", c.stored);
        EXPECT_EQ(Preferences::clipPaneHeight(), c.expected) << c.stored;
    }

    defaults.set("translation.card.layout", "horizontal");
    EXPECT_EQ(Preferences::cardLayout(), NebrikCore::TranslationCardLayout::horizontal);
    defaults.set("translation.card.layout", "diagonal");
    EXPECT_EQ(Preferences::cardLayout(), NebrikCore::TranslationCardLayout::vertical);
}

TEST_F(TranslationPreferencesTest, SettersStoreTheirRuleAndNotifyOnlyWhereShown)
{
    Preferences::setCardFontSize(8.4);
    EXPECT_EQ(defaults.doubleValue("translation.card.fontSize"), 9);
    Preferences::setCardFontSize(12.5);
    EXPECT_EQ(defaults.doubleValue("translation.card.fontSize"), 13);
    Preferences::setCardFontSize(31);
    EXPECT_EQ(defaults.doubleValue("translation.card.fontSize"), 30);

    Preferences::setCardSize(QSizeF(320, 240));
    EXPECT_EQ(Preferences::cardSize(), QSizeF(320, 240));
    Preferences::setCardSize(std::nullopt);
    EXPECT_FALSE(defaults.hasPersistentValue("translation.card.width"));
    EXPECT_FALSE(defaults.hasPersistentValue("translation.card.height"));

    Preferences::setClipPaneHeight(1000);
    EXPECT_EQ(defaults.doubleValue("translation.clipPane.height"), 720);
    Preferences::setClipPaneHeight(std::nullopt);
    EXPECT_FALSE(defaults.hasPersistentValue("translation.clipPane.height"));
    EXPECT_EQ(changes.count(), 0);

    Preferences::setCardLayout(NebrikCore::TranslationCardLayout::horizontal);
    EXPECT_EQ(defaults.string("translation.card.layout"), "horizontal");
    Preferences::setHistoryEnabled(false);
    EXPECT_FALSE(Preferences::historyEnabled());
    EXPECT_EQ(changes.count(), 2);

    // The history is pruned to the new retention before anyone hears of it.
    QList<int> pruned;
    int changesWhenPruned = -1;
    Preferences::setHistoryPruner([&](int days) {
        pruned.append(days);
        changesWhenPruned = int(changes.count());
    });
    Preferences::setHistoryDays(45);
    EXPECT_EQ(defaults.integer(Preferences::historyDaysKey), 45);
    EXPECT_EQ(pruned, QList<int>{45});
    EXPECT_EQ(changesWhenPruned, 2);
    EXPECT_EQ(changes.count(), 3);

    // Storing the engine list notifies once and stores it normalised.
    BuildTarget::setCurrentForTesting(BuildTarget::nebrikDirect);
    const Configuration deepL{"deepl", "DeepL", Kind::deepL, "", "", false, "deepl"};
    Preferences::setProviders({deepL, deepL});
    EXPECT_EQ(changes.count(), 4);
    EXPECT_EQ(Preferences::providers(), (QList<Configuration>{Configuration::apple(), deepL}));
    Preferences::moveProvider(1, 0);
    EXPECT_EQ(Preferences::selectedProviderID(), "deepl");
    Preferences::moveProvider(7, 0);
    EXPECT_EQ(Preferences::selectedProviderID(), "deepl");
    EXPECT_EQ(changes.count(), 6);
}

TEST_F(TranslationPreferencesTest, LanguagesStoreNormalisedAndAskMeansNone)
{
    Preferences::setTargetLanguage("ZH_hant_tw");
    EXPECT_EQ(defaults.string(Preferences::targetLanguageKey), "zh-Hant");
    EXPECT_EQ(Preferences::targetLanguage(), "zh-Hant");
    defaults.set(Preferences::targetLanguageKey, "");
    EXPECT_EQ(Preferences::targetLanguage(), "de");

    Preferences::setSecondaryLanguage(std::nullopt);
    EXPECT_EQ(defaults.string(Preferences::secondaryLanguageKey), "ask");
    EXPECT_EQ(Preferences::secondaryLanguage(), std::nullopt);
    Preferences::setSecondaryLanguage("fr_FR");
    EXPECT_EQ(Preferences::secondaryLanguage(), "fr");
    defaults.set(Preferences::secondaryLanguageKey, "");
    EXPECT_EQ(Preferences::secondaryLanguage(), "en");
    EXPECT_EQ(changes.count(), 3);

    // Without a preferred language the interface language decides.
    env.set("LANGUAGE", std::nullopt).set("LANG", std::nullopt);
    LocalizationManager::shared().apply(AppLanguage::zh);
    EXPECT_EQ(Preferences::targetLanguage(), "zh-Hans");
    EXPECT_EQ(Preferences::secondaryLanguage(), "en");
    LocalizationManager::shared().apply(AppLanguage::en);
    EXPECT_EQ(Preferences::targetLanguage(), "en");
    EXPECT_EQ(Preferences::secondaryLanguage(), std::nullopt);
}

TEST_F(TranslationPreferencesTest, MakingTheSecondaryTheTargetSwapsThemAndDismissesTheHint)
{
    Preferences::setTargetLanguage("de");
    Preferences::setSecondaryLanguage("ja");
    changes.clear();
    Preferences::makeDefaultTarget("ja-JP");
    EXPECT_EQ(Preferences::targetLanguage(), "ja");
    EXPECT_EQ(Preferences::secondaryLanguage(), "de");
    EXPECT_TRUE(Preferences::languageHintDismissed());
    EXPECT_FALSE(Preferences::showsLanguageHint());
    EXPECT_EQ(changes.count(), 1);

    // Another language keeps the secondary.
    Preferences::makeDefaultTarget("fr");
    EXPECT_EQ(Preferences::targetLanguage(), "fr");
    EXPECT_EQ(Preferences::secondaryLanguage(), "de");
}

TEST_F(TranslationPreferencesTest, TheHintShowsThreeTimes)
{
    for (int shown = 0; shown < 3; ++shown) {
        EXPECT_TRUE(Preferences::showsLanguageHint()) << shown;
        Preferences::languageHintWasShown();
    }
    EXPECT_FALSE(Preferences::showsLanguageHint());
    defaults.remove("translation.languageHint.shown");
    EXPECT_TRUE(Preferences::showsLanguageHint());
    Preferences::setLanguageHintDismissed(true);
    EXPECT_FALSE(Preferences::showsLanguageHint());
}

TEST_F(TranslationPreferencesTest, SuggestedTargetsFollowThePreferredLanguagesThenEnglishThenTheOfferedOnes)
{
    struct Case {
        const char* language;
        QString excluding;
        int limit;
        QStringList expected;
    };
    const Case cases[] = {
        {"de:en", "en", 3, {"de", "zh-Hans", "zh-Hant"}},
        {"de:en", "de", 3, {"en", "zh-Hans", "zh-Hant"}},
        {"zh_TW:pt_BR", "fr", 5, {"zh-Hant", "pt", "de", "en", "zh-Hans"}},
        {"de:en", "en", 0, {}},
        {"de:en", "en", -2, {}},
    };
    for (const Case& c : cases) {
        env.set("LANGUAGE", QByteArray(c.language));
        EXPECT_EQ(Preferences::suggestedTargets(c.excluding, c.limit), c.expected) << c.language;
    }
    // A limit beyond the list gives all 20 offered languages but the excluded one.
    const QStringList all = Preferences::suggestedTargets("en", 100);
    EXPECT_EQ(all.size(), 19);
    EXPECT_FALSE(all.contains("en"));
}
