// The service as Stikto runs it: the engine from the availability rules, the
// real detector and the real apertium, the run in translation.log, the history
// file; a time-out that ends apertium's processes; and the connection test.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Translation/TranslationConnectionTest.h"
#include "NebrikShared/Shared/Translation/TranslationEngineSupport.h"
#include "NebrikShared/Shared/Translation/TranslationErrorPresenter.h"
#include "NebrikShared/Shared/Translation/TranslationHistoryStore.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "NebrikShared/Shared/Translation/TranslationService.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Shared/Translation/TranslationLogFixture.h"
#include "TestSupport/FakeApertium.h"
#include "TestSupport/TestSupport.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace NebrikShared;
using NebrikCore::TranslationError;
using NebrikCore::TranslationProviderConfiguration;

constexpr int kWaitMs = 60000;

class TranslationServiceApertiumTest : public ::testing::Test {
protected:
    void SetUp() override { LocalizationManager::shared().apply(AppLanguage::en); }

    // A service over the real engines, timed by the given clock.
    std::unique_ptr<TranslationService> makeService(Platform::Scheduler& clock)
    {
        TranslationService::Dependencies dependencies;
        dependencies.engine = engines();
        dependencies.history = &m_history;
        return std::make_unique<TranslationService>(std::move(dependencies), clock);
    }
    TranslationAvailability::EngineSource engines()
    {
        return [this](const TranslationProviderConfiguration& configuration, bool userInitiated) {
            return TranslationAvailability::engine(configuration, userInitiated, m_support);
        };
    }
    static TranslationService::Result run(TranslationService& service, TranslationService::Call call)
    {
        std::optional<TranslationService::Result> result;
        service.translate(std::move(call), [&](const TranslationService::Result& r) { result = r; });
        EXPECT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }, kWaitMs));
        return result.value_or(TranslationService::Result{});
    }

    TranslationLogFixture m_log;
    Platform::SystemScheduler m_realClock;
    QTemporaryDir m_folder;
    TranslationHistoryStore m_history{{m_folder.filePath("translation-history.jsonl"), [] { return true; }},
                                      m_realClock};
    TranslationEngineSupport m_support{CloudTranslationProvider::Services{}};
};

TEST_F(TranslationServiceApertiumTest, SpanishToEnglishThroughTheServiceLogsOneRunAndRecordsOnce)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("apertium").isEmpty()) << "scripts/setup installs apertium";
    const std::unique_ptr<TranslationService> service = makeService(m_realClock);
    const std::shared_ptr<TranslationDiagnostics::Run> diagnosticRun =
        TranslationDiagnostics::begin("editor", m_realClock);
    TranslationService::Call call;
    call.requests = {{"1", "El perro come en la cocina."}, {"2", "Mi casa es tu casa."}};
    call.target = QStringLiteral("en");
    call.records = true;
    call.userInitiated = true;
    TranslationService::Result result;
    {
        const TranslationDiagnostics::CurrentRunBinding binding(diagnosticRun);
        result = run(*service, call);
    }
    diagnosticRun->end(QStringLiteral("ok"));
    ASSERT_TRUE(result.outcome) << TranslationService::describe(result.failure).toStdString();
    ASSERT_EQ(result.outcome->results.size(), 2);
    EXPECT_TRUE(result.outcome->results[0].targetText.contains(QStringLiteral("dog")));
    EXPECT_EQ(result.outcome->pair, (NebrikCore::TranslationLanguagePair{QStringLiteral("es"), "en"}));
    EXPECT_EQ(result.outcome->providerID, QStringLiteral("apple"));

    QStringList names;
    for (const QString& stage : m_log.stages())
        names.append(stage.section(QLatin1Char(':'), 0, 0));
    const QStringList expected = {"service.enter",     "provider.resolve", "detect",          "cache",
                                  "engine.call",       "apple.packStatus", "host.dispatched", "host.task.session",
                                  "host.translations", "engine.done"};
    qsizetype at = 0;
    for (const QString& name : expected) {
        at = names.indexOf(name, at);
        EXPECT_GE(at, 0) << name.toStdString() << " in " << names.join(' ').toStdString();
    }
    const QStringList lines = m_log.lines();
    EXPECT_TRUE(lines.first().contains(QStringLiteral("BEGIN editor"))) << lines.first().toStdString();
    EXPECT_TRUE(lines.last().contains(QStringLiteral("TOTAL"))) << lines.last().toStdString();

    m_history.waitUntilIdle();
    const QList<QByteArray> historyLines =
        TestSupport::readFile(m_folder.filePath("translation-history.jsonl")).trimmed().split('\n');
    EXPECT_EQ(historyLines.size(), 1);
}

