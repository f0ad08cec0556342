#pragma once
// The one way in for whatever Stikto said yes to and has not kept on the board
// yet: D-Bus Open and the pin action, drops, the file chooser, the clipboard
// (hot key, tray, URL), the composer and History's pin again all hand their
// content here.
//
// accept() writes it to the journal of pending pins (PendingPins) before it
// returns, so before anyone is told that it was taken: a quit, a logout's
// SIGTERM or a crash right after it loses nothing, the next start pins what
// the journal holds. queue() then resolves it on workers and pins it through
// the pin queue in the order taken; each item is marked pinned once its
// stickers are on the desk, and leaves the journal once the board and the
// history have been written after that (boardSaved(), historySaved()). An
// item that gave nothing leaves at once (one write per turn of the event
// loop, however many fail in a row), but an offer whose picture could not be
// decoded: that one is set aside with its bytes, and the person told.
//
// What cannot be kept is said so, by asker: another program (Open, the pin
// action, the clipboard URL) and a drag source are refused, so that they
// keep their content; the person's own pins (the chooser, the clipboard hot
// key and tray, the composer, pin again) are pinned in memory only, and the
// board's save tells the person when it cannot keep them. A copy locked out
// of the data folder (another copy of Stikto uses it) keeps nothing: another
// program is refused, a drop and the person's own pins are pinned in memory
// only, as the person was told at the launch.
//
// A history entry pinned again is kept as its record, which may name a
// picture or a long text in the board's assets: collection keeps what the
// journal names (assetsNamed()). After a start it comes back as any other
// pin, placed among them. An earlier run's file that is not there at its
// start waits in the journal for a later one (PendingPins::nothingPinned).
//
// Main thread only.
#include "NebrikCore/Models/Representation.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "StiktoApp/Board/StickerBoardRecord.h"
#include "StiktoApp/Pinning/Journal/PendingPins.h"
#include "StiktoApp/Pinning/Queue/PinQueue.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace Platform {
class Scheduler;
}

namespace StiktoApp {

class PinIntake {
public:
    using Item = PendingPins::Item;
    using Payload = NebrikShared::PinnedContentPayload;

    // Who is told that the content was taken.
    enum class Asker { otherProgram, dragSource, person };
    // Each payload a pin of its own (a pin URL), or a cascade of the batch.
    enum class Placement { eachAlone, cascaded };

    struct NotKept {
        // noRoom: not written because the disk of the data folder is full.
        enum class Why { notWritten, noRoom, lockedOut };
        Why why = Why::notWritten;
        // Why the journal could not be written, in the system's words.
        QString reason;
    };

    struct Desk {
        // Pins the index-th payload of a batch; isLast for its last one. The
        // sticker pinned (null when none was).
        std::function<QUuid(const Payload& payload, int index, bool isLast, Placement placement, quint32 userTime)> pin;
        // Nothing came of a batch (a beep).
        std::function<void()> gaveNothing;
        // Whether another copy of Stikto holds the data folder.
        std::function<bool()> isLockedOut;
        // The content of a record item, on a worker; none when it cannot be
        // rebuilt. It may return after this, the queue and the board are
        // gone (a read the queue passed over as stalled): it holds what it reads.
        std::function<std::optional<Payload>(const StickerBoardRecord& record)> recordPayload;
        // That many pins of an earlier run stay waiting, not pinned at this
        // start: their pinning could not be marked as begun.
        std::function<void(int count)> keptWaiting;
        // Once every pin of an earlier run was tried at this start (at once
        // when there were none): those that wait now (PendingPins::waiting).
        std::function<void(const QList<PinWaiting>& waiting)> resumed;
        // Items began or ceased to wait (PendingPins::waiting).
        std::function<void()> waitingChanged;
        // Runs `then` once the stickers were first drawn, or StickersDrawn's
        // bound passed; unset: at once.
        std::function<void(const QList<QUuid>& stickers, std::function<void()> then)> whenDrawn;
    };

