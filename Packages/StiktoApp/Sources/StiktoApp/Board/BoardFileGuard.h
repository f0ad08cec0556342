#pragma once
// What the board folder's stores (board.json with its assets, history.json,
// bookmarks.json) may do with the user's data, shared by all three.
//
// A file that is there but cannot be used (it cannot be read, does not decode,
// or has a format version this build does not know) is never overwritten: it is
// moved aside as "<file>.corrupt-<time>" (or "<file>.v<N>-<time>" for a version)
// and logged, and for the rest of the run no asset is deleted, since that file
// may name images that nothing else does. When it cannot even be moved aside,
// that file is not written again during the run, and the log says so.
//
// A copy of the program that does not own the data folder (another copy holds
// its lock) is locked out: it reads nothing, writes nothing and deletes nothing.
// A copy that could not take the lock for another reason (the lock file could
// not be made: a disk without room for one) reads as usual but writes and
// deletes nothing until it holds the lock: each save first tries to take it
// again, so the session is saved once the disk has room. Such a save fails
// saying why, in the system's words.
//
// Any thread; the state is guarded by a lock of its own.
#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

namespace StiktoApp {

// A board-folder file that could not be written; what() says why.
class BoardFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BoardFileGuard {
public:
    using Log = std::function<void(const QString& message)>;
    // Moves what is at the path to "<path>.<label>-<time>"; answers the new
    // path, empty when nothing was moved.
    using MoveAside = std::function<QString(const QString& path, const QString& label)>;

    // A file larger than this is not read (and counts as unusable), unless the
    // reader names a bound of its own.
    static constexpr qint64 maximumFileBytes = qint64(256) * 1024 * 1024;
    // Told the name of a file set aside and the name it is kept under, once per
    // file and run, on the thread that set it aside.
    using SetAsideNotice = std::function<void(const QString& name, const QString& keptAs)>;

    // Logs to the system log and launch.log, and moves files with AtomicFile,
    // unless told otherwise (tests).
    explicit BoardFileGuard(Log log = {}, MoveAside moveAside = {});

    // From now on nothing is read, written or deleted. Logs it once, naming the
    // copy that holds the folder.
    void lockOut(const QString& holderDescription);
    bool isLockedOut() const;

    // The lock could not be written (the reason is logged once); until
    // retakeLock answers true nothing is written or deleted. retakeLock runs on
    // the thread of the save that asks, one at a time.
    void awaitLock(const QString& reason, std::function<bool()> retakeLock);
    // Whether this copy may write now: not locked out, and holding the lock,
    // taking it again first when it is awaited.
    bool ensureLock();

    // The whole file: nothing when it is missing or when locked out. What stands
    // there but cannot be read as one of our files (a link, a FIFO, a folder,
    // someone else's file, more than maxBytes) is set aside first.
    std::optional<QByteArray> read(const QString& path, qint64 maxBytes = maximumFileBytes);
    // The file at the path holds what this build cannot use: moves it aside
    // under the label ("corrupt", "v2", "too-large") and logs the reason. A
    // file that is no longer there (set aside already) is left alone.
    void setAside(const QString& path, const QString& label, const QString& reason);
    // Set before anything is read.
    void setSetAsideNotice(SetAsideNotice notice);
    // Keeps the file at the path as it was read, beside it as `copyName` (a
    // hard link: no byte is copied), once: a copy already there counts. What
    // happened, for the log ("the file as it was read is kept as …"); nothing
    // when no copy could be kept.
    std::optional<QString> keepAsRead(const QString& path, const QString& copyName);
    // Told the name of a file of which some entries were set aside alone (too
    // large or too deep to read), how many, and the name of the copy of the
    // file as it was read that keeps them; once per file and run, on the
    // thread that read it.
    using EntriesNotice = std::function<void(const QString& name, int count, const QString& keptAs)>;
    void setEntriesNotice(EntriesNotice notice);
    // The reader of the file set entries aside: tells it (see EntriesNotice).
    void entriesSetAside(const QString& name, int count, const QString& keptAs);

    // Told the name of a file some of whose entries name a text file that
    // could not be read at this start (see StickerBoardStore::readTexts) and
    // the text files of those entries, one per entry: those entries are kept
    // as they were and come back once they can be. Once per file and run, on
    // the thread that read it.
    using TextsNotice = std::function<void(const QString& name, const QStringList& texts)>;
    void setTextsNotice(TextsNotice notice);
    void textsUnread(const QString& name, const QStringList& texts);

    // Told the files that sticker entries of board.json wait for, not there
    // at this start (see StickerBoardStore::fileAway), one per entry: once
    // per run, on the thread that read it.
    using FilesNotice = std::function<void(const QStringList& files)>;
    void setFilesNotice(FilesNotice notice);
    void filesAway(const QStringList& files);

    // Told how many pictures of board.json are there but could not be decoded
    // at this start (a file still being written or copied) and the first of
    // them: their entries wait as read (see StickerBoardRestore). Once per
    // run, on the main thread.
    using PicturesNotice = std::function<void(int count, const QString& file)>;
    void setPicturesNotice(PicturesNotice notice);
    void picturesUndecoded(int count, const QString& file);

    bool mayCollect() const;
    bool maySave(const QString& path) const;
    // Throws BoardFileError saying why the path may not be written.
    void checkSave(const QString& path);

    // One line of the system log and of launch.log, "stikto: " and the
    // message, every control character in it made visible: a name read from
    // a file (a newline, a NUL) can forge no line of its own.
    void log(const QString& message) const;

private:
    Log m_log;
    MoveAside m_moveAside;
    mutable QMutex m_lock;
    bool m_lockedOut = false;
    std::function<bool()> m_retakeLock;
    // Why the lock is awaited.
    QString m_awaitedFor;
    QMutex m_retaking;
    bool m_collectionOff = false;
    QSet<QString> m_unsavable;
    SetAsideNotice m_notice;
    QSet<QString> m_noticed;
    EntriesNotice m_entriesNotice;
    QSet<QString> m_entriesNoticed;
    TextsNotice m_textsNotice;
    QSet<QString> m_textsNoticed;
    FilesNotice m_filesNotice;
    bool m_filesNoticed = false;
    PicturesNotice m_picturesNotice;
    bool m_picturesNoticed = false;
};

}  // namespace StiktoApp
