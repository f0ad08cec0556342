#include "NebrikCore/Translation/TranslationHistoryEntry.h"

#include "Platform/Json/JsonCodec.h"
#include "Platform/Text/UnicodeText.h"

#include <algorithm>

namespace NebrikCore {

namespace Json = Platform::Json;
namespace Unicode = Platform::UnicodeText;

QJsonObject TranslationHistoryEntry::toJson(const DateEncoder& encodeDate) const
{
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("source"), source},
                       {QStringLiteral("translation"), translation},
                       {QStringLiteral("targetLanguage"), targetLanguage},
                       {QStringLiteral("engine"), engine},
                       {QStringLiteral("createdAt"), encodeDate(createdAt)},
                       {QStringLiteral("isWord"), isWord}};
    Json::putOptional(object, QStringLiteral("sourceLanguage"), sourceLanguage);
    return object;
}

TranslationHistoryEntry TranslationHistoryEntry::fromJson(const QJsonValue& value, const DateDecoder& decodeDate)
{
    const Json::Reader reader(value);
    return {reader.string(u"id"),
            reader.string(u"source"),
            reader.string(u"translation"),
            reader.optionalString(u"sourceLanguage"),
            reader.string(u"targetLanguage"),
            reader.string(u"engine"),
            decodeDate(reader.value(u"createdAt")),
            reader.boolean(u"isWord")};
}

namespace TranslationHistoryPruning {

SearchText searchText(const TranslationHistoryEntry& entry)
{
    return {Unicode::foldedForSearch(entry.source), Unicode::foldedForSearch(entry.translation),
            Unicode::foldedForSearch(entry.engine)};
}

QList<TranslationHistoryEntry> filter(const QList<TranslationHistoryEntry>& entries, const QList<SearchText>& texts,
                                      const QString& query)
{
    const QString trimmed = Unicode::trimmed(query);
    if (trimmed.isEmpty())
        return entries;
    const QString needle = Unicode::foldedForSearch(trimmed);
    QList<TranslationHistoryEntry> result;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const SearchText text = i < texts.size() ? texts.at(i) : searchText(entries.at(i));
        if (text.source.contains(needle) || text.translation.contains(needle) || text.engine.contains(needle))
            result.append(entries.at(i));
    }
    return result;
}

QList<TranslationHistoryEntry> filter(const QList<TranslationHistoryEntry>& entries, const QString& query)
{
    if (Unicode::trimmed(query).isEmpty())
        return entries;
    QList<SearchText> texts;
    texts.reserve(entries.size());
    for (const TranslationHistoryEntry& entry : entries)
        texts.append(searchText(entry));
    return filter(entries, texts, query);
}

QList<TranslationHistoryEntry> prune(QList<TranslationHistoryEntry> entries, const QDateTime& now, qint64 days,
                                     qint64 cap)
{
    if (days >= 1) {
        // Beyond a million years every stored date is inside the limit; the
        // bound keeps the arithmetic from overflowing.
        const qint64 boundedDays = std::min<qint64>(days, 365'000'000);
        const QDateTime cutoff = now.addSecs(-boundedDays * 86400);
        entries.removeIf([&](const TranslationHistoryEntry& e) { return !(e.createdAt >= cutoff); });
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TranslationHistoryEntry& a, const TranslationHistoryEntry& b) {
                         return a.createdAt > b.createdAt;
                     });
    const qsizetype keep = qsizetype(std::clamp<qint64>(cap, 0, entries.size()));
    entries.resize(keep);
    return entries;
}

bool isRepeat(const TranslationHistoryEntry& entry, const TranslationHistoryEntry& of)
{
    return entry.source == of.source && entry.translation == of.translation &&
           entry.targetLanguage == of.targetLanguage && entry.engine == of.engine;
}

}  // namespace TranslationHistoryPruning

}  // namespace NebrikCore
