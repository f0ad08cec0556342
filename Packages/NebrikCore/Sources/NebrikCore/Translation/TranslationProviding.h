#pragma once
// The contract between the translation service and a translation engine: the
// pieces of text to translate, their translations, and the engine itself.
//
// Threads: `translate` blocks and is called on a worker thread, never on the
// main thread; the service does the threading. An engine honours the stop
// token by ending as soon as it can with TranslationError::Cancelled. The
// partial-text callback may be called on any thread, with the whole
// translation received so far each time (not the increment).
//
// Failures: `translate` throws TranslationFailure (normally) or another
// std::exception.
#include "NebrikCore/Translation/TranslationError.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <stop_token>

namespace NebrikCore {

// One piece of text to translate; `id` is unique within one call.
struct TranslationRequest {
    QString id;
    QString text;
    friend bool operator==(const TranslationRequest&, const TranslationRequest&) = default;
};
size_t qHash(const TranslationRequest& request, size_t seed = 0);

// The translation of one request, carrying the request's id.
struct TranslationResult {
    QString id;
    QString sourceText;
    QString targetText;
    // As the caller gave it or as detected; absent when none was determined.
    std::optional<QString> sourceLanguage;
    QString targetLanguage;
    friend bool operator==(const TranslationResult&, const TranslationResult&) = default;
};
size_t qHash(const TranslationResult& result, size_t seed = 0);

class TranslationProviding {
public:
    using PartialText = std::function<void(const QString&)>;

    virtual ~TranslationProviding() = default;

    // A short identifier of the engine; the on-device engine answers "apple".
    virtual QString id() const = 0;
    // The engine's name as shown to the user.
    virtual QString displayName() const = 0;

    // The translations of the requests, in any order (callers match them by
    // id). An absent source asks the engine to detect it.
    virtual QList<TranslationResult> translate(const QList<TranslationRequest>& requests,
                                               const std::optional<QString>& source, const QString& target,
                                               std::stop_token cancel) = 0;
    // The same, telling `onPartial` the translation received so far while it
    // arrives. An engine that cannot stream leaves this alone: the default
    // makes the call above and never calls `onPartial`. (An engine that
    // overrides only the form above brings this one into scope with
    // `using TranslationProviding::translate;`.)
    virtual QList<TranslationResult> translate(const QList<TranslationRequest>& requests,
                                               const std::optional<QString>& source, const QString& target,
                                               std::stop_token cancel, const PartialText& onPartial)
    {
        Q_UNUSED(onPartial);
        return translate(requests, source, target, std::move(cancel));
    }
};

}  // namespace NebrikCore
