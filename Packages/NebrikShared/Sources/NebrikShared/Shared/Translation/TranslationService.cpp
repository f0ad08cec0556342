#include "NebrikShared/Shared/Translation/TranslationService.h"

#include "NebrikCore/Translation/ScriptLanguage.h"
#include "NebrikCore/Translation/TranslationHistoryEntry.h"
#include "NebrikCore/Translation/WordLookup.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/LanguageDetector.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationHistoryStore.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Enum/Overloaded.h"
#include "Platform/Json/JsonCodec.h"
#include "Platform/Text/UnicodeText.h"

#include <QHash>
#include <QStringList>
#include <QUuid>

namespace NebrikShared {

namespace {

using NebrikCore::TranslationError;
using NebrikCore::TranslationFailure;
using NebrikCore::TranslationLanguagePair;
using NebrikCore::TranslationProviderConfiguration;
using NebrikCore::TranslationRequest;
using NebrikCore::TranslationResult;
namespace Policy = NebrikCore::TranslationLanguagePolicy;

void stage(const QString& name, const QString& detail)
{
    TranslationDiagnostics::stage(name, detail);
}

QString orText(const std::optional<QString>& code, const char* none)
{
    return code ? *code : QString::fromLatin1(none);
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The first answer longer than its source allows, as the error that refuses it.
std::optional<TranslationError> overlongAnswer(const QList<TranslationRequest>& requests,
                                               const QList<TranslationResult>& answers)
{
    QHash<QString, qsizetype> sourceLengths;
    for (const TranslationRequest& request : requests)
        sourceLengths.insert(request.id, request.text.size());
    for (const TranslationResult& answer : answers) {
        const qsizetype source = sourceLengths.value(answer.id, answer.sourceText.size());
        if (answer.targetText.size() > TranslationService::longestAnswer(source))
            return TranslationError{TranslationError::Provider{
                LPlural(QStringLiteral("translate.error.answerTooLong"), answer.targetText.size(), {source})}};
    }
    return std::nullopt;
}

}  // namespace

std::optional<TranslationError> TranslationService::Result::error() const
{
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const TranslationFailure& translation) {
        return translation.error();
    } catch (...) {
        return std::nullopt;
    }
}

TranslationService::TranslationService(Dependencies dependencies, Platform::Scheduler& scheduler)
    : m_dependencies(std::move(dependencies)), m_scheduler(scheduler)
{
    if (!m_dependencies.detect)
        m_dependencies.detect = [](QStringView text) { return LanguageDetector::detect(text); };
    // Engine calls wait on processes and the network, not on the processor.
    m_pool.setMaxThreadCount(8);
}

TranslationService::~TranslationService()
{
    *m_alive = false;
    for (const std::weak_ptr<std::stop_source>& stop : std::as_const(m_stops)) {
        if (const std::shared_ptr<std::stop_source> source = stop.lock())
            source->request_stop();
    }
    m_pool.waitForDone();
}

void TranslationService::clearCache()
{
    m_cache = TranslationCache();
}

QString TranslationService::describe(const std::exception_ptr& failure)
{
    if (!failure)
        return QStringLiteral("no failure");
    try {
        std::rethrow_exception(failure);
    } catch (const TranslationFailure& translation) {
        return std::visit(Platform::Overloaded{
                              [](const TranslationError::LanguagePackMissing& value) {
                                  return QStringLiteral("languagePackMissing(source: %1, target: %2)")
                                      .arg(orText(value.source, "nil"), value.target);
                              },
                              [](const TranslationError::UnsupportedPair& value) {
                                  return QStringLiteral("unsupportedPair(source: %1, target: %2)")
                                      .arg(orText(value.source, "nil"), value.target);
                              },
                              [](const TranslationError::TargetUndecided& value) {
                                  return QStringLiteral("targetUndecided(detected: %1)").arg(quoted(value.detected));
                              },
                              [](const TranslationError::Network& value) {
                                  return QStringLiteral("network(%1)").arg(quoted(value.description));
                              },
                              [](const TranslationError::Provider& value) {
                                  return QStringLiteral("provider(%1)").arg(quoted(value.message));
                              },
                              [&](const auto&) { return QString::fromLatin1(translation.error().caseName()); },
                          },
                          translation.error().value);
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

void TranslationService::withTimeout(double seconds, EngineWork work, EngineDone done)
{
    // Both claims run on the main thread, so the flag needs no lock.
    struct Race {
        bool decided = false;
        Platform::ScheduledAction timer;
    };
    const auto race = std::make_shared<Race>();
    const auto stop = std::make_shared<std::stop_source>();
    m_stops.removeIf([](const std::weak_ptr<std::stop_source>& source) { return source.expired(); });
    m_stops.append(stop);
    const auto deliver = std::make_shared<EngineDone>(TranslationDiagnostics::carryingCurrentRun(std::move(done)));
    const std::weak_ptr<bool> alive = m_alive;

    m_pool.start(
        [race, stop, deliver, alive, work = TranslationDiagnostics::carryingCurrentRun(std::move(work))]() mutable {
            std::optional<QList<TranslationResult>> value;
            std::exception_ptr failure;
            try {
                value = work(stop->get_token());
            } catch (...) {
                failure = std::current_exception();
            }
            Platform::MainThread::post([race, stop, deliver, alive, value = std::move(value), failure] {
                const std::shared_ptr<bool> living = alive.lock();
                if (!living || !*living || race->decided)
                    return;
                race->decided = true;
                race->timer.cancel();
                (*deliver)(value, failure);
            });
        });
    race->timer = m_scheduler.after(std::max(seconds, 0.0), [race, stop, deliver, alive] {
        const std::shared_ptr<bool> living = alive.lock();
        if (!living || !*living || race->decided)
            return;
        race->decided = true;
        stop->request_stop();
        (*deliver)(std::nullopt, std::make_exception_ptr(TranslationFailure(
                                     {TranslationError::Provider{L(QStringLiteral("translate.error.timeout"))}})));
    });
}

void TranslationService::translate(const QString& text, Call options, Completion done)
{
    options.requests = {{QStringLiteral("0"), text}};
    options.detectionSample.reset();
    translate(std::move(options), std::move(done));
}

void TranslationService::translate(Call call, Completion done)
{
    const auto fail = [&done](TranslationError::Case error) {
        done({std::nullopt, std::make_exception_ptr(TranslationFailure(TranslationError{std::move(error)}))});
    };
    stage(QStringLiteral("service.enter"),
          QStringLiteral("%1 request(s) userInitiated=%2")
              .arg(call.requests.size())
              .arg(call.userInitiated ? QStringLiteral("true") : QStringLiteral("false")));
    const double start = m_scheduler.uptime();

    const std::optional<TranslationProviderConfiguration> configuration =
        call.configuration ? call.configuration : m_dependencies.providerForNewTranslation();
    const std::optional<TranslationAvailability::EngineMaker> engine =
        configuration ? m_dependencies.engine(*configuration, call.userInitiated) : std::nullopt;
    if (!engine) {
        stage(QStringLiteral("service.unavailable"), L(TranslationAvailability::unavailableReasonKey()));
        fail(TranslationError::Unavailable{});
        return;
    }
    stage(QStringLiteral("provider.resolve"),
          QString::asprintf("%s [%s] (%.0fms \u2014 includes any Secret Service read)",
                            configuration->id.toUtf8().constData(), engine->id.toUtf8().constData(),
                            (m_scheduler.uptime() - start) * 1000));

    QList<TranslationRequest> kept;
    for (const TranslationRequest& request : std::as_const(call.requests)) {
        if (!Platform::UnicodeText::isBlank(request.text))
            kept.append(request);
    }
    if (kept.isEmpty()) {
        fail(TranslationError::NothingToTranslate{});
        return;
    }

    QString sample;
    if (call.detectionSample) {
        sample = *call.detectionSample;
    } else {
        QStringList texts;
        for (const TranslationRequest& request : std::as_const(kept))
            texts.append(request.text);
        sample = texts.join(QLatin1Char('\n'));
    }
    const double detectionStart = m_scheduler.uptime();
    std::optional<QString> detected = m_dependencies.detect(sample);
    if (!detected)
        detected = NebrikCore::ScriptLanguage::guess(sample);
    const bool hasDetected = detected && !detected->isEmpty();

    TranslationLanguagePair pair;
    if (call.target) {
        pair.target = *call.target;
        if (hasDetected && Policy::isSameLanguage(*detected, *call.target)) {
            stage(QStringLiteral("identity"),
                  *detected + QStringLiteral(" is already ") + *call.target + QStringLiteral(" \u2014 echoing"));
            QList<TranslationResult> echoed;
            for (const TranslationRequest& request : std::as_const(kept))
                echoed.append({request.id, request.text, request.text, detected, *call.target});
            done({Outcome{echoed,
                          {detected, *call.target},
                          configuration->displayName([](const QString& key) { return L(key); }),
                          configuration->id},
                  nullptr});
            return;
        }
        pair.source = detected;
    } else if (m_sessionTargetOverride) {
        pair.target = *m_sessionTargetOverride;
        if (hasDetected && Policy::isSameLanguage(*detected, pair.target)) {
            // Text already in the chosen language: into the second language,
            // or ask for one when the setting says ask.
            const std::optional<QString> secondary = TranslationPreferences::secondaryLanguage();
            if (!secondary || Policy::isSameLanguage(*detected, *secondary)) {
                stage(QStringLiteral("identity"), *detected + QStringLiteral(" is already the chosen ") + pair.target +
                                                      QStringLiteral(" and no secondary \u2014 asking"));
                fail(TranslationError::TargetUndecided{*detected});
                return;
            }
            pair.target = *secondary;
        }
        if (hasDetected)
            pair.source = detected;
    } else {
        pair = Policy::resolve(detected, TranslationPreferences::targetLanguage(),
                               TranslationPreferences::secondaryLanguage());
        if (hasDetected && Policy::isSameLanguage(*detected, pair.target)) {
            stage(QStringLiteral("identity"),
                  *detected + QStringLiteral(" is already the target and no secondary \u2014 asking"));
            fail(TranslationError::TargetUndecided{*detected});
            return;
        }
        // A default target no pair here reaches would only fail: into one
        // that is reached, where there is one.
        if (hasDetected && configuration->isAppleOnDevice() && m_dependencies.onDeviceInstead) {
            if (const std::optional<QString> instead = m_dependencies.onDeviceInstead(*detected, pair.target)) {
                stage(QStringLiteral("target.unreachable"), *detected + QStringLiteral(" \u2192 ") + pair.target +
                                                                QStringLiteral(" has no pair here \u2014 into ") +
                                                                *instead);
                pair.target = *instead;
            }
        }
    }
    stage(QStringLiteral("detect"),
          QString::asprintf("%s \u2192 pair %s\u2192%s (%.0fms, sample %d chars%s)",
                            orText(detected, "unknown").toUtf8().constData(),
                            orText(pair.source, "auto").toUtf8().constData(), pair.target.toUtf8().constData(),
                            (m_scheduler.uptime() - detectionStart) * 1000,
                            int(Platform::UnicodeText::graphemeCount(sample)),
                            m_sessionTargetOverride ? ", target picked by hand" : ""));

    QHash<QString, TranslationResult> found;
    QList<TranslationRequest> misses;
    for (const TranslationRequest& request : std::as_const(kept)) {
        if (const std::optional<TranslationCache::Entry> hit = m_cache.lookup(configuration->id, pair, request.text))
            found.insert(request.id, {request.id, request.text, hit->targetText, hit->sourceLanguage, pair.target});
        else
            misses.append(request);
    }
    stage(QStringLiteral("cache"), QStringLiteral("%1 hit(s), %2 miss(es)").arg(found.size()).arg(misses.size()));
    if (misses.isEmpty()) {
        done({outcome(call, *configuration, engine->displayName, pair, found), nullptr});
        return;
    }

    const double engineStart = m_scheduler.uptime();
    qsizetype characters = 0;
    for (const TranslationRequest& request : std::as_const(misses))
        characters += Platform::UnicodeText::graphemeCount(request.text);
    stage(QStringLiteral("engine.call"),
          QStringLiteral("%1 %2 segment(s), %3 char(s)").arg(configuration->id).arg(misses.size()).arg(characters));
    const double seconds = configuration->isAppleOnDevice() ? onDeviceTimeout : engineTimeout;
    NebrikCore::TranslationProviding::PartialText partial;
    if (misses.size() == 1 && call.onPartial) {
        // A draft past the bound is not passed on; the final answer fails.
        partial = [onPartial = call.onPartial,
                   longest = longestAnswer(misses.first().text.size())](const QString& text) {
            if (text.size() <= longest)
                onPartial(text);
        };
    }
    // The on-device engine is apertium here: a failure on the terminal says so.
    const QString route = QStringLiteral("%1 %2\u2192%3")
                              .arg(configuration->isAppleOnDevice() ? QStringLiteral("apertium") : configuration->id,
                                   orText(pair.source, "auto"), pair.target);
    withTimeout(
        seconds,
        [make = engine->make, misses, pair, partial](std::stop_token stop) {
            const std::unique_ptr<NebrikCore::TranslationProviding> provider = make();
            if (partial)
                return provider->translate(misses, pair.source, pair.target, std::move(stop), partial);
            return provider->translate(misses, pair.source, pair.target, std::move(stop));
        },
        [this, call, configuration = *configuration, engineName = engine->displayName, pair, found, misses, engineStart,
         route, done](std::optional<QList<TranslationResult>> value, std::exception_ptr failure) mutable {
            const double elapsed = (m_scheduler.uptime() - engineStart) * 1000;
            if (failure) {
                stage(QStringLiteral("engine.failed"),
                      QString::asprintf("%s after %.0fms: ", route.toUtf8().constData(), elapsed) + describe(failure));
                done({std::nullopt, failure});
                return;
            }
            if (const std::optional<TranslationError> tooLong = overlongAnswer(misses, *value)) {
                const auto* error = std::get_if<TranslationError::Provider>(&tooLong->value);
                stage(QStringLiteral("engine.failed"),
                      QString::asprintf("%s after %.0fms: ", route.toUtf8().constData(), elapsed) +
                          (error ? error->message : QString()));
                done({std::nullopt, std::make_exception_ptr(TranslationFailure(*tooLong))});
                return;
            }
            stage(QStringLiteral("engine.done"),
                  QString::asprintf("%s %d segment(s) in %.0fms", route.toUtf8().constData(), int(misses.size()),
                                    elapsed));
            for (const TranslationResult& result : std::as_const(*value)) {
                found.insert(result.id, result);
                m_cache.store(configuration.id, pair, result.sourceText, result.targetText, result.sourceLanguage);
            }
            done({outcome(call, configuration, engineName, pair, found), nullptr});
        });
}

TranslationService::Outcome TranslationService::outcome(const Call& call,
                                                        const TranslationProviderConfiguration& configuration,
                                                        const QString& engineName, const TranslationLanguagePair& pair,
                                                        const QHash<QString, TranslationResult>& found)
{
    QList<TranslationResult> results;
    for (const TranslationRequest& request : call.requests) {
        const auto result = found.constFind(request.id);
        if (result != found.cend())
            results.append(*result);
    }
    const std::optional<QString> source =
        !results.isEmpty() && results.first().sourceLanguage ? results.first().sourceLanguage : pair.source;
    if (call.records && TranslationPreferences::historyEnabled())
        record(results, pair, source, engineName);
    return {results, {source, pair.target}, engineName, configuration.id};
}

void TranslationService::record(const QList<TranslationResult>& results, const TranslationLanguagePair& pair,
                                const std::optional<QString>& source, const QString& engine)
{
    if (results.isEmpty() || !m_dependencies.history)
        return;
    QStringList sources;
    QStringList translations;
    for (const TranslationResult& result : results) {
        sources.append(result.sourceText);
        translations.append(result.targetText);
    }
    NebrikCore::TranslationHistoryEntry entry;
    entry.id = Platform::Json::uuidText(QUuid::createUuid());
    entry.source = sources.join(QLatin1Char('\n'));
    entry.translation = translations.join(QLatin1Char('\n'));
    entry.sourceLanguage = source;
    entry.targetLanguage = pair.target;
    entry.engine = engine;
    entry.createdAt = m_scheduler.now();
    entry.isWord = results.size() == 1 && NebrikCore::WordLookup::word(entry.source).has_value();
    m_dependencies.history->record(entry);
}

}  // namespace NebrikShared
