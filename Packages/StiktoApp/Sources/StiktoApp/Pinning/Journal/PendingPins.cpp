#include "StiktoApp/Pinning/Journal/PendingPins.h"

#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/PrivateFile.h"
#include "StiktoApp/Board/BoardFileGuard.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/Pinning/Journal/PendingPinsFiles.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <sys/stat.h>

namespace StiktoApp {

namespace Files = PendingPinsFiles;

PendingPins::PendingPins(QString boardDirectory, std::shared_ptr<BoardFileGuard> guard)
    : m_directory(std::move(boardDirectory))
    , m_guard(std::move(guard))
    , m_journal(m_directory.isEmpty() ? QString() : m_directory + u'/' + fileName, m_guard)
    , m_values(m_directory, m_guard)
    , m_aside(m_directory, m_guard,
              {[this](const QUuid& id) { return m_states.contains(id); },
               [this](const QStringList& files) { release(files); }})
{}

// The workers finish their writes; their answers are dropped.
PendingPins::~PendingPins() = default;

QString PendingPins::journalPath() const
{
    return m_journal.path();
}

void PendingPins::log(const QString& message) const
{
    if (m_guard)
        m_guard->log(message);
}

QList<PendingPins::Item> PendingPins::load()
{
    const QString path = journalPath();
    if (path.isEmpty() || !m_guard)
        return {};
    const std::optional<QByteArray> data = m_guard->read(path);
    QSet<QString> named;
    QList<QUuid> unreadable;
    QList<QUuid> blocked;
    QString refused;
    const std::unique_ptr<Platform::OpenFolder> values = m_values.open(false, &refused);
    if (!refused.isEmpty())
        log(QStringLiteral("the values of pending pins are not read, written or removed: ") + refused);
    QString why;
    Extent extent;
    const std::optional<QList<QJsonObject>> entries = data ? entriesOf(*data, &why, &extent) : std::nullopt;
    // Its value files stay when it is set aside: the copy names them.
    if (data && !entries)
        m_guard->setAside(path, QStringLiteral("corrupt"), why);
    if (entries) {
        m_states.reserve(m_states.size() + entries->size());
        m_order.reserve(m_order.size() + entries->size());
        m_journal.readAs(extent);
    }
    for (const QJsonObject& entry : entries ? *entries : QList<QJsonObject>()) {
        const QUuid id = QUuid::fromString(entry.value("id").toString());
        const std::optional<Item::Kind> kind = kindNamed(entry.value("kind").toString());
        if (id.isNull() || !kind || m_states.contains(id)) {
            log(QStringLiteral("a pending pin that cannot be read is left out"));
            continue;
        }
        State state;
        state.item = {id, *kind, entry.value("value").toString(), {}};
        m_marks.read(id, entry);
        // Whole numbers only: anything else is no stamp, and the file is pinned as before.
        const QJsonValue size = entry.value("size");
        const QJsonValue modified = entry.value("modified");
        if (*kind == Item::Kind::file && size.isDouble() && modified.isDouble() &&
            size.toDouble() == double(size.toInteger(-1)) && modified.toDouble() == double(modified.toInteger(-1)) &&
            size.toInteger(-1) >= 0)
            state.item.stamp = Item::Stamp{size.toInteger(), modified.toInteger()};
        state.fromEarlierRun = true;
        if (entry.contains("valueFile")) {
            // Read when it is pinned: only looked at now.
            state.valueFile = PendingValues::fileName(id);
            state.item.value.clear();
            state.item.valueFile = valuesFolder() + u'/' + state.valueFile;
            named.insert(state.valueFile);
            ValueBlocked by;
            switch (
                PendingValues::look(valuesFolder(), values.get(), state.valueFile, *kind == Item::Kind::offer, &by)) {
            case PendingValues::Look::readable: break;
            case PendingValues::Look::lost:
                log(QStringLiteral("the value of a pending pin is missing or spoilt: it is set aside"));
                unreadable.append(id);
                break;
            // Whole, perhaps, behind what stands in the way: nothing of it is
            // read or deleted, and it waits for a start that can read it.
            case PendingValues::Look::blocked:
                state.waits = PinWait::valueBlocked;
                state.blocked = by;
                blocked.append(id);
                break;
            }
        }
        m_order.append(id);
        m_states.insert(id, std::move(state));
    }
    // An item pinned again from the set-aside list when the run ended: its
    // value file is the list's too.
    if (!m_states.isEmpty())
        m_aside.readHeldToo();
    // What a journal still there names is not known unless it was read.
    struct stat info = {};
    m_values.sweep(named, !entries && ::lstat(QFile::encodeName(path).constData(), &info) == 0);
    if (!unreadable.isEmpty())
        setAside(unreadable, SetAsideReason::valueUnreadable);
    if (!blocked.isEmpty())
        log(QStringLiteral("%1 pins accepted before the program ended cannot be read now (%2): they wait, kept, "
                           "and are pinned at a later start that can read them")
                .arg(blocked.size())
                .arg(m_states[blocked.first()].blocked->text()));
    if (!m_states.isEmpty())
        log(QStringLiteral("%1 pins accepted before the program ended are pinned again once the board is back")
                .arg(m_states.size()));
    return items();
}

PendingPins::Batches PendingPins::resume(const QList<QUuid>& onBoardAsRead, const RunEvidence& previous,
                                         const QString& run)
{
    m_marks.setRun(run);
    QList<QUuid> held;
    for (const QUuid& id : onBoardAsRead) {
        const auto state = m_states.find(id);
        if (state != m_states.end() && !state->pinned) {
            // The board names it: it keeps naming it until a journal without it is written.
            state->pinned = true;
            held.append(id);
        }
    }
    m_filesUnwritten += forget(held);
    // One look-up per item and pass: a journal may hold a hundred thousand.
    QList<PinsInFlight::Waiting> waiting;
    waiting.reserve(m_order.size());
    for (const QUuid& id : std::as_const(m_order)) {
        const auto found = m_states.constFind(id);
        // One whose value cannot be read now is not handed to the queue at all.
        if (found != m_states.cend() && found->fromEarlierRun && !found->pinned && !found->blocked) {
            const PinMarks::Mark mark = m_marks.of(id);
            waiting.append({id, mark.begun, mark.begunIn});
        }
    }
    const PinsInFlight::Plan plan = PinsInFlight::plan(previous, waiting);
    clearBegun(plan.cleared);
    // Those the list cannot take stay in the journal, not pinned in this run.
    setAside(plan.heldBack, SetAsideReason::pinningEndedTheProgram);
    Batches batches;
    batches.reserve(plan.batches.size());
    for (const QList<QUuid>& ids : plan.batches) {
        QList<Item> batch;
        batch.reserve(ids.size());
        for (const QUuid& id : ids)
            batch.append(m_states.find(id)->item);
        batches.append(std::move(batch));
    }
    if (!held.isEmpty() && m_guard && !m_directory.isEmpty() && m_guard->ensureLock())
        write();
    return batches;
}

bool PendingPins::begin(const QList<QUuid>& ids)
{
    if (!m_guard || m_directory.isEmpty() || !m_guard->ensureLock()) {
        log(QStringLiteral("pins accepted before the program ended are not pinned at this start: the board folder "
                           "is not this copy's to write"));
        return false;
    }
    QList<QUuid> begun;
    for (const QUuid& id : ids)
        if (m_states.contains(id))
            begun.append(id);
    const PinMarks::Before before = m_marks.begin(begun);
    stale(begun);
    QString why;
    if (begun.isEmpty() || write({}, begun, &why))
        return true;
    m_marks.putBack(before);
    stale(begun);
    log(QStringLiteral("pins accepted before the program ended are not pinned at this start: their pinning "
                       "could not be marked as begun: ") +
        why);
    return false;
}

void PendingPins::ended(const QList<QUuid>& ids, bool now)
{
    clearBegun(ids);
    if (now && m_marks.doneUnwritten() && m_guard && !m_directory.isEmpty() && m_guard->ensureLock())
        write();
}

void PendingPins::clearBegun(const QList<QUuid>& ids)
{
    stale(m_marks.clear(ids));
}

void PendingPins::stale(const QList<QUuid>& ids)
{
    for (const QUuid& id : ids)
        if (const auto state = m_states.find(id); state != m_states.end())
            state->json.clear();
}

QList<QUuid> PendingPins::hold(QList<Item>& items)
{
    // The files as they are now, to know them again at a later start; one
    // whose stat does not answer keeps no stamp (any file there then is it).
    QStringList unstamped;
    for (const Item& item : std::as_const(items))
        if (item.kind == Item::Kind::file && !item.stamp && item.valueFile.isEmpty())
            unstamped.append(item.value);
    const QList<std::optional<Item::Stamp>> stamps = Item::stampsOf(unstamped);
    qsizetype stamped = 0;
    QList<QUuid> added;
    for (Item& item : items) {
        // An id of its own that a removed item had must not stand twice in the order.
        if (!item.id.isNull())
            dropGone();
        if (item.id.isNull() || m_states.contains(item.id))
            item.id = QUuid::createUuid();
        if (item.kind == Item::Kind::file && !item.stamp && item.valueFile.isEmpty())
            item.stamp = stamps[stamped++];
        State state;
        state.item = item;
        // A set-aside item taken back names its file, there already.
        if (PendingValues::needsFile(item) || !item.valueFile.isEmpty())
            state.valueFile = PendingValues::fileName(item.id);
        m_order.append(item.id);
        m_states.insert(item.id, std::move(state));
        added.append(item.id);
    }
    return added;
}

bool PendingPins::writeValues(const QList<Item>& items, QStringList& written, QString* reason)
{
    for (const Item& item : items) {
        const State& state = m_states[item.id];
        // None, or a set-aside item taken back: its file is there already.
        if (state.valueFile.isEmpty() || !state.item.valueFile.isEmpty())
            continue;
        if (!m_values.write(item, state.valueFile, written, reason))
            return false;
    }
    return true;
}

std::optional<QList<PendingPins::Item>> PendingPins::accept(QList<Item> items, QString* notKept)
{
    const QList<QUuid> added = hold(items);
    // Nowhere to keep them, or a copy locked out of the folder: in memory only.
    if (!m_guard || m_directory.isEmpty() || m_guard->isLockedOut())
        return items;
    QString reason;
    QStringList written;
    bool kept = true;
    std::unique_ptr<Platform::OpenFolder> folder;
    const bool anyValueFile =
        std::any_of(added.cbegin(), added.cend(), [&](const QUuid& id) { return !m_states[id].valueFile.isEmpty(); });
    // A folder that may not be written is told as the journal would be.
    if (anyValueFile && m_guard->ensureLock()) {
        QString refused;
        folder = m_values.open(true, &refused);
        if (!folder) {
            log(QStringLiteral("the values of pending pins are not written: ") + refused);
            reason = refused;
            kept = false;
        } else {
            kept = writeValues(items, written, &reason);
        }
    }
    return settle(items, added, kept, written, reason, notKept, folder.get());
}

std::optional<QList<PendingPins::Item>> PendingPins::settle(const QList<Item>& items, const QList<QUuid>& added,
                                                            bool kept, const QStringList& written, QString reason,
                                                            QString* notKept, const Platform::OpenFolder* folder)
{
    if (kept)
        kept = write(added, {}, &reason);
    // Locked out meanwhile (another copy took the folder): in memory only.
    if (kept || m_guard->isLockedOut())
        return items;
    log(QStringLiteral("pins asked for could not be kept on disk, so they are not accepted: ") + reason);
    for (const QUuid& id : added)
        m_states.remove(id);
    m_orderGone += added.size();
    dropGone();
    // A record that could not be cut off again, or a whole journal in place
    // already (its folder could not be synced): written again without them,
    // so that no start pins what was refused. Their value files go only
    // where the journal on disk does not name them.
    const bool rewritten = m_journal.appendable() || (m_journal.mayWrite(nullptr) && writeWhole(nullptr));
    using namespace Platform::PrivateFile;
    const ReadResult onDisk = rewritten || written.isEmpty()
                                  ? ReadResult{}
                                  : Platform::PrivateFile::read(journalPath(), Links::refuse, Owner::anyone);
    if (onDisk.status != ReadResult::Status::unreadable && folder)
        for (const QString& name : written)
            if (!onDisk.data.contains(name.toUtf8()))
                Files::remove(*folder, valuesFolder(), name);
    if (notKept)
        *notKept = reason;
    return std::nullopt;
}

void PendingPins::acceptLater(QList<Item> items, Kept kept)
{
    qint64 bytes = 0;
    for (const Item& item : std::as_const(items))
        bytes += PendingValues::bytesOf(item);
    // Short, nowhere to keep them, or a folder that cannot be written: as accept() keeps them.
    std::unique_ptr<Platform::OpenFolder> folder;
    QString refused;
    if (bytes > piecesWrittenAsideBytes && m_guard && !m_directory.isEmpty() && !m_guard->isLockedOut() &&
        m_guard->ensureLock())
        folder = m_values.open(true, &refused);
    if (!folder) {
        QString why;
        const std::optional<QList<Item>> accepted = accept(std::move(items), &why);
        kept(accepted, why);
        return;
    }
    // Ids given now, so that their files are named; held once their values are on disk, as no
    // journal may name a value file before it is there.
    for (Item& item : items)
        if (item.id.isNull() || m_states.contains(item.id))
            item.id = QUuid::createUuid();
    m_values.writeLater(items, [this, items, kept = std::move(kept)](bool ok, const QStringList& written,
                                                                     const QString& why) mutable {
        const QList<QUuid> added = hold(items);
        QString refused;
        const std::unique_ptr<Platform::OpenFolder> folder = m_values.open(false, &refused);
        // Locked out meanwhile: held in memory only, their files left for the next start to remove.
        if (m_guard->isLockedOut()) {
            kept(items, {});
            return;
        }
        QString notKept;
        const std::optional<QList<Item>> accepted = settle(items, added, ok, written, why, &notKept, folder.get());
        kept(accepted, notKept);
    });
}

void PendingPins::pinned(const QUuid& id, const QList<QUuid>& stickers)
{
    const auto state = m_states.find(id);
    if (state == m_states.end())
        return;
    if (!std::exchange(state->pinned, true))
        m_pinned.append(id);
    // Out of the set-aside list now that it is on the desk.
    m_aside.pinned(id, m_later);
    state->stickers = stickers;
    state->boardSaved = false;
    state->historySaved = false;
}

void PendingPins::nothingPinned(const QList<QUuid>& ids, const QHash<QUuid, PinWait>& waits,
                                const QSet<QUuid>& undecodable)
{
    // An earlier run's file that is not there now (a drive not mounted yet),
    // or is another, waits, as the board's stickers of such files do; this
    // run's own gave nothing (a file gone before it was read) and leaves. A
    // resolve that stalled waits whoever accepted it.
    // A value file that could not be read (an earlier run's, or a set-aside
    // pin's taken back) is lost, and set aside, or cannot be read now, and
    // waits as the files not there do.
    // One that waits for its value already was never handed out: it stays as it is.
    QSet<QUuid> waiting;
    for (const QUuid& id : ids)
        if (const auto state = m_states.constFind(id); state != m_states.cend() && state->blocked)
            waiting.insert(id);
    QStringList files[4];
    QList<QUuid> unread;
    QString refused;
    const std::unique_ptr<Platform::OpenFolder> folder = m_values.open(false, &refused);
    QHash<QUuid, ValueBlocked> blocked;
    for (const QUuid& id : ids) {
        const auto state = m_states.constFind(id);
        if (state == m_states.cend() || undecodable.contains(id) || state->item.valueFile.isEmpty() ||
            waits.contains(id) || waiting.contains(id))
            continue;
        ValueBlocked by;
        switch (PendingValues::look(valuesFolder(), folder.get(), state->valueFile, true, &by)) {
        case PendingValues::Look::readable: break;
        case PendingValues::Look::lost: unread.append(id); break;
        case PendingValues::Look::blocked: blocked.insert(id, by); break;
        }
    }
    for (const QUuid& id : ids) {
        const auto wait = waits.constFind(id);
        const auto by = blocked.constFind(id);
        const auto state = wait != waits.cend() || by != blocked.cend() ? m_states.find(id) : m_states.end();
        if (state == m_states.end() || waiting.contains(id))
            continue;
        const PinWait why = by != blocked.cend() ? PinWait::valueBlocked : *wait;
        if (why != PinWait::stalled && why != PinWait::valueBlocked &&
            (!state->fromEarlierRun || state->item.kind != Item::Kind::file))
            continue;
        m_marks.takeBack(id);
        state->json.clear();
        state->waits = why;
        if (by != blocked.cend())
            state->blocked = *by;
        waiting.insert(id);
        files[int(why)].append(by != blocked.cend()              ? by->path
                               : state->item.valueFile.isEmpty() ? state->item.value
                                                                 : state->item.valueFile);
    }
    if (std::any_of(files, files + 4, [](const QStringList& each) { return !each.isEmpty(); })) {
        // At once, not with the removals: a start ended meanwhile must not
        // count it as in hand.
        m_trimDue = true;
        trim();
        static const char* const said[] = {
            "pins accepted before the program ended wait for their files, not there now (%2 among them): they are "
            "kept and pinned at a later start once the files are",
            "pins accepted before the program ended find another file at their paths than the one accepted (%2 "
            "among them; its size or time differ): they are not pinned in its place and wait for the person",
            "pins did not resolve within the bound (%2 among them, perhaps on a share that stopped answering): they "
            "are passed over, kept and pinned at a later start",
            "pins cannot read their values now (%2 stands in the way among them): they are kept, nothing of them "
            "deleted, and pinned at a later start that can read them",
        };
        for (int why = 0; why < 4; ++why)
            if (!files[why].isEmpty())
                log(QString::number(files[why].size()) + u' ' +
                    QString::fromLatin1(said[why]).arg(StickerBoardStore::quotedName(files[why].first())));
    }
    // A picture no decoder reads has its bytes whole: kept aside for what it
    // is, so that the person is offered to save them.
    QList<QUuid> undecoded;
    for (const QUuid& id : ids)
        if (undecodable.contains(id) && m_states.contains(id) && !waiting.contains(id))
            undecoded.append(id);
    setAside(unread, SetAsideReason::valueUnreadable);
    setAside(undecoded, SetAsideReason::pictureUndecodable);
    // Those the list could not take stay in the journal.
    QList<QUuid> gone = ids;
    gone.removeIf(
        [&](const QUuid& id) { return unread.contains(id) || undecoded.contains(id) || waiting.contains(id); });
    remove(gone);
}

QList<PinWaiting> PendingPins::waiting() const
{
    QList<PinWaiting> waiting;
    for (const QUuid& id : m_order)
        if (const auto state = m_states.constFind(id); state != m_states.cend() && state->waits)
            waiting.append({state->item, *state->waits, state->blocked});
    return waiting;
}

bool PendingPins::dropWaiting(const QUuid& id)
{
    // Content never read is not let go: it may be whole behind what stands in the way.
    const auto state = m_states.constFind(id);
    if (state == m_states.cend() || !state->waits || state->blocked)
        return false;
    remove({id});
    return true;
}

void PendingPins::boardSaved()
{
    for (const QUuid& id : std::as_const(m_pinned))
        m_states[id].boardSaved = true;
    removeDone();
}

void PendingPins::historySaved()
{
    for (const QUuid& id : std::as_const(m_pinned))
        m_states[id].historySaved = true;
    removeDone();
}

void PendingPins::removeDone()
{
    // Only the items pinned are looked at: a save costs nothing of a long journal.
    QList<QUuid> done;
    for (const QUuid& id : std::as_const(m_pinned)) {
        const State& state = m_states[id];
        if (state.boardSaved && state.historySaved)
            done.append(id);
    }
    if (!done.isEmpty())
        remove(done);
}

QStringList PendingPins::forget(const QList<QUuid>& ids)
{
    QStringList files;
    QSet<QUuid> gone;
    bool anyPinned = false;
    for (const QUuid& id : ids) {
        const auto state = m_states.find(id);
        if (state == m_states.end())
            continue;
        // One the set-aside list names stays for it.
        if (!state->valueFile.isEmpty() && !m_aside.holdsToo(id))
            files.append(state->valueFile);
        if (state->pinned) {
            m_removedUnwritten.append(id);
            anyPinned = true;
        }
        m_removalsUnwritten.append(id);
        m_marks.forget(id);
        m_states.erase(state);
        gone.insert(id);
    }
    if (gone.isEmpty())
        return files;
    // Left in the order until they are half of it: a removal costs what it
    // removes, not what the journal holds.
    m_orderGone += gone.size();
    if (m_orderGone > m_order.size() / 2)
        dropGone();
    if (anyPinned)
        m_pinned.removeIf([&](const QUuid& id) { return gone.contains(id); });
    return files;
}

void PendingPins::remove(const QList<QUuid>& ids)
{
    const qsizetype before = m_states.size();
    m_filesUnwritten += forget(ids);
    if (m_states.size() == before)
        return;
    m_trimDue = true;
    if (!m_later)
        return trim();
    if (std::exchange(m_trimAsked, true))
        return;
    m_later([weak = std::weak_ptr<PendingPins*>(m_self)] {
        if (const auto self = weak.lock()) {
            (*self)->m_trimAsked = false;
            (*self)->trim();
        }
    });
}

void PendingPins::trim()
{
    // Carried by a write since (an accept) already: nothing to do.
    if (!m_trimDue || !m_guard || m_directory.isEmpty() || !m_guard->ensureLock())
        return;
    write();
}

void PendingPins::release(const QStringList& files)
{
    // Not while a journal on disk may still name it.
    if (m_removalsUnwritten.isEmpty())
        m_values.remove(files);
    else
        m_filesUnwritten += files;
}

QList<QUuid> PendingPins::idsOnBoard(const QList<QUuid>& onBoardAsRead, const QSet<QUuid>& stickersLeftOut) const
{
    // The items pinned, less those one of whose stickers the save leaves out.
    QList<QUuid> ids;
    ids.reserve(m_pinned.size());
    for (const QUuid& id : m_pinned) {
        const State& state = m_states[id];
        const bool leftOut = !stickersLeftOut.isEmpty() &&
                             std::any_of(state.stickers.cbegin(), state.stickers.cend(),
                                         [&](const QUuid& sticker) { return stickersLeftOut.contains(sticker); });
        if (!leftOut)
            ids.append(id);
    }
    for (const QUuid& id : onBoardAsRead) {
        const auto state = m_states.constFind(id);
        if (state != m_states.cend() && !state->pinned)
            ids.append(id);
    }
    ids.append(m_removedUnwritten);
    return ids;
}

QList<PendingPins::Item> PendingPins::items() const
{
    QList<Item> all;
    all.reserve(m_states.size());
    for (const QUuid& id : m_order)
        if (const auto state = m_states.constFind(id); state != m_states.cend())
            all.append(state->item);
    return all;
}

void PendingPins::dropGone()
{
    if (std::exchange(m_orderGone, 0) > 0)
        m_order.removeIf([this](const QUuid& id) { return !m_states.contains(id); });
}

void PendingPins::setAside(const QList<QUuid>& ids, SetAsideReason reason)
{
    if (ids.isEmpty() || !m_guard || m_directory.isEmpty() || !m_guard->ensureLock())
        return;
    QList<QJsonObject> entries;
    entries.reserve(ids.size());
    for (const QUuid& id : ids)
        entries.append(QJsonDocument::fromJson(entryJson(m_states[id])).object());
    if (!m_aside.add(ids, entries, reason))
        return;
    forget(ids);
    write();
    if (onSetAside)
        onSetAside(reason, int(ids.size()), setAsideFileName);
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
    QList<QUuid> taken;
    for (const AsideItem& entry : *aside)
        if (asked.contains(entry.item.id)) {
            items.append(entry.item);
            taken.append(entry.item.id);
        }
    // Named by both until it is pinned: its value file stays whatever the journal does.
    m_aside.takenBack(taken);
    std::optional<QList<Item>> kept = accept(items, notKept);
    if (kept)
        log(QStringLiteral("%1 pins set aside are pinned again").arg(kept->size()));
    return kept;
}

}  // namespace StiktoApp
