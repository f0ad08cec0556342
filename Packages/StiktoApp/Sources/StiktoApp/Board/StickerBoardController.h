#pragma once
// Keeps board.json in step with the live stickers. At launch it pins the saved
// board again, each sticker with its content, frame, opacity, transform,
// visibility and group, and brings back the groups and the scene. Afterwards it
// saves 0.4 s after every change the sticker manager announces, yet never more
// than 1 s after the first change not saved yet (a steady stream of changes
// would otherwise put every save off to the poll), and polls every 5 s for what
// the manager does not announce (moving, resizing, zooming, editing text); a
// save writes only when the board differs from what was last written (or read).
//
// Until a board has been restored or written (lastSaved absent) the first save
// always writes: without a restore at launch the first poll replaces the board
// of the previous run with the stickers of this one.
//
// A save either writes every live sticker or nothing: when a sticker's image
// cannot be stored, the save fails, the last good board stays, and the next
// change or poll tries again. A long text not stored yet is stored on a
// worker thread first (see StickerBoardStore::storeTexts): the save follows
// once it is, as it follows a picture being stored on a worker (the
// history's, see StickerBoardStore::storePictures). A text that cannot be stored costs its sticker alone: the board
// is written with that sticker's last saved state (or its text inline, see
// StickerBoardStore::keptForSave), lastSaved is the board as written, so the
// next change or poll tries again. While the store's guard locks this copy out of
// the data folder nothing is saved.
//
// A sticker entry that cannot be restored at this start is written back as
// read with every save of this run (see BoardEntriesAsRead). One whose text
// was left in its file for the texts one start reads comes back as a card
// that reads it when clicked.
//
// Restoring reads the board and decodes its stored images on worker threads
// and pins in board order, a slice at a time (see StickerBoardRestore); each
// image's asset name is computed there too, so the first poll after a restore
// hashes nothing. While it runs, the board as read holds everything, so nothing
// is saved until something else changes (a pin from outside, a sticker closed,
// a group): then the save keeps its usual delay and writes the live stickers
// followed by the records not restored yet, as read. What is on screen is then
// on disk as at any other time, a board killed mid-restore loses none of its
// stickers, and the restore, which goes on from the board it read, pins each
// record once.
//
// Pictures can come back as cards instead (those that showing ended Stikto,
// see KeptPictureCards, and every one in safe mode): each is pinned as a card
// drawn from its title alone, kept in board.json as it was written, and,
// unless the cards stay cards, replaced by its picture once the person asks,
// one at a time (see BoardCards).
// Whatever is being restored that may crash the program (decoding a picture)
// goes to the progress callback first, so the next start can say what it was.
//
// The announced changes reach onStickersChanged at most once per turn of the
// event loop (scene switches and restores announce a change per sticker).
//
// Main thread only. Every delay goes through the scheduler; the callbacks
// scheduled there do nothing once the controller is gone.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageContextMenu.h"
#include "Platform/Concurrency/CoalescedAction.h"
#include "StiktoApp/Board/BoardCards.h"
#include "StiktoApp/Board/BoardEntriesAsRead.h"
#include "StiktoApp/Board/StickerBoardCodec.h"
#include "StiktoApp/Board/StickerBoardCollaborators.h"
#include "StiktoApp/Board/StickerBoardDocument.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/Board/StickerBoardTimings.h"
#include "StiktoApp/Board/WaitingSticker.h"
#include "StiktoApp/Groups/StickerGroups.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class ScreenList;
}

namespace StiktoApp {

class StickerBoardRestore;
class StickerGroupController;

class StickerBoardController : public StickerBoardTimings {
public:
    using Collaborators = StickerBoardCollaborators;

    // How restore() brings pictures back.
    enum class Pictures {
        decoded,
        // As cards, each replaced by its picture when clicked.
        cardsUntilClicked,
        // As cards that stay cards.
        cards,
    };
    explicit StickerBoardController(Collaborators collaborators);
    ~StickerBoardController();
    StickerBoardController(const StickerBoardController&) = delete;
    StickerBoardController& operator=(const StickerBoardController&) = delete;

    // Held weakly; its groups, scene and memberships are restored and saved.
    void setGroups(StickerGroupController* groups);
    // Before restore(); decoded unless set; given `which`, only what it names.
    void setPictures(Pictures pictures, std::function<bool(const StickerBoardRecord&)> which = {});

    // A record's text beyond this many bytes of UTF-8 is not restored whole:
    // more than any note the program takes (a D-Bus message, which carries a
    // pinned text, holds at most 128 MiB) and as much as a text asset may
    // hold. The card shows the start of a long text, whatever its length.
    static constexpr qint64 maxRecordTextBytes = StickerBoardStore::maximumAssetBytes;

