// The on-device engine as the translation service calls it: against the real
// apertium that setup installs (Spanish and English), and against a stand-in
// that records how it was started and fails in each way a pair can.
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Translation/AppleTranslationHost.h"
#include "NebrikShared/Shared/Translation/AppleTranslationProvider.h"
#include "NebrikShared/Shared/Translation/LanguageDetector.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Shared/Translation/TranslationErrorOf.h"
#include "Shared/Translation/TranslationLogFixture.h"
#include "TestSupport/FakeApertium.h"
#include "TestSupport/TestSupport.h"

#include <QStandardPaths>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The runs of these tests time real processes.
const Platform::Scheduler& runClock()
{
    static const Platform::SystemScheduler clock;
    return clock;
}

using namespace NebrikShared;
using NebrikCore::TranslationError;
using NebrikCore::TranslationRequest;
using NebrikCore::TranslationResult;
using TestSupport::FakeApertium;

constexpr int kProcessTimeoutMs = 30000;

// The error a call throws; none when it returns.
class AppleTranslationProviderTest : public ::testing::Test {
protected:
    AppleTranslationProvider provider(AppleTranslationProvider::Detector detector = nullptr)
    {
        return AppleTranslationProvider(m_host, std::move(detector), true);
    }
    AppleTranslationHost m_host;
};

TEST_F(AppleTranslationProviderTest, TheRealApertiumTranslatesSpanishWithBlankSegmentsEchoedInOrder)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("apertium").isEmpty()) << "scripts/setup installs apertium";
    const QList<TranslationRequest> requests = {{"a", "El perro come."},
                                                {"b", "   "},
                                                {"c", "Buenos días.\nHasta mañana."}};
    const QList<TranslationResult> results = provider().translate(requests, QStringLiteral("es"), "en", {});
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0], (TranslationResult{"a", "El perro come.", "The dog eats.", QStringLiteral("es"), "en"}));
    EXPECT_EQ(results[1], (TranslationResult{"b", "   ", "   ", QStringLiteral("es"), "en"}));
    EXPECT_EQ(results[2].id, QStringLiteral("c"));
    EXPECT_TRUE(results[2].targetText.startsWith(QStringLiteral("Good morning")))
        << results[2].targetText.toStdString();
    EXPECT_TRUE(results[2].targetText.contains(QLatin1Char('\n')));
}

TEST_F(AppleTranslationProviderTest, AnUnknownSpanishSourceIsDetectedByTheRealDetectorAndTranslated)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("apertium").isEmpty()) << "scripts/setup installs apertium";
    const auto detect = [](QStringView text) { return LanguageDetector::detect(text); };
    const QList<TranslationResult> results =
        provider(detect).translate({{"a", "El perro come en la cocina todos los días."},
                                    {"b", "Mi casa es tu casa y la puerta está abierta."}},
                                   std::nullopt, "en", {});
    ASSERT_EQ(results.size(), 2);
    for (const TranslationResult& result : results)
        EXPECT_EQ(result.sourceLanguage, QStringLiteral("es")) << result.id.toStdString();
    EXPECT_TRUE(results[0].targetText.contains(QStringLiteral("dog"))) << results[0].targetText.toStdString();
}

