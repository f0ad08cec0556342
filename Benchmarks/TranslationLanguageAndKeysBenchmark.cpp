// Language detection of a paragraph (CLD2 through its module) and one API-key
// read from the Secret Service against the 20 ms slow-read threshold. Each is
// paired with its reference in the same run: the recogniser's bare call for
// the detector, the bare Secret Service lookup for the key store's read (both
// on a worker thread, as key reads always are). The key read needs the test
// desktop's keyring (scripts/bench runs there).
#include "NebrikShared/Shared/Translation/LanguageDetector.h"
#include "NebrikShared/Shared/Translation/TranslationKeychain.h"
#include "Platform/Concurrency/SerialQueue.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Language/LanguageRecognizer.h"
#include "Platform/Secrets/SecretService.h"

#include <benchmark/benchmark.h>

namespace Keychain = NebrikShared::TranslationKeychain;

namespace {

const QString paragraph = QStringLiteral(
    "Die Übersetzung eines Textes beginnt mit der Frage, in welcher Sprache er geschrieben ist. Erst wenn die "
    "Ausgangssprache bekannt ist, kann das richtige Sprachpaar gewählt werden, und erst dann lohnt es sich, den "
    "Text in Abschnitte zu teilen, die einzeln übersetzt und zwischengespeichert werden. Ein kurzer Absatz wie "
    "dieser genügt der Erkennung in aller Regel, auch wenn er einzelne Fremdwörter enthält.");

void BM_LanguageDetectParagraph(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(NebrikShared::LanguageDetector::detect(paragraph));
}
BENCHMARK(BM_LanguageDetectParagraph)->Unit(benchmark::kMicrosecond);

void BM_LanguageDetectParagraph_ReferenceRecognizerOnly(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Platform::LanguageRecognizer::hypotheses(paragraph));
}
BENCHMARK(BM_LanguageDetectParagraph_ReferenceRecognizerOnly)->Unit(benchmark::kMicrosecond);

const QString benchAccount = QStringLiteral("stikto-bench");

// The key flags go to memory, never to the user's own defaults.
struct MemoryDefaults {
    MemoryDefaults() { Platform::UserDefaults::setStandardForTesting(&defaults); }
    ~MemoryDefaults() { Platform::UserDefaults::setStandardForTesting(nullptr); }
    Platform::UserDefaults defaults;
};

// One worker for the key reads, and the key in the keyring.
Platform::SerialQueue& keyQueue()
{
    static Platform::SerialQueue queue(QStringLiteral("bench keys"));
    static const bool stored = [] {
        bool ok = false;
        queue.sync([&] { ok = Keychain::setAPIKey(QStringLiteral("bench-key-0123456789"), benchAccount); });
        return ok;
    }();
    Q_UNUSED(stored);
    return queue;
}

void BM_KeychainRead(benchmark::State& state)
{
    const MemoryDefaults defaults;
    Platform::SerialQueue& queue = keyQueue();
    for (auto _ : state) {
        std::optional<QString> key;
        queue.sync([&] {
            Keychain::invalidateCache();
            key = Keychain::apiKey(benchAccount);
        });
        if (!key) {
            state.SkipWithError("no key in the keyring (no Secret Service on this session bus?)");
            break;
        }
    }
}
BENCHMARK(BM_KeychainRead)->Unit(benchmark::kMillisecond);

void BM_KeychainRead_ReferenceBareLookup(benchmark::State& state)
{
    const MemoryDefaults defaults;
    Platform::SerialQueue& queue = keyQueue();
    for (auto _ : state) {
        Platform::SecretService::Answer answer;
        queue.sync([&] { answer = Platform::SecretService::lookup(Keychain::service, benchAccount); });
        benchmark::DoNotOptimize(answer.status);
    }
}
BENCHMARK(BM_KeychainRead_ReferenceBareLookup)->Unit(benchmark::kMillisecond);

}  // namespace
