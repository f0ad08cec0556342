#pragma once
// Connects the sticker manager with the pin history: every new sticker is
// recorded (or, while the board restores, linked to the entry it already has;
// a card the board shows in a sticker's place counts as that sticker, with
// the record board.json holds of it; an entry pinned again is that entry's pin),
// every closing sticker's last state and close date are kept, the history is
// pruned by the retention preference at start and every six hours, and entries
// are pinned again, at their place when that is still on a screen.
//
// history.json is rewritten whole and flushed to the disk, so pins and closes
// are saved together: one save for a burst (a restore, an open of many files),
// 0.4 s after the last of them and at most 1 s after the first, as the board
// itself saves; a crash loses no more of the history than of the board. While
// the board restores, a waiting save waits for the restore's end, as the board's
// own saves do. The person's own edits (remove, clear, favourite, prune) are
// saved at once, with anything waiting. Whoever ends the program calls saveNow().
//
// The application's other reactions to a new sticker that must follow the
// history's own (the groups') reach it through onPinned.
//
// A failed write is logged, onSaveFailed hears of it, and the write is tried
// again retryDelay later and by saveNow(): the history in memory stays
// current. An entry whose text cannot be stored keeps its last saved state in
// the file (see StickerBoardStore::keptForSave) while the rest is written,
// and is tried again the same way. Texts kept apart as assets (see
// StickerBoardStore) are written there and read back on a worker thread after
// history.json, within the store's budget: until an entry's text is back it
// shows none (and pinning it again reads it then); one that cannot be read
// keeps naming its file, so that the next start reads it again, and the
// board's guard tells of it. A large picture a pin or close brings that is
// not stored yet is stored on a worker thread first (see
// StickerBoardStore::storePictures): that pin or close, and those heard
// after it, are recorded in their turn once it is, as they were when heard,
// so that history.json never names a picture before its file is there. A
// picture that cannot be stored leaves its sticker unrecorded as before.
// Main thread only; the scheduled prune and the manager's hooks do nothing
// once the controller is gone.
#include "Platform/Concurrency/CoalescedAction.h"
#include "StiktoApp/Board/StickerBoardCodec.h"
#include "StiktoApp/History/PinHistory.h"
#include "StiktoApp/History/PinHistoryIndex.h"
#include "StiktoApp/History/PinHistoryLinks.h"
#include "StiktoApp/History/PinHistoryStore.h"
#include "StiktoApp/Settings/StiktoPreferences.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {
class PinnedImageManager;
}
namespace Platform {
class ScreenList;
}  // namespace Platform

namespace StiktoApp {

class LockedPathSet;
class StickerBoardController;
class StickerBoardStore;

class PinHistoryController {
public:
    static constexpr double pruneInterval = 21600;
    static constexpr int reopenAllLimit = 20;
    static constexpr double saveDelay = 0.4;
    static constexpr double longestSaveWait = 1;
    // How long after a write that failed, whole or in part, it is tried again.
    static constexpr double retryDelay = 5;

    struct Collaborators {
        PinHistoryStore store;
        StickerBoardStore& boardStore;
        NebrikShared::PinnedImageManager& stickers;
        // Only whether it is restoring and its cards are read.
        const StickerBoardController& board;
        LockedPathSet& referencedPaths;
        std::function<StiktoPreferences()> preferences;
        Platform::Scheduler& scheduler;
        Platform::ScreenList& screens;
        // The payload of a file-backed record.
        StickerBoardCodec::ResolveFile resolveFile;
    };

    // Reads history.json and publishes its paths under "history".
    explicit PinHistoryController(Collaborators collaborators);
    ~PinHistoryController();
    PinHistoryController(const PinHistoryController&) = delete;
    PinHistoryController& operator=(const PinHistoryController&) = delete;

    // Takes the manager's pinned and will-close hooks, prunes, starts the timer.
    void start();

    const PinHistory& history() const { return m_history; }
    // Grows with every change of the history or of which entries have a live
    // sticker, so that lists can tell in constant time that nothing changed.
    quint64 generation() const { return m_generation; }

    // Reveals the entry's live sticker, or pins the entry again (through
    // takePin when set); false when there is no such entry or its content
    // cannot be rebuilt.
    bool pinAgain(const QUuid& entry);
    // The latest closed entry without a live sticker; false when none or it fails.
    bool reopenMostRecentlyClosed();
    // Up to 20 closed entries without a live sticker, latest close first.
    void reopenAllClosed();
    // Applies the retention; saves only when something went.
    void prune();
    // Saves even when nothing was removed.
    void clear(bool keepingFavorites);
    void remove(const QUuid& entry);
    void setFavorite(const QUuid& entry, bool favorite);
    std::optional<QUuid> stickerID(const QUuid& entry) const;
    // Writes a waiting save of pins and closes now, or one that failed, whole
    // or in part; nothing when none waits. The pins and closes whose pictures
    // are stored by now are recorded first.
    void saveNow();
    // A save waits, or a pin or close waits for its picture to be stored.
    bool hasUnsavedChanges() const { return m_save.isPending() || !m_heard.isEmpty(); }
    // Whether the last write of history.json failed.
    bool lastWriteFailed() const { return m_writeFailed; }
    // The entries the last write could not write as they are (their text
    // could not be stored); after a write that failed whole, every entry that
    // history.json does not hold as it is, removed ones included.
    qsizetype unsavedEntries() const;
    // The asset names history.json holds on disk (see PinHistoryStore).
    const std::optional<QSet<QString>>& namesOnDisk() const { return m_c.store.namesOnDisk(); }
    QSet<QUuid> liveEntryIDs() const;
    // The record a card of the board stands for, while the sticker is such a
    // card (see StickerBoardController::cardRecord).
    std::optional<StickerBoardRecord> cardRecord(const QUuid& sticker) const;

