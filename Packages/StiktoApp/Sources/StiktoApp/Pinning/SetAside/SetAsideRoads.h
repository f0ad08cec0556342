#pragma once
// The roads between the journal of pending pins (PendingPins) and its
// set-aside list (SetAsideList): pins set aside, pinned again from the list
// (held by both until pinned, then out of the list), let go, and told of.
//
// An item stays in the list until the person pins it again (accepted into
// the journal as any pin, so that nothing ends it that would not end a pin,
// and out of the list once pinned) or lets it go (discard()). Its value file
// is the list's and, while the journal holds it too, the journal's: it goes
// only once neither names it, nor a journal or list set aside.
//
// Main thread only.
#include "StiktoApp/Pinning/Journal/PendingPinItem.h"
#include "StiktoApp/Pinning/SetAside/SetAsideList.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace StiktoApp {

class BoardFileGuard;

class SetAsideRoads {
public:
    // What the roads ask of the journal: whether it holds an item, and to
    // remove value files once no journal on disk names them.
    struct Journal {
        std::function<bool(const QUuid& id)> holds;
        std::function<void(const QStringList& valueFiles)> release;
    };
    using Later = std::function<void(std::function<void()> write)>;

    SetAsideRoads(QString boardDirectory, std::shared_ptr<BoardFileGuard> guard, Journal journal);

    SetAsideList& list() { return m_list; }

    // At load(): the journal's items the list names too (pinned again from
    // it when the run ended): their value files are the list's too.
    void readHeldToo();
    // Whether the item's value file is the list's too.
    bool holdsToo(const QUuid& id) const { return m_alsoAside.contains(id); }

    // Journal entries set aside for the reason, added to the list; false,
    // and logged, when the list cannot take them.
    bool add(const QList<QUuid>& ids, const QList<QJsonObject>& entries, PinSetAsideReason reason);
    // The list's items, in order, but those the journal holds (being pinned
    // again); nothing when the list cannot be read.
    std::optional<QList<PinAsideItem>> items();
    // Taken back into the journal: named by both until it is pinned.
    void takenBack(const QList<QUuid>& ids);
    // The item is on the desk: out of the list, all those pinned meanwhile
    // with one write (then, when `later` asks for it).
    void pinned(const QUuid& id, const Later& later);
    // The person let these go: out of the list, and their value files once
    // no journal names them. Whether the list was written.
    bool discard(const QList<QUuid>& ids);
    bool markTold(const QList<QUuid>& ids);

private:
    void leave();
    void release(const QList<QUuid>& ids);
    void log(const QString& message) const;

    QString m_directory;
    std::shared_ptr<BoardFileGuard> m_guard;
    Journal m_journal;
    SetAsideList m_list;
    // Items both the journal and the list hold (pinned again from it).
    QSet<QUuid> m_alsoAside;
    // Those pinned whose leaving the list is not written yet.
    QList<QUuid> m_leaving;
    bool m_leaveAsked = false;
    std::shared_ptr<SetAsideRoads*> m_self = std::make_shared<SetAsideRoads*>(this);
};

}  // namespace StiktoApp
