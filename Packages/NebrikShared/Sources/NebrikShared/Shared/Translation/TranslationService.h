#pragma once
// The one way every translating feature translates text. A call hands over a
// batch of segments and, optionally, the engine configuration, a text to tell
// the source language from and a target; the service settles the engine,
// detects the source, settles the target, answers segments it translated
// before from its cache, sends the rest to the engine in one call bounded by
// the engine's time-out, keeps the new translations, records the translation
// in the history when asked to and the setting is on, and answers the results
// with the language pair and the engine's names. Each step writes a stage
// line into the caller's current diagnostic run.
//
// Threads: the service, its cache and its session override belong to the main
// thread. The engine call (and making the engine, which may read a key) runs
// on a worker of the service's own pool with the caller's run bound; its
// result comes back to the main thread. A partial-text callback is called on
// that worker: callers that touch widgets hop to the main thread themselves.
//
// Time-outs: 15 s for the on-device engine, 180 s for a cloud engine, by the
// scheduler. When the time-out wins, the engine's stop token is set (the
// on-device engine ends its process group, a cloud engine aborts its
// requests) and its late result is dropped.
#include "NebrikCore/Translation/TranslationError.h"
#include "NebrikCore/Translation/TranslationLanguagePolicy.h"
#include "NebrikCore/Translation/TranslationProviderConfiguration.h"
#include "NebrikCore/Translation/TranslationProviding.h"
#include "NebrikShared/Shared/Translation/TranslationAvailability.h"
#include "NebrikShared/Shared/Translation/TranslationCache.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QThreadPool>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace Platform {
class Scheduler;
}

namespace NebrikShared {

class TranslationHistoryStore;

class TranslationService {
public:
    static constexpr double onDeviceTimeout = 15;
    static constexpr double engineTimeout = 180;

    // The longest answer taken for a source of that many UTF-16 units: ten
    // times the source plus 1,000. Natural text grows by at most about five
    // times in translation (an ideograph into a European word), and the 1,000
    // leave room for a short source that becomes a phrase; an answer past this
    // is no translation of the source (a broken or hostile engine) and is
    // refused before anything lays it out, shows it or records it.
    static constexpr qsizetype answerFactor = 10;
    static constexpr qsizetype answerAllowance = 1000;
    static qsizetype longestAnswer(qsizetype sourceLength) { return sourceLength * answerFactor + answerAllowance; }

    struct Outcome {
        QList<NebrikCore::TranslationResult> results;
        NebrikCore::TranslationLanguagePair pair;
        QString engineName;
        QString providerID;
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    // An outcome, or the failure: a TranslationFailure normally, or whatever
    // else an engine threw.
    struct Result {
        std::optional<Outcome> outcome;
        std::exception_ptr failure;
        // The failure's TranslationError; none for an outcome or another exception.
        std::optional<NebrikCore::TranslationError> error() const;
    };
    using Completion = std::function<void(const Result&)>;

    struct Call {
        QList<NebrikCore::TranslationRequest> requests;
        // None: the engine a new translation uses.
        std::optional<NebrikCore::TranslationProviderConfiguration> configuration;
        // None: the non-blank segment texts joined by line feeds.
        std::optional<QString> detectionSample;
        // None: the session override, else the preferences.
        std::optional<QString> target;
        bool userInitiated = false;
        bool records = false;
        // Handed to the engine only when exactly one segment goes to it.
        NebrikCore::TranslationProviding::PartialText onPartial;
    };

    // What the service asks of the rest of the system; tests give their own.
    struct Dependencies {
        // The engine for a configuration (TranslationAvailability::engine).
        TranslationAvailability::EngineSource engine;
        // The configuration of a new translation (TranslationAvailability).
        std::function<std::optional<NebrikCore::TranslationProviderConfiguration>()> providerForNewTranslation =
            &TranslationAvailability::providerForNewTranslation;
        // The language of a text (LanguageDetector::detect).
        std::function<std::optional<QString>(QStringView)> detect;
        // Where translations are recorded; none records nothing.
        TranslationHistoryStore* history = nullptr;
        // For a translation by the on-device engine from a language into the
        // default target: the target to take instead when no pair of this
        // system reaches the default one (TranslationTargetReach::
        // onDeviceInstead). Unset, or nothing: the default target stays.
        std::function<std::optional<QString>(const QString& source, const QString& target)> onDeviceInstead;
    };

    // The scheduler times the stages and the time-outs and must outlive the service.
    TranslationService(Dependencies dependencies, Platform::Scheduler& scheduler);
    // Waits for the engine calls still running.
    ~TranslationService();
    TranslationService(const TranslationService&) = delete;
    TranslationService& operator=(const TranslationService&) = delete;

    // `done` runs on the main thread, once; before translate() returns when
    // nothing needs the engine (a failure found at once, an echo, every
    // segment from the cache).
    void translate(Call call, Completion done);
    // One request with id "0" and the text, no detection sample.
    void translate(const QString& text, Call options, Completion done);

    void clearCache();
    std::optional<QString> sessionTargetOverride() const { return m_sessionTargetOverride; }
    void setSessionTargetOverride(std::optional<QString> code) { m_sessionTargetOverride = std::move(code); }

    // The work on a worker thread of the service's pool with the caller's run
    // bound, and its answer (or failure) to `done` on the main thread; unless
    // the scheduler's time-out comes first: then the work's stop token is set,
    // `done` gets `provider` with the time-out text, and the late answer is
    // dropped. Main thread.
    using EngineWork = std::function<QList<NebrikCore::TranslationResult>(std::stop_token)>;
    using EngineDone = std::function<void(std::optional<QList<NebrikCore::TranslationResult>>, std::exception_ptr)>;
    void withTimeout(double seconds, EngineWork work, EngineDone done);

    // A failure as the log writes it: the case and its payload
    // (provider("HTTP 500: boom")), or another exception's description.
    static QString describe(const std::exception_ptr& failure);

    Platform::Scheduler& scheduler() const { return m_scheduler; }
    // Engine calls running now (also those whose time-out has passed).
    int runningEngineCalls() const { return m_pool.activeThreadCount(); }

private:
    Outcome outcome(const Call& call, const NebrikCore::TranslationProviderConfiguration& configuration,
                    const QString& engineName, const NebrikCore::TranslationLanguagePair& pair,
                    const QHash<QString, NebrikCore::TranslationResult>& found);
    void record(const QList<NebrikCore::TranslationResult>& results, const NebrikCore::TranslationLanguagePair& pair,
                const std::optional<QString>& source, const QString& engine);

    Dependencies m_dependencies;
    Platform::Scheduler& m_scheduler;
    TranslationCache m_cache;
    std::optional<QString> m_sessionTargetOverride;
    QThreadPool m_pool;
    // Gone with the service, so that answers still queued are dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // The stop sources of the engine calls not yet answered.
    QList<std::weak_ptr<std::stop_source>> m_stops;
};

}  // namespace NebrikShared
