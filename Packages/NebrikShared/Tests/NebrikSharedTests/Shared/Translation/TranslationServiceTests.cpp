// The translation service with fake engines and a clock of the test's: how it
// settles the pair, echoes, asks, serves the cache, hands the partial-text
// callback on, drops a late answer after its time-out, and when it records.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Translation/TranslationHistoryStore.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "NebrikShared/Shared/Translation/TranslationService.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Shared/Translation/TranslationLogFixture.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QHash>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using namespace NebrikShared;
using NebrikCore::TranslationError;
using NebrikCore::TranslationFailure;
using NebrikCore::TranslationProviderConfiguration;
using NebrikCore::TranslationRequest;
using NebrikCore::TranslationResult;
using Kind = TranslationProviderConfiguration::Kind;

// An engine whose answers the test writes. Any thread.
class FakeEngine {
public:
    struct Seen {
        QList<TranslationRequest> requests;
        std::optional<QString> source;
        QString target;
        bool withPartial = false;
    };
    // Answers each request with "T:" and its text, reporting this source.
    std::optional<QString> reportedSource;
    // Requests whose ids are left out of the answer.
    QStringList dropped;
    // Answers with source texts trimmed.
    bool trimsSources = false;
    // Holds every call until release() (or the stop token).
    bool holds = false;
    // Answers with this text instead, for the request with this id.
    QHash<QString, QString> answers;

    QList<TranslationResult> translate(const QList<TranslationRequest>& requests, const std::optional<QString>& source,
                                       const QString& target, std::stop_token stop, bool withPartial)
    {
        std::unique_lock lock(m_mutex);
        m_seen.append({requests, source, target, withPartial});
        m_changed.notify_all();
        if (holds) {
            m_changed.wait(lock, stop, [&] { return m_released; });
            m_sawStop = stop.stop_requested();
        }
        QList<TranslationResult> results;
        for (const TranslationRequest& request : requests) {
            if (dropped.contains(request.id))
                continue;
            const QString text = trimsSources ? request.text.trimmed() : request.text;
            results.append(
                {request.id, text, answers.value(request.id, QStringLiteral("T:") + text), reportedSource, target});
        }
        return results;
    }
    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    QList<Seen> seen() const
    {
        const std::lock_guard lock(m_mutex);
        return m_seen;
    }
    bool sawStop() const
    {
        const std::lock_guard lock(m_mutex);
        return m_sawStop;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    QList<Seen> m_seen;
    bool m_released = false;
    bool m_sawStop = false;
};

class FakeProvider final : public NebrikCore::TranslationProviding {
public:
    explicit FakeProvider(std::shared_ptr<FakeEngine> engine) : m_engine(std::move(engine)) {}
    QString id() const override { return QStringLiteral("fake"); }
    QString displayName() const override { return QStringLiteral("Fake Engine"); }
    QList<TranslationResult> translate(const QList<TranslationRequest>& requests, const std::optional<QString>& source,
                                       const QString& target, std::stop_token stop) override
    {
        return m_engine->translate(requests, source, target, std::move(stop), false);
    }
    QList<TranslationResult> translate(const QList<TranslationRequest>& requests, const std::optional<QString>& source,
                                       const QString& target, std::stop_token stop, const PartialText&) override
    {
        return m_engine->translate(requests, source, target, std::move(stop), true);
    }

private:
    std::shared_ptr<FakeEngine> m_engine;
};

class TranslationServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationManager::shared().apply(AppLanguage::en);
        TranslationPreferences::setTargetLanguage("en");
        TranslationPreferences::setSecondaryLanguage(std::nullopt);
    }

    TranslationService& service()
    {
        if (!m_service) {
            TranslationService::Dependencies dependencies;
            dependencies.engine = [this](const TranslationProviderConfiguration&,
                                         bool) -> std::optional<TranslationAvailability::EngineMaker> {
                if (!m_engineAvailable)
                    return std::nullopt;
                return TranslationAvailability::EngineMaker{"fake", "Fake Engine", [this] {
                                                                return std::make_unique<FakeProvider>(m_engine);
                                                            }};
            };
            dependencies.providerForNewTranslation = [this] { return m_configuration; };
            dependencies.detect = [this](QStringView text) {
                m_detectedFrom.append(text.toString());
                return m_detected;
            };
            dependencies.history = &m_history;
            dependencies.onDeviceInstead = m_onDeviceInstead;
            m_service = std::make_unique<TranslationService>(std::move(dependencies), m_clock);
        }
        return *m_service;
    }

    // Runs the call to its end (waiting for the engine on its worker).
    TranslationService::Result translate(TranslationService::Call call)
    {
        std::optional<TranslationService::Result> result;
        service().translate(std::move(call), [&](const TranslationService::Result& r) { result = r; });
        EXPECT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }, 20000));
        return result.value_or(TranslationService::Result{});
    }
    static TranslationService::Call call(QList<TranslationRequest> requests, std::optional<QString> target = {})
    {
        TranslationService::Call c;
        c.requests = std::move(requests);
        c.target = std::move(target);
        return c;
    }
    QList<NebrikCore::TranslationHistoryEntry> history()
    {
        m_history.waitUntilIdle();
        return m_history.entries(0);
    }

    TranslationLogFixture m_log;
    Platform::ManualScheduler m_clock;
    TranslationHistoryStore m_history{{}, m_clock};
    std::shared_ptr<FakeEngine> m_engine = std::make_shared<FakeEngine>();
    bool m_engineAvailable = true;
    std::optional<TranslationProviderConfiguration> m_configuration = TranslationProviderConfiguration::apple();
    std::optional<QString> m_detected = QStringLiteral("es");
    QStringList m_detectedFrom;
    std::function<std::optional<QString>(const QString&, const QString&)> m_onDeviceInstead;
    std::unique_ptr<TranslationService> m_service;
    std::shared_ptr<TranslationDiagnostics::Run> m_run = TranslationDiagnostics::begin("editor", m_clock);
    TranslationDiagnostics::CurrentRunBinding m_binding{m_run};
};