    // Pins the saved board again, in slices on the event loop between which
    // the program keeps answering; finished gets the number of stickers pinned.
    // Records whose content cannot be rebuilt are skipped.
    //
    // With `pinningMayStart`, board.json is read at once but the first sticker
    // waits until the start it is handed has been called (the program's tray
    // icon comes first); the board counts as restoring, and saves nothing,
    // from this call on.
    using StartGate = std::function<void(std::function<void()> start)>;
    void beginRestore(std::function<void(int pinned)> finished = {}, StartGate pinningMayStart = {});
    // The same at once, before returning; the number of stickers pinned.
    int restore();
    // Listens to the manager's changes and starts the poll. Once, after restore().
    void start();
    // A save 0.4 s from now, replacing an earlier request, but no later than 1 s
    // after the first unsaved change, restoring or not.
    void scheduleSave();
    // Saves at once when the board differs from lastSaved; while restoring,
    // only once something other than the restore changed it.
    void saveNow();
    // The program ends: a board being restored pins nothing more (the records
    // still to come are written as read), and saveNow() writes at once, a save
    // held back while the board comes back included.
    void programEnds();

    bool isRestoring() const { return m_isRestoring; }
    // Inside the restore's own pin of a sticker (a record or a card of the
    // board); a sticker pinned from elsewhere while the board comes back is not.
    bool isPinningRestored() const { return m_pinningRestored; }
    // While a card is pinned: nothing of it is the sticker's own, so the pin
    // history keeps no entry of it.
    bool isPinningCard() const { return m_cards.beingPinned() != nullptr; }
    // The record of the card being pinned, as board.json holds it; none
    // outside the pin of a card.
    const StickerBoardRecord* cardBeingPinned() const { return m_cards.beingPinned(); }
    // The record a card stands for, while it is a card.
    std::optional<StickerBoardRecord> cardRecord(const QUuid& card) const { return m_cards.record(card); }
    // The stickers shown as cards, in no particular order; the cards themselves.
    QList<QUuid> cards() const { return m_cards.ids(); }
    BoardCards& pictureCards() { return m_cards; }
    // Asks for the card's picture: restored after the ones asked for before,
    // one at a time. Nothing when the sticker is no card or cards stay cards.
    // With a wish (what was asked of the card: annotate, translate, copy,
    // save, read its text), the picture does it once it is back.
    void restorePicture(const QUuid& card,
                        std::optional<NebrikShared::PinnedImageContextMenu::Action> wish = std::nullopt)
    {
        m_cards.open(card, wish);
    }
    // The board as board.json holds it since the last save (or as read).
    const std::optional<StickerBoardDocument>& lastSaved() const { return m_lastSaved; }
    bool lastSaveFailed() const { return m_saveFailed; }  // Failed whole: board.json stayed as it was.
    // The stickers the last save could not write as they are: after a save
    // that failed whole, every one that board.json does not hold as it is.
    qsizetype unsavedStickers() const { return m_unsaved; }
    // The asset names of lastSaved, and those that the entries written back as
    // read name (unreadable, or waiting for their texts).
    QSet<QString> referencedAssets() const;

    // A sticker entry that waits as read at this start (see above).
    using Waiting = WaitingSticker;
    // The entries waiting now, in board order; one whose record cannot be
    // read is left out. Looks at each entry's file: a call costs a stat per
    // entry.
    QList<Waiting> waitingStickers() const;
    // Drops a waiting entry from the board for good, as closing a sticker
    // does: the next save, scheduled now, writes the board without it. False
    // when no waiting entry has that id.
    bool dropWaiting(const QUuid& id);

    // Whether the point 20 points right of and below the frame's top-left
    // corner lies on some screen (frames in y-up screen points).
    static bool isOnSomeScreen(const QRectF& frame, const Platform::ScreenList& screens);

