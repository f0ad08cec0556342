#pragma once
// One running copy of the program owns its data folder. The owner holds a lock
// file in the folder from before it reads anything until it exits; a copy that
// cannot take the lock must neither read nor write nor clean up what the owner
// keeps there.
//
// The lock is an advisory QLockFile. It is held only while its owner lives: a
// lock left behind by a process that has ended (a crash) is taken over, but a
// lock of a living owner is never, however long it has been held.
//
// A failure says which it was: another living process holds the lock, or the
// lock could not be written at all (a full disk, a read-only or foreign
// folder). Only the first means another copy owns the folder; the second may
// pass, and tryLock() can be asked again.
#include <QString>
#include <memory>
#include <optional>

class QLockFile;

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
    bool isLocked() const;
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
    std::unique_ptr<QLockFile> m_lock;
    Failure m_failure = Failure::none;
    QString m_failureReason;
};

}  // namespace Platform
