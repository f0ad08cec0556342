#pragma once
// The live stickers linked to pin history entries, in the order they were
// linked: a sticker's link and an entry's first live sticker are found at
// once, which a board of thousands closing one by one asks for each of them.
#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>
#include <map>
#include <optional>

namespace StiktoApp {

class PinHistoryLinks {
public:
    void link(const QUuid& sticker, const QUuid& entry);
    // Removes the sticker's earliest link and answers its entry; nothing when it has none.
    std::optional<QUuid> take(const QUuid& sticker);
    // The earliest linked of the entry's stickers.
    std::optional<QUuid> sticker(const QUuid& entry) const;
    // The entries with a live sticker.
    QSet<QUuid> entries() const;
    // Removes the links to entries not in `existing`.
    void keepOnly(const QSet<QUuid>& existing);

private:
    quint64 m_next = 0;
    // Each link by the order it was made in.
    QHash<QUuid, QList<std::pair<quint64, QUuid>>> m_bySticker;
    QHash<QUuid, std::map<quint64, QUuid>> m_byEntry;
};

}  // namespace StiktoApp
