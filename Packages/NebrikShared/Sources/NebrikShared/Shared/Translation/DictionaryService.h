#pragma once
// Dictionary entries for the word look-up features: what the system dictionary
// says about one word, and that entry with its definitions, examples and
// phrases translated into another language.
//
// entry() reduces the picked text to one word (none for a phrase, a sentence
// or a text with a line break), looks it up off the main thread and remembers
// found entries and words without one, case-sensitively, for the life of the
// service. bilingualEntry() sends the entry's texts as one batch through the
// translation service (never recorded in the history) and remembers the
// result per headword and target; it prefers the on-device engine when the
// definitions are in another language than the target and that pair is
// installed, else the engine the caller passed. Neither ever fails: a caller
// gets no entry, or the entry it passed, when something goes wrong. The caches
// have no size limit; an entry is small.
//
// Main thread: every call, every completion, every cache access. Look-ups in
// flight are not shared: two requests for the same uncached word each look it
// up and each store the result.
#include "NebrikCore/Translation/DictionaryEntry.h"
#include "NebrikCore/Translation/TranslationProviderConfiguration.h"
#include "NebrikCore/Translation/TranslationProviding.h"
#include "NebrikShared/Shared/Translation/AppleTranslationPacks.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class Scheduler;
}

namespace NebrikShared {

class SystemDictionary;
class TranslationService;

class DictionaryService {
public:
    using Entry = NebrikCore::DictionaryEntry;
    using Configuration = NebrikCore::TranslationProviderConfiguration;

    // What one batch through the translation service answered.
    struct Translated {
        QList<NebrikCore::TranslationResult> results;
        QString engineName;
    };
    // The translation service's answer to a batch: the results, or the
    // failure's description for the log.
    struct TranslationAnswer {
        std::optional<Translated> translated;
        QString failure;
    };
    // Translates a batch into the target with the engine (none: the engine of
    // a new translation), detecting the source itself, user-initiated and not
    // recorded; answers once, on the main thread. The caller's diagnostics
    // run is bound while it is called.
    using Translate = std::function<void(const QList<NebrikCore::TranslationRequest>& requests,
                                         const std::optional<Configuration>& engine, const QString& target,
                                         std::function<void(const TranslationAnswer&)> done)>;

    struct Dependencies {
        // The system dictionary's entry of one word; runs off the main thread.
        std::function<std::optional<Entry>(const QString& word)> lookup;
        Translate translate;
        // The user's engine list (TranslationPreferences::providers).
        std::function<QList<Configuration>()> providers;
        // The language of a text (LanguageDetector::detect).
        std::function<std::optional<QString>(QStringView)> detect;
        // Whether the on-device engine has a pair (AppleTranslationPacks::status).
        std::function<AppleTranslationPacks::Status(const QString& source, const QString& target)> packStatus;
    };

    // The system dictionary, the translation service, the preferences' engine
    // list, the language detector and the on-device packs; the dictionary and
    // the service must outlive the dependencies.
    static Dependencies standardDependencies(const SystemDictionary& dictionary, TranslationService& service);

    // The clock times the diagnostics runs and must outlive the service.
    DictionaryService(Dependencies dependencies, const Platform::Scheduler& clock);
    // Waits for look-ups still running; their answers are dropped.
    ~DictionaryService();
    DictionaryService(const DictionaryService&) = delete;
    DictionaryService& operator=(const DictionaryService&) = delete;

    // `done` runs on the main thread, once; at once (before entry() returns)
    // for a text that is no word, a found word and a missed word.
    void entry(const QString& text, std::function<void(std::optional<Entry>)> done);
    // `done` runs on the main thread, once; at once for a cached pair and for
    // an entry with nothing to translate.
    void bilingualEntry(const Entry& entry, const QString& target, const std::optional<Configuration>& engine,
                        std::function<void(Entry)> done);
    bool hasBilingual(const Entry& entry, const QString& target) const;
    void clearCache();

    // The engine for a bilingual entry (see above); writes "bilingual.engine"
    // on the current run when the on-device check decided.
    std::optional<Configuration> bilingualProvider(const Entry& entry, const QString& target,
                                                   const std::optional<Configuration>& fallback) const;

private:
    struct Key {
        QString word;
        QString target;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0) { return qHashMulti(seed, key.word, key.target); }
    };

    Dependencies m_dependencies;
    const Platform::Scheduler& m_clock;
    QHash<QString, Entry> m_entries;
    QHash<Key, Entry> m_bilingual;
    QSet<QString> m_misses;
    QThreadPool m_pool;
    // Gone with the service, so that answers still queued are dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace NebrikShared
