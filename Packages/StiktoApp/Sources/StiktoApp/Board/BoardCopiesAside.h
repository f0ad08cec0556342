#pragma once
// The copies of board.json and history.json set aside in the board folder
// ("board.json.too-large-…", ".corrupt-…", ".unread-…", ".cut-…",
// "history.json.v2-…"), the pins the journal of pending pins set aside and
// that journal's copies, and the asset names they hold: collection keeps what
// a copy kept aside could still bring back. Each copy is read as bytes, a
// megabyte at a time, for runs that have the form of the names the store gives
// (32 lower-case hexadecimal digits, a point, an extension), whatever else it
// holds, and for every string written as the value of an "asset" or
// "textAsset" key that the reader takes as a name, whatever its form; and read
// again only when its file changed. A History record set aside that was too
// long for the list is kept in a value file of its own (pending-pins/), named
// by the list's "valueFile": those files are read the same way, once the
// copies are, and one that is gone names nothing.
//
// Reading is bounded and kept off the main thread: copies of at most
// scanAtOnceBytes in all are read at once (a board's copy is a few kilobytes
// to megabytes), larger ones on a worker thread of their own, and names()
// answers nothing until that is done. A copy larger than maximumScanBytes is
// not read at all: while it is there no asset may be deleted (said once in
// the log). So is anything named like a copy that cannot be opened and read as
// a file (a folder, a link, a file of no access): it might hold names too.
//
// names() on one thread at a time (the main thread); the scans on the worker.
#include "StiktoApp/Board/BoardFileGuard.h"

#include <QByteArrayView>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <functional>
#include <optional>

namespace Platform {
class OpenFolder;
}

namespace StiktoApp {

class BoardCopiesAside {
public:
    // The folder of the pending pins' long values, beside the copies.
    static inline const QString valuesFolderName = QStringLiteral("pending-pins");
    // More asset names than this in one copy stop collection.
    static constexpr qsizetype maximumNames = 100000;
    // A copy larger than this is not read, and stops collection while there.
    static constexpr qint64 maximumScanBytes = qint64(256) * 1024 * 1024;
    // Copies new or changed since the last look are read at once up to this
    // many bytes in all, else on the worker thread.
    static constexpr qint64 scanAtOnceBytes = qint64(1) * 1024 * 1024;

    BoardCopiesAside();
    // Waits for a scan under way.
    ~BoardCopiesAside();

    // Every asset name the copies in the folder hold; nothing (and, once per
    // copy, a line in the guard's log) when a copy cannot be read, is too large
    // or holds more than maximumNames, or while copies are still being read:
    // then no asset may be deleted.
    std::optional<QSet<QString>> names(const QString& directory, BoardFileGuard& guard);
    // Waits until no copy is being read.
    void waitForScans();
    // Called on the worker thread when a read there has ended: a collection
    // that found nothing to go on meanwhile may run again.
    void setScanned(std::function<void()> scanned) { m_scanned = std::move(scanned); }

    // The asset names the bytes hold, as a copy's are found; more than
    // maximumNames are not collected (the answer is then nothing).
    static std::optional<QSet<QString>> namesIn(QByteArrayView bytes);

private:
    // A copy as last read, and the asset names it holds.
    struct Copy {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modified = 0;
        bool readable = false;
        QSet<QString> names;
        // Of a journal's copy or the set-aside list: the value files of
        // History records it names, in the values folder.
        QSet<QString> valueFiles;
    };
    // What names() found of one copy without reading it.
    struct Found {
        QString key;
        Copy identity;
    };
    static bool sameFile(const Copy& a, const Copy& b);
    // The names the files at the keys (paths relative to the folder) hold;
    // of value files, one that is not there names nothing.
    std::optional<QSet<QString>> namesOf(const Platform::OpenFolder& folder, const QString& directory,
                                         const QStringList& keys, bool valueFiles, BoardFileGuard& guard);
    void scan(const QString& directory, const QList<Found>& copies, BoardFileGuard* guard);

    // The copies read so far, by name; written by the scan too.
    QMutex m_lock;
    QHash<QString, Copy> m_copies;
    // The copies that cannot be read, by name, and logged once.
    QSet<QString> m_told;
    bool m_scanning = false;
    std::function<void()> m_scanned;
    // Last: joined before the rest goes.
    QThreadPool m_scanner;
};

}  // namespace StiktoApp
