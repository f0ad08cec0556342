#pragma once
// Tries one engine configuration with a short sample sentence: whether the
// engine answered with a real translation, how long it took and in which
// language pair, or why it failed. Straight to the engine, not through the
// service's steps (no detection, no cache, no history), under the service's
// 180-second time-out and in a diagnostic run of its own ("settings.test").
//
// Main thread; the engine works on the service's pool.
#include "NebrikCore/Translation/TranslationProviderConfiguration.h"
#include "NebrikShared/Shared/Translation/TranslationAvailability.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <variant>

namespace NebrikShared {
class TranslationService;
}

namespace NebrikShared::TranslationConnectionTest {

struct Success {
    QString source;
    QString translation;
    // The two languages' names in the interface language, joined by " → ".
    QString pairLabel;
    QString engine;
    // From just before the engine call to its answer.
    double seconds = 0;
    friend bool operator==(const Success&, const Success&) = default;
};
struct PackMissing {
    QString source;
    QString target;
    QString message;
    friend bool operator==(const PackMissing&, const PackMissing&) = default;
};
struct Failure {
    QString message;
    friend bool operator==(const Failure&, const Failure&) = default;
};
using Outcome = std::variant<Success, PackMissing, Failure>;

// Sample sentences by language code.
const std::map<QString, QString>& samples();

struct Sample {
    QString text;
    QString source;
    friend bool operator==(const Sample&, const Sample&) = default;
};
// For an English target the first of Chinese, Japanese and Korean that is not
// the target's language; otherwise the English sample.
Sample sample(const QString& target);

// The configuration, or the one a new translation uses; its engine from the
// source, made as if the user asked. Without either the outcome is the
// unavailable reason, at once and without a run. `done` runs once, on the
// main thread.
void run(const std::optional<NebrikCore::TranslationProviderConfiguration>& provider, TranslationService& service,
         const TranslationAvailability::EngineSource& engines, std::function<void(const Outcome&)> done);

}  // namespace NebrikShared::TranslationConnectionTest