TEST_F(TranslationServiceTest, TheRoadOfATranslationThroughItsStages)
{
    TranslationService::Call c = call({{"a", "Hola"}, {"b", "  "}, {"c", "Adiós"}});
    c.records = true;
    const TranslationService::Result result = translate(c);
    ASSERT_TRUE(result.outcome) << TranslationService::describe(result.failure).toStdString();
    EXPECT_EQ(*result.outcome, (TranslationService::Outcome{{{"a", "Hola", "T:Hola", std::nullopt, "en"},
                                                             {"c", "Adiós", "T:Adiós", std::nullopt, "en"}},
                                                            {QStringLiteral("es"), "en"},
                                                            "Fake Engine",
                                                            "apple"}));
    EXPECT_EQ(m_detectedFrom, QStringList{"Hola\nAdiós"});
    EXPECT_EQ(m_log.stages(), (QStringList{
                                  "service.enter: 3 request(s) userInitiated=false",
                                  "provider.resolve: apple [fake] (0ms \u2014 includes any Secret Service read)",
                                  "detect: es \u2192 pair es\u2192en (0ms, sample 10 chars)",
                                  "cache: 0 hit(s), 2 miss(es)",
                                  "engine.call: apple 2 segment(s), 9 char(s)",
                                  "engine.done: apertium es\u2192en 2 segment(s) in 0ms",
                              }));
    const QList<NebrikCore::TranslationHistoryEntry> entries = history();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].source, QStringLiteral("Hola\nAdiós"));
    EXPECT_EQ(entries[0].translation, QStringLiteral("T:Hola\nT:Adiós"));
    EXPECT_EQ(entries[0].sourceLanguage, QStringLiteral("es"));
    EXPECT_EQ(entries[0].engine, QStringLiteral("Fake Engine"));
    EXPECT_FALSE(entries[0].isWord);

    // The same call again: every segment from the cache, no engine, still recorded.
    m_engine->reportedSource = QStringLiteral("xx");
    const TranslationService::Result again = translate(c);
    EXPECT_EQ(again.outcome->results, result.outcome->results);
    EXPECT_EQ(m_engine->seen().size(), 1);
    EXPECT_EQ(m_log.stages().last(), QStringLiteral("cache: 2 hit(s), 0 miss(es)"));
    EXPECT_EQ(history().size(), 1) << "a repeat of the newest is not kept twice";
}

