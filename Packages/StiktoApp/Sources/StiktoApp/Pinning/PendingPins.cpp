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

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <sys/stat.h>

namespace StiktoApp {

namespace Files = PendingPinsFiles;

namespace {

QString valueFileName(const QUuid& id)
{
    return Files::valueFileName(id.toString(QUuid::WithoutBraces));
}

}  // namespace

PendingPins::PendingPins(QString boardDirectory, std::shared_ptr<BoardFileGuard> guard)
    : m_directory(std::move(boardDirectory))
    , m_guard(std::move(guard))
    , m_aside(std::make_unique<SetAsideList>(m_directory, m_guard))
{}

QString PendingPins::journalPath() const
{
    return m_directory.isEmpty() ? QString() : m_directory + u'/' + fileName;
}

QString PendingPins::valuesFolder() const
{
    return m_directory.isEmpty() ? QString() : m_directory + u'/' + valuesFolderName;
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
    QString refused;
    const std::unique_ptr<Platform::OpenFolder> values = Files::openValues(valuesFolder(), false, &refused);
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
        m_length = extent.read;
        m_wholeLength = m_recordsFrom = extent.whole;
        m_lineEndDue = extent.lineEndDue;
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
        state.begun = std::max(0, entry.value("begun").toInt());
        state.begunIn = entry.value("begunIn").toString();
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
            state.valueFile = valueFileName(id);
            state.item.value.clear();
            state.item.valueFile = valuesFolder() + u'/' + state.valueFile;
            named.insert(state.valueFile);
            if (!values || !Files::isReadable(*values, state.valueFile, maximumValueBytes) ||
                (*kind == Item::Kind::offer && !Files::isWhole(*values, state.valueFile))) {
                log(QStringLiteral("the value of a pending pin is missing or cannot be read: it is set aside"));
                unreadable.append(id);
            }
        }
        m_order.append(id);
        m_states.insert(id, std::move(state));
    }
    // An item pinned again from the set-aside list when the run ended: its
    // value file is the list's too.
    struct stat info = {};
    if (!m_states.isEmpty() && ::lstat(QFile::encodeName(m_aside->path()).constData(), &info) == 0)
        if (const std::optional<QList<AsideItem>> aside = m_aside->read())
            for (const AsideItem& entry : *aside)
                if (m_states.contains(entry.item.id))
                    m_alsoAside.insert(entry.item.id);
    // What a journal still there names is not known unless it was read.
    sweepValues(named, !entries && ::lstat(QFile::encodeName(path).constData(), &info) == 0);
    if (!unreadable.isEmpty())
        setAside(unreadable, SetAsideReason::valueUnreadable);
    if (!m_states.isEmpty())
        log(QStringLiteral("%1 pins accepted before the program ended are pinned again once the board is back")
                .arg(m_states.size()));
    return items();
}

void PendingPins::sweepValues(const QSet<QString>& named, bool journalUnread)
{
    // Values whose journal never named them (a run ended between the two
    // writes). Whatever a journal set aside names stays, as do the names this
    // build never gives.
    if (journalUnread || !m_guard->mayCollect() || !m_guard->ensureLock())
        return;
    QString refused;
    const std::unique_ptr<Platform::OpenFolder> folder = Files::openValues(valuesFolder(), false, &refused);
    if (!folder)
        return;
    QStringList stray;
    for (const QByteArray& entry : folder->entries()) {
        const QString name = QFile::decodeName(entry);
        if (!named.contains(name) && Files::isSweepable(name))
            stray.append(name);
    }
    if (stray.isEmpty())
        return;
    const std::optional<QSet<QString>> aside = Files::namedAside(m_directory, fileName, setAsideFileName);
    if (!aside) {
        log(QStringLiteral("a journal of pending pins set aside cannot be read: no value file is removed"));
        return;
    }
    for (const QString& name : std::as_const(stray))
        if (!aside->contains(name))
            Files::remove(*folder, valuesFolder(), name);
}

