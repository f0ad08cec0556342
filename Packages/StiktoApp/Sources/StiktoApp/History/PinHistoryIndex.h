#pragma once
// Finds a pin history's entries at once: by key, the first entry whose key is
// equal (as PinHistory::indexOf finds it), and by id. Pinning thousands of new
// notes looked at every entry for each of them.
//
// It keeps each entry's position as of when it last saw the list of entries,
// and holds a share of that list: any change to the history's list made
// elsewhere (an entry removed, pruned, replaced or edited through `entries`,
// the history replaced or read back) gives the history a list of its own, and
// the index is built again at its next use. So a change it did not make costs
// time, never a wrong entry; a position is used only when the entry there
// still has the key or id asked for all the same.
#include "StiktoApp/History/PinHistory.h"

#include <QHash>
#include <QList>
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
    // A pin of the entry with the id itself, whatever its record's key (an
    // entry pinned again after its picture was edited); nothing, and no
    // change, when there is no such entry or the record has no key.
    std::optional<QUuid> recordPinOf(PinHistory& history, const QUuid& entry, const StickerBoardRecord& record,
                                     const QDateTime& date);
    void recordClose(PinHistory& history, const QUuid& entry, const StickerBoardRecord& record, const QDateTime& date);
    void setFavorite(PinHistory& history, const QUuid& entry, bool favorite);

private:
    // Builds the index again unless the history's list is the one it saw.
    void follow(const PinHistory& history);
    qsizetype lookup(const PinHistory& history, const QString& key, const QString& canonical);
    qsizetype lookup(const PinHistory& history, const QUuid& entry);
    // Lets go of the share so that a change of its own is made in place.
    void release();
    // After a change of its own: the index holds for the list as it is now.
    void resume(const PinHistory& history);

    // Each key in canonical form, at its first entry.
    QHash<QString, qsizetype> m_byKey;
    QHash<QUuid, qsizetype> m_byID;
    // The list the positions are of, shared with the history while nothing changed it.
    QList<PinHistoryEntry> m_seen;
    bool m_current = false;
};

}  // namespace StiktoApp
