#pragma once
// The pins other programs were told were accepted, kept on disk until their
// stickers are: pending-pins.json in the board folder. Whatever ends the
// program (a quit, a logout's SIGTERM, kill -9) between the answer and the
// save of the stickers, the next start pins what this file still holds.
//
// Each accepted item (a pin URL, a file's path, the pin service's text, a
// drop's or the clipboard's offer, a history entry pinned again) is
// written with an id of its own before the caller hears that it was accepted
// (accept()). Its parts, each with the state it owns:
// - PinJournalFile: the journal's bytes, its records and whole writes;
// - PendingValues: the value files of long values and values of bytes;
// - PinMarks: the begun/done/waits marks PinsInFlight's rule reads;
// - SetAsideRoads and SetAsideList: the items set aside, pinned again, let go.
// Once the item's stickers are pinned (pinned()) and both the board and the
// history have been written after that (boardSaved(), historySaved()), the
// item is removed; an item that gave nothing to pin is removed at once
// (nothingPinned()), except an earlier run's file that is not there now,
// which waits for a later start as the board's stickers of such files do.
//
// A sticker must come back once, never twice: the board written after the pin
// names the ids of the items whose stickers it holds (idsOnBoard(), written by
// the board as a list of its own), so that the next start, once the board is
// restored, pins again only the items the board does not name (resume()). The
// board names an item until the journal no longer holds it.
//
// Files go through the board's file guard: a copy locked out of the folder
// reads and writes nothing (it keeps its pins in memory only), and a journal
// that cannot be read is set aside under another name, never overwritten.
// At load() the value files that no list names are removed: the journal, a
// journal set aside ("pending-pins.json.<label>-<time>") and the set-aside
// list (setAsideFileName) are all read for the names they hold, and only
// names PendingValues gives ("<id>.txt") ever go. Items the journal cannot
// keep (a full disk, a folder that refuses writes) are not accepted: accept()
// holds none of them and says why, so that the caller is told, not answered
// a success that the next start would not keep. A removal that cannot be
// written is logged; the next write carries it, and until then the board
// still names the item.
//
// No item can make every start crash: resume() answers an earlier run's
// items in batches, as PinsInFlight's rule has it, and each batch is marked
// as begun just before the pin queue starts on it (begin()), and as done once
// the queue is through with it (ended()). An item the rule holds back is
// moved to the set-aside list instead, as is one whose value file is lost
// (one that cannot be read now waits), and onSetAside tells the person. An
// item that waits (PinWait) takes its start's begun back: nothing was in hand.
//
// Main thread only.
#include "StiktoApp/Pinning/Journal/PendingPinItem.h"
#include "StiktoApp/Pinning/Journal/PendingValues.h"
#include "StiktoApp/Pinning/Journal/PinJournalFile.h"
#include "StiktoApp/Pinning/Journal/PinMarks.h"
#include "StiktoApp/Pinning/Journal/PinsInFlight.h"
#include "StiktoApp/Pinning/SetAside/SetAsideList.h"
#include "StiktoApp/Pinning/SetAside/SetAsideRoads.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class OpenFolder;
}  // namespace Platform

namespace StiktoApp {

class BoardFileGuard;

class PendingPins {
public:
    static inline const QString& fileName = PendingPinsFiles::journalName;
    static inline const QString& valuesFolderName = PendingValues::folderName;
    // The items set aside, beside the journal: kept, never deleted.
    static inline const QString& setAsideFileName = SetAsideList::fileName;
    static constexpr qsizetype inlineValueChars = PendingValues::inlineValueChars;
    static constexpr qint64 maximumValueBytes = PendingValues::maximumValueBytes;
    static constexpr qint64 valueReadBudget = PendingValues::valueReadBudget;
    static constexpr qint64 wholeWriteAfterBytes = PinJournalFile::wholeWriteAfterBytes;
    static constexpr qint64 recordsAtMostBytes = PinJournalFile::recordsAtMostBytes;
    static constexpr qint64 listWrittenAsideBytes = PinJournalFile::listWrittenAsideBytes;
    static constexpr qint64 piecesWrittenAsideBytes = PendingValues::piecesWrittenAsideBytes;

    using Item = PendingPinItem;
    using SetAsideReason = PinSetAsideReason;
    using AsideItem = PinAsideItem;
    // Told once for each batch of items set aside: why, how many, and the
    // name of the file that keeps them in the board folder. Main thread.
    std::function<void(SetAsideReason reason, int count, const QString& keptIn)> onSetAside;

    // The board folder; nothing is read or written without one.
    PendingPins(QString boardDirectory, std::shared_ptr<BoardFileGuard> guard);
    ~PendingPins();
    PendingPins(const PendingPins&) = delete;
    PendingPins& operator=(const PendingPins&) = delete;

