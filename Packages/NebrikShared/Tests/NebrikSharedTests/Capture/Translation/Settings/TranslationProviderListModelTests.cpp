// The engine list model over user defaults of the test's own and fake services:
// adding and saving engines with their keys, the order with the on-device
// engine last, removing, tests that replace each other, the exchange with the
// preferences, and what an engine row shows.
#include "Capture/Translation/Settings/FakeTranslationSettingsServices.h"
#include "NebrikShared/Capture/Translation/Settings/TranslationProviderListModel.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "Platform/Defaults/UserDefaults.h"
#include "TestSupport/TestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace NebrikShared;
using NebrikShared::Testing::FakeTranslationSettings;
namespace Preferences = NebrikShared::TranslationPreferences;
using Configuration = NebrikCore::TranslationProviderConfiguration;
using Kind = Configuration::Kind;
using Template = NebrikCore::TranslationProviderTemplate;
using Model = TranslationProviderListModel;

namespace {

class TranslationProviderListModelTest : public ::testing::Test {
protected:
    TranslationProviderListModelTest()
    {
        Platform::UserDefaults::setStandardForTesting(&defaults);
        Preferences::Testing::resetOrderMigration();
        BuildTarget::setCurrentForTesting(BuildTarget::nebrikDirect);
        LocalizationManager::shared().apply(AppLanguage::en);
        env.set("LANGUAGE", QByteArray("en")).set("LC_ALL", std::nullopt).set("LANG", QByteArray("en_US.UTF-8"));
        Preferences::setHistoryPruner([this](int days) { prunes.append(days); });
    }
    ~TranslationProviderListModelTest() override
    {
        Preferences::setHistoryPruner(nullptr);
        BuildTarget::setCurrentForTesting(std::nullopt);
        Platform::UserDefaults::setStandardForTesting(nullptr);
        Preferences::Testing::resetOrderMigration();
    }

    static QStringList ids(const QList<Configuration>& list)
    {
        QStringList out;
        for (const Configuration& each : list)
            out.append(each.id);
        return out;
    }
    // Adds an engine from the template and saves it with a key.
    void addAndSave(Model& model, Template preset, const QString& key = QStringLiteral("sk-test"))
    {
        model.add(preset);
        ASSERT_TRUE(model.editing());
        TranslationProviderDraft draft = *model.editing();
        draft.apiKey = key;
        model.commit(draft);
        ASSERT_FALSE(model.editing());
    }

    Platform::UserDefaults defaults;
    TestSupport::ScopedEnvironment env;
    QList<int> prunes;
    std::shared_ptr<FakeTranslationSettings> fake = std::make_shared<FakeTranslationSettings>();
};

}  // namespace

TEST_F(TranslationProviderListModelTest, AddingNumbersRepeatedTemplatesAndNamesTheCustomOneAndCancellingKeepsTheList)
{
    Model model(FakeTranslationSettings::services(fake));
    EXPECT_EQ(ids(model.providers()), QStringList{"apple"});
    for (const QString& expected : {QStringLiteral("openAI"), QStringLiteral("openAI-2"), QStringLiteral("openAI-3")}) {
        model.add(Template::openAI);
        ASSERT_TRUE(model.editing());
        EXPECT_EQ(model.editing()->configuration.id, expected);
        EXPECT_EQ(model.editing()->configuration.keychainAccount, expected);
        EXPECT_TRUE(model.editing()->isNew);
        EXPECT_FALSE(model.editing()->hasStoredKey);
        TranslationProviderDraft draft = *model.editing();
        draft.apiKey = QStringLiteral("  key-of-") + expected + QStringLiteral("\n");
        model.commit(draft);
        EXPECT_EQ(fake->keys.value(expected), QStringLiteral("key-of-") + expected);
    }
    EXPECT_EQ(ids(model.providers()), (QStringList{"openAI", "openAI-2", "openAI-3", "apple"}));

    const QVariant stored = defaults.object(Preferences::providersKey);
    model.add(Template::customOpenAICompatible);
    EXPECT_EQ(model.editing()->configuration.name, QStringLiteral("Custom (OpenAI-compatible)"));
    model.add(Template::claude);
    EXPECT_EQ(model.editing()->configuration.name, QStringLiteral("Claude"));
    model.setEditing(std::nullopt);
    EXPECT_EQ(ids(model.providers()), (QStringList{"openAI", "openAI-2", "openAI-3", "apple"}));
    EXPECT_EQ(defaults.object(Preferences::providersKey), stored);
}