    // After the board's own handling of announced changes, once per event-loop turn.
    std::function<void()> onStickersChanged;
    // After every successful write of board.json, whole or in part.
    std::function<void()> onSaved;
    // After every save that failed whole.
    std::function<void()> onSaveFailed;
    // The accepted pins the board written now holds, given those the board as
    // read named (see StickerBoardDocument::acceptedPins) and the stickers a
    // save leaves out (their texts could not be stored): a pin any of those
    // came of is not held. Without it, those read are written back, and none
    // when a sticker is left out.
    std::function<QList<QUuid>(const QList<QUuid>& asRead, const QSet<QUuid>& leftOut)> acceptedPins;
    // The accepted pins board.json named when it was read; none before.
    const QList<QUuid>& acceptedPinsAsRead() const { return m_acceptedPinsAsRead; }
    // Once per beginRestore(), in the first slice that finds board.json read
    // (acceptedPinsAsRead known), before its stickers come back.
    std::function<void()> onRead;
    // Once the board is read, when some of its sticker entries could not be:
    // how many, and the name the file as read is kept under (they stay in the
    // board and are written back unchanged).
    std::function<void(int count, const QString& keptAs)> onUnreadableStickers;

private:
    // A card's sticker takes its place as a restored sticker (see BoardCards::Board).
    QUuid takeCardsPlace(const QUuid& card, const std::function<QUuid()>& pin);
    // With the sticker of each record that has one, in the same order (a null
    // id for a record still to be restored). A sticker whose record cannot be
    // made (its picture cannot be stored) is left out and added to unmade;
    // such a document must not be written.
    std::optional<StickerBoardDocument> currentDocument(QList<QUuid>* stickers, QList<QUuid>* unmade);
    // The stickers board.json does not hold as they are: pinned or changed
    // since the last save, closed since, or not made at all.
    qsizetype notSavedAsTheyAre(const QList<QUuid>& stickers, const QList<StickerBoardRecord>& records,
                                const QList<QUuid>& unmade) const;
    void saveFailed(const QString& reason, qsizetype notSaved);
    void poll();
    void stickersChanged();

    // Where a restored sticker goes: its saved place while that is on some screen.
    std::optional<QPointF> topLeftOf(const StickerBoardRecord& record) const;
    std::unique_ptr<StickerBoardRestore> beginRun();
    // True once the run has pinned every record.
    bool runSlice(StickerBoardRestore& run);
    void restoreSlice();
    // Whether the restore may pin another sticker now (see windowsAwaitingPaint).
    bool mayPinMore();
    // Hears the manager's changes, once.
    void listen();
    // The groups with the saved group of each restored sticker the user put in
    // no group meanwhile (when that group still exists), and the board's scene
    // while the user chose none.
    StickerGroups groupsAsRestored(const std::optional<StickerBoardDocument>& board) const;
    // Pins one sticker of the restore; its own announcements ask for no save.
    QUuid pinRestored(const std::function<QUuid()>& pinning);
    void awaitFirstPaint(const QUuid& id);

    Collaborators m_c;
    std::unique_ptr<StickerBoardRestore> m_run;
    std::function<void(int)> m_restoreFinished;
    // The restored windows not drawn yet, with the uptime they were pinned at.
    QList<std::pair<QUuid, double>> m_awaitingPaint;
    bool m_heldByPaint = false;
    // Whether the slices of the current run have begun (beginRestore's gate).
    bool m_restoreStarted = false;
    // Whether onRead was told of the current run.
    bool m_readTold = false;
    int m_runNumber = 0;
    // The thousands of stickers the log has told of in this run.
    int m_thousandsLogged = 0;
    // The saved group of each sticker restored so far (absent: none).
    QHash<QUuid, std::optional<QUuid>> m_restoredMembership;
    // Every sticker the restores of this run pinned: the board lists them
    // before those pinned otherwise meanwhile (see currentDocument).
    QSet<QUuid> m_restored;
    QPointer<StickerGroupController> m_groups;
    std::optional<StickerBoardDocument> m_lastSaved;
    // Each sticker's record as board.json last held it (saved or restored).
    QHash<QUuid, StickerBoardRecord> m_savedRecords;
    bool m_saveFailed = false;
    // How long the last save took, in seconds, when it ended (uptime), and
    // whether a save held back by restoringSaveShare is scheduled.
    double m_saveTook = 0;
    double m_savedAt = 0;
    bool m_saveHeld = false;
    bool m_programEnds = false;
    qsizetype m_unsaved = 0;
    QList<QUuid> m_acceptedPinsAsRead;
    // Sticker entries of the board written back as read.
    BoardEntriesAsRead m_asRead;
    Platform::CoalescedAction m_save;
    bool m_isRestoring = false;
    Pictures m_pictures = Pictures::decoded;
    std::function<bool(const StickerBoardRecord&)> m_cardPictures;
    bool m_started = false;
    bool m_listens = false;
    bool m_changeQueued = false;
    // Inside the restore's own pin.
    bool m_pinningRestored = false;
    // Something other than the restore changed the board since it began, or
    // since the last save during it.
    bool m_changedWhileRestoring = false;
    // The context of the connection to the manager: it ends with the controller.
    QObject m_listening;
    // Scheduled callbacks hold this weakly.
    std::shared_ptr<StickerBoardController*> m_self;
    // Last, so that its reader is joined first.
    BoardCards m_cards;
};

}  // namespace StiktoApp
