#include "StiktoApp/Board/BoardFileGuard.h"

#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "NebrikShared/Shared/System/NebrikLog.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/PrivateFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <sys/stat.h>
#include <unistd.h>

namespace StiktoApp {

BoardFileGuard::BoardFileGuard(Log log, MoveAside moveAside)
    : m_log(log ? std::move(log) : Log([](const QString& message) {
        // The system log alone is easily missed: launch.log is where a person
        // looks when stickers went missing.
        NebrikShared::NebrikLog::app(message);
        NebrikShared::LaunchDiagnostics::log(QStringLiteral("data"), message);
    }))
    , m_moveAside(moveAside ? std::move(moveAside) : MoveAside([](const QString& path, const QString& label) {
        return Platform::AtomicFile::moveAside(path, label);
    }))
{}

void BoardFileGuard::log(const QString& message) const
{
    m_log(QStringLiteral("stikto: ") + NebrikShared::LaunchDiagnostics::escapeControlCharacters(message));
}

void BoardFileGuard::lockOut(const QString& holderDescription)
{
    {
        QMutexLocker locker(&m_lock);
        if (m_lockedOut)
            return;
        m_lockedOut = true;
    }
    log(QStringLiteral("the data folder is in use by %1: this copy neither restores, saves nor deletes stickers, "
                       "history or bookmarks")
            .arg(holderDescription));
}

bool BoardFileGuard::isLockedOut() const
{
    QMutexLocker locker(&m_lock);
    return m_lockedOut;
}

void BoardFileGuard::awaitLock(const QString& reason, std::function<bool()> retakeLock)
{
    {
        QMutexLocker locker(&m_lock);
        if (m_lockedOut || m_retakeLock)
            return;
        m_retakeLock = std::move(retakeLock);
        m_awaitedFor = reason;
    }
    log(QStringLiteral("the data folder cannot be locked (%1): nothing is saved or deleted until it can be; every "
                       "save tries again")
            .arg(reason));
}

bool BoardFileGuard::ensureLock()
{
    QMutexLocker retaking(&m_retaking);
    std::function<bool()> retake;
    {
        QMutexLocker locker(&m_lock);
        if (m_lockedOut)
            return false;
        if (!m_retakeLock)
            return true;
        retake = m_retakeLock;
    }
    // Outside m_lock: a lock now held by another copy locks this one out.
    if (!retake())
        return false;
    {
        QMutexLocker locker(&m_lock);
        m_retakeLock = nullptr;
    }
    log(QStringLiteral("the data folder is locked now: saving resumes"));
    return true;
}

std::optional<QByteArray> BoardFileGuard::read(const QString& path, qint64 maxBytes)
{
    if (isLockedOut() || path.isEmpty())
        return std::nullopt;
    using namespace Platform::PrivateFile;
    ReadResult result = Platform::PrivateFile::read(path, Links::refuse, Owner::thisUser, maxBytes);
    switch (result.status) {
    case ReadResult::Status::ok: return std::move(result.data);
    case ReadResult::Status::missing: return std::nullopt;
    case ReadResult::Status::unreadable: break;
    }
    // Kept as it is under another name: nothing of it is lost.
    setAside(path, result.tooLarge ? QStringLiteral("too-large") : QStringLiteral("corrupt"), result.reason);
    return std::nullopt;
}

void BoardFileGuard::setAside(const QString& path, const QString& label, const QString& reason)
{
    struct stat entry {};
    if (isLockedOut() || ::lstat(QFile::encodeName(path).constData(), &entry) != 0)
        return;
    const QString moved = m_moveAside(path, label);
    const QString name = QFileInfo(path).fileName();
    SetAsideNotice notice;
    {
        QMutexLocker locker(&m_lock);
        m_collectionOff = true;
        if (moved.isEmpty())
            m_unsavable.insert(path);
        if (!m_noticed.contains(path)) {
            m_noticed.insert(path);
            notice = m_notice;
        }
    }
    if (moved.isEmpty())
        log(QStringLiteral("%1 cannot be used (%2) and could not be moved aside: it is not written again and no "
                           "sticker image is deleted until the next start")
                .arg(name, reason));
    else
        log(QStringLiteral("%1 cannot be used (%2): kept as %3; no sticker image is deleted until the next start")
                .arg(name, reason, QFileInfo(moved).fileName()));
    if (notice)
        notice(name, moved.isEmpty() ? name : QFileInfo(moved).fileName());
}

void BoardFileGuard::setSetAsideNotice(SetAsideNotice notice)
{
    QMutexLocker locker(&m_lock);
    m_notice = std::move(notice);
}

std::optional<QString> BoardFileGuard::keepAsRead(const QString& path, const QString& copyName)
{
    const QString kept = QFileInfo(path).absolutePath() + u'/' + copyName;
    if (QFileInfo::exists(kept))
        return QStringLiteral("a copy is kept as %1 already").arg(copyName);
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0)
        return QStringLiteral("the file as it was read is kept as %1").arg(copyName);
    return std::nullopt;
}

