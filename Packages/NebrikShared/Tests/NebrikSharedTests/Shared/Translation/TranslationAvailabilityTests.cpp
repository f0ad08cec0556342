// Whether translation is offered and which engine a new translation takes, over
// user defaults of the test's own: tables of engine lists, installed engines,
// key flags and products; and how the engine list is read from the settings
// and the older single-engine settings.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/Translation/TranslationAvailability.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationEngineSupport.h"
#include "NebrikShared/Shared/Translation/TranslationKeychain.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Json/JsonCodec.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using Configuration = NebrikCore::TranslationProviderConfiguration;
using Kind = Configuration::Kind;

namespace {

const Configuration deepL{"deepl", "DeepL", Kind::deepL, "", "", true, "deepl"};
const Configuration chat{"openAI",      "OpenAI", Kind::openAICompatible, "https://api.openai.com/v1",
                         "gpt-4o-mini", true,     "openai-account"};
const Configuration incompleteChat{"custom", "", Kind::openAICompatible, "", "", true, "custom"};

QStringList ids(const QList<Configuration>& list)
{
    QStringList result;
    for (const Configuration& c : list)
        result << c.id;
    return result;
}

class TranslationAvailabilityTest : public ::testing::Test {
protected:
    TranslationAvailabilityTest()
    {
        Platform::UserDefaults::setStandardForTesting(&defaults);
        TranslationPreferences::Testing::resetOrderMigration();
        TranslationDiagnostics::Testing::reset();
    }
    ~TranslationAvailabilityTest() override
    {
        TranslationAvailability::Testing::setAppleEngineSupported(std::nullopt);
        BuildTarget::setCurrentForTesting(std::nullopt);
        Platform::UserDefaults::setStandardForTesting(nullptr);
        TranslationPreferences::Testing::resetOrderMigration();
    }
    void store(const QList<Configuration>& list)
    {
        defaults.set(TranslationPreferences::providersKey, Platform::Json::encodeArray(list));
    }

    Platform::UserDefaults defaults;
};

}  // namespace