TEST_F(TranslationServiceApertiumTest, ATimeOutEndsEveryApertiumProcess)
{
    TestSupport::FakeApertium fake;
    fake.setBehaviour("hang");
    Platform::ManualScheduler clock;
    const std::unique_ptr<TranslationService> service = makeService(clock);
    std::optional<TranslationService::Result> result;
    TranslationService::Call call;
    call.requests = {{"1", "El perro come en la cocina."}};
    call.configuration = TranslationProviderConfiguration::apple();
    call.target = QStringLiteral("en");
    service->translate(call, [&](const TranslationService::Result& r) { result = r; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return fake.group().has_value() || result.has_value(); }, kWaitMs));
    ASSERT_FALSE(result) << (result->outcome ? "answered"
                                             : TranslationService::describe(result->failure).toStdString());
    clock.advance(TranslationService::onDeviceTimeout);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error(), TranslationError{TranslationError::Provider{L("translate.error.timeout")}});
    const qint64 group = *fake.group();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return TestSupport::livingProcessesOfGroup(group).isEmpty(); }, kWaitMs));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return service->runningEngineCalls() == 0; }, kWaitMs));
}

TEST_F(TranslationServiceApertiumTest, TheConnectionTestOfTheOnDeviceEngineAndOfACloudEntryWithoutKey)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("apertium").isEmpty()) << "scripts/setup installs apertium";
    const std::unique_ptr<TranslationService> service = makeService(m_realClock);
    const auto test = [&](const std::optional<TranslationProviderConfiguration>& configuration) {
        std::optional<TranslationConnectionTest::Outcome> outcome;
        TranslationConnectionTest::run(configuration, *service, engines(),
                                       [&](const TranslationConnectionTest::Outcome& o) { outcome = o; });
        EXPECT_TRUE(TestSupport::waitUntil([&] { return outcome.has_value(); }, kWaitMs));
        return outcome.value_or(TranslationConnectionTest::Failure{});
    };

    TranslationPreferences::setTargetLanguage("es");
    const TranslationConnectionTest::Outcome spanish = test(std::nullopt);
    const auto* success = std::get_if<TranslationConnectionTest::Success>(&spanish);
    ASSERT_TRUE(success);
    EXPECT_EQ(success->source, TranslationConnectionTest::samples().at("en"));
    EXPECT_EQ(success->pairLabel, QStringLiteral("English → Spanish"));
    EXPECT_EQ(success->engine, L("translate.kind.apple"));
    EXPECT_FALSE(success->translation.isEmpty());
    EXPECT_GT(success->seconds, 0);

    TranslationPreferences::setTargetLanguage("en");
    EXPECT_EQ(test(std::nullopt),
              TranslationConnectionTest::Outcome(TranslationConnectionTest::Failure{TranslationErrorPresenter::message(
                  TranslationError{TranslationError::UnsupportedPair{QStringLiteral("zh-Hans"), "en"}})}));
    EXPECT_TRUE(m_log.lines()
                    .filter(QStringLiteral("test.start"))
                    .last()
                    .contains(QStringLiteral("zh-Hans→en via apple [apple]")));

    // A cloud entry without a key: at once, and no run.
    const qsizetype linesBefore = m_log.lines().size();
    const TranslationProviderConfiguration deepL{
        "deepl", "", TranslationProviderConfiguration::Kind::deepL, "", "", true, "deepl-without-key"};
    std::optional<TranslationConnectionTest::Outcome> outcome;
    TranslationConnectionTest::run(deepL, *service, engines(),
                                   [&](const TranslationConnectionTest::Outcome& o) { outcome = o; });
    ASSERT_TRUE(outcome) << "answered before run() returned";
    EXPECT_EQ(*outcome, TranslationConnectionTest::Outcome(
                            TranslationConnectionTest::Failure{L(TranslationAvailability::unavailableReasonKey())}));
    EXPECT_EQ(m_log.lines().size(), linesBefore);
}

TEST(TranslationConnectionTestSamples, TheSampleFollowsTheTarget)
{
    using TranslationConnectionTest::Sample;
    using TranslationConnectionTest::sample;
    const auto& samples = TranslationConnectionTest::samples();
    EXPECT_EQ(sample("en"), (Sample{samples.at("zh-Hans"), "zh-Hans"}));
    EXPECT_EQ(sample("en-GB"), (Sample{samples.at("zh-Hans"), "zh-Hans"}));
    EXPECT_EQ(sample("ja"), (Sample{samples.at("en"), "en"}));
    EXPECT_EQ(sample("zh-Hans"), (Sample{samples.at("en"), "en"}));
}

}  // namespace
