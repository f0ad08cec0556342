// The dictionary service: one-word look-ups off the main thread with found and
// missed words remembered, and bilingual entries through a fake translation
// service, with the engine choice and the lines of the translation log.
#include "NebrikShared/Shared/Translation/DictionaryService.h"

#include "Platform/Concurrency/Scheduler.h"
#include "Shared/Translation/TranslationLogFixture.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using NebrikCore::DictionaryEntry;
using NebrikCore::TranslationProviderConfiguration;
using NebrikShared::DictionaryService;
using NebrikShared::AppleTranslationPacks::Status;

namespace {

DictionaryEntry runEntry()
{
    DictionaryEntry entry;
    entry.headword = "run";
    entry.senses = {{"verb", "move fast by using one's feet", {{"The children ran to the store", std::nullopt}}, {}},
                    {"noun", "a score in baseball", {}, {}}};
    entry.phrases = {{"run across", "come together", std::nullopt}};
    return entry;
}

TranslationProviderConfiguration cloud(const QString& id)
{
    TranslationProviderConfiguration configuration;
    configuration.id = id;
    configuration.name = "Cloud " + id;
    configuration.kind = TranslationProviderConfiguration::Kind::openAICompatible;
    return configuration;
}

class DictionaryServiceTest : public ::testing::Test {
protected:
    DictionaryServiceTest() { service = std::make_unique<DictionaryService>(dependencies(), clock); }

    DictionaryService::Dependencies dependencies()
    {
        DictionaryService::Dependencies made;
        made.lookup = [this](const QString& word) -> std::optional<DictionaryEntry> {
            lookups.append(word);
            lookupOnMainThread = lookupOnMainThread || QThread::currentThread() == qApp->thread();
            if (word.compare("run", Qt::CaseInsensitive) != 0)
                return std::nullopt;
            DictionaryEntry entry = runEntry();
            entry.headword = word;
            return entry;
        };
        made.translate = [this](const QList<NebrikCore::TranslationRequest>& requests,
                                const std::optional<TranslationProviderConfiguration>& engine, const QString& target,
                                std::function<void(const DictionaryService::TranslationAnswer&)> done) {
            calls.append({requests, engine, target});
            NebrikShared::TranslationDiagnostics::stage("service.enter", QString::number(requests.size()));
            if (failure) {
                done({std::nullopt, *failure});
                return;
            }
            DictionaryService::Translated translated;
            translated.engineName = !engine                  ? QStringLiteral("Default")
                                    : engine->name.isEmpty() ? QStringLiteral("On-device")
                                                             : engine->name;
            for (const NebrikCore::TranslationRequest& request : requests)
                translated.results.append({request.id, request.text, "es:" + request.text, "en", target});
            translated.results.append(extraResults);
            done({translated, {}});
        };
        made.providers = [this] { return providers; };
        made.detect = [](QStringView) { return std::optional<QString>("en"); };
        made.packStatus = [this](const QString& source, const QString& target) {
            statusAsked.append(source + "→" + target);
            return status;
        };
        return made;
    }

    std::optional<DictionaryEntry> lookUp(const QString& text)
    {
        std::optional<std::optional<DictionaryEntry>> answer;
        service->entry(text, [&](std::optional<DictionaryEntry> entry) { answer = std::move(entry); });
        EXPECT_TRUE(TestSupport::waitUntil([&] { return answer.has_value(); }));
        return answer.value_or(std::nullopt);
    }

    DictionaryEntry bilingual(const DictionaryEntry& entry, const QString& target,
                              const std::optional<TranslationProviderConfiguration>& engine)
    {
        std::optional<DictionaryEntry> answer;
        service->bilingualEntry(entry, target, engine, [&](DictionaryEntry made) { answer = std::move(made); });
        EXPECT_TRUE(answer) << "the fake answers at once";
        return answer.value_or(DictionaryEntry{});
    }

    struct Call {
        QList<NebrikCore::TranslationRequest> requests;
        std::optional<TranslationProviderConfiguration> engine;
        QString target;
    };