TEST_F(TranslationProviderListModelTest,
       SavingReplacesInPlaceOrAppendsBeforeTheOnDeviceEngineAndABlankKeyKeepsTheStoredOne)
{
    // Stored with the on-device engine first: the first save moves it last.
    Configuration a = NebrikCore::ProviderTemplate::configuration(Template::deepL, QStringLiteral("deepL"));
    Preferences::setProviders({Configuration::apple(), a});
    Model model(FakeTranslationSettings::services(fake));
    EXPECT_EQ(ids(model.providers()), (QStringList{"apple", "deepL"}));
    EXPECT_EQ(model.selectedID(), "apple");
    model.commit(TranslationProviderDraft{a, QStringLiteral("dl-key"), false, false});
    EXPECT_EQ(ids(model.providers()), (QStringList{"deepL", "apple"}));
    EXPECT_EQ(model.selectedID(), "deepL");
    EXPECT_EQ(ids(Preferences::providers()), (QStringList{"deepL", "apple"}));

    addAndSave(model, Template::claude);
    addAndSave(model, Template::openAI);
    EXPECT_EQ(ids(model.providers()), (QStringList{"deepL", "claude", "openAI", "apple"}));

    // Editing claude with a blank key: replaced in place, its key untouched.
    model.edit(model.providers().at(1));
    ASSERT_TRUE(model.editing());
    EXPECT_TRUE(model.editing()->hasStoredKey);
    EXPECT_FALSE(model.editing()->isNew);
    EXPECT_TRUE(model.editing()->apiKey.isEmpty());
    TranslationProviderDraft draft = *model.editing();
    draft.configuration.model = QStringLiteral("claude-other");
    draft.apiKey = QStringLiteral(" \t ");
    const int clearsBefore = fake->cacheClears;
    model.commit(draft);
    EXPECT_EQ(ids(model.providers()), (QStringList{"deepL", "claude", "openAI", "apple"}));
    EXPECT_EQ(model.providers().at(1).model, "claude-other");
    EXPECT_EQ(fake->keys.value("claude"), "sk-test");
    EXPECT_EQ(fake->cacheClears, clearsBefore + 1);
}

TEST_F(TranslationProviderListModelTest, AKeyTheSecretServiceRefusesKeepsTheEditorOpenAndChangesNothing)
{
    Model model(FakeTranslationSettings::services(fake));
    fake->keyStoreWorks = false;
    const QVariant stored = defaults.object(Preferences::providersKey);
    model.add(Template::openAI);
    TranslationProviderDraft draft = *model.editing();
    draft.apiKey = QStringLiteral("sk-secret");
    model.commit(draft);
    ASSERT_TRUE(model.editing());
    EXPECT_EQ(model.editing()->configuration.id, "openAI");
    EXPECT_FALSE(model.editorMessage().isEmpty());
    EXPECT_EQ(ids(model.providers()), QStringList{"apple"});
    EXPECT_EQ(defaults.object(Preferences::providersKey), stored);
    EXPECT_FALSE(defaults.persistentKeys().join(' ').contains("hasKey"));
    // Once it works, the same draft saves and the message goes.
    fake->keyStoreWorks = true;
    model.commit(draft);
    EXPECT_FALSE(model.editing());
    EXPECT_TRUE(model.editorMessage().isEmpty());
    EXPECT_EQ(ids(model.providers()), (QStringList{"openAI", "apple"}));
}

TEST_F(TranslationProviderListModelTest, RemovingKeepsTheOnDeviceEngineAndTheOthersOrderAndDropsKeyAndVerdict)
{
    Model model(FakeTranslationSettings::services(fake));
    addAndSave(model, Template::openAI);
    addAndSave(model, Template::deepSeek);
    addAndSave(model, Template::deepL);
    model.remove(Configuration::apple());
    EXPECT_EQ(ids(model.providers()), (QStringList{"openAI", "deepSeek", "deepL", "apple"}));
    EXPECT_TRUE(fake->deleted.isEmpty());

    const Configuration deepSeek = model.providers().at(1);
    model.test(deepSeek);
    fake->tests.takeLast().done(TranslationConnectionTest::Failure{QStringLiteral("no")});
    ASSERT_TRUE(model.verdicts().contains("deepSeek"));
    model.remove(deepSeek);
    EXPECT_EQ(ids(model.providers()), (QStringList{"openAI", "deepL", "apple"}));
    EXPECT_EQ(fake->deleted, QStringList{"deepSeek"});
    EXPECT_FALSE(fake->keys.contains("deepSeek"));
    EXPECT_FALSE(model.verdicts().contains("deepSeek"));
}