    // Reads the journal the previous run left; its items are held until
    // resume(). An unreadable journal is set aside and counts as empty.
    QList<Item> load();
    // Once the board is read (with the ids its board.json named, or none
    // when it was not read): the loaded items the board names are removed,
    // those PinsInFlight holds back after how the run before ended are set
    // aside, and the others answered, in their order, in the batches they
    // are to be handed to the pin queue in, each to be begun first; items
    // accepted in this run are the pin queue's and never answered here.
    // `run` is this run's id, written with each begun mark.
    using Batches = QList<QList<Item>>;
    Batches resume(const QList<QUuid>& onBoardAsRead, const RunEvidence& previous = {}, const QString& run = {});
    // Writes that the pinning of these items (a batch resume() answered)
    // begins now, with the items done since the last mark. False when that
    // cannot be written (the journal refuses the write, the folder lock is
    // not to be had): they must not be pinned in this run, and stay waiting.
    bool begin(const QList<QUuid>& ids);
    // The pin queue is through with these items: their begun marks are
    // cleared with the next mark, or written now when `now`.
    void ended(const QList<QUuid>& ids, bool now);

    using Extent = PinJournalFile::Extent;
    static std::optional<QList<QJsonObject>> entriesOf(const QByteArray& journal, QString* why = nullptr,
                                                       Extent* extent = nullptr)
    {
        return PinJournalFile::entriesOf(journal, why, extent);
    }
    static std::optional<QString> readValue(const Item& item, QString* why = nullptr)
    {
        return PendingValues::read(item, why);
    }
    static std::optional<Item> readBack(const Item& item, QString* why = nullptr)
    {
        return PendingValues::readBack(item, why);
    }

    // Adds items (with fresh ids when theirs are null) and writes the journal;
    // the items as kept. The caller answers only after this returned. When the
    // journal cannot be written, none of them is held (their value files are
    // removed again): answers nothing, and why in `notKept`. A copy locked out
    // of the folder holds them in memory only and answers them.
    std::optional<QList<Item>> accept(QList<Item> items, QString* notKept = nullptr);
    // accept() with the value files of values of bytes longer in all than
    // piecesWrittenAsideBytes written on a worker, the journal then on the
    // main thread: `kept` is told what accept() would answer (the items as
    // kept, or nothing and why), on the main thread, never once this is gone
    // (the values written are then removed by the next start, as no journal
    // names them). Others are kept at once, and `kept` told before this
    // returns. Items accepted meanwhile may come before these.
    using Kept = std::function<void(const std::optional<QList<Item>>& kept, const QString& notKept)>;
    void acceptLater(QList<Item> items, Kept kept);

    // Removals are written together: once this asks for it (the journal then
    // runs `write` later, on the main thread), not with every removal. An
    // item removed but not written yet is still named by the board, or pinned
    // again by the next start when it had given nothing. Without it, each
    // removal is written at once.
    using Later = SetAsideRoads::Later;
    void setTrimLater(Later later) { m_later = std::move(later); }

    // The item's stickers are on the desk now: these.
    void pinned(const QUuid& id, const QList<QUuid>& stickers = {});
    // Nothing came of these items: removed now, with one write (a lost value
    // file, any `undecodable` picture set aside), but those `waits` names and
    // those whose value cannot be read now: their begun is taken back, and a
    // later start pins them (waiting()) unless the person lets one go (false
    // when none waits under that id, or its value was never read).
    void nothingPinned(const QList<QUuid>& ids, const QHash<QUuid, PinWait>& waits = {},
                       const QSet<QUuid>& undecodable = {});
    QList<PinWaiting> waiting() const;
    bool dropWaiting(const QUuid& id);
    // board.json or history.json was written: items pinned before both are removed.
    void boardSaved();
    void historySaved();

    // What board.json names: the items pinned since they were accepted, and
    // those the board as read named, while the journal holds them; not an
    // item one of whose stickers the board leaves out.
    QList<QUuid> idsOnBoard(const QList<QUuid>& onBoardAsRead, const QSet<QUuid>& stickersLeftOut = {}) const;

    // The set-aside list's items, in order, but those the journal holds (being
    // pinned again); nothing when the list cannot be read.
    std::optional<QList<AsideItem>> asideItems() { return m_aside.items(); }
    // The person pins these set-aside items again: accepted into the journal
    // with their ids (their value files named, not written again), and
    // answered to be pinned; they leave the list once pinned(). Nothing, and
    // why, when the journal cannot keep them.
    std::optional<QList<Item>> takeBack(const QList<QUuid>& ids, QString* notKept = nullptr);
    // The person let these set-aside items go: out of the list, and their
    // value files once no journal names them. Whether the list was written.
    bool discard(const QList<QUuid>& ids) { return m_aside.discard(ids); }
    // The person has been told of these set-aside items.
    bool markTold(const QList<QUuid>& ids) { return m_aside.markTold(ids); }

