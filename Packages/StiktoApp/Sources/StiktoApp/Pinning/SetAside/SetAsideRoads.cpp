#include "StiktoApp/Pinning/SetAside/SetAsideRoads.h"

#include "StiktoApp/Board/BoardFileGuard.h"
#include "StiktoApp/Pinning/Journal/PendingPinsFiles.h"
#include "StiktoApp/Pinning/Journal/PendingValues.h"

#include <QFile>
#include <sys/stat.h>
#include <utility>

namespace StiktoApp {

namespace Files = PendingPinsFiles;

SetAsideRoads::SetAsideRoads(QString boardDirectory, std::shared_ptr<BoardFileGuard> guard, Journal journal)
    : m_directory(std::move(boardDirectory))
    , m_guard(std::move(guard))
    , m_journal(std::move(journal))
    , m_list(m_directory, m_guard)
{}

void SetAsideRoads::log(const QString& message) const
{
    if (m_guard)
        m_guard->log(message);
}

void SetAsideRoads::readHeldToo()
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(m_list.path()).constData(), &info) != 0)
        return;
    if (const std::optional<QList<PinAsideItem>> aside = m_list.read())
        for (const PinAsideItem& entry : *aside)
            if (m_journal.holds(entry.item.id))
                m_alsoAside.insert(entry.item.id);
}

bool SetAsideRoads::add(const QList<QUuid>& ids, const QList<QJsonObject>& entries, PinSetAsideReason reason)
{
    QString why;
    // Added to what the list holds; a list that cannot be read is set aside
    // by the guard, and one that cannot even be moved aside is not written.
    if (!m_list.add(entries, reason, &why)) {
        log(QStringLiteral("pending pins that are not pinned again could not be set aside: ") + why);
        return false;
    }
    log(QStringLiteral("%1 pending pins are set aside in %2: %3")
            .arg(ids.size())
            .arg(SetAsideList::fileName, SetAsideList::reasonName(reason)));
    // Their value files stay: the list names them.
    for (const QUuid& id : ids)
        m_alsoAside.insert(id);
    return true;
}

std::optional<QList<PinAsideItem>> SetAsideRoads::items()
{
    std::optional<QList<PinAsideItem>> aside = m_list.read();
    if (aside)
        aside->removeIf([this](const PinAsideItem& entry) { return m_journal.holds(entry.item.id); });
    return aside;
}

void SetAsideRoads::takenBack(const QList<QUuid>& ids)
{
    for (const QUuid& id : ids)
        m_alsoAside.insert(id);
}

void SetAsideRoads::pinned(const QUuid& id, const Later& later)
{
    if (!m_alsoAside.contains(id) || m_leaving.contains(id))
        return;
    m_leaving.append(id);
    if (!later)
        leave();
    else if (!std::exchange(m_leaveAsked, true))
        later([weak = std::weak_ptr<SetAsideRoads*>(m_self)] {
            if (const auto self = weak.lock()) {
                (*self)->m_leaveAsked = false;
                (*self)->leave();
            }
        });
}

bool SetAsideRoads::discard(const QList<QUuid>& ids)
{
    // Not one the journal holds: that one is being pinned again.
    QList<QUuid> gone;
    for (const QUuid& id : ids)
        if (!m_journal.holds(id))
            gone.append(id);
    QString why;
    QList<QUuid> removed;
    if (!m_list.remove(gone, &why, &removed)) {
        log(QStringLiteral("pins set aside could not be let go: ") + why);
        return false;
    }
    log(QStringLiteral("%1 pins set aside are let go").arg(removed.size()));
    // Only what the list held: a list moved aside meanwhile keeps what it names.
    release(removed);
    return true;
}

bool SetAsideRoads::markTold(const QList<QUuid>& ids)
{
    QString why;
    if (m_list.markTold(ids, &why))
        return true;
    log(QStringLiteral("that the person was told of the pins set aside could not be written: ") + why);
    return false;
}

void SetAsideRoads::leave()
{
    const QList<QUuid> leaving = std::exchange(m_leaving, {});
    QString why;
    QList<QUuid> removed;
    if (!m_list.remove(leaving, &why, &removed)) {
        // Offered again by the next start: a sticker twice rather than none.
        log(QStringLiteral("pins set aside and pinned again are still in the list: ") + why);
        return;
    }
    for (const QUuid& id : leaving)
        m_alsoAside.remove(id);
    release(removed);
}

void SetAsideRoads::release(const QList<QUuid>& ids)
{
    QStringList files;
    for (const QUuid& id : ids) {
        m_alsoAside.remove(id);
        // Still the journal's: it goes with its item.
        if (m_journal.holds(id))
            continue;
        files.append(PendingValues::fileName(id));
    }
    if (files.isEmpty())
        return;
    // Nor one a journal set aside names, as at load(): that copy is what is
    // left of its pins; none goes while one cannot be read.
    const std::optional<QSet<QString>> aside = PendingValues::namedAside(m_directory, m_guard.get());
    if (!aside)
        return;
    files.removeIf([&](const QString& name) { return aside->contains(name); });
    m_journal.release(files);
}

}  // namespace StiktoApp