TEST_F(TranslationAvailabilityTest, OfferedWhenAConfiguredEngineIsReady)
{
    struct Case {
        const char* name;
        BuildTarget target;
        bool engineInstalled;
        std::optional<QList<Configuration>> stored;  // nothing stored: none
        QStringList keyFlags;                        // accounts said to hold a key
        bool available;
        std::optional<QString> newTranslation;
        QString reason;
    };
    const Case cases[] = {
        {.name = "this product, engine missing",
         .target = BuildTarget::stiktoDirect,
         .engineInstalled = false,
         .stored = std::nullopt,
         .keyFlags = {},
         .available = false,
         .newTranslation = std::nullopt,
         .reason = "translate.unavailable.needsOS15"},
        {.name = "this product, engine installed",
         .target = BuildTarget::stiktoDirect,
         .engineInstalled = true,
         .stored = std::nullopt,
         .keyFlags = {},
         .available = true,
         .newTranslation = "apple",
         .reason = "translate.unavailable.needsOS15"},
        {.name = "this product ignores cloud engines even with a key",
         .target = BuildTarget::stiktoDirect,
         .engineInstalled = false,
         .stored = QList<Configuration>{deepL},
         .keyFlags = {"deepl"},
         .available = false,
         .newTranslation = std::nullopt,
         .reason = "translate.unavailable.needsOS15"},
        {.name = "clipboard product, nothing ready",
         .target = BuildTarget::nebrikDirect,
         .engineInstalled = false,
         .stored = QList<Configuration>{deepL},
         .keyFlags = {},
         .available = false,
         .newTranslation = std::nullopt,
         .reason = "translate.unavailable.needsOS15orCloud"},
        {.name = "clipboard product, key for the first cloud engine",
         .target = BuildTarget::nebrikDirect,
         .engineInstalled = false,
         .stored = QList<Configuration>{deepL},
         .keyFlags = {"deepl"},
         .available = true,
         .newTranslation = "deepl",
         .reason = "translate.unavailable.needsOS15orCloud"},
        {.name = "first engine has no key: the on-device one takes over",
         .target = BuildTarget::nebrikAppStore,
         .engineInstalled = true,
         .stored = QList<Configuration>{deepL, Configuration::apple()},
         .keyFlags = {},
         .available = true,
         .newTranslation = "apple",
         .reason = "translate.unavailable.needsKey"},
        {.name = "an incomplete entry is not ready even with a key",
         .target = BuildTarget::nebrikDirect,
         .engineInstalled = false,
         .stored = QList<Configuration>{incompleteChat},
         .keyFlags = {"custom"},
         .available = false,
         .newTranslation = std::nullopt,
         .reason = "translate.unavailable.needsOS15orCloud"},
        {.name = "the first ready engine in order",
         .target = BuildTarget::nebrikDirect,
         .engineInstalled = false,
         .stored = QList<Configuration>{incompleteChat, deepL, chat},
         .keyFlags = {"custom", "openai-account"},
         .available = true,
         .newTranslation = "openAI",
         .reason = "translate.unavailable.needsOS15orCloud"},
        {.name = "the key flag is the account's, not the id's",
         .target = BuildTarget::nebrikDirect,
         .engineInstalled = false,
         .stored = QList<Configuration>{chat},
         .keyFlags = {"openAI"},
         .available = false,
         .newTranslation = std::nullopt,
         .reason = "translate.unavailable.needsOS15orCloud"},
    };
    for (const Case& c : cases) {
        Platform::UserDefaults fresh;
        Platform::UserDefaults::setStandardForTesting(&fresh);
        TranslationPreferences::Testing::resetOrderMigration();
        BuildTarget::setCurrentForTesting(c.target);
        TranslationAvailability::Testing::setAppleEngineSupported(c.engineInstalled);
        if (c.stored)
            fresh.set(TranslationPreferences::providersKey, Platform::Json::encodeArray(*c.stored));
        for (const QString& account : c.keyFlags)
            fresh.set(QStringLiteral("translation.hasKey.") + account, true);

        EXPECT_EQ(TranslationAvailability::isAvailable(), c.available) << c.name;
        const auto chosen = TranslationAvailability::providerForNewTranslation();
        EXPECT_EQ(chosen ? std::optional<QString>(chosen->id) : std::nullopt, c.newTranslation) << c.name;
        EXPECT_EQ(TranslationAvailability::unavailableReasonKey(), c.reason) << c.name;
    }
}

TEST_F(TranslationAvailabilityTest, EachCheckIsCountedAndNamesComeFromTheConfiguredEngines)
{
    BuildTarget::setCurrentForTesting(BuildTarget::nebrikDirect);
    TranslationAvailability::Testing::setAppleEngineSupported(false);
    store({Configuration{"work", "  Work DeepL ", Kind::deepL, "", "", true, "work"}, Configuration::apple(), deepL});
    TranslationAvailability::isAvailable();
    TranslationAvailability::isAvailable();
    EXPECT_EQ(TranslationDiagnostics::globals().value(QStringLiteral("availabilityChecks")), 2.0);

    EXPECT_EQ(TranslationAvailability::displayName(QStringLiteral("work")), QStringLiteral("Work DeepL"));
    EXPECT_EQ(TranslationAvailability::displayName(QStringLiteral("nowhere")), QStringLiteral("nowhere"));
    // The default is the first configured engine, ready or not.
    EXPECT_EQ(TranslationAvailability::defaultProvider().id, QStringLiteral("work"));
}

