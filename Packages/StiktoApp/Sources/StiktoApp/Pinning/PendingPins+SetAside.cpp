// The items set aside: the list beside the journal, the person pinning them
// again and letting them go.
#include "StiktoApp/Pinning/PendingPins.h"

#include "Platform/Concurrency/MainThread.h"
#include "Platform/Concurrency/SerialQueue.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/PrivateFile.h"
#include "StiktoApp/Board/BoardFileGuard.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/Pinning/PendingPinsFiles.h"
#include "StiktoApp/Pinning/SetAsideList.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <sys/stat.h>

namespace StiktoApp {

namespace Files = PendingPinsFiles;

void PendingPins::setAside(const QList<QUuid>& ids, SetAsideReason reason)
{
    if (ids.isEmpty() || !m_guard || m_directory.isEmpty() || !m_guard->ensureLock())
        return;
    QList<QJsonObject> entries;
    entries.reserve(ids.size());
    for (const QUuid& id : ids)
        entries.append(QJsonDocument::fromJson(entryJson(m_states[id])).object());
    QString why;
    // Added to what the list holds; a list that cannot be read is set aside
    // by the guard, and one that cannot even be moved aside is not written.
    if (!m_aside->add(entries, reason, &why)) {
        log(QStringLiteral("pending pins that are not pinned again could not be set aside: ") + why);
        return;
    }
    log(QStringLiteral("%1 pending pins are set aside in %2: %3")
            .arg(ids.size())
            .arg(setAsideFileName, SetAsideList::reasonName(reason)));
    // Their value files stay: the list names them.
    for (const QUuid& id : ids)
        m_alsoAside.insert(id);
    forget(ids);
    write();
    if (onSetAside)
        onSetAside(reason, int(ids.size()), setAsideFileName);
}

std::optional<QList<PendingPins::AsideItem>> PendingPins::asideItems()
{
    std::optional<QList<AsideItem>> aside = m_aside->read();
    if (aside)
        aside->removeIf([this](const AsideItem& entry) { return m_states.contains(entry.item.id); });
    return aside;
}

std::optional<QList<PendingPins::Item>> PendingPins::takeBack(const QList<QUuid>& ids, QString* notKept)
{
    const std::optional<QList<AsideItem>> aside = asideItems();
    if (!aside) {
        if (notKept)
            *notKept = QStringLiteral("%1 cannot be read").arg(setAsideFileName);
        return std::nullopt;
    }
    const QSet<QUuid> asked(ids.cbegin(), ids.cend());
    QList<Item> items;
    for (const AsideItem& entry : *aside)
        if (asked.contains(entry.item.id))
            items.append(entry.item);
    // Named by both until it is pinned: its value file stays whatever the journal does.
    for (const Item& item : std::as_const(items))
        m_alsoAside.insert(item.id);
    std::optional<QList<Item>> kept = accept(items, notKept);
    if (kept)
        log(QStringLiteral("%1 pins set aside are pinned again").arg(kept->size()));
    return kept;
}

bool PendingPins::discard(const QList<QUuid>& ids)
{
    // Not one the journal holds: that one is being pinned again.
    QList<QUuid> gone;
    for (const QUuid& id : ids)
        if (!m_states.contains(id))
            gone.append(id);
    QString why;
    QList<QUuid> removed;
    if (!m_aside->remove(gone, &why, &removed)) {
        log(QStringLiteral("pins set aside could not be let go: ") + why);
        return false;
    }
    log(QStringLiteral("%1 pins set aside are let go").arg(removed.size()));
    // Only what the list held: a list moved aside meanwhile keeps what it names.
    releaseAside(removed);
    return true;
}

bool PendingPins::markTold(const QList<QUuid>& ids)
{
    QString why;
    if (m_aside->markTold(ids, &why))
        return true;
    log(QStringLiteral("that the person was told of the pins set aside could not be written: ") + why);
    return false;
}

void PendingPins::leaveAside()
{
    const QList<QUuid> leaving = std::exchange(m_leavingAside, {});
    QString why;
    QList<QUuid> removed;
    if (!m_aside->remove(leaving, &why, &removed)) {
        // Offered again by the next start: a sticker twice rather than none.
        log(QStringLiteral("pins set aside and pinned again are still in the list: ") + why);
        return;
    }
    for (const QUuid& id : leaving)
        m_alsoAside.remove(id);
    releaseAside(removed);
}

void PendingPins::releaseAside(const QList<QUuid>& ids)
{
    QStringList files;
    for (const QUuid& id : ids) {
        m_alsoAside.remove(id);
        // Still the journal's: it goes with its item.
        if (m_states.contains(id))
            continue;
        files.append(Files::valueFileName(id.toString(QUuid::WithoutBraces)));
    }
    if (files.isEmpty())
        return;
    // Nor one a journal set aside names, as at load(): that copy is what is
    // left of its pins; none goes while one cannot be read.
    const std::optional<QSet<QString>> aside = Files::namedAside(m_directory, fileName, setAsideFileName);
    if (!aside) {
        log(QStringLiteral("a journal of pending pins set aside cannot be read: no value file is removed"));
        return;
    }
    files.removeIf([&](const QString& name) { return aside->contains(name); });
    // Not while a journal on disk may still name it.
    if (m_removalsUnwritten.isEmpty())
        removeValueFiles(files);
    else
        m_filesUnwritten += files;
}

}  // namespace StiktoApp
