#pragma once
// The pins other programs were told were accepted, kept on disk until their
// stickers are: pending-pins.json in the board folder. Whatever ends the
// program (a quit, a logout's SIGTERM, kill -9) between the answer and the
// save of the stickers, the next start pins what this file still holds.
//
// Each accepted item (a pin URL, a file's path, the pin service's text, a
// drop's or the clipboard's offer, a history entry pinned again) is
// written with an id of its own before the caller hears that it was accepted
// (accept()). A value longer than inlineValueChars is kept in a file of its
// own under pending-pins/, written before the journal that names it, so that
// the journal stays small however long the notes. Once the item's stickers
// are pinned (pinned()) and both the board and the history have been written
// after that (boardSaved(), historySaved()), the item is removed; an item
// that gave nothing to pin is removed at once (nothingPinned()), except an
// earlier run's file that is not there now, which waits for a later start as
// the board's stickers of such files do.
//
// A sticker must come back once, never twice: the board written after the pin
// names the ids of the items whose stickers it holds (idsOnBoard(), written by
// the board as a list of its own), so that the next start, once the board is
// restored, pins again only the items the board does not name (resume()). The
// board names an item until the journal no longer holds it.
//
// The journal is the list of its items on one line, as JSON, then a line per
// change since: a record of the items added, removed, begun again or done
// with (their begun marks cleared), appended and synced to the disk before
// the caller hears of it, so that a write costs
// what it changes, not what the journal holds. Once the records outgrow the
// list, the journal is written whole again: a long one on a worker, while
// records still go to the journal in place (and are added to the new one
// before it takes its place), so that no call waits for it; a quit does not
// wait for it either, as the journal in place holds everything. A record cut
// short (the run ended while it was written, before anyone was answered) is
// left out when read, and cut off before the next one; a record that cannot
// be written is cut off again, so that nothing refused stays. Whole writes
// are atomic: files 0600, folders 0700, synced to the disk with the folder
// that holds them. Files go through the board's file guard: a copy locked
// out of the folder reads and writes nothing (it keeps its pins in memory
// only), and a journal that cannot be read is set aside under another name,
// never overwritten. The values folder is opened without following a
// link: a pending-pins that is a symbolic link is refused (logged), and
// nothing is written or removed through it. At load() the files of
// pending-pins/ that no journal names are removed: the journal, a journal set
// aside ("pending-pins.json.<label>-<time>") and the set-aside list
// (setAsideFileName) are all read for the names they hold, and only names
// this class gives ("<id>.txt") ever go. Items the journal cannot keep (a
// full disk, a folder that refuses writes) are not accepted: accept() holds
// none of them and says why, so that the caller is told, not answered a
// success that the next start would not keep. A removal that cannot be
// written is logged; the next write carries it, and until then the board
// still names the item.
//
// No item can make every start crash: resume() answers an earlier run's
// items in batches, as PinsInFlight's rule has it, and each batch is written
// as begun ("begun", with this run's id) just before the pin queue starts on
// it (begin()), and as done once the queue is through with it (ended()). An
// item the rule holds back is moved to the set-aside list instead, as is an
// item whose value file is missing or cannot be read, and onSetAside tells
// the person. The set-aside list (SetAsideList) is never deleted; an item
// stays there until the person pins it again (takeBack(): accepted into the
// journal as any pin, so that nothing ends it that would not end a pin, and
// out of the list once pinned) or lets it go (discard()). Its value file is
// the list's and, while the journal holds it too, the journal's: it goes only
// once neither names it, nor a journal set aside. A file item that waits for its file takes its
// start's "begun" back ("waits"): nothing was in hand when that start ended.
//
// A file item keeps its file's size and modification time as they were when
// it was accepted: a later start that finds another file at that path (either
// differs) does not pin it in the accepted one's place, the item waits for
// the person instead. Items that wait (their file not there, another file in
// its place, or a resolve passed over for not returning) are listed
// (waiting()) and stay until they are pinned at a later start or the person
// drops them (dropWaiting()).
//
// An earlier run's long value is not read at load(): the item names its file
// (Item::valueFile), read when it is pinned, on the pin queue's worker
// (readValue(), readBack()), with the values being read at once held under
// one bound.
//
// A value of bytes (an offer's types and their bytes, Item::pieces) is kept
// as it is, never as text: always in a value file of its own, which then
// begins with a header naming each piece's type and length, and holds the
// bytes of each after it, one after another:
//     stikto-pieces 1\n
//     [{"type":"image/png","bytes":12345},{"type":"text/plain","bytes":12}]\n
//     <the 12345 bytes><the 12 bytes>
// A file of this form that is cut short, or longer than its header says, is
// a value that cannot be read (set aside as one); a value file without the
// header is text, as an earlier build wrote every value. acceptLater() writes
// long values of bytes on a worker, so that a picture of many megabytes never
// holds the main thread while it is kept.
//
// Main thread only.
#include "StiktoApp/Pinning/PinsInFlight.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class OpenFolder;
class SerialQueue;
}  // namespace Platform