TEST_F(TranslationProviderListModelTest, MovingStoresTheNewOrderAndTheSamePlaceStoresNothing)
{
    Model model(FakeTranslationSettings::services(fake));
    addAndSave(model, Template::openAI);
    addAndSave(model, Template::deepL);
    QSignalSpy notices(&Preferences::notifier(), &TranslationPreferencesNotifier::didChange);
    model.move(1, 1);
    EXPECT_EQ(notices.count(), 0);
    model.move(2, 0);
    EXPECT_EQ(ids(Preferences::providers()), (QStringList{"apple", "openAI", "deepL"}));
    EXPECT_EQ(model.selectedID(), "apple");
}

TEST_F(TranslationProviderListModelTest, ATestOfOneEngineCancelsTheRunningTestOfAnother)
{
    Model model(FakeTranslationSettings::services(fake));
    addAndSave(model, Template::openAI);
    const Configuration a = model.providers().at(0);
    const Configuration b = model.providers().at(1);
    model.test(a);
    EXPECT_EQ(model.testingID(), "openAI");
    EXPECT_EQ(TranslationProviderRowText::badge(model, a), TranslationProviderRowText::Badge::running);
    model.test(b);
    EXPECT_EQ(model.testingID(), "apple");
    ASSERT_EQ(fake->tests.size(), 2);
    fake->tests[0].done(TranslationConnectionTest::Success{"x", "y", "English → Spanish", "OpenAI", 0.5});
    EXPECT_FALSE(model.verdicts().contains("openAI"));
    EXPECT_EQ(model.testingID(), "apple");
    fake->tests[1].done(
        TranslationConnectionTest::Success{"Hello", "Hola", QStringLiteral("English → Spanish"), "Apertium", 0.25});
    EXPECT_EQ(model.testingID(), std::nullopt);
    EXPECT_EQ(model.verdictText(b), QStringLiteral("English → Spanish · 0.25 s · Hola"));
    EXPECT_EQ(TranslationProviderRowText::badge(model, b), TranslationProviderRowText::Badge::passed);
    EXPECT_EQ(TranslationProviderRowText::badge(model, a), TranslationProviderRowText::Badge::none);

    model.test(a);
    fake->tests.last().done(TranslationConnectionTest::PackMissing{"", "es", "missing pack"});
    EXPECT_EQ(model.verdicts().value("openAI"), Model::Verdict(Model::PackMissing{std::nullopt, "es", "missing pack"}));
    EXPECT_EQ(TranslationProviderRowText::badge(model, a), TranslationProviderRowText::Badge::packMissing);
    model.test(a);
    EXPECT_FALSE(model.verdicts().contains("openAI"));
    fake->tests.last().done(TranslationConnectionTest::Failure{"refused"});
    EXPECT_EQ(model.verdictText(a), "refused");
    EXPECT_EQ(TranslationProviderRowText::badge(model, a), TranslationProviderRowText::Badge::failed);
    // A model gone before its test ends is left alone.
    auto gone = std::make_unique<Model>(FakeTranslationSettings::services(fake));
    gone->test(a);
    auto done = fake->tests.last().done;
    gone.reset();
    done(TranslationConnectionTest::Failure{"late"});
}

TEST_F(TranslationProviderListModelTest, TheExchangeWithThePreferencesEndsAndFollowsChangesMadeElsewhere)
{
    Preferences::setTargetLanguage(QStringLiteral("es"));
    Preferences::setSecondaryLanguage(std::nullopt);
    Model model(FakeTranslationSettings::services(fake));
    EXPECT_EQ(model.targetLanguage(), "es");
    EXPECT_EQ(model.secondaryLanguage(), "ask");

    QSignalSpy notices(&Preferences::notifier(), &TranslationPreferencesNotifier::didChange);
    // A code the store normalises comes back normalised, and the exchange ends.
    model.setTargetLanguage(QStringLiteral("fr-FR"));
    EXPECT_EQ(model.targetLanguage(), "fr");
    EXPECT_EQ(Preferences::targetLanguage(), "fr");
    EXPECT_LE(notices.count(), 3);
    model.setSecondaryLanguage(QStringLiteral("en"));
    EXPECT_EQ(Preferences::secondaryLanguage(), "en");
    model.setSecondaryLanguage(QStringLiteral("ask"));
    EXPECT_EQ(defaults.string(Preferences::secondaryLanguageKey), "ask");
    EXPECT_EQ(Preferences::secondaryLanguage(), std::nullopt);

    // Another model (another window) changes things: this one follows, verdicts stay.
    model.test(model.providers().at(0));
    fake->tests.last().done(TranslationConnectionTest::Failure{"kept"});
    Model other(FakeTranslationSettings::services(fake));
    other.setTargetLanguage(QStringLiteral("de"));
    other.setHistoryEnabled(false);
    addAndSave(other, Template::deepL);
    EXPECT_EQ(model.targetLanguage(), "de");
    EXPECT_FALSE(model.historyEnabled());
    EXPECT_EQ(ids(model.providers()), (QStringList{"deepL", "apple"}));
    EXPECT_EQ(model.selectedID(), "deepL");
    EXPECT_EQ(model.verdictText(Configuration::apple()), "kept");
}