    PinIntake(std::unique_ptr<PendingPins> journal, PinQueue& queue, Platform::Scheduler& scheduler, Desk desk);
    ~PinIntake();
    PinIntake(const PinIntake&) = delete;
    PinIntake& operator=(const PinIntake&) = delete;

    // Keeps the items in the journal (fresh ids given), or says why not; the
    // items as kept. A person's items not kept come back with null ids: they
    // are pinned in memory only.
    std::variant<QList<Item>, NotKept> accept(QList<Item> items, Asker asker);
    // Items accepted, resolved on workers and pinned in their turn.
    void queue(const QList<Item>& items, Placement placement, quint32 userTime = 0);
    // accept() and queue(), at the place given while it is kept (see
    // PinQueue::reserve), else after what was queued before.
    std::optional<NotKept> take(QList<Item> items, Asker asker, Placement placement, quint32 userTime = 0,
                                const PinQueue::Place& place = {});
    // take() for content whose bytes may be many (the clipboard's): kept with
    // PendingPins::acceptLater, so that a long value is written off the main
    // thread, then queued; `taken` is told as take() answers, on the main
    // thread (before this returns when the value is short), never once this
    // is gone. Queued at `place` as take() is; the place is given up then.
    void takeLater(QList<Item> items, Asker asker, Placement placement, quint32 userTime,
                   std::function<void(const std::optional<NotKept>&)> taken, PinQueue::Place place = {});
    // Content resolved already (the pin action, the composer), kept as the
    // items, pinned all at once: now when nothing waits, else in its turn.
    std::optional<NotKept> takeResolved(QList<Item> items, QList<Payload> payloads, Asker asker);
    // Content its caller pins by its own hand (History's pin again, at the
    // entry's place), kept as the item: `pin` runs now when nothing waits,
    // else in its turn, and answers its sticker (null: none).
    std::optional<NotKept> takePinning(Item item, std::function<QUuid()> pin, Asker asker);

    // Reads what an earlier run left in the journal, once.
    void load();
    // Once the board is restored (with the ids its file named): what the
    // journal holds of an earlier run and the board does not, pinned again in
    // order, each as it was first pinned, a batch at a time, each marked
    // begun as the queue comes to it, and the next one begun only once the
    // stickers of the one before were first drawn (whenDrawn), so that one
    // batch alone is in flight; those PinsInFlight holds back after how
    // the run before ended are set aside (PendingPins::resume). A batch whose
    // mark cannot be written is not pinned, nor is any after it: they stay
    // waiting, and keptWaiting tells how many. `run` is this run's id.
    // Whether anything is to be pinned again.
    bool resume(const QList<QUuid>& onBoardAsRead, const PinsInFlight::PreviousRun& previous = {},
                const QString& run = {});
    // Pins the set-aside list holds that the person pins again: kept in the
    // journal as the person's pins are (PendingPins::takeBack), then pinned
    // in their turn, each as it was first pinned. Nothing when they are kept,
    // else why not: then nothing of them is pinned, and they stay in the list.
    std::optional<NotKept> takeBack(const QList<QUuid>& ids);
    void boardSaved();
    void historySaved();
    // What board.json names (see PendingPins::idsOnBoard).
    QList<QUuid> idsOnBoard(const QList<QUuid>& onBoardAsRead, const QSet<QUuid>& stickersLeftOut = {}) const;

    PendingPins& journal() { return *m_journal; }

