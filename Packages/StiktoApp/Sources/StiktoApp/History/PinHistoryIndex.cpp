#include "StiktoApp/History/PinHistoryIndex.h"

#include "Platform/Text/UnicodeText.h"
#include "StiktoApp/History/PinHistoryKey.h"

namespace StiktoApp {

void PinHistoryIndex::follow(const PinHistory& history)
{
    const QList<PinHistoryEntry>& entries = history.entries;
    if (m_current && entries.size() == m_seen.size() && entries.constData() == m_seen.constData())
        return;
    m_byKey.clear();
    m_byID.clear();
    m_byKey.reserve(entries.size());
    m_byID.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The first of keys alike, and of ids alike.
        const QString key = Platform::UnicodeText::nfc(entries.at(i).key);
        if (!m_byKey.contains(key))
            m_byKey.insert(key, i);
        if (!m_byID.contains(entries.at(i).id))
            m_byID.insert(entries.at(i).id, i);
    }
    m_seen = entries;
    m_current = true;
}

void PinHistoryIndex::release()
{
    m_seen = {};
}

void PinHistoryIndex::resume(const PinHistory& history)
{
    m_seen = history.entries;
}

qsizetype PinHistoryIndex::find(const PinHistory& history, const QString& key)
{
    follow(history);
    return lookup(history, key, Platform::UnicodeText::nfc(key));
}

qsizetype PinHistoryIndex::find(const PinHistory& history, const QUuid& entry)
{
    follow(history);
    return lookup(history, entry);
}

qsizetype PinHistoryIndex::lookup(const PinHistory& history, const QString& key, const QString& canonical)
{
    const QList<PinHistoryEntry>& entries = history.entries;
    const auto found = m_byKey.constFind(canonical);
    if (found == m_byKey.cend())
        return -1;
    if (*found < entries.size() && PinHistoryKey::equal(entries.at(*found).key, key))
        return *found;
    // Behind a change it could not tell: the entries themselves answer.
    m_current = false;
    return history.indexOf(key);
}

qsizetype PinHistoryIndex::lookup(const PinHistory& history, const QUuid& entry)
{
    const QList<PinHistoryEntry>& entries = history.entries;
    const auto found = m_byID.constFind(entry);
    if (found == m_byID.cend())
        return -1;
    if (*found < entries.size() && entries.at(*found).id == entry)
        return *found;
    m_current = false;
    return history.indexOf(entry);
}

std::optional<QUuid> PinHistoryIndex::recordPin(PinHistory& history, const StickerBoardRecord& record,
                                                const QDateTime& date)
{
    follow(history);
    release();
    const qsizetype count = history.entries.size();
    QString canonical;
    const std::optional<QUuid> id = history.recordPin(record, date, [&](const QString& key) {
        canonical = Platform::UnicodeText::nfc(key);
        return lookup(history, key, canonical);
    });
    // A new entry was appended for a key the index did not hold.
    if (id && history.entries.size() == count + 1) {
        if (!m_byKey.contains(canonical))
            m_byKey.insert(canonical, count);
        if (!m_byID.contains(*id))
            m_byID.insert(*id, count);
    }
    resume(history);
    return id;
}

std::optional<QUuid> PinHistoryIndex::recordPinOf(PinHistory& history, const QUuid& entry,
                                                  const StickerBoardRecord& record, const QDateTime& date)
{
    follow(history);
    release();
    const qsizetype at = lookup(history, entry);
    const std::optional<QUuid> id =
        at < 0 ? std::nullopt : history.recordPin(record, date, [at](const QString&) { return at; });
    resume(history);
    return id;
}

void PinHistoryIndex::recordClose(PinHistory& history, const QUuid& entry, const StickerBoardRecord& record,
                                  const QDateTime& date)
{
    follow(history);
    release();
    history.recordCloseAt(lookup(history, entry), record, date);
    resume(history);
}

void PinHistoryIndex::setFavorite(PinHistory& history, const QUuid& entry, bool favorite)
{
    follow(history);
    release();
    history.setFavoriteAt(lookup(history, entry), favorite);
    resume(history);
}

}  // namespace StiktoApp