TEST_F(TranslationProviderListModelTest, ANewRetentionPrunesAtOnceAndTheSameOneDoesNothing)
{
    Model model(FakeTranslationSettings::services(fake));
    EXPECT_EQ(model.historyDays(), 30);
    QSignalSpy notices(&Preferences::notifier(), &TranslationPreferencesNotifier::didChange);
    model.setHistoryDays(30);
    EXPECT_TRUE(prunes.isEmpty());
    EXPECT_EQ(notices.count(), 0);
    model.setHistoryDays(7);
    EXPECT_EQ(prunes, QList<int>{7});
    EXPECT_EQ(Preferences::historyDays(), 7);
    model.setHistoryDays(0);
    EXPECT_EQ(prunes, (QList<int>{7, 0}));
}

TEST_F(TranslationProviderListModelTest, ProductsOtherThanTheClipboardOneListTheOnDeviceEngineAlone)
{
    Preferences::setProviders({NebrikCore::ProviderTemplate::configuration(Template::deepL, "deepL")});
    BuildTarget::setCurrentForTesting(BuildTarget::zelvarDirect);
    Model model(FakeTranslationSettings::services(fake));
    EXPECT_EQ(ids(model.providers()), QStringList{"apple"});
    EXPECT_FALSE(model.hasCloudProvider());
    EXPECT_TRUE(model.showsLanguagePacks());
    fake->apertium = false;
    EXPECT_FALSE(model.showsLanguagePacks());
    BuildTarget::setCurrentForTesting(BuildTarget::nebrikDirect);
    model.reload();
    EXPECT_TRUE(model.hasCloudProvider());
}