TEST_F(TranslationAvailabilityTest, TheEngineListComesFromTheOlderSettingsUntilOneIsStored)
{
    struct Case {
        const char* name;
        QVariantMap legacy;
        QList<Configuration> expected;  // after the on-device entry
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"the on-device engine", {{"translation.engine", "apple"}}, {}},
        {"DeepL on the paid plan",
         {{"translation.engine", "deepL"}, {"translation.deepl.free", false}},
         {{"deepl", "DeepL", Kind::deepL, "", "", false, "deepl"}}},
        {"DeepL, plan never chosen",
         {{"translation.engine", "deepL"}},
         {{"deepl", "DeepL", Kind::deepL, "", "", true, "deepl"}}},
        {"DeepSeek with an empty endpoint",
         {{"translation.engine", "openAICompatible"},
          {"translation.cloud.preset", "deepSeek"},
          {"translation.cloud.endpoint", ""}},
         {{"deepSeek", "DeepSeek", Kind::openAICompatible, "https://api.deepseek.com/v1", "deepseek-chat", true,
           "openai-compatible.deepSeek"}}},
        {"another preset keeps its own account",
         {{"translation.engine", "openAICompatible"},
          {"translation.cloud.preset", "groq"},
          {"translation.cloud.endpoint", "https://api.groq.example/v1"},
          {"translation.cloud.model", "llama"}},
         {{"openAI", "OpenAI", Kind::openAICompatible, "https://api.groq.example/v1", "llama", true,
           "openai-compatible.groq"}}},
        {"an unknown engine", {{"translation.engine", "babelfish"}}, {}},
    };
    BuildTarget::setCurrentForTesting(BuildTarget::nebrikDirect);
    for (const Case& c : cases) {
        Platform::UserDefaults fresh;
        Platform::UserDefaults::setStandardForTesting(&fresh);
        TranslationPreferences::Testing::resetOrderMigration();
        for (auto it = c.legacy.begin(); it != c.legacy.end(); ++it)
            fresh.set(it.key(), it.value());
        QList<Configuration> expected{Configuration::apple()};
        expected.append(c.expected);
        EXPECT_EQ(TranslationPreferences::providers(), expected) << c.name;
        // Nothing of the older settings is written back or removed.
        EXPECT_FALSE(fresh.hasPersistentValue(TranslationPreferences::providersKey)) << c.name;
        EXPECT_EQ(fresh.persistentKeys().size(), c.legacy.size() + 1) << c.name;
    }

    // In this product the same settings give the on-device engine alone.
    BuildTarget::setCurrentForTesting(BuildTarget::stiktoDirect);
    Platform::UserDefaults::setStandardForTesting(&defaults);
    defaults.set(QStringLiteral("translation.engine"), QStringLiteral("deepL"));
    EXPECT_EQ(TranslationPreferences::providers(), QList<Configuration>{Configuration::apple()});
}

TEST_F(TranslationAvailabilityTest, TheOldSelectionComesFirstOnceAndAnUnreadableListIsLeftAlone)
{
    BuildTarget::setCurrentForTesting(BuildTarget::nebrikDirect);
    store({Configuration::apple(), chat, deepL});
    defaults.set(QStringLiteral("translation.selectedProvider"), QStringLiteral("deepl"));
    EXPECT_EQ(ids(TranslationPreferences::providers()), QStringList({"deepl", "apple", "openAI"}));
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("translation.providerOrder.migrated")));
    EXPECT_FALSE(defaults.hasPersistentValue(QStringLiteral("translation.selectedProvider")));
    EXPECT_EQ(ids(Platform::Json::decodeArray<Configuration>(*defaults.data(TranslationPreferences::providersKey))),
              QStringList({"deepl", "apple", "openAI"}));

    // Later, in a new process, a selection written by an old version is not applied.
    TranslationPreferences::Testing::resetOrderMigration();
    store({Configuration::apple(), chat, deepL});
    defaults.set(QStringLiteral("translation.selectedProvider"), QStringLiteral("openAI"));
    EXPECT_EQ(ids(TranslationPreferences::providers()), QStringList({"apple", "openAI", "deepl"}));

    // An entry without its account makes the stored list unreadable: the older
    // settings stand in, and the stored bytes stay as they were.
    QJsonObject broken = deepL.toJson();
    broken.remove(QStringLiteral("keychainAccount"));
    const QByteArray unreadable = Platform::Json::write(QJsonArray{broken});
    defaults.set(TranslationPreferences::providersKey, unreadable);
    defaults.set(QStringLiteral("translation.engine"), QStringLiteral("deepL"));
    EXPECT_EQ(ids(TranslationPreferences::providers()), QStringList({"apple", "deepl"}));
    EXPECT_EQ(defaults.data(TranslationPreferences::providersKey), unreadable);
    EXPECT_EQ(TranslationPreferences::provider(QStringLiteral("deepl")),
              (Configuration{"deepl", "DeepL", Kind::deepL, "", "", true, "deepl"}));
    EXPECT_EQ(TranslationPreferences::provider(QStringLiteral("openAI")), std::nullopt);
}