    // Whether the texts history.json keeps in files are still being read
    // (made at construction); onTextsRead follows once they are, those that
    // could not be read told to the guard before (BoardFileGuard::textsUnread).
    bool isReadingTexts() const { return m_readingTexts; }
    std::function<void()> onTextsRead;
    // After every change of the history, at once, even when its save waits.
    std::function<void()> onChange;
    // After every write of history.json that succeeded, whole or in part.
    std::function<void()> onSaved;
    // After every write that failed.
    std::function<void()> onSaveFailed;
    // Every new sticker, before anything is recorded, with whether the board restores.
    std::function<void(const QUuid& sticker, bool isRestoring)> onPinned;
    // The group of a closing sticker.
    std::function<std::optional<QUuid>(const QUuid& sticker)> groupOf;
    // An entry pinned again as a new sticker, with the group its record had.
    std::function<void(const QUuid& sticker, const std::optional<QUuid>& previousGroup)> onRepinned;
    // Takes the pin of an entry pinned again, its record as the history holds
    // it: keeps it until the board does, and runs `pin` (which pins it at its
    // place and answers the sticker) now or in its turn. Unset: pinned at once.
    std::function<void(const StickerBoardRecord& record, std::function<QUuid()> pin)> takePin;

private:
    // A pin or a close as it was when heard: what the board, the groups and
    // the clock said then.
    struct Heard {
        bool closing = false;
        NebrikShared::PinnedStickerSnapshot snapshot;
        QDateTime at;
        // Pinned: the card's record while the board pinned a card. Closing:
        // the record the board held of it as a card, if it was one.
        std::optional<StickerBoardRecord> card;
        bool restoring = false;
        std::optional<QUuid> repinning;
        std::optional<QUuid> group;
        // Its picture was being stored when heard.
        bool waits = false;
    };
    void stickerPinned(const NebrikShared::PinnedStickerSnapshot& snapshot);
    void stickerWillClose(const NebrikShared::PinnedStickerSnapshot& snapshot);
    // Stores the picture the sticker holds first (off this thread when large),
    // then records the pin or close in its turn.
    void hear(Heard heard);
    // Records the pins and closes heard, in order, up to the first whose
    // picture is still being stored.
    void recordHeard();
    void pinHeard(const Heard& heard);
    void closeHeard(const Heard& heard);
    // A card the board pinned for a record: linked to its entry, or recorded.
    void cardPinned(const QUuid& sticker, const StickerBoardRecord& record, const QDateTime& at);
    // The sticker's record, its large picture named only when stored already.
    std::optional<StickerBoardRecord> record(const NebrikShared::PinnedStickerSnapshot& snapshot);
    // The history's entry of the key (PinHistory::entry), found through the
    // index: a restore asks it for every sticker of the board.
    std::optional<PinHistoryEntry> entryOf(const QString& key);
    void save();
    void write();
    void retryLater();
    // A pin or close: the paths and listeners hear of it now, the file soon.
    void changed();
    void schedulePrune();
    void dropLinksToMissingEntries();
    void readTexts();
    void textsRead(const QHash<QString, QString>& texts);

    Collaborators m_c;
    PinHistory m_history;
    bool m_readingTexts = false;
    // In the order linked, so that "the first live sticker of an entry" is stable.
    PinHistoryLinks m_links;
    // Stickers whose pin could not be recorded (their picture could not be
    // stored then): recorded when they close.
    QSet<QUuid> m_unrecorded;
    // The pins and closes heard and not recorded yet, in order.
    QList<Heard> m_heard;
    // The entry being pinned again, while its sticker is made: that sticker is
    // the entry's even when its picture was edited since the entry's first pin
    // (the key names the first picture, the record the edited one).
    std::optional<QUuid> m_repinning;
    // The board's cards: their windows show no content of their own.
    QSet<QUuid> m_cards;
    quint64 m_generation = 0;
    // Every pin, close and favourite finds its entry of m_history here.
    PinHistoryIndex m_index;
    Platform::CoalescedAction m_save;
    // Each entry's record as history.json last held it, by entry.
    QHash<QUuid, StickerBoardRecord> m_savedRecords;
    // Each entry as history.json holds it, in the form the history holds it
    // in (a text read back is the text, not its file): what a failed write
    // leaves unsaved is what differs from it.
    QHash<QUuid, PinHistoryEntry> m_onDisk;
    bool m_writeFailed = false;
    qsizetype m_unsaved = 0;
    bool m_retryScheduled = false;
    std::shared_ptr<PinHistoryController*> m_self;
    // The context of the connections to the manager (and of the texts read
    // back): they end with the controller.
    QObject m_listening;
    // Reads the texts back; joined before the rest goes.
    QThreadPool m_textReader;
};

}  // namespace StiktoApp