void BoardFileGuard::setEntriesNotice(EntriesNotice notice)
{
    QMutexLocker locker(&m_lock);
    m_entriesNotice = std::move(notice);
}

void BoardFileGuard::entriesSetAside(const QString& name, int count, const QString& keptAs)
{
    EntriesNotice notice;
    {
        QMutexLocker locker(&m_lock);
        if (m_entriesNoticed.contains(name))
            return;
        m_entriesNoticed.insert(name);
        notice = m_entriesNotice;
    }
    if (notice)
        notice(name, count, keptAs);
}

void BoardFileGuard::setTextsNotice(TextsNotice notice)
{
    QMutexLocker locker(&m_lock);
    m_textsNotice = std::move(notice);
}

void BoardFileGuard::textsUnread(const QString& name, const QStringList& texts)
{
    TextsNotice notice;
    {
        QMutexLocker locker(&m_lock);
        if (texts.isEmpty() || m_textsNoticed.contains(name))
            return;
        m_textsNoticed.insert(name);
        notice = m_textsNotice;
    }
    if (notice)
        notice(name, texts);
}

void BoardFileGuard::setFilesNotice(FilesNotice notice)
{
    QMutexLocker locker(&m_lock);
    m_filesNotice = std::move(notice);
}

void BoardFileGuard::filesAway(const QStringList& files)
{
    FilesNotice notice;
    {
        QMutexLocker locker(&m_lock);
        if (files.isEmpty() || m_filesNoticed)
            return;
        m_filesNoticed = true;
        notice = m_filesNotice;
    }
    if (notice)
        notice(files);
}

void BoardFileGuard::setPicturesNotice(PicturesNotice notice)
{
    QMutexLocker locker(&m_lock);
    m_picturesNotice = std::move(notice);
}

void BoardFileGuard::picturesUndecoded(int count, const QString& file)
{
    PicturesNotice notice;
    {
        QMutexLocker locker(&m_lock);
        if (count <= 0 || m_picturesNoticed)
            return;
        m_picturesNoticed = true;
        notice = m_picturesNotice;
    }
    if (notice)
        notice(count, file);
}

bool BoardFileGuard::mayCollect() const
{
    QMutexLocker locker(&m_lock);
    return !m_lockedOut && !m_retakeLock && !m_collectionOff;
}

bool BoardFileGuard::maySave(const QString& path) const
{
    QMutexLocker locker(&m_lock);
    return !m_lockedOut && !m_retakeLock && !m_unsavable.contains(path);
}

void BoardFileGuard::checkSave(const QString& path)
{
    if (!ensureLock() && !isLockedOut()) {
        QMutexLocker locker(&m_lock);
        // Why, in the system's words: a full disk is told as one.
        throw BoardFileError(
            QStringLiteral("the data folder could not be locked yet (%1)").arg(m_awaitedFor).toStdString());
    }
    QMutexLocker locker(&m_lock);
    if (m_lockedOut)
        throw BoardFileError("another copy of the program is using the data folder");
    if (m_unsavable.contains(path))
        throw BoardFileError(QStringLiteral("%1 could not be moved aside and is kept as it is")
                                 .arg(QFileInfo(path).fileName())
                                 .toStdString());
}

}  // namespace StiktoApp