    // An offer (a drop, the clipboard) as items: one per file it names, else
    // the whole offer, its pictures' bytes with it: a short one as JSON text,
    // a longer one as its types and bytes (Item::pieces), kept as they are.
    static QList<Item> itemsOf(const NebrikCore::Representations& offer);
    // How an item is resolved, on a worker; a record by `recordPayload`. A
    // file item that gives nothing because its file is not there sets `away`;
    // an offer that gives nothing although it holds a picture sets
    // `undecodable` (it is set aside, PendingPins::nothingPinned).
    static PinQueue::Resolve
    resolverFor(const Item& item, const std::function<std::optional<Payload>(const StickerBoardRecord&)>& recordPayload,
                std::shared_ptr<std::atomic_bool> away = {}, std::shared_ptr<std::atomic_bool> undecodable = {});
    // How an earlier run's item is resolved: as resolverFor(), and a file item
    // whose file is not the one accepted (its stamp differs) gives nothing
    // and sets `changed`.
    static PinQueue::Resolve
    resolverForAccepted(const Item& item,
                        const std::function<std::optional<Payload>(const StickerBoardRecord&)>& recordPayload,
                        std::shared_ptr<std::atomic_bool> away, std::shared_ptr<std::atomic_bool> changed,
                        std::shared_ptr<std::atomic_bool> undecodable = {});
    // The person lets an item that waits go (PendingPins::dropWaiting), or
    // pins the file now at its path in its place: a pin of the person's,
    // the item dropped once it is kept.
    bool dropWaiting(const QUuid& id);
    void pinInPlaceOfWaiting(const QUuid& id);
    // A history entry's record as an item; nothing when it cannot be written.
    static std::optional<Item> recordItem(const StickerBoardRecord& record);
    // The assets of the board folder that the records held name (collection
    // keeps them); nothing while one of them is not read yet (an earlier
    // run's long value): it may name any.
    std::optional<QSet<QString>> assetsNamed() const;

private:
    // What accept() answers once the journal kept the items, or not (why in `reason`).
    std::variant<QList<Item>, NotKept> answered(QList<Item> items, const std::optional<QList<Item>>& kept,
                                                const QString& reason, Asker asker);
    // `waits`: why it waits instead of leaving (see PendingPins::nothingPinned);
    // `undecodable`: an offer whose picture could not be decoded.
    void gaveNothing(const QUuid& id, std::optional<PinWait> waits, bool undecodable = false);
    // Another copy holds the data folder.
    bool lockedOut() const { return m_desk.isLockedOut && m_desk.isLockedOut(); }
    // An earlier run's items, pinned in order as they were first: files of a
    // row together, a pin URL alone, an offer's stickers as one cascade; each
    // handed to the queue with `starting`. `accepted`: as the journal kept
    // them, their files known again by their stamps.
    void queueAsFirstPinned(const QList<Item>& items, const PinQueue::Starting& starting = {}, bool accepted = false);
    // queue(), each batch handed to the pin queue with `starting` (see
    // PinQueue::add), at `place` while it is kept; `accepted` as above.
    void queue(const QList<Item>& items, Placement placement, quint32 userTime, const PinQueue::Starting& starting,
               const PinQueue::Place& place = {}, bool accepted = false);
    // Runs `pin` now when the queue is idle, else in its turn (never once
    // this is gone); the items accepted with it (null ids left out) are
    // marked pinned with the stickers it answers.
    void pinInTurn(const QList<Item>& accepted, std::function<QList<QUuid>()> pin);

    std::unique_ptr<PendingPins> m_journal;
    PinQueue& m_queue;
    Platform::Scheduler& m_scheduler;
    Desk m_desk;
    bool m_loaded = false;
    // Items that gave nothing, leaving the journal on the next turn (those
    // whose files were not there may wait instead).
    QList<QUuid> m_gaveNothing;
    QHash<QUuid, PinWait> m_waits;
    QSet<QUuid> m_undecodable;
    // The stickers pinned since the batch of earlier runs' pins in hand began.
    std::shared_ptr<QList<QUuid>> m_batchStickers;
    // A batch's stickers were not drawn within the bound: the batches after
    // are not held for their drawing.
    bool m_notDrawing = false;
    std::shared_ptr<PinIntake*> m_self;
};

}  // namespace StiktoApp