    static QLatin1StringView kindName(Item::Kind kind) { return Item::kindName(kind); }
    static std::optional<Item::Kind> kindNamed(QStringView name) { return Item::kindNamed(name); }

    // The items held, accepted or loaded, in order.
    QList<Item> items() const;
    bool isEmpty() const { return m_states.isEmpty(); }

    QString journalPath() const;
    QString valuesFolder() const { return m_values.folder(); }

private:
    struct State {
        Item item;
        // Kept in a file of its own (its name in the values folder).
        QString valueFile;
        bool pinned = false;
        // The stickers it gave, as far as they are known.
        QList<QUuid> stickers;
        bool boardSaved = false;
        bool historySaved = false;
        // Read from the journal an earlier run left: only these are pinned
        // again once the board is back (this run's own are in the pin queue).
        bool fromEarlierRun = false;
        std::optional<PinWait> waits;
        std::optional<ValueBlocked> blocked;  // Its value cannot be read now.
        // Its entry in the journal, as written: a write costs a copy per item.
        QByteArray json;
    };
    // Holds the items (fresh ids for those without one of their own that is
    // free); the ids added.
    QList<QUuid> hold(QList<Item>& items);
    // Writes the value file of each held item that has one (in `written`,
    // those that are in place), in place; false when one cannot be, and why.
    bool writeValues(const QList<Item>& items, QStringList& written, QString* reason);
    // Writes the journal with the held items added, or lets them go again
    // (with the value files written for them) when it, or their values,
    // could not be written.
    std::optional<QList<Item>> settle(const QList<Item>& items, const QList<QUuid>& added, bool kept,
                                      const QStringList& written, QString reason, QString* notKept,
                                      const Platform::OpenFolder* folder);
    // Takes the items out of memory; answers their value files, to be removed
    // once a journal without them is written.
    QStringList forget(const QList<QUuid>& ids);
    void remove(const QList<QUuid>& ids);
    void dropGone();
    void removeDone();
    // Appends a record of the removals not written yet, the items added and
    // the marks (the whole journal instead when there is none to append to),
    // then compacts once the records outgrow the list.
    bool write(const QList<QUuid>& added = {}, const QList<QUuid>& begun = {}, QString* reason = nullptr);
    // Clears the begun marks of these items, in memory now, on disk with the next write.
    void clearBegun(const QList<QUuid>& ids);
    // Their entries are to be written anew.
    void stale(const QList<QUuid>& ids);
    bool writeWhole(QString* reason);
    QByteArray wholeList();
    // Writes the list anew, without the records, on the worker when long.
    void compact();
    void failed(const QString& why, QString* reason) const;
    // A write reached the disk: what it carried is done with.
    void written();
    // The value files of items removed go once no journal on disk names
    // them (at once when none may).
    void release(const QStringList& files);
    // Moves the items to the set-aside list, then out of the journal; tells
    // the person. Items that cannot be kept there stay in the journal,
    // not pinned in this run.
    void setAside(const QList<QUuid>& ids, SetAsideReason reason);
    QByteArray entryJson(const State& state) const;
    // The journal without the items removed, then their value files.
    void trim();
    void log(const QString& message) const;

    QString m_directory;
    std::shared_ptr<BoardFileGuard> m_guard;
    PinJournalFile m_journal;
    PendingValues m_values;
    PinMarks m_marks;
    // The ids in the order accepted, with those of items gone until they are
    // many (m_orderGone; dropGone()).
    QList<QUuid> m_order;
    qsizetype m_orderGone = 0;
    QHash<QUuid, State> m_states;
    // The items pinned, in the order they were.
    QList<QUuid> m_pinned;
    // Items removed whose removal the journal on disk does not hold yet: the
    // board still names them, or a start after a failed write would pin
    // them again.
    QList<QUuid> m_removedUnwritten;
    // Value files of items removed, to go once a journal without them is written.
    QStringList m_filesUnwritten;
    // Every item removed whose removal is not on disk yet.
    QList<QUuid> m_removalsUnwritten;
    Later m_later;
    bool m_trimAsked = false;
    bool m_trimDue = false;
    // After the journal's state: its roads ask the journal what it holds.
    SetAsideRoads m_aside;
    std::shared_ptr<PendingPins*> m_self = std::make_shared<PendingPins*>(this);
};

}  // namespace StiktoApp