TEST_F(AppleTranslationProviderTest, TheRealApertiumAnswersMissingAndUnsupportedPairsBeforeAnyProcess)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("apertium").isEmpty()) << "scripts/setup installs apertium";
    struct Case {
        const char* name;
        QString source;
        QString target;
        TranslationError error;
    };
    const QList<Case> cases = {
        {.name = "a package gives it",
         .source = "fr",
         .target = "es",
         .error = {TranslationError::LanguagePackMissing{QStringLiteral("fr"), "es"}}},
        {.name = "no package gives it",
         .source = "en",
         .target = "de",
         .error = {TranslationError::UnsupportedPair{QStringLiteral("en"), "de"}}},
        {.name = "codes as given",
         .source = "fr-CA",
         .target = "es",
         .error = {TranslationError::LanguagePackMissing{QStringLiteral("fr-CA"), "es"}}},
        {.name = "same language",
         .source = "es",
         .target = "es",
         .error = {TranslationError::UnsupportedPair{QStringLiteral("es"), "es"}}},
    };
    for (const Case& c : cases) {
        const auto error = errorOf([&] { provider().translate({{"1", "Bonjour"}}, c.source, c.target, {}); });
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST_F(AppleTranslationProviderTest, AMissingPairStartsNoProcessAndNoStoredCodeReachesTheProgram)
{
    FakeApertium fake;
    struct Case {
        const char* name;
        std::optional<QString> source;
        QString target;
    };
    const QList<Case> cases = {
        {"a pair that is not installed", QStringLiteral("fr"), "es"},
        {"an option as target", QStringLiteral("es"), "-d/some/folder"},
        {"an option as source", QStringLiteral("-d/tmp"), "en"},
        {"a path as target", QStringLiteral("es"), "../../eng"},
        {"a detected source with an option as target", std::nullopt, "-l"},
    };
    for (const Case& c : cases) {
        const auto error = errorOf([&] {
            provider([](QStringView) {
                return QStringLiteral("es");
            }).translate({{"1", "Hola"}}, c.source, c.target, {});
        });
        EXPECT_TRUE(error) << c.name;
    }
    EXPECT_TRUE(fake.recordedArguments().isEmpty());
    // A pair that works is started with the fixed options and its listed mode only.
    provider().translate({{"1", "Hola"}}, QStringLiteral("es"), "en", {});
    EXPECT_EQ(fake.recordedArguments(), (QList<QStringList>{{"-u", "-f", "html", "spa-eng"}}));
}

TEST_F(AppleTranslationProviderTest, AnUnknownSourceIsDetectedFromTheKeptTextsAndCarriedByTheResults)
{
    FakeApertium fake;
    QString seen;
    const auto detector = [&seen](QStringView text) -> std::optional<QString> {
        seen = text.toString();
        return QStringLiteral("es");
    };
    const QList<TranslationResult> results =
        provider(detector).translate({{"1", "Hola"}, {"2", " "}, {"3", "Adiós"}}, std::nullopt, "en", {});
    EXPECT_EQ(seen, QStringLiteral("Hola\nAdiós"));
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0], (TranslationResult{"1", "Hola", "T:Hola", QStringLiteral("es"), "en"}));
    EXPECT_EQ(results[1], (TranslationResult{"2", " ", " ", std::nullopt, "en"}));
    EXPECT_EQ(results[2].sourceLanguage, QStringLiteral("es"));

    const auto undetermined = errorOf([&] {
        provider([](QStringView) { return std::nullopt; }).translate({{"1", "Hola"}}, std::nullopt, "en", {});
    });
    EXPECT_EQ(undetermined, TranslationError{TranslationError::LanguageUndetermined{}});
    // A detected pair that is missing names the detected source.
    const auto missing = errorOf([&] {
        provider([](QStringView) { return QStringLiteral("fr"); }).translate({{"1", "Salut"}}, std::nullopt, "es", {});
    });
    EXPECT_EQ(missing, (TranslationError{TranslationError::LanguagePackMissing{QStringLiteral("fr"), "es"}}));
}

TEST_F(AppleTranslationProviderTest, BlankBatchesAndFailedProcessesAreErrorsNeverUntranslatedText)
{
    FakeApertium fake;
    EXPECT_EQ(errorOf([&] {
                  provider().translate({{"1", " "}, {"2", "\n"}}, QStringLiteral("es"), "en", {});
              }),
              TranslationError{TranslationError::NothingToTranslate{}});
    EXPECT_TRUE(fake.recordedArguments().isEmpty());

    LocalizationManager::shared().apply(AppLanguage::en);
    for (const char* behaviour : {"fail", "empty", "segv"}) {
        fake.setBehaviour(behaviour);
        const auto error = errorOf([&] { provider().translate({{"1", "Hola"}}, QStringLiteral("es"), "en", {}); });
        ASSERT_TRUE(error && std::holds_alternative<TranslationError::Provider>(error->value)) << behaviour;
        const QString message = std::get<TranslationError::Provider>(error->value).message;
        EXPECT_TRUE(message.contains(QStringLiteral("Spanish → English"))) << message.toStdString();
    }
}

TEST_F(AppleTranslationProviderTest, CancellingARunningBatchEndsItsProcessesAndTheCallCancelled)
{
    TranslationLogFixture log;
    FakeApertium fake;
    fake.setBehaviour("hang");
    std::stop_source stop;
    std::optional<TranslationError> error;
    std::thread caller([&] {
        const std::shared_ptr<TranslationDiagnostics::Run> run = TranslationDiagnostics::begin("editor", runClock());
        const TranslationDiagnostics::CurrentRunBinding binding(run);
        error = errorOf([&] { provider().translate({{"1", "Hola"}}, QStringLiteral("es"), "en", stop.get_token()); });
    });
    const bool started = TestSupport::waitUntil([&] { return fake.group().has_value(); }, kProcessTimeoutMs);
    stop.request_stop();
    caller.join();
    ASSERT_TRUE(started);
    EXPECT_EQ(error, TranslationError{TranslationError::Cancelled{}});
    const qint64 group = *fake.group();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return TestSupport::livingProcessesOfGroup(group).isEmpty(); },
                                       kProcessTimeoutMs));
    const QStringList stages = log.stages();
    ASSERT_FALSE(stages.isEmpty());
    EXPECT_TRUE(stages.first().startsWith(QStringLiteral("apple.packStatus: installed (")))
        << stages.first().toStdString();
    EXPECT_TRUE(stages.last().startsWith(QStringLiteral("host.translations.failed: after ")))
        << stages.last().toStdString();
}

}  // namespace
