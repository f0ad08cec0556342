#include "NebrikShared/Shared/Translation/DictionaryService.h"

#include "NebrikCore/Translation/DictionaryBilingual.h"
#include "NebrikCore/Translation/ScriptLanguage.h"
#include "NebrikCore/Translation/TranslationLanguagePolicy.h"
#include "NebrikCore/Translation/WordLookup.h"
#include "NebrikShared/Shared/Translation/LanguageDetector.h"
#include "NebrikShared/Shared/Translation/SystemDictionary.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "NebrikShared/Shared/Translation/TranslationService.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Text/UnicodeText.h"

#include <QStringList>

namespace NebrikShared {

DictionaryService::DictionaryService(Dependencies dependencies, const Platform::Scheduler& clock)
    : m_dependencies(std::move(dependencies)), m_clock(clock)
{}

DictionaryService::Dependencies DictionaryService::standardDependencies(const SystemDictionary& dictionary,
                                                                        TranslationService& service)
{
    Dependencies made;
    made.lookup = [&dictionary](const QString& word) { return dictionary.entry(word); };
    made.translate = [&service](const QList<NebrikCore::TranslationRequest>& requests,
                                const std::optional<Configuration>& engine, const QString& target,
                                std::function<void(const TranslationAnswer&)> done) {
        TranslationService::Call call;
        call.requests = requests;
        call.configuration = engine;
        call.target = target;
        call.userInitiated = true;
        // Bilingual entries never reach the translation history.
        call.records = false;
        service.translate(std::move(call), [done = std::move(done)](const TranslationService::Result& result) {
            if (result.outcome)
                done({Translated{result.outcome->results, result.outcome->engineName}, {}});
            else
                done({std::nullopt, TranslationService::describe(result.failure)});
        });
    };
    made.providers = [] { return TranslationPreferences::providers(); };
    made.detect = [](QStringView text) { return LanguageDetector::detect(text); };
    made.packStatus = [](const QString& source, const QString& target) {
        return AppleTranslationPacks::status(source, target);
    };
    return made;
}

DictionaryService::~DictionaryService()
{
    *m_alive = false;
    m_pool.waitForDone();
}

void DictionaryService::entry(const QString& text, std::function<void(std::optional<Entry>)> done)
{
    const std::optional<QString> word = NebrikCore::WordLookup::word(text);
    if (!word) {
        done(std::nullopt);
        return;
    }
    if (const auto found = m_entries.constFind(*word); found != m_entries.constEnd()) {
        done(*found);
        return;
    }
    if (m_misses.contains(*word) || !m_dependencies.lookup) {
        done(std::nullopt);
        return;
    }
    m_pool.start([this, alive = m_alive, lookup = m_dependencies.lookup, word = *word, done = std::move(done)] {
        std::optional<Entry> found = lookup(word);
        Platform::MainThread::post([this, alive, word, found = std::move(found), done] {
            if (!*alive)
                return;
            if (found)
                m_entries.insert(word, *found);
            else
                m_misses.insert(word);
            done(found);
        });
    });
}

void DictionaryService::bilingualEntry(const Entry& entry, const QString& target,
                                       const std::optional<Configuration>& engine, std::function<void(Entry)> done)
{
    const Key key{entry.headword, target};
    if (const auto found = m_bilingual.constFind(key); found != m_bilingual.constEnd()) {
        done(*found);
        return;
    }
    const QList<NebrikCore::TranslationRequest> requests = NebrikCore::DictionaryBilingual::requestTexts(entry);
    if (requests.isEmpty() || !m_dependencies.translate) {
        done(entry);
        return;
    }
    const std::shared_ptr<TranslationDiagnostics::Run> run =
        TranslationDiagnostics::begin(QStringLiteral("dictionary.bilingual"), m_clock);
    qsizetype characters = 0;
    for (const NebrikCore::TranslationRequest& request : requests)
        characters += Platform::UnicodeText::graphemeCount(request.text);
    run->stage(QStringLiteral("bilingual.start"),
               QStringLiteral("%1 string(s), %2 char(s)").arg(requests.size()).arg(characters));

    const TranslationDiagnostics::CurrentRunBinding binding(run);
    const std::optional<Configuration> chosen = bilingualProvider(entry, target, engine);
    m_dependencies.translate(requests, chosen, target,
                             [this, alive = m_alive, run, key, entry, done](const TranslationAnswer& answer) {
                                 if (!*alive)
                                     return;
                                 if (!answer.translated) {
                                     run->end(QStringLiteral("failed: ") + answer.failure);
                                     done(entry);
                                     return;
                                 }
                                 QHash<QString, QString> translations;
                                 for (const NebrikCore::TranslationResult& result : answer.translated->results)
                                     translations.insert(result.id, result.targetText);
                                 const Entry translated =
                                     NebrikCore::DictionaryBilingual::applying(translations, entry);
                                 m_bilingual.insert(key, translated);
                                 run->end(QStringLiteral("ok via ") + answer.translated->engineName);
                                 done(translated);
                             });
}

std::optional<DictionaryService::Configuration>
DictionaryService::bilingualProvider(const Entry& entry, const QString& target,
                                     const std::optional<Configuration>& fallback) const
{
    if (!m_dependencies.providers || !m_dependencies.packStatus)
        return fallback;
    std::optional<Configuration> onDevice;
    for (const Configuration& configuration : m_dependencies.providers()) {
        if (configuration.kind == Configuration::Kind::appleOnDevice) {
            onDevice = configuration;
            break;
        }
    }
    if (!onDevice)
        return fallback;
    QStringList definitions;
    for (const Entry::Sense& sense : entry.senses)
        definitions.append(sense.definition);
    const QString sample = definitions.join(u' ');
    std::optional<QString> source = m_dependencies.detect ? m_dependencies.detect(sample) : std::nullopt;
    if (!source)
        source = NebrikCore::ScriptLanguage::guess(sample);
    if (!source || NebrikCore::TranslationLanguagePolicy::isSameLanguage(*source, target))
        return fallback;
    const AppleTranslationPacks::Status status = m_dependencies.packStatus(*source, target);
    std::optional<Configuration> result;
    QString detail;
    if (status == AppleTranslationPacks::Status::installed) {
        result = onDevice;
        detail = QStringLiteral("on-device (") + *source + QChar(0x2192) + target + QStringLiteral(" installed)");
    } else {
        result = fallback;
        detail = (fallback ? fallback->id : QStringLiteral("default")) + QStringLiteral(" \u2014 on-device pack ") +
                 (status == AppleTranslationPacks::Status::downloadable ? QStringLiteral("downloadable")
                                                                        : QStringLiteral("unsupported"));
    }
    TranslationDiagnostics::stage(QStringLiteral("bilingual.engine"), detail);
    return result;
}

bool DictionaryService::hasBilingual(const Entry& entry, const QString& target) const
{
    return m_bilingual.contains(Key{entry.headword, target});
}

void DictionaryService::clearCache()
{
    m_entries.clear();
    m_bilingual.clear();
    m_misses.clear();
}

}  // namespace NebrikShared