    TranslationLogFixture log;
    Platform::ManualScheduler clock;
    QStringList lookups;
    std::atomic<bool> lookupOnMainThread{false};
    QList<Call> calls;
    std::optional<QString> failure;
    QList<NebrikCore::TranslationResult> extraResults;
    QList<TranslationProviderConfiguration> providers{cloud("openai"), TranslationProviderConfiguration::apple()};
    Status status = Status::installed;
    QStringList statusAsked;
    std::unique_ptr<DictionaryService> service;
};

TEST_F(DictionaryServiceTest, RemembersFoundAndMissedWordsPerSpelling)
{
    EXPECT_EQ(lookUp("  run. ")->headword, "run");
    EXPECT_EQ(lookUp("run")->headword, "run");
    EXPECT_EQ(lookups, QStringList{"run"});
    EXPECT_FALSE(lookupOnMainThread);

    EXPECT_EQ(lookUp("Run")->headword, "Run");
    EXPECT_EQ(lookups, (QStringList{"run", "Run"}));

    EXPECT_FALSE(lookUp("walk"));
    EXPECT_FALSE(lookUp("walk"));
    EXPECT_EQ(lookups.count("walk"), 1);

    service->clearCache();
    EXPECT_FALSE(lookUp("walk"));
    EXPECT_TRUE(lookUp("run"));
    EXPECT_EQ(lookups.count("walk"), 2);
    EXPECT_EQ(lookups.count("run"), 2);
}

TEST_F(DictionaryServiceTest, TextsThatAreNoSingleWordAreNotLookedUp)
{
    for (const QString& text : {QStringLiteral("two words"), QStringLiteral("run\nfast"), QStringLiteral("..."),
                                QStringLiteral(""), QString(40, u'a')}) {
        bool answered = false;
        service->entry(text, [&](std::optional<DictionaryEntry> entry) {
            answered = true;
            EXPECT_FALSE(entry);
        });
        EXPECT_TRUE(answered) << "at once: " << text.toStdString();
    }
    EXPECT_TRUE(lookups.isEmpty());
}

TEST_F(DictionaryServiceTest, ABilingualEntryIsOneBatchCachedPerHeadwordAndTarget)
{
    const DictionaryEntry translated = bilingual(runEntry(), "es", cloud("deepl"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].requests.size(), 4);
    EXPECT_EQ(calls[0].target, "es");
    EXPECT_EQ(translated.senses[0].translation, "es:move fast by using one's feet");
    EXPECT_EQ(translated.senses[0].examples[0].translation, "es:The children ran to the store");
    EXPECT_EQ(translated.phrases[0].translation, "es:run across");
    EXPECT_TRUE(service->hasBilingual(runEntry(), "es"));
    EXPECT_FALSE(service->hasBilingual(runEntry(), "de"));

    // Another engine passed: still the stored entry.
    EXPECT_EQ(bilingual(runEntry(), "es", cloud("other")), translated);
    EXPECT_EQ(calls.size(), 1);
}

TEST_F(DictionaryServiceTest, TheOnDeviceEngineIsPreferredWhenItsPairIsInstalled)
{
    bilingual(runEntry(), "es", cloud("deepl"));
    ASSERT_EQ(calls.size(), 1);
    ASSERT_TRUE(calls[0].engine);
    EXPECT_EQ(calls[0].engine->id, "apple");
    EXPECT_EQ(statusAsked, QStringList{"en→es"});

    const QStringList lines = log.lines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.first().contains(" BEGIN dictionary.bilingual ")) << lines.first().toStdString();
    EXPECT_EQ(log.stages(), (QStringList{"bilingual.start: 4 string(s), 87 char(s)",
                                         "bilingual.engine: on-device (en→es installed)", "service.enter: 4"}));
    EXPECT_TRUE(lines.last().trimmed().endsWith("TOTAL      ok via On-device")) << lines.last().toStdString();
}

TEST_F(DictionaryServiceTest, EngineChoiceTable)
{
    struct Case {
        const char* name;
        Status status;
        std::optional<TranslationProviderConfiguration> passed;
        QString target;
        bool onDeviceListed;
        std::optional<QString> used;
        std::optional<QString> engineLine;
    };
    const QList<Case> cases{
        {.name = "downloadable, caller's engine",
         .status = Status::downloadable,
         .passed = cloud("deepl"),
         .target = "es",
         .onDeviceListed = true,
         .used = "deepl",
         .engineLine = "bilingual.engine: deepl — on-device pack downloadable"},
        {.name = "unsupported, no engine passed",
         .status = Status::unsupported,
         .passed = std::nullopt,
         .target = "ja",
         .onDeviceListed = true,
         .used = std::nullopt,
         .engineLine = "bilingual.engine: default — on-device pack unsupported"},
        {.name = "same language as the target",
         .status = Status::installed,
         .passed = cloud("deepl"),
         .target = "en-GB",
         .onDeviceListed = true,
         .used = "deepl",
         .engineLine = std::nullopt},
        {.name = "no on-device engine listed",
         .status = Status::installed,
         .passed = cloud("deepl"),
         .target = "es",
         .onDeviceListed = false,
         .used = "deepl",
         .engineLine = std::nullopt},
    };
    for (const Case& c : cases) {
        calls.clear();
        status = c.status;
        providers = c.onDeviceListed ? QList{cloud("openai"), TranslationProviderConfiguration::apple()}
                                     : QList{cloud("openai")};
        service->clearCache();
        const qsizetype before = log.stages().size();
        bilingual(runEntry(), c.target, c.passed);
        ASSERT_EQ(calls.size(), 1) << c.name;
        EXPECT_EQ(calls[0].engine ? std::optional<QString>(calls[0].engine->id) : std::nullopt, c.used) << c.name;
        const QStringList engineLines = log.stages().mid(before).filter("bilingual.engine");
        EXPECT_EQ(engineLines.isEmpty() ? std::nullopt : std::optional<QString>(engineLines.first()), c.engineLine)
            << c.name;
    }
}

TEST_F(DictionaryServiceTest, AFailedTranslationGivesTheEntryBackAndCachesNothing)
{
    failure = QStringLiteral("provider(\"HTTP 500\")");
    EXPECT_EQ(bilingual(runEntry(), "es", std::nullopt), runEntry());
    EXPECT_FALSE(service->hasBilingual(runEntry(), "es"));
    EXPECT_TRUE(log.lines().last().trimmed().endsWith("TOTAL      failed: provider(\"HTTP 500\")"))
        << log.lines().last().toStdString();

    failure.reset();
    EXPECT_NE(bilingual(runEntry(), "es", std::nullopt), runEntry());
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(DictionaryServiceTest, NothingToTranslateWritesNothing)
{
    DictionaryEntry bare;
    bare.headword = "run";
    bare.phonetics = {{"", "ɹˈʌn"}};
    EXPECT_EQ(bilingual(bare, "es", std::nullopt), bare);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_FALSE(service->hasBilingual(bare, "es"));
}

TEST_F(DictionaryServiceTest, TheLaterOfTwoResultsWithOneIdentifierWins)
{
    extraResults = {{"sense.0", "", "más tarde", "en", "es"}};
    EXPECT_EQ(bilingual(runEntry(), "es", std::nullopt).senses[0].translation, "más tarde");
}

}  // namespace