TEST(TranslationProviderRowTextTest, SummariesSayWhatTheEngineIsAndWhatItLacks)
{
    LocalizationManager::shared().apply(AppLanguage::en);
    Configuration chat{"c", "", Kind::openAICompatible, "https://api.example.com/v1", "  gpt-x \n", true, "c"};
    Configuration named = chat;
    named.name = QStringLiteral("OpenAI-compatible");
    Configuration anthropicBlank{"a", "Mine", Kind::anthropic, "https://api.anthropic.com/v1", " ", true, "a"};
    Configuration notURL = chat;
    notURL.endpoint = QStringLiteral("not a url");
    Configuration free{"d", "DeepL", Kind::deepL, "", "", true, "d"};
    Configuration pro = free;
    pro.deepLUsesFreeAPI = false;
    pro.name = QStringLiteral("Work");
    struct Case {
        const char* what;
        Configuration engine;
        bool hasKey;
        bool apertium;
        QString summary;
    };
    const QList<Case> cases{
        {"an unnamed engine does not repeat its kind", chat, true, true, "gpt-x · api.example.com"},
        {"a name equal to the kind label does not either", named, true, true, "gpt-x · api.example.com"},
        {"a named one starts with its kind",
         [&] {
             auto c = chat;
             c.name = "Mine";
             return c;
         }(),
         true, true, "OpenAI-compatible · gpt-x · api.example.com"},
        {"no host from what is no URL", notURL, true, true, "gpt-x"},
        {"incomplete with a key", anthropicBlank, true, true, "Anthropic · api.anthropic.com · Incomplete"},
        {"needs a key without one", anthropicBlank, false, true, "Anthropic · api.anthropic.com · Needs API key"},
        {"complete but keyless", chat, false, true, "gpt-x · api.example.com · Needs API key"},
        {"DeepL Free", free, true, true, "API Free"},
        {"DeepL Pro named", pro, true, true, "DeepL · API Pro"},
        {"DeepL without key", free, false, true, "API Free · Needs API key"},
        {"the on-device engine with apertium", Configuration::apple(), false, true, ""},
        {"the on-device engine without", Configuration::apple(), false, false, "Incomplete"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslationProviderRowText::summary(c.engine, c.hasKey, c.apertium), c.summary) << c.what;
}

TEST(TranslationProviderRowTextTest, DraftsAreSavableWhenCompleteAndKeyedAndTheHintsFollowTheKind)
{
    LocalizationManager::shared().apply(AppLanguage::en);
    Configuration chat{"c", "", Kind::openAICompatible, "https://x/v1", "m", true, "c"};
    Configuration noModel = chat;
    noModel.model = QStringLiteral("  ");
    Configuration deepL{"d", "", Kind::deepL, "", "", true, "d"};
    struct Case {
        Configuration configuration;
        QString key;
        bool stored;
        bool savable;
    };
    const QList<Case> cases{
        {chat, "", false, false},    {chat, " \n", false, false},
        {chat, "k", false, true},    {chat, "", true, true},
        {noModel, "k", true, false}, {deepL, "", false, false},
        {deepL, "k", false, true},   {Configuration::apple(), "", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ((TranslationProviderDraft{c.configuration, c.key, c.stored, false}.isSavable()), c.savable)
            << c.configuration.id.toStdString() << " key '" << c.key.toStdString() << "' stored " << c.stored;

    using namespace TranslationProviderRowText;
    EXPECT_EQ(endpointPlaceholder(Kind::openAICompatible), "https://api.openai.com/v1");
    EXPECT_EQ(endpointPlaceholder(Kind::anthropic), "https://api.anthropic.com/v1");
    EXPECT_EQ(modelPlaceholder(Kind::openAICompatible), "gpt-4o-mini");
    EXPECT_EQ(modelPlaceholder(Kind::anthropic), "claude-haiku-4-5-20251001");
    EXPECT_EQ(keyPlaceholder(true), "A key is stored");
    EXPECT_EQ(keyPlaceholder(false), QStringLiteral("sk-\u2026"));
    EXPECT_EQ(templateTitle(Template::openAI), "OpenAI");
    EXPECT_EQ(templateTitle(Template::customOpenAICompatible), "Custom (OpenAI-compatible)");
}

TEST_F(TranslationProviderListModelTest, TheRowNeverShowsAKeyInFull)
{
    Model model(FakeTranslationSettings::services(fake));
    const Configuration engine = Configuration::apple();
    // A key the program holds, echoed back by a server, and a header's token.
    TranslationDiagnostics::registerSecret(QStringLiteral("sk-row-7f3a9c1e"));
    const struct {
        QString message;
        QString shown;
    } cases[] = {
        {"invalid key sk-row-7f3a9c1e for this project", "invalid key [redacted] for this project"},
        {"rejected header Authorization: Bearer abc.def-123", "rejected header Authorization: Bearer [redacted]"},
        {"x-api-key: other-secret not valid", "x-api-key: [redacted] not valid"},
        {"plain refusal", "plain refusal"},
    };
    for (const auto& c : cases) {
        model.test(engine);
        fake->tests.last().done(TranslationConnectionTest::Failure{c.message});
        EXPECT_EQ(model.verdictText(engine), c.shown);
    }
    model.test(engine);
    fake->tests.last().done(
        TranslationConnectionTest::Success{"Hello", "sk-row-7f3a9c1e", QStringLiteral("English → Spanish"), "X", 0.5});
    EXPECT_FALSE(model.verdictText(engine)->contains("sk-row-7f3a9c1e"));
}

TEST_F(TranslationProviderListModelTest, AnEndpointThatWouldSendTheKeyInClearIsNotSaved)
{
    Model model(FakeTranslationSettings::services(fake));
    const struct {
        const char* endpoint;
        bool saved;
    } cases[] = {
        {"http://api.example.com/v1", false},
        {"http://10.0.0.5:8080/v1", false},
        {"http://localhost:11434/v1", true},
        {"https://api.example.com/v1", true},
    };
    for (const auto& c : cases) {
        model.add(Template::openAI);
        ASSERT_TRUE(model.editing());
        TranslationProviderDraft draft = *model.editing();
        draft.configuration.endpoint = QString::fromLatin1(c.endpoint);
        draft.apiKey = QStringLiteral("sk-test");
        const qsizetype before = model.providers().size();
        model.commit(draft);
        if (c.saved) {
            EXPECT_FALSE(model.editing()) << c.endpoint;
            EXPECT_EQ(model.providers().size(), before + 1) << c.endpoint;
            continue;
        }
        // Refused with its reason; the editor stays open with what was typed.
        ASSERT_TRUE(model.editing()) << c.endpoint;
        EXPECT_EQ(model.editorMessage(), L("translate.error.insecureEndpoint"));
        EXPECT_EQ(model.providers().size(), before);
        EXPECT_FALSE(fake->keys.contains(draft.configuration.keychainAccount)) << c.endpoint;
        model.setEditing(std::nullopt);
    }
}
