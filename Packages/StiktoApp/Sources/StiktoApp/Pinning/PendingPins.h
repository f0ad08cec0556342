#pragma once
// The pins other programs were told were accepted, kept on disk until their
// stickers are: pending-pins.json in the board folder. Whatever ends the
// program (a quit, a logout's SIGTERM, kill -9) between the answer and the
// save of the stickers, the next start pins what this file still holds.
//
// Each accepted item (a pin URL, a file's path, the pin service's text) is
// written with an id of its own before the caller hears that it was accepted
// (accept()). A value longer than inlineValueChars is kept in a file of its
// own under pending-pins/, written before the journal that names it, so that
// the journal stays small however long the notes. Once the item's stickers
// are pinned (pinned()) and both the board and the history have been written
// after that (boardSaved(), historySaved()), the item is removed; an item
// that gave nothing to pin is removed at once (nothingPinned()).
//
// A sticker must come back once, never twice: the board written after the pin
// names the ids of the items whose stickers it holds (idsOnBoard(), written by
// the board as a list of its own), so that the next start, once the board is
// restored, pins again only the items the board does not name (resume()). The
// board names an item until the journal no longer holds it.
//
// Every write is atomic: files 0600, folders 0700, synced to the disk. Files
// go through the board's file guard: a copy locked out of the folder reads
// and writes nothing (it keeps its pins in memory only), and a journal that
// cannot be read is set aside under another name, never overwritten. Files of
// pending-pins/ that no journal names are removed at load(). Items the journal
// cannot keep (a full disk, a folder that refuses writes) are not accepted:
// accept() holds none of them and says why, so that the caller is told, not
// answered a success that the next start would not keep. A removal that
// cannot be written is logged; the next write carries it.
//
// Main thread only.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

namespace StiktoApp {

class BoardFileGuard;

class PendingPins {
public:
    static inline const QString fileName = QStringLiteral("pending-pins.json");
    static inline const QString valuesFolderName = QStringLiteral("pending-pins");
    // A value longer than this is kept in a file of its own.
    static constexpr qsizetype inlineValueChars = 4096;
    // The largest value file read back: a D-Bus message holds at most 128 MiB,
    // a URL's percent encoding at most triples it.
    static constexpr qint64 maximumValueBytes = qint64(384) * 1024 * 1024;

    struct Item {
        enum class Kind { url, file, text };
        QUuid id;
        Kind kind = Kind::url;
        // The URL as given, the file's absolute path, or the text.
        QString value;
        friend bool operator==(const Item&, const Item&) = default;
    };

    // The board folder; nothing is read or written without one.
    PendingPins(QString boardDirectory, std::shared_ptr<BoardFileGuard> guard);

    // Reads the journal the previous run left; its items are held until
    // resume(). An unreadable journal is set aside and counts as empty.
    QList<Item> load();
    // Once the board is read (with the ids its board.json named, or none
    // when it was not read): the loaded items the board names are removed,
    // and the others answered, in their order, to be pinned again; items
    // accepted in this run are the pin queue's and never answered here.
    QList<Item> resume(const QList<QUuid>& onBoardAsRead);

    // Adds items (with fresh ids when theirs are null) and writes the journal;
    // the items as kept. The caller answers only after this returned. When the
    // journal cannot be written, none of them is held (their value files are
    // removed again): answers nothing, and why in `notKept`. A copy locked out
    // of the folder holds them in memory only and answers them.
    std::optional<QList<Item>> accept(QList<Item> items, QString* notKept = nullptr);

    // The item's stickers are on the desk now.
    void pinned(const QUuid& id);
    // Nothing came of these items: removed now, with one write.
    void nothingPinned(const QList<QUuid>& ids);
    // board.json or history.json was written: items pinned before both are
    // written are removed.
    void boardSaved();
    void historySaved();

    // What board.json names: the items pinned since they were accepted, and
    // those the board as read named, while the journal holds them.
    QList<QUuid> idsOnBoard(const QList<QUuid>& onBoardAsRead) const;

    // The items held, accepted or loaded, in order.
    QList<Item> items() const;
    bool isEmpty() const { return m_order.isEmpty(); }

    QString journalPath() const;
    QString valuesFolder() const;

private:
    struct State {
        Item item;
        // Kept in a file of its own (its name in the values folder).
        QString valueFile;
        bool pinned = false;
        bool boardSaved = false;
        bool historySaved = false;
        // Read from the journal an earlier run left: only these are pinned
        // again once the board is back (this run's own are in the pin queue).
        bool fromEarlierRun = false;
    };
    void remove(const QList<QUuid>& ids);
    void removeDone();
    bool write(QString* reason = nullptr);
    void log(const QString& message) const;

    QString m_directory;
    std::shared_ptr<BoardFileGuard> m_guard;
    QList<QUuid> m_order;
    QHash<QUuid, State> m_states;
    // Items removed whose removal the journal on disk does not hold yet: the
    // board still names them, or a start after a failed write would pin
    // them again.
    QList<QUuid> m_removedUnwritten;
};

}  // namespace StiktoApp
