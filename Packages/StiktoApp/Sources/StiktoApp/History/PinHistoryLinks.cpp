#include "StiktoApp/History/PinHistoryLinks.h"

namespace StiktoApp {

void PinHistoryLinks::link(const QUuid& sticker, const QUuid& entry)
{
    const quint64 order = m_next++;
    m_bySticker[sticker].append({order, entry});
    m_byEntry[entry].emplace(order, sticker);
}

std::optional<QUuid> PinHistoryLinks::take(const QUuid& sticker)
{
    const auto links = m_bySticker.find(sticker);
    if (links == m_bySticker.end())
        return std::nullopt;
    const auto [order, entry] = links->takeFirst();
    if (links->isEmpty())
        m_bySticker.erase(links);
    const auto stickers = m_byEntry.find(entry);
    stickers->erase(order);
    if (stickers->empty())
        m_byEntry.erase(stickers);
    return entry;
}

std::optional<QUuid> PinHistoryLinks::sticker(const QUuid& entry) const
{
    const auto stickers = m_byEntry.constFind(entry);
    if (stickers == m_byEntry.cend())
        return std::nullopt;
    return stickers->begin()->second;
}

QSet<QUuid> PinHistoryLinks::entries() const
{
    QSet<QUuid> ids;
    ids.reserve(m_byEntry.size());
    for (auto it = m_byEntry.cbegin(); it != m_byEntry.cend(); ++it)
        ids.insert(it.key());
    return ids;
}

void PinHistoryLinks::keepOnly(const QSet<QUuid>& existing)
{
    for (auto it = m_byEntry.begin(); it != m_byEntry.end();) {
        if (existing.contains(it.key())) {
            ++it;
            continue;
        }
        for (const auto& [order, sticker] : *it) {
            const auto links = m_bySticker.find(sticker);
            links->removeIf([order = order](const auto& link) { return link.first == order; });
            if (links->isEmpty())
                m_bySticker.erase(links);
        }
        it = m_byEntry.erase(it);
    }
}

}  // namespace StiktoApp