TEST_F(TranslationServiceTest, HowTheLanguagePairIsSettled)
{
    struct Case {
        const char* name;
        std::optional<QString> detected;
        std::optional<QString> target;
        std::optional<QString> override;
        std::optional<QString> secondary;
        // The pair the engine is called with, or the error.
        std::optional<NebrikCore::TranslationLanguagePair> pair;
        std::optional<TranslationError> error;
        bool echoes = false;
    };
    const QList<Case> cases = {
        {.name = "explicit target",
         .detected = QStringLiteral("es"),
         .target = QStringLiteral("de"),
         .override = {},
         .secondary = {},
         .pair = {{QStringLiteral("es"), "de"}},
         .error = {}},
        {.name = "explicit target, nothing detected",
         .detected = std::nullopt,
         .target = QStringLiteral("de"),
         .override = {},
         .secondary = {},
         .pair = {{std::nullopt, "de"}},
         .error = {}},
        {.name = "explicit target is the detected language",
         .detected = QStringLiteral("en"),
         .target = QStringLiteral("en-GB"),
         .override = {},
         .secondary = {},
         .pair = {},
         .error = {},
         .echoes = true},
        {.name = "preferences, same as detected, no secondary",
         .detected = QStringLiteral("en"),
         .target = {},
         .override = {},
         .secondary = {},
         .pair = {},
         .error = TranslationError{TranslationError::TargetUndecided{"en"}}},
        {.name = "preferences, same as detected, a secondary",
         .detected = QStringLiteral("en"),
         .target = {},
         .override = {},
         .secondary = QStringLiteral("de"),
         .pair = {{QStringLiteral("en"), "de"}},
         .error = {}},
        {.name = "override of the detected language, no secondary: asks",
         .detected = QStringLiteral("en"),
         .target = {},
         .override = QStringLiteral("en-GB"),
         .secondary = {},
         .pair = {},
         .error = TranslationError{TranslationError::TargetUndecided{"en"}}},
        {.name = "override of the detected language, a secondary: into it",
         .detected = QStringLiteral("fr"),
         .target = {},
         .override = QStringLiteral("fr-CA"),
         .secondary = QStringLiteral("de"),
         .pair = {{QStringLiteral("fr"), "de"}},
         .error = {}},
        {.name = "override of the detected language, the secondary too: asks",
         .detected = QStringLiteral("en"),
         .target = {},
         .override = QStringLiteral("en"),
         .secondary = QStringLiteral("en-US"),
         .pair = {},
         .error = TranslationError{TranslationError::TargetUndecided{"en"}}},
        {.name = "override of another language",
         .detected = QStringLiteral("es"),
         .target = {},
         .override = QStringLiteral("ja"),
         .secondary = {},
         .pair = {{QStringLiteral("es"), "ja"}},
         .error = {}},
    };
    for (const Case& c : cases) {
        m_service.reset();
        m_engine = std::make_shared<FakeEngine>();
        m_detected = c.detected;
        TranslationPreferences::setSecondaryLanguage(c.secondary);
        service().setSessionTargetOverride(c.override);
        // Digits alone tell no script either.
        const QString text = c.detected ? QStringLiteral("Good day") : QStringLiteral("1234");
        const TranslationService::Result result = translate(call({{"a", text}, {"b", " "}}, c.target));
        const QList<FakeEngine::Seen> seen = m_engine->seen();
        if (c.error) {
            EXPECT_EQ(result.error(), c.error) << c.name;
            EXPECT_TRUE(seen.isEmpty()) << c.name;
            EXPECT_TRUE(m_log.stages().last().startsWith(QStringLiteral("identity: en is already the ")) &&
                        m_log.stages().last().endsWith(QStringLiteral("no secondary \u2014 asking")))
                << c.name << ": " << m_log.stages().last().toStdString();
        } else if (c.echoes) {
            ASSERT_TRUE(result.outcome) << c.name;
            EXPECT_EQ(result.outcome->results,
                      (QList<TranslationResult>{{"a", "Good day", "Good day", QStringLiteral("en"), "en-GB"}}));
            EXPECT_EQ(result.outcome->pair, (NebrikCore::TranslationLanguagePair{QStringLiteral("en"), "en-GB"}));
            EXPECT_EQ(result.outcome->engineName, L("translate.kind.apple"));
            EXPECT_TRUE(seen.isEmpty()) << c.name;
            EXPECT_EQ(m_log.stages().last(), QStringLiteral("identity: en is already en-GB \u2014 echoing"));
        } else {
            ASSERT_EQ(seen.size(), 1) << c.name;
            EXPECT_EQ(seen[0].source, c.pair->source) << c.name;
            EXPECT_EQ(seen[0].target, c.pair->target) << c.name;
            EXPECT_EQ(result.outcome->pair, *c.pair) << c.name;
        }
    }
    EXPECT_TRUE(history().isEmpty()) << "no call asked to record";
}

