#pragma once
// The value files of the journal of pending pins (PendingPins): a value
// longer than inlineValueChars, and every value of bytes (an offer's types
// and their bytes), is kept in a file of its own under pending-pins/ in the
// board folder, "<id>.txt", written before the journal that names it, so
// that the journal stays small however long the notes. The folder is opened
// without following a link: a pending-pins that is a symbolic link is
// refused (logged), and nothing is written or removed through it.
//
// An earlier run's long value is not read when the journal is: the item
// names its file (PendingPinItem::valueFile), read when it is pinned, on the
// pin queue's worker (read(), readBack()), with the values being read at
// once held under one bound.
//
// A value of bytes is kept as it is, never as text: its file begins with a
// header naming each piece's type and length, and holds the bytes of each
// after it, one after another:
//     stikto-pieces 1\n
//     [{"type":"image/png","bytes":12345},{"type":"text/plain","bytes":12}]\n
//     <the 12345 bytes><the 12 bytes>
// A file of this form that is cut short, or longer than its header says, is
// a value that is lost (set aside as one); a value file without the header is
// text, as an earlier build wrote every value. One that cannot be read now
// (look()) is not lost: its pin waits. writeLater() writes
// long values of bytes on a worker, so that a picture of many megabytes
// never holds the main thread while it is kept.
//
// Which value files may go is the journal's and the set-aside list's to say
// (sweep(), remove()); only names this class gives ever go.
//
// Main thread only; read(), readBack() and writeFile() any thread.
#include "StiktoApp/Pinning/Journal/PendingPinItem.h"
#include "StiktoApp/Pinning/Journal/PendingPinsFiles.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class OpenFolder;
class SerialQueue;
}  // namespace Platform

namespace StiktoApp {

class BoardFileGuard;

class PendingValues {
public:
    using Item = PendingPinItem;
    static inline const QString folderName = QStringLiteral("pending-pins");
    // A value longer than this is kept in a file of its own.
    static constexpr qsizetype inlineValueChars = 4096;
    // The largest value file read back: a D-Bus message holds at most 128 MiB,
    // a URL's percent encoding at most triples it.
    static constexpr qint64 maximumValueBytes = qint64(384) * 1024 * 1024;
    // The bytes of values read at once on the workers; a single larger value
    // is read alone.
    static constexpr qint64 valueReadBudget = qint64(256) * 1024 * 1024;
    // Values of bytes up to this long in all are written in place, longer
    // ones on a worker (writeLater()).
    static constexpr qint64 piecesWrittenAsideBytes = qint64(256) * 1024;

    // The board folder; nothing is read or written without one.
    PendingValues(QString boardDirectory, std::shared_ptr<BoardFileGuard> guard);
    ~PendingValues();
    PendingValues(const PendingValues&) = delete;
    PendingValues& operator=(const PendingValues&) = delete;

    QString folder() const;
    // The name of an item's value file in the folder.
    static QString fileName(const QUuid& id);
    // Whether the item's value is kept in a file of its own.
    static bool needsFile(const Item& item) { return item.value.size() > inlineValueChars || !item.pieces.isEmpty(); }
    static qint64 bytesOf(const Item& item);
    // The value files that the lists set aside in the board folder name
    // (PendingPinsFiles::namedAside); nothing, and why in the guard's log,
    // while one of those lists cannot be read whole: then none may go.
    static std::optional<QSet<QString>> namedAside(const QString& boardDirectory, const BoardFileGuard* guard);

    // The folder, opened without following a link (made when `make`);
    // nothing, and why in `refused`, when it cannot be.
    std::unique_ptr<Platform::OpenFolder> open(bool make, QString* refused) const;
    // Whether the value file `name` of the folder at `folderPath` can be read
    // now: readable (a regular file of this user within the bound, and for
    // `whole`, a value of bytes as long as its header says); lost, when what
    // it held is gone (missing, spoilt, cut short); or blocked, what stands in
    // the way in `blocked`, when it may be whole behind it. `folder` is the
    // folder as open() opened it, nothing when it could not be.
    enum class Look { readable, lost, blocked };
    static Look look(const QString& folderPath, const Platform::OpenFolder* folder, const QString& name, bool whole,
                     ValueBlocked* blocked = nullptr);

    // The value of an item (the value file's content when it names one);
    // nothing when that file cannot be read, and why, in the person's words
    // (never read through a values folder that is a link). Any thread: the
    // values being read at once stay under valueReadBudget.
    static std::optional<QString> read(const Item& item, QString* why = nullptr);
    // The item with its value read: its text, or its pieces when its value
    // file holds bytes (the file no longer named); the item as it is when
    // nothing is to be read. Nothing when the file cannot be read, or is a
    // value of bytes cut short or spoilt, and why. Any thread, under the same
    // bound as read().
    static std::optional<Item> readBack(const Item& item, QString* why = nullptr);

    // Writes the item's value file `name` in place; in `written` when it is
    // there (also when its folder could not be synced). False, and why,
    // when it could not be.
    bool write(const Item& item, const QString& name, QStringList& written, QString* why);
    // Writes the value files of these items (those that need one) on a
    // worker, then tells `then` on the main thread: whether all are in
    // place, those that are there, and why not. Never once this is gone.
    using Written = std::function<void(bool ok, const QStringList& written, const QString& why)>;
    void writeLater(const QList<Item>& items, Written then);

    // Removes these value files.
    void remove(const QStringList& names) const;
    // Removes the value files at load() that the journal just read does not
    // name (`named`), nor the set-aside list, nor a journal or list set
    // aside: none while any of them cannot be read (`journalUnread`).
    void sweep(const QSet<QString>& named, bool journalUnread) const;

private:
    void log(const QString& message) const;

    QString m_directory;
    std::shared_ptr<BoardFileGuard> m_guard;
    std::unique_ptr<Platform::SerialQueue> m_writer;
    std::shared_ptr<PendingValues*> m_self = std::make_shared<PendingValues*>(this);
};

}  // namespace StiktoApp