PendingPins::Batches PendingPins::resume(const QList<QUuid>& onBoardAsRead, const PinsInFlight::PreviousRun& previous,
                                         const QString& run)
{
    m_run = run;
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
        if (found != m_states.cend() && found->fromEarlierRun && !found->pinned)
            waiting.append({id, found->begun, found->begunIn});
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
    struct Was {
        QUuid id;
        int begun;
        QString begunIn;
    };
    QList<Was> was;
    QList<QUuid> begun;
    for (const QUuid& id : ids) {
        const auto state = m_states.find(id);
        if (state == m_states.end())
            continue;
        was.append({id, state->begun, state->begunIn});
        begun.append(id);
        ++state->begun;
        state->begunIn = m_run;
        state->json.clear();
    }
    QString why;
    if (begun.isEmpty() || write({}, begun, &why))
        return true;
    for (const Was& before : std::as_const(was)) {
        State& state = m_states[before.id];
        state.begun = before.begun;
        state.begunIn = before.begunIn;
        state.json.clear();
    }
    log(QStringLiteral("pins accepted before the program ended are not pinned at this start: their pinning "
                       "could not be marked as begun: ") +
        why);
    return false;
}

void PendingPins::ended(const QList<QUuid>& ids, bool now)
{
    clearBegun(ids);
    if (now && !m_doneUnwritten.isEmpty() && m_guard && !m_directory.isEmpty() && m_guard->ensureLock())
        write();
}

void PendingPins::clearBegun(const QList<QUuid>& ids)
{
    for (const QUuid& id : ids) {
        const auto state = m_states.find(id);
        if (state == m_states.end() || state->begun == 0)
            continue;
        state->begun = 0;
        state->begunIn.clear();
        state->json.clear();
        m_doneUnwritten.append(id);
    }
}

namespace {

// A value file's bytes, read as the journal reads its own files: no link, this user's only, within the bound.
std::optional<QByteArray> readValueFile(const QString& path, QString* why)
{
    using namespace Platform::PrivateFile;
    ReadResult read = Platform::PrivateFile::read(path, Links::refuse, Owner::thisUser, PendingPins::maximumValueBytes);
    if (read.status != ReadResult::Status::ok) {
        if (why)
            *why = read.status == ReadResult::Status::missing ? QStringLiteral("missing") : read.reason;
        return std::nullopt;
    }
    return std::exchange(read.data, {});
}

}  // namespace

std::optional<QString> PendingPins::readValue(const Item& item, QString* why)
{
    if (item.valueFile.isEmpty())
        return item.value;
    const QFileInfo info(item.valueFile);
    // The file's bytes and its text's two bytes a character, while it is decoded.
    const Files::ReadBudget budget(std::min(info.size(), maximumValueBytes) * 3, valueReadBudget);
    std::optional<QByteArray> bytes = readValueFile(item.valueFile, why);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(std::exchange(*bytes, {}));
}

namespace {

qint64 bytesOf(const PendingPins::Item& item)
{
    qint64 bytes = 0;
    for (const PendingPins::Item::Piece& piece : item.pieces)
        bytes += piece.bytes.size();
    return bytes;
}

// Writes the item's value file at `path`; its pieces as they are, after the
// header that names them, or its text. Any thread.
bool writeValueFile(const QString& path, const PendingPins::Item& item, QString* why)
{
    if (item.pieces.isEmpty())
        return Platform::AtomicFile::write(path, item.value.toUtf8(), why);
    QList<Files::PieceNamed> named;
    QList<QByteArray> bytes;
    named.reserve(item.pieces.size());
    bytes.reserve(item.pieces.size() + 1);
    for (const PendingPins::Item::Piece& piece : item.pieces)
        named.append({piece.type, piece.bytes.size()});
    bytes.append(Files::piecesHeader(named));
    for (const PendingPins::Item::Piece& piece : item.pieces)
        bytes.append(piece.bytes);
    const std::optional<QString> written = Files::writeBeside(path, bytes, why);
    if (!written)
        return false;
    switch (Files::replace(*written, path, why)) {
    case Files::Replaced::no: return false;
    // In place, though its folder could not be synced: removed with the others.
    case Files::Replaced::unsynced: return false;
    case Files::Replaced::yes: return true;
    }
    return false;
}

}  // namespace