namespace StiktoApp {

class BoardFileGuard;
class SetAsideList;

class PendingPins {
public:
    static inline const QString fileName = QStringLiteral("pending-pins.json");
    static inline const QString valuesFolderName = QStringLiteral("pending-pins");
    // A value longer than this is kept in a file of its own.
    static constexpr qsizetype inlineValueChars = 4096;
    // The largest value file read back: a D-Bus message holds at most 128 MiB,
    // a URL's percent encoding at most triples it.
    static constexpr qint64 maximumValueBytes = qint64(384) * 1024 * 1024;
    // The bytes of values read at once on the workers; a single larger value
    // is read alone.
    static constexpr qint64 valueReadBudget = qint64(256) * 1024 * 1024;
    // Records of changes are appended until they outgrow the list of items
    // by this much (or by the list's own size, when larger, up to
    // recordsAtMostBytes: the journal stays well within what is read back).
    static constexpr qint64 wholeWriteAfterBytes = qint64(1) << 20;
    static constexpr qint64 recordsAtMostBytes = qint64(32) << 20;
    // A list longer than this is written anew on a worker.
    static constexpr qint64 listWrittenAsideBytes = qint64(64) * 1024;
    // The items set aside, beside the journal: kept, never deleted.
    static inline const QString setAsideFileName = QStringLiteral("pending-pins.set-aside.json");

    struct Item {
        // An offer is what a drop or the clipboard held, its types and bytes
        // (a picture's among them) as PinIntake writes them; a record, a
        // history entry pinned again, as the history writes it (its picture
        // or long text named as an asset of the board folder).
        enum class Kind { url, file, text, offer, record };
        QUuid id;
        Kind kind = Kind::url;
        // The URL as given, the file's absolute path, the text, the offer, or
        // the record's JSON.
        QString value;
        // An earlier run's long value, not read yet: the file it is read from
        // (readValue()); the value is then empty.
        QString valueFile;
        // A value of bytes (an offer's types with their bytes), kept as it is
        // in a value file of its own however short; the value is then empty.
        struct Piece {
            QString type;
            QByteArray bytes;
            friend bool operator==(const Piece&, const Piece&) = default;
        };
        QList<Piece> pieces = {};
        // A file item's file as it was when accepted: its size in bytes and
        // its modification time in milliseconds since the epoch. None for a
        // folder, a file that was not there, and an older build's items.
        struct Stamp {
            qint64 size = 0;
            qint64 modified = 0;
            friend bool operator==(const Stamp&, const Stamp&) = default;
        };
        std::optional<Stamp> stamp = {};
        friend bool operator==(const Item&, const Item&) = default;
    };
    // The stamp of the regular file at the path (links followed); nothing for
    // anything else.
    static std::optional<Item::Stamp> stampOf(const QString& path);

    // Why an item that gave nothing waits instead of leaving.
    enum class Wait {
        // An earlier run's file item whose file is not there now.
        fileAway,
        // An earlier run's file item whose file is not the one accepted.
        fileChanged,
        // Its resolve did not return within the pin queue's bound.
        stalled,
    };
    struct Waiting {
        Item item;
        Wait why = Wait::fileAway;
    };