TEST_F(TranslationServiceTest, ADefaultTargetNoPairReachesGivesWayOnlyForTheOnDeviceEnginesDefault)
{
    // A German desktop: German is the default target, and no pair of the
    // on-device engine translates English into it; Spanish is installed.
    TranslationProviderConfiguration cloud;
    cloud.id = QStringLiteral("deepl");
    cloud.kind = Kind::deepL;
    struct Case {
        const char* name;
        std::optional<TranslationProviderConfiguration> engine;
        std::optional<QString> target;
        std::optional<QString> override;
        std::optional<QString> instead;
        // The target the engine is called with; whether the default was weighed.
        QString called;
        bool asked;
    };
    const QList<Case> cases = {
        {"unreachable default: into the one reached",
         TranslationProviderConfiguration::apple(),
         {},
         {},
         "es",
         "es",
         true},
        {"nothing reached instead: the default stays",
         TranslationProviderConfiguration::apple(),
         {},
         {},
         {},
         "de",
         true},
        {"an engine of a service reaches it", cloud, {}, {}, "es", "de", false},
        {"a target the caller names",
         TranslationProviderConfiguration::apple(),
         QStringLiteral("de"),
         {},
         "es",
         "de",
         false},
        {"a target picked by hand",
         TranslationProviderConfiguration::apple(),
         {},
         QStringLiteral("de"),
         "es",
         "de",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TranslationPreferences::setTargetLanguage("de");
        m_configuration = c.engine;
        m_detected = QStringLiteral("en");
        QStringList asked;
        m_onDeviceInstead = [&](const QString& source, const QString& target) {
            asked.append(source + QStringLiteral(">") + target);
            return c.instead;
        };
        m_service.reset();
        m_engine = std::make_shared<FakeEngine>();
        service().setSessionTargetOverride(c.override);
        const TranslationService::Result result = translate(call({{"a", "The dog eats."}}, c.target));
        ASSERT_TRUE(result.outcome) << TranslationService::describe(result.failure).toStdString();
        const QList<FakeEngine::Seen> seen = m_engine->seen();
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].source, QStringLiteral("en"));
        EXPECT_EQ(seen[0].target, c.called);
        EXPECT_EQ(result.outcome->pair.target, c.called);
        EXPECT_EQ(asked, c.asked ? QStringList{"en>de"} : QStringList());
        if (c.called == QLatin1String("es")) {
            EXPECT_TRUE(m_log.stages().contains(
                QStringLiteral("target.unreachable: en \u2192 de has no pair here \u2014 into es")))
                << m_log.stages().join('\n').toStdString();
        }
    }
}

TEST_F(TranslationServiceTest, NothingToTranslateAndNoEngine)
{
    EXPECT_EQ(translate(call({{"a", " \n"}, {"b", ""}})).error(),
              TranslationError{TranslationError::NothingToTranslate{}});
    EXPECT_TRUE(m_detectedFrom.isEmpty());
    EXPECT_EQ(m_log.stages().size(), 2);
    EXPECT_TRUE(m_log.stages().last().startsWith(QStringLiteral("provider.resolve: ")));

    m_engineAvailable = false;
    EXPECT_EQ(translate(call({{"a", "Hola"}})).error(), TranslationError{TranslationError::Unavailable{}});
    EXPECT_EQ(m_log.stages().last(),
              QStringLiteral("service.unavailable: ") + L(TranslationAvailability::unavailableReasonKey()));
    m_engineAvailable = true;
    m_configuration.reset();
    EXPECT_EQ(translate(call({{"a", "Hola"}})).error(), TranslationError{TranslationError::Unavailable{}});
}