QList<QUuid> PendingPins::hold(QList<Item>& items)
{
    QList<QUuid> added;
    for (Item& item : items) {
        // An id of its own that a removed item had must not stand twice in the order.
        if (!item.id.isNull())
            dropGone();
        if (item.id.isNull() || m_states.contains(item.id))
            item.id = QUuid::createUuid();
        // The file as it is now, to know it again at a later start.
        if (item.kind == Item::Kind::file && !item.stamp && item.valueFile.isEmpty())
            item.stamp = stampOf(item.value);
        State state;
        state.item = item;
        if (item.value.size() > inlineValueChars || !item.pieces.isEmpty())
            state.valueFile = valueFileName(item.id);
        // A set-aside item taken back: its file is there already.
        else if (!item.valueFile.isEmpty())
            state.valueFile = valueFileName(item.id);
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
        const QString path = valuesFolder() + u'/' + state.valueFile;
        if (!writeValueFile(path, item, reason)) {
            // One in place all the same (its folder could not be synced) goes with the others.
            if (QFileInfo::exists(path))
                written.append(state.valueFile);
            return false;
        }
        written.append(state.valueFile);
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
        folder = Files::openValues(valuesFolder(), true, &refused);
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
    const bool rewritten = m_length >= 0 || (mayWrite(nullptr) && writeWhole(nullptr));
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
        bytes += bytesOf(item);
    // Short, nowhere to keep them, or a folder that cannot be written: as accept() keeps them.
    std::unique_ptr<Platform::OpenFolder> folder;
    QString refused;
    if (bytes > piecesWrittenAsideBytes && m_guard && !m_directory.isEmpty() && !m_guard->isLockedOut() &&
        m_guard->ensureLock())
        folder = Files::openValues(valuesFolder(), true, &refused);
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
    if (!m_valueWriter)
        m_valueWriter = std::make_unique<Platform::SerialQueue>(QStringLiteral("pending pin values"));
    m_valueWriter->async([folderPath = valuesFolder(), items, weak = std::weak_ptr<PendingPins*>(m_self),
                          kept = std::move(kept)]() mutable {
        QString why;
        QStringList written;
        bool ok = true;
        for (const Item& item : std::as_const(items)) {
            if (item.pieces.isEmpty() && item.value.size() <= inlineValueChars)
                continue;
            const QString name = valueFileName(item.id);
            const QString path = folderPath + u'/' + name;
            if (!writeValueFile(path, item, &why)) {
                if (QFileInfo::exists(path))
                    written.append(name);
                ok = false;
                break;
            }
            written.append(name);
        }
        Platform::MainThread::post(
            [weak, items = std::move(items), kept = std::move(kept), ok, written, why]() mutable {
                const auto self = weak.lock();
                if (!self)
                    return;
                PendingPins& pins = **self;
                const QList<QUuid> added = pins.hold(items);
                QString refused;
                const std::unique_ptr<Platform::OpenFolder> folder =
                    Files::openValues(pins.valuesFolder(), false, &refused);
                // Locked out meanwhile: held in memory only, their files left for the next start to remove.
                if (pins.m_guard->isLockedOut()) {
                    kept(items, {});
                    return;
                }
                QString notKept;
                const std::optional<QList<Item>> accepted =
                    pins.settle(items, added, ok, written, why, &notKept, folder.get());
                kept(accepted, notKept);
            });
    });
}

std::optional<PendingPins::Item> PendingPins::readBack(const Item& item, QString* why)
{
    if (item.valueFile.isEmpty())
        return item;
    const QFileInfo info(item.valueFile);
    // The file's bytes and its pieces' while they are taken apart, or a text's two bytes a character.
    const Files::ReadBudget budget(std::min(info.size(), maximumValueBytes) * 3, valueReadBudget);
    std::optional<QByteArray> bytes = readValueFile(item.valueFile, why);
    if (!bytes)
        return std::nullopt;
    QByteArray& data = *bytes;
    Item back = item;
    back.valueFile.clear();
    if (!Files::holdsPieces(data)) {
        back.value = QString::fromUtf8(std::exchange(data, {}));
        return back;
    }
    const std::optional<Files::Header> header = Files::piecesOf(data, data.size());
    if (!header) {
        if (why)
            *why = QStringLiteral("its bytes are cut short or spoilt");
        return std::nullopt;
    }
    qsizetype at = header->length;
    for (const Files::PieceNamed& piece : header->pieces) {
        back.pieces.append({piece.type, data.sliced(at, qsizetype(piece.bytes))});
        at += qsizetype(piece.bytes);
    }
    return back;
}

void PendingPins::pinned(const QUuid& id, const QList<QUuid>& stickers)
{
    const auto state = m_states.find(id);
    if (state == m_states.end())
        return;
    if (!std::exchange(state->pinned, true))
        m_pinned.append(id);
    // Out of the set-aside list now that it is on the desk.
    if (m_alsoAside.contains(id) && !m_leavingAside.contains(id)) {
        m_leavingAside.append(id);
        if (!m_later)
            leaveAside();
        else if (!std::exchange(m_leaveAsked, true))
            m_later([weak = std::weak_ptr<PendingPins*>(m_self)] {
                if (const auto self = weak.lock()) {
                    (*self)->m_leaveAsked = false;
                    (*self)->leaveAside();
                }
            });
    }
    state->stickers = stickers;
    state->boardSaved = false;
    state->historySaved = false;
}

void PendingPins::nothingPinned(const QList<QUuid>& ids, const QHash<QUuid, Wait>& waits)
{
    // An earlier run's file that is not there now (a drive not mounted yet),
    // or is another, waits, as the board's stickers of such files do; this
    // run's own gave nothing (a file gone before it was read) and leaves. A
    // resolve that stalled waits whoever accepted it.
    QSet<QUuid> waiting;
    QStringList files[3];
    for (const QUuid& id : ids) {
        const auto wait = waits.constFind(id);
        const auto state = wait != waits.cend() ? m_states.find(id) : m_states.end();
        if (state == m_states.end() || waiting.contains(id) ||
            (*wait != Wait::stalled && (!state->fromEarlierRun || state->item.kind != Item::Kind::file)))
            continue;
        state->begun = std::max(0, state->begun - 1);
        state->json.clear();
        state->waits = *wait;
        m_waitsUnwritten.append(id);
        waiting.insert(id);
        files[int(*wait)].append(state->item.valueFile.isEmpty() ? state->item.value : state->item.valueFile);
    }
    if (!waiting.isEmpty()) {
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
        };
        for (int why = 0; why < 3; ++why)
            if (!files[why].isEmpty())
                log(QString::number(files[why].size()) + u' ' +
                    QString::fromLatin1(said[why]).arg(StickerBoardStore::quotedName(files[why].first())));
    }
    // An earlier run's value that could not be read gave nothing: kept aside, not lost.
    QList<QUuid> unread;
    QString refused;
    const std::unique_ptr<Platform::OpenFolder> folder = Files::openValues(valuesFolder(), false, &refused);
    for (const QUuid& id : ids) {
        const auto state = m_states.constFind(id);
        if (state != m_states.cend() && !state->item.valueFile.isEmpty() && !waiting.contains(id) &&
            (!folder || !Files::isReadable(*folder, state->valueFile, maximumValueBytes) ||
             !Files::isWhole(*folder, state->valueFile)))
            unread.append(id);
    }
    setAside(unread, SetAsideReason::valueUnreadable);
    // Those the list could not take stay in the journal.
    QList<QUuid> gone = ids;
    gone.removeIf([&](const QUuid& id) { return unread.contains(id) || waiting.contains(id); });
    remove(gone);
}