    enum class SetAsideReason {
        // Stikto ended while pinning it: a crash with it alone in flight, or
        // three starts in a row that ended early (PinsInFlight).
        pinningEndedTheProgram,
        // Its value file is missing or cannot be read.
        valueUnreadable,
    };
    // An item of the set-aside list, why it is there, and whether the person
    // has been told of it.
    struct AsideItem {
        Item item;
        SetAsideReason reason = SetAsideReason::pinningEndedTheProgram;
        bool told = false;
        friend bool operator==(const AsideItem&, const AsideItem&) = default;
    };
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
    Batches resume(const QList<QUuid>& onBoardAsRead, const PinsInFlight::PreviousRun& previous = {},
                   const QString& run = {});
    // Writes that the pinning of these items (a batch resume() answered)
    // begins now, with the items done since the last mark. False when that
    // cannot be written (the journal refuses the write, the folder lock is
    // not to be had): they must not be pinned in this run, and stay waiting.
    bool begin(const QList<QUuid>& ids);
    // The pin queue is through with these items: their begun marks are
    // cleared with the next mark, or written now when `now`.
    void ended(const QList<QUuid>& ids, bool now);

    // The entries a journal's bytes hold ({"id", "kind", "value" or
    // "valueFile", "begun"}), in order, its records applied; nothing when
    // they are not a journal this build reads, and why.
    struct Extent {
        // The bytes of the list, and of the list with the records read after
        // it (-1 when the list spreads over lines: nothing may follow it).
        qsizetype whole = 0;
        qsizetype read = 0;
        // The last byte read is no line's end (an older build's journal).
        bool lineEndDue = false;
    };
    static std::optional<QList<QJsonObject>> entriesOf(const QByteArray& journal, QString* why = nullptr,
                                                       Extent* extent = nullptr);

    // The value of an item (the value file's content when it names one);
    // nothing when that file cannot be read, and why. Any thread: the values
    // being read at once stay under valueReadBudget.
    static std::optional<QString> readValue(const Item& item, QString* why = nullptr);
    // The item with its value read: its text, or its pieces when its value
    // file holds bytes (the file no longer named); the item as it is when
    // nothing is to be read. Nothing when the file cannot be read, or is a
    // value of bytes cut short or spoilt, and why. Any thread, under the same
    // bound as readValue().
    static std::optional<Item> readBack(const Item& item, QString* why = nullptr);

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
    // Values of bytes up to this long in all are written in place.
    static constexpr qint64 piecesWrittenAsideBytes = qint64(256) * 1024;

    // Removals are written together: once this asks for it (the journal then
    // runs `write` later, on the main thread), not with every removal. An
    // item removed but not written yet is still named by the board, or pinned
    // again by the next start when it had given nothing. Without it, each
    // removal is written at once.
    using Later = std::function<void(std::function<void()> write)>;
    void setTrimLater(Later later) { m_later = std::move(later); }

    // The item's stickers are on the desk now: these.
    void pinned(const QUuid& id, const QList<QUuid>& stickers = {});
    // Nothing came of these items: removed now, with one write. An earlier
    // run's item whose value file cannot be read is set aside instead. One
    // that `waits` names stays (an earlier run's file item whose file was
    // not there, a drive not mounted yet, as the board keeps a sticker whose
    // file is away, or whose file is another; any item whose resolve
    // stalled): this start's pinning of it no longer counts as begun, and a
    // later start pins it again.
    void nothingPinned(const QList<QUuid>& ids, const QHash<QUuid, Wait>& waits = {});
    // The items that wait, in order.
    QList<Waiting> waiting() const;
    // The person lets an item that waits go: removed as one that gave
    // nothing. False when no item waits under that id.
    bool dropWaiting(const QUuid& id);
    // board.json or history.json was written: items pinned before both are
    // written are removed.
    void boardSaved();
    void historySaved();

    // What board.json names: the items pinned since they were accepted, and
    // those the board as read named, while the journal holds them; not an
    // item one of whose stickers the board leaves out.
    QList<QUuid> idsOnBoard(const QList<QUuid>& onBoardAsRead, const QSet<QUuid>& stickersLeftOut = {}) const;

    // The set-aside list's items, in order, but those the journal holds (being
    // pinned again); nothing when the list cannot be read.
    std::optional<QList<AsideItem>> asideItems();
    // The person pins these set-aside items again: accepted into the journal
    // with their ids (their value files named, not written again), and
    // answered to be pinned; they leave the list once pinned(). Nothing, and
    // why, when the journal cannot keep them.
    std::optional<QList<Item>> takeBack(const QList<QUuid>& ids, QString* notKept = nullptr);
    // The person let these set-aside items go: out of the list, and their
    // value files once no journal names them. Whether the list was written.
    bool discard(const QList<QUuid>& ids);
    // The person has been told of these set-aside items.
    bool markTold(const QList<QUuid>& ids);

