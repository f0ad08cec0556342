#include "StiktoApp/History/PinHistoryIndex.h"

#include "Platform/Text/UnicodeText.h"
#include "StiktoApp/History/PinHistoryKey.h"

namespace StiktoApp {

PinHistoryIndex::Seen PinHistoryIndex::seen(const PinHistory& history)
{
    const QList<PinHistoryEntry>& entries = history.entries;
    if (entries.isEmpty())
        return {nullptr, 0, {}, {}};
    return {entries.constData(), entries.size(), entries.first().id, entries.last().id};
}

void PinHistoryIndex::forget()
{
    m_seen = {};
}

void PinHistoryIndex::follow(const PinHistory& history)
{
    if (seen(history) != m_seen)
        rebuild(history);
}

void PinHistoryIndex::rebuild(const PinHistory& history)
{
    const QList<PinHistoryEntry>& entries = history.entries;
    m_byKey.clear();
    m_byID.clear();
    m_byKey.reserve(entries.size());
    m_byID.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The first of keys alike, and of ids alike.
        const QString key = Platform::UnicodeText::nfc(entries[i].key);
        if (!m_byKey.contains(key))
            m_byKey.insert(key, i);
        if (!m_byID.contains(entries[i].id))
            m_byID.insert(entries[i].id, i);
    }
    m_seen = seen(history);
}

qsizetype PinHistoryIndex::find(const PinHistory& history, const QString& key)
{
    follow(history);
    const QList<PinHistoryEntry>& entries = history.entries;
    const auto found = m_byKey.constFind(Platform::UnicodeText::nfc(key));
    if (found == m_byKey.cend())
        return -1;
    if (*found < entries.size() && PinHistoryKey::equal(entries[*found].key, key))
        return *found;
    // Behind a change it could not see: the entries themselves answer.
    forget();
    return history.indexOf(key);
}

qsizetype PinHistoryIndex::find(const PinHistory& history, const QUuid& entry)
{
    follow(history);
    const QList<PinHistoryEntry>& entries = history.entries;
    const auto found = m_byID.constFind(entry);
    if (found == m_byID.cend())
        return -1;
    if (*found < entries.size() && entries[*found].id == entry)
        return *found;
    forget();
    return history.indexOf(entry);
}

std::optional<QUuid> PinHistoryIndex::recordPin(PinHistory& history, const StickerBoardRecord& record,
                                                const QDateTime& date)
{
    follow(history);
    const qsizetype count = history.entries.size();
    QString canonical;
    const std::optional<QUuid> id = history.recordPin(record, date, [&](const QString& key) {
        canonical = Platform::UnicodeText::nfc(key);
        return find(history, key);
    });
    if (!id)
        return id;
    // Changed by the pin alone (its list copied when shared): the index still
    // holds, with a new entry at the end.
    if (history.entries.size() == count + 1) {
        if (!m_byKey.contains(canonical))
            m_byKey.insert(canonical, count);
        if (!m_byID.contains(*id))
            m_byID.insert(*id, count);
    }
    if (m_seen.count >= 0)
        m_seen = seen(history);
    return id;
}

void PinHistoryIndex::recordClose(PinHistory& history, const QUuid& entry, const StickerBoardRecord& record,
                                  const QDateTime& date)
{
    const qsizetype at = find(history, entry);
    const bool current = m_seen.count >= 0;
    history.recordCloseAt(at, record, date);
    if (current)
        m_seen = seen(history);
}

void PinHistoryIndex::setFavorite(PinHistory& history, const QUuid& entry, bool favorite)
{
    const qsizetype at = find(history, entry);
    const bool current = m_seen.count >= 0;
    history.setFavoriteAt(at, favorite);
    if (current)
        m_seen = seen(history);
}

}  // namespace StiktoApp