QList<PendingPins::Waiting> PendingPins::waiting() const
{
    QList<Waiting> waiting;
    for (const QUuid& id : m_order)
        if (const auto state = m_states.constFind(id); state != m_states.cend() && state->waits)
            waiting.append({state->item, *state->waits});
    return waiting;
}

bool PendingPins::dropWaiting(const QUuid& id)
{
    const auto state = m_states.constFind(id);
    if (state == m_states.cend() || !state->waits)
        return false;
    remove({id});
    return true;
}

std::optional<PendingPins::Item::Stamp> PendingPins::stampOf(const QString& path)
{
    struct stat info = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return Item::Stamp{qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000};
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
        if (!state->valueFile.isEmpty() && !m_alsoAside.contains(id))
            files.append(state->valueFile);
        if (state->pinned) {
            m_removedUnwritten.append(id);
            anyPinned = true;
        }
        m_removalsUnwritten.append(id);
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

void PendingPins::removeValueFiles(const QStringList& names)
{
    if (names.isEmpty())
        return;
    QString refused;
    const std::unique_ptr<Platform::OpenFolder> folder = Files::openValues(valuesFolder(), false, &refused);
    if (!folder)
        return;
    for (const QString& name : names)
        Files::remove(*folder, valuesFolder(), name);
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

}  // namespace StiktoApp
