#pragma once
// One running copy of the program owns its data folder. The owner holds a lock
// file in the folder from before it reads anything until it exits; a copy that
// cannot take the lock must neither read nor write nor clean up what the owner
// keeps there.
//
// The lock is an advisory flock(2) on the open lock file. It is held only
// while its owner lives: the system lets go of it when the owner ends, however
// it ends, so a lock left behind by a crash or a kill is taken over by opening
// the file that is there, which needs no room on the disk. A lock of a living
// owner is never taken, however long it has been held. The file stays when the
// lock is let go, so that no second file of the same name can be locked beside
// it.
//
// The holder writes its pid, program and host into the file (as QLockFile
// does, so copies of either kind tell each other apart). That is only told:
// a holder that could not write it (a full disk) holds the lock all the same,
// and the file then names nobody.
//
// A failure says which it was: another living process holds the lock, or the
// lock file could not be opened or made at all (a read-only or foreign folder,
// a disk without room for a new file). Only the first means another copy owns
// the folder; the second may pass, and tryLock() can be asked again.
#include <QString>
#include <optional>

namespace Platform {

class DataFolderLock {
public:
    // The lock file's name inside the folder.
    static inline const QString fileName = QStringLiteral("instance.lock");

    // Nothing is touched until tryLock().
    explicit DataFolderLock(QString folder);
    // Releases the lock when held.
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Makes the folder (0700) when missing and takes the lock without waiting.
    // True when this object holds it (also when it already did).
    bool tryLock();

    enum class Failure { none, heldByAnother, cannotWrite };
    // Why the last tryLock() failed; none after a success or before any attempt.
    Failure failure() const { return m_failure; }
    // After a cannotWrite failure, the system's reason ("No space left on device").
    QString failureReason() const { return m_failureReason; }
    bool isLocked() const { return m_descriptor >= 0; }
    void unlock();

    QString folder() const { return m_folder; }
    QString lockFilePath() const;

    // Who holds the lock, as far as the lock file tells, after a failed tryLock().
    struct Holder {
        qint64 pid = 0;
        QString hostName;
        QString application;
    };
    std::optional<Holder> holder() const;
    // "pid 1234 on host", or "another process" when the lock file does not say.
    QString holderDescription() const;

private:
    QString m_folder;
    // The open lock file while the lock is held, else -1.
    int m_descriptor = -1;
    Failure m_failure = Failure::none;
    QString m_failureReason;
};

}  // namespace Platform