TEST_F(TranslationAvailabilityTest, AListFromANewerVersionSurvivesTheFirstReadOfAnOlderOne)
{
    // The first read moves the old selection to the front; with the stored list
    // unreadable here that order holds for the read but is not written over it.
    BuildTarget::setCurrentForTesting(BuildTarget::nebrikDirect);
    QJsonObject future = chat.toJson();
    future.insert(QStringLiteral("kind"), QStringLiteral("someFutureEngine"));
    const QByteArray newer = Platform::Json::write(QJsonArray{Configuration::apple().toJson(), future});
    defaults.set(TranslationPreferences::providersKey, newer);
    defaults.set(QStringLiteral("translation.engine"), QStringLiteral("deepL"));
    defaults.set(QStringLiteral("translation.selectedProvider"), QStringLiteral("deepl"));
    EXPECT_EQ(ids(TranslationPreferences::providers()), QStringList({"deepl", "apple"}));
    EXPECT_EQ(defaults.data(TranslationPreferences::providersKey), newer);
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("translation.providerOrder.migrated")));
    EXPECT_FALSE(defaults.hasPersistentValue(QStringLiteral("translation.selectedProvider")));
}

TEST_F(TranslationAvailabilityTest, EnginesAreMadeForReadyConfigurationsWithoutReadingAKeyOnTheMainThread)
{
    TranslationEngineSupport support{CloudTranslationProvider::Services{}};
    TranslationKeychain::invalidateCache();
    TranslationAvailability::Testing::setAppleEngineSupported(true);
    const auto apple = TranslationAvailability::engine(Configuration::apple(), true, support);
    ASSERT_TRUE(apple);
    EXPECT_EQ(apple->id, QStringLiteral("apple"));
    TranslationAvailability::Testing::setAppleEngineSupported(false);
    EXPECT_FALSE(TranslationAvailability::engine(Configuration::apple(), true, support));

    // A cloud entry needs the key flag; completeness is not asked.
    EXPECT_FALSE(TranslationAvailability::engine(deepL, false, support));
    defaults.set(TranslationKeychain::hasKeyPrefix + incompleteChat.keychainAccount, true);
    const auto chatEngine = TranslationAvailability::engine(incompleteChat, false, support);
    ASSERT_TRUE(chatEngine);
    EXPECT_EQ(chatEngine->id, QStringLiteral("openai-compatible"));
    EXPECT_EQ(chatEngine->displayName, L(QStringLiteral("translate.kind.openai")));

    // The key itself is read by make(), which on the main thread finds none
    // (the Secret Service is never asked there): unavailable.
    try {
        chatEngine->make();
        ADD_FAILURE() << "made without a key";
    } catch (const NebrikCore::TranslationFailure& failure) {
        EXPECT_EQ(failure.error(), NebrikCore::TranslationError{NebrikCore::TranslationError::Unavailable{}});
    }

    // provider(): the engine of the configuration a new translation uses.
    store({deepL, Configuration::apple()});
    TranslationAvailability::Testing::setAppleEngineSupported(true);
    const auto chosen = TranslationAvailability::provider(true, support);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->id, QStringLiteral("apple"));
}
