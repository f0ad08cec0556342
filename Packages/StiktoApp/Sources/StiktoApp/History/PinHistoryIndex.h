#pragma once
// Finds a pin history's entries at once: by key, the first entry whose key is
// equal (as PinHistory::indexOf finds it), and by id. Pinning thousands of new
// notes looked at every entry for each of them.
//
// It keeps each entry's position as of when it last saw the entries, and a
// stale position costs time, never a wrong entry: a position is used only when
// the entry there has the key or id asked for, and the index is built again
// whenever the list is another one (the history replaced, read back, copied
// and changed) or its number, its first or its last entry changed, which every
// change through PinHistory's own functions does. The one change it cannot see
// keeps all of these: an entry's key or id rewritten in place, or entries
// exchanged inside the list; whoever does that calls forget().
#include "StiktoApp/History/PinHistory.h"

#include <QHash>
#include <QString>
#include <QUuid>
#include <optional>

namespace StiktoApp {

class PinHistoryIndex {
public:
    // What history.indexOf answers.
    qsizetype find(const PinHistory& history, const QString& key);
    qsizetype find(const PinHistory& history, const QUuid& entry);

    // What the history's own functions do, with the entry found here.
    std::optional<QUuid> recordPin(PinHistory& history, const StickerBoardRecord& record, const QDateTime& date);
    void recordClose(PinHistory& history, const QUuid& entry, const StickerBoardRecord& record,
                     const QDateTime& date);
    void setFavorite(PinHistory& history, const QUuid& entry, bool favorite);

    void forget();

private:
    // The list as the index last saw it.
    struct Seen {
        const PinHistoryEntry* data = nullptr;
        qsizetype count = -1;
        QUuid first;
        QUuid last;
        friend bool operator==(const Seen&, const Seen&) = default;
    };
    static Seen seen(const PinHistory& history);
    // Builds the index again unless the list is the one it saw.
    void follow(const PinHistory& history);
    void rebuild(const PinHistory& history);

    // Each key in canonical form, at its first entry.
    QHash<QString, qsizetype> m_byKey;
    QHash<QUuid, qsizetype> m_byID;
    Seen m_seen;
};

}  // namespace StiktoApp