    // The name each kind is written under in the journal, and back.
    static QLatin1StringView kindName(Item::Kind kind);
    static std::optional<Item::Kind> kindNamed(QStringView name);

    // The items held, accepted or loaded, in order.
    QList<Item> items() const;
    bool isEmpty() const { return m_states.isEmpty(); }

    QString journalPath() const;
    QString valuesFolder() const;

private:
    static constexpr int journalVersion = 1;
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
        // The starts in a row that began to pin it again, the last of them
        // the run named.
        int begun = 0;
        QString begunIn;
        // Why it waits, since it gave nothing at this start.
        std::optional<Wait> waits;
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
    void removeValueFiles(const QStringList& names);
    void dropGone();
    void removeDone();
    // Appends a record of the removals not written yet, the items added and
    // the items whose pinning began again (the whole journal instead when
    // there is none to append to), then compacts once the records outgrow
    // the list.
    bool write(const QList<QUuid>& added = {}, const QList<QUuid>& begun = {}, QString* reason = nullptr);
    // Clears the begun marks of these items, in memory now, on disk with the next write.
    void clearBegun(const QList<QUuid>& ids);
    bool writeWhole(QString* reason);
    QByteArray wholeList();
    // Writes the list anew, without the records, on the worker when long.
    void compact();
    struct Compaction;
    void compacted(const std::shared_ptr<Compaction>& compaction, const std::optional<QString>& written,
                   const QString& why);
    bool mayWrite(QString* reason);
    void failed(const QString& why, QString* reason) const;
    // A write reached the disk: what it carried is done with.
    void written();
    // Moves the items to the set-aside list, then out of the journal; tells
    // the person. Items that cannot be kept there stay in the journal,
    // not pinned in this run.
    void setAside(const QList<QUuid>& ids, SetAsideReason reason);
    // The items pinned again from the set-aside list leave it, all those
    // pinned meanwhile with one write.
    void leaveAside();
    // The value files of items no longer in the set-aside list go, once no
    // journal on disk names them.
    void releaseAside(const QList<QUuid>& ids);
    // Removes the value files nothing names.
    void sweepValues(const QSet<QString>& named, bool journalUnread);
    QByteArray entryJson(const State& state) const;
    // The journal without the items removed, then their value files.
    void trim();
    void log(const QString& message) const;

    QString m_directory;
    std::shared_ptr<BoardFileGuard> m_guard;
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
    // Items waiting for their files whose pinning at this start no longer
    // counts as begun, not on disk yet.
    QList<QUuid> m_waitsUnwritten;
    // Items whose begun marks are cleared in memory and not on disk yet.
    QList<QUuid> m_doneUnwritten;
    // This run's id, for its begun marks.
    QString m_run;
    // The journal's length on disk as written or read, its records after the
    // whole list; -1 when there is none this run may append to.
    qint64 m_length = -1;
    qint64 m_wholeLength = 0;
    // Where the records counted toward the next whole write begin.
    qint64 m_recordsFrom = 0;
    std::shared_ptr<Compaction> m_compaction;
    std::unique_ptr<Platform::SerialQueue> m_worker;
    // Writes long values of bytes (acceptLater()).
    std::unique_ptr<Platform::SerialQueue> m_valueWriter;
    // Read from a journal that ends without a line's end (an older build's).
    bool m_lineEndDue = false;
    Later m_later;
    std::unique_ptr<SetAsideList> m_aside;
    // Items both the journal and the set-aside list hold (pinned again from
    // it): their value files are the list's too.
    QSet<QUuid> m_alsoAside;
    // Those pinned whose leaving the list is not written yet.
    QList<QUuid> m_leavingAside;
    bool m_leaveAsked = false;
    bool m_trimAsked = false;
    bool m_trimDue = false;
    std::shared_ptr<PendingPins*> m_self = std::make_shared<PendingPins*>(this);
};

}  // namespace StiktoApp