TEST_F(TranslationServiceTest, ThePartialCallbackGoesOnlyWithASingleMiss)
{
    TranslationService::Call three = call({{"a", "uno"}, {"b", "dos"}, {"c", "tres"}});
    three.onPartial = [](const QString&) {};
    translate(three);
    TranslationService::Call one = call({{"a", "uno"}, {"d", "cuatro"}});
    one.onPartial = three.onPartial;
    translate(one);  // "uno" comes from the cache
    TranslationService::Call none = call({{"e", "cinco"}});
    translate(none);
    const QList<FakeEngine::Seen> seen = m_engine->seen();
    ASSERT_EQ(seen.size(), 3);
    EXPECT_FALSE(seen[0].withPartial);
    EXPECT_TRUE(seen[1].withPartial);
    EXPECT_EQ(seen[1].requests, (QList<TranslationRequest>{{"d", "cuatro"}}));
    EXPECT_FALSE(seen[2].withPartial);
}

TEST_F(TranslationServiceTest, AnswersMissingSegmentsOwnSourceTextsAndReportedSources)
{
    m_engine->dropped = {"b"};
    m_engine->trimsSources = true;
    m_engine->reportedSource = QStringLiteral("pt");
    const TranslationService::Result result = translate(call({{"a", " Hola "}, {"b", "Adiós"}, {"c", "Sí"}}));
    ASSERT_TRUE(result.outcome);
    EXPECT_EQ(result.outcome->results, (QList<TranslationResult>{{"a", "Hola", "T:Hola", QStringLiteral("pt"), "en"},
                                                                 {"c", "Sí", "T:Sí", QStringLiteral("pt"), "en"}}));
    EXPECT_EQ(result.outcome->pair.source, QStringLiteral("pt")) << "the first result's source";
    // Cached under the engine's own source text: the untrimmed request misses again.
    translate(call({{"a", " Hola "}, {"c", "Sí"}}));
    EXPECT_EQ(m_log.stages().filter(QStringLiteral("cache: ")).last(), QStringLiteral("cache: 1 hit(s), 1 miss(es)"));
}

TEST_F(TranslationServiceTest, ATimeOutFailsTheCallStopsTheEngineAndDropsItsLateAnswer)
{
    struct Case {
        Kind kind;
        double limit;
    };
    for (const Case& c : {Case{Kind::appleOnDevice, 15}, Case{Kind::deepL, 180}}) {
        m_service.reset();
        m_engine = std::make_shared<FakeEngine>();
        m_engine->holds = true;
        m_configuration = TranslationProviderConfiguration{"e", "", c.kind, "", "", true, "e"};
        std::optional<TranslationService::Result> result;
        TranslationService::Call c1 = call({{"a", "Hola"}});
        c1.records = true;
        service().translate(c1, [&](const TranslationService::Result& r) { result = r; });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return m_engine->seen().size() == 1; }, 10000));
        m_clock.advance(c.limit - 0.5);
        EXPECT_FALSE(result);
        m_clock.advance(0.5);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->error(), TranslationError{TranslationError::Provider{L("translate.error.timeout")}});
        ASSERT_TRUE(TestSupport::waitUntil([&] { return service().runningEngineCalls() == 0; }, 10000));
        EXPECT_TRUE(m_engine->sawStop());
        // The engine's answer after the time-out reaches nobody.
        QCoreApplication::processEvents();
        EXPECT_EQ(result->error(), TranslationError{TranslationError::Provider{L("translate.error.timeout")}});
        // The on-device engine is named by what runs here.
        const QString engine = m_configuration->isAppleOnDevice() ? QStringLiteral("apertium") : QStringLiteral("e");
        EXPECT_TRUE(m_log.stages().last().startsWith(QStringLiteral("engine.failed: ") + engine +
                                                     QStringLiteral(" es\u2192en after ")))
            << m_log.stages().last().toStdString();
        EXPECT_TRUE(
            m_log.stages().last().endsWith(QStringLiteral(": provider(\"") + L("translate.error.timeout") + "\")"));
    }
    // Nothing was cached: the next call asks the engine again.
    m_engine = std::make_shared<FakeEngine>();
    TranslationService::Call last = call({{"a", "Hola"}});
    last.records = true;
    translate(last);
    EXPECT_EQ(m_engine->seen().size(), 1);
    EXPECT_EQ(history().size(), 1) << "only the last call succeeded";
}

