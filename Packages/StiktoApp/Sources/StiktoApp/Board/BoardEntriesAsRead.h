#pragma once
// The sticker entries of the board that a run writes back as read with every
// save (see StickerBoardController): those this build cannot read, and those
// that wait at this start. An entry whose text is kept in a file that could
// not be read at this start, or whose picture or file is not there (see
// StickerBoardStore::load), is not restored; its file is kept, and a later
// start that finds the file brings it back. Each waiting entry has an id of
// this run: the entry holds none. A plain value.
#include "StiktoApp/Board/StickerBoardDocument.h"
#include "StiktoApp/Board/WaitingSticker.h"

#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

namespace StiktoApp {

class StickerBoardStore;

class BoardEntriesAsRead {
public:
    // Those of the board as read, in its order.
    void take(const StickerBoardDocument& document);
    // One more that waits (a picture that cannot be decoded yet).
    void keepWaiting(const QJsonValue& entry);

    const QList<QJsonValue>& unreadable() const { return m_unreadable; }
    const QList<QJsonValue>& waiting() const { return m_waiting; }
    // The waiting entries, in board order; one whose record cannot be read is
    // left out. Looks at each entry's file: a call costs a stat per entry.
    QList<WaitingSticker> waitingStickers(const StickerBoardStore& store) const;
    // Drops a waiting entry; false when none has that id.
    bool drop(const QUuid& id);
    // The asset names (pictures and texts) and the files the entries name.
    QSet<QString> assets() const;
    QSet<QString> paths() const;

private:
    QList<QJsonValue> m_unreadable;
    QList<QJsonValue> m_waiting;
    // The id of each waiting entry, in the same order.
    QList<QUuid> m_waitingIDs;
};

}  // namespace StiktoApp