TEST_F(TranslationServiceTest, HistoryOnlyWithRecordsAndTheSettingBothOn)
{
    struct Case {
        bool records;
        bool setting;
        bool recorded;
    };
    int expected = 0;
    const QStringList words = {"Perro", "Gato", "Casa"};
    int n = 0;
    for (const Case& c : {Case{.records = false, .setting = true, .recorded = false},
                          Case{.records = true, .setting = false, .recorded = false},
                          Case{.records = true, .setting = true, .recorded = true}}) {
        TranslationPreferences::setHistoryEnabled(c.setting);
        TranslationService::Call one = call({{"a", words[n++]}});
        one.records = c.records;
        translate(one);
        expected += c.recorded ? 1 : 0;
        EXPECT_EQ(history().size(), expected) << c.records << c.setting;
    }
    // One result that is a single word is marked as a word.
    EXPECT_TRUE(history().first().isWord);
    TranslationService::Call sentence = call({{"a", "El perro come"}});
    sentence.records = true;
    translate(sentence);
    EXPECT_FALSE(history().first().isWord);
}

}  // namespace

namespace {

TEST_F(TranslationServiceTest, AnAnswerFarLongerThanItsSourceIsRefused)
{
    const QString hola = QStringLiteral("Hola");
    const qsizetype longest = TranslationService::longestAnswer(hola.size());
    EXPECT_EQ(longest, 1040);
    const struct {
        const char* name;
        QString source;
        qsizetype answerLength;
        bool taken;
    } cases[] = {
        {"at the bound", hola, longest, true},
        {"one past it", hola, longest + 1, false},
        {"fifty megabytes", hola, 50 * 1024 * 1024, false},
        {"a short source into a phrase", QStringLiteral("爱"), 600, true},
        {"a page into ten pages", QString(3000, QLatin1Char('a')), 30000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_service.reset();
        m_engine = std::make_shared<FakeEngine>();
        m_engine->answers.insert("a", QString(c.answerLength, QLatin1Char('x')));
        TranslationService::Call one = call({{"a", c.source}});
        one.records = true;
        const TranslationService::Result result = translate(one);
        if (c.taken) {
            ASSERT_TRUE(result.outcome);
            EXPECT_EQ(result.outcome->results.first().targetText.size(), c.answerLength);
            continue;
        }
        EXPECT_FALSE(result.outcome);
        EXPECT_EQ(result.error(), (TranslationError{TranslationError::Provider{
                                      LPlural("translate.error.answerTooLong", c.answerLength, {c.source.size()})}}));
        EXPECT_TRUE(m_log.stages().last().startsWith("engine.failed: ")) << m_log.stages().last().toStdString();
        // Neither kept for the next call nor recorded.
        translate(call({{"a", c.source}}));
        EXPECT_EQ(m_engine->seen().size(), 2);
    }
    EXPECT_TRUE(history().size() <= 3);
    for (const auto& entry : history())
        EXPECT_LE(entry.translation.size(), TranslationHistoryStore::longestText);

    // One segment past its own bound refuses the whole call.
    m_service.reset();
    m_engine = std::make_shared<FakeEngine>();
    m_engine->answers.insert("b", QString(2000, QLatin1Char('x')));
    EXPECT_FALSE(translate(call({{"a", QString(500, QLatin1Char('a'))}, {"b", hola}})).outcome);
}

}  // namespace
