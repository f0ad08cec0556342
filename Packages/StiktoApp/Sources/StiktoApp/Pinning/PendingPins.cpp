#include "StiktoApp/Pinning/PendingPins.h"

#include "Platform/Concurrency/MainThread.h"
#include "Platform/Concurrency/SerialQueue.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/PrivateFile.h"
#include "StiktoApp/Board/BoardFileGuard.h"
#include "StiktoApp/Pinning/PendingPinsFiles.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace StiktoApp {

namespace Files = PendingPinsFiles;

namespace {

constexpr int journalVersion = 1;

QString kindName(PendingPins::Item::Kind kind)
{
    switch (kind) {
    case PendingPins::Item::Kind::url: return QStringLiteral("url");
    case PendingPins::Item::Kind::file: return QStringLiteral("file");
    case PendingPins::Item::Kind::text: return QStringLiteral("text");
    case PendingPins::Item::Kind::offer: return QStringLiteral("offer");
    }
    return {};
}

std::optional<PendingPins::Item::Kind> kindNamed(QStringView name)
{
    // Without a string made for each: a journal may hold a hundred thousand.
    using Kind = PendingPins::Item::Kind;
    static const std::pair<QLatin1StringView, Kind> kinds[] = {{QLatin1StringView("url"), Kind::url},
                                                               {QLatin1StringView("file"), Kind::file},
                                                               {QLatin1StringView("text"), Kind::text},
                                                               {QLatin1StringView("offer"), Kind::offer}};
    for (const auto& [text, kind] : kinds)
        if (name == text)
            return kind;
    return std::nullopt;
}

QString valueFileName(const QUuid& id)
{
    return Files::valueFileName(id.toString(QUuid::WithoutBraces));
}

// Appends the text as a JSON string: quotes, backslashes and control
// characters escaped.
void appendJsonString(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    out.reserve(out.size() + utf8.size() + 2);
    out += '"';
    qsizetype plain = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte != '"' && byte != '\\' && byte >= 0x20)
            continue;
        out.append(utf8.constData() + plain, i - plain);
        plain = i + 1;
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += char(byte);
        } else {
            out += "\\u00";
            out += "0123456789abcdef"[byte >> 4];
            out += "0123456789abcdef"[byte & 15];
        }
    }
    out.append(utf8.constData() + plain, utf8.size() - plain);
    out += '"';
}

// As QUuid::toByteArray(WithoutBraces) writes it, quoted, without a
// QByteArray of its own for each: a record may name a hundred thousand.
void appendQuotedId(QByteArray& out, const QUuid& id)
{
    char text[38];
    char* at = text;
    const auto hex = [&](quint64 value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            *at++ = "0123456789abcdef"[(value >> shift) & 15];
    };
    *at++ = '"';
    hex(id.data1, 8);
    *at++ = '-';
    hex(id.data2, 4);
    *at++ = '-';
    hex(id.data3, 4);
    *at++ = '-';
    hex(quint64(id.data4[0]) << 8 | id.data4[1], 4);
    *at++ = '-';
    for (int i = 2; i < 8; ++i)
        hex(id.data4[i], 2);
    *at++ = '"';
    out.append(text, at - text);
}

QString reasonName(PendingPins::SetAsideReason reason)
{
    switch (reason) {
    case PendingPins::SetAsideReason::pinningEndedTheProgram: return QStringLiteral("pinning it ended the program");
    case PendingPins::SetAsideReason::valueUnreadable: return QStringLiteral("its value file cannot be read");
    }
    return {};
}

}  // namespace

// A list written anew while records still come: those records, to follow it.
struct PendingPins::Compaction {
    qint64 listLength = 0;
    QByteArray records;
    // A whole journal was written since: this one is of no use.
    bool stale = false;
};

PendingPins::PendingPins(QString boardDirectory, std::shared_ptr<BoardFileGuard> guard)
    : m_directory(std::move(boardDirectory)), m_guard(std::move(guard))
{}

// The worker finishes its write (its file is removed on the main thread).
PendingPins::~PendingPins() = default;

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

std::optional<QList<QJsonObject>> PendingPins::entriesOf(const QByteArray& journal, QString* why, Extent* extent)
{
    // The whole list first, on a line of its own; each line after it a
    // record of what changed. A last line without its end is a write that
    // never finished (and was never answered): left out.
    qsizetype firstEnd = journal.indexOf('\n');
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(firstEnd < 0 ? journal : journal.left(firstEnd), &error);
    // A list alone, over lines of its own (written by hand, or by a tool):
    // nothing may be appended to it.
    const bool spread = error.error != QJsonParseError::NoError && firstEnd >= 0;
    if (spread) {
        document = QJsonDocument::fromJson(journal, &error);
        firstEnd = -1;
    }
    const QJsonObject object = document.object();
    if (error.error != QJsonParseError::NoError || !document.isObject() || !object.value("pins").isArray() ||
        object.value("version").toInt() != journalVersion) {
        if (why)
            *why =
                error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not a journal of pins");
        return std::nullopt;
    }
    QList<QJsonObject> entries;
    QList<bool> removed;
    // Where each id's entry is: made once a record needs it.
    QHash<QUuid, qsizetype> at;
    bool indexed = false;
    const auto add = [&](const QJsonValue& value) {
        if (indexed)
            at.insert(QUuid::fromString(value.toObject().value("id").toString()), entries.size());
        entries.append(value.toObject());
        removed.append(false);
    };
    const QJsonArray list = object.value("pins").toArray();
    entries.reserve(list.size());
    for (const QJsonValue& value : list)
        add(value);
    const auto index = [&] {
        if (std::exchange(indexed, true))
            return;
        at.reserve(entries.size());
        for (qsizetype i = 0; i < entries.size(); ++i)
            at.insert(QUuid::fromString(entries[i].value("id").toString()), i);
    };
    for (qsizetype start = firstEnd < 0 ? journal.size() : firstEnd + 1; start < journal.size();) {
        const qsizetype end = journal.indexOf('\n', start);
        if (end < 0)
            break;
        const QJsonDocument line = QJsonDocument::fromJson(journal.mid(start, end - start), &error);
        const QJsonObject record = line.object();
        index();
        if (error.error != QJsonParseError::NoError || !line.isObject()) {
            // A record lost in the middle: what comes after it cannot be trusted.
            if (why)
                *why = QStringLiteral("a record of changes cannot be read");
            return std::nullopt;
        }
        for (const QJsonValue& id : record.value("remove").toArray())
            if (const auto found = at.constFind(QUuid::fromString(id.toString())); found != at.cend())
                removed[at.take(found.key())] = true;
        for (const QJsonValue& value : record.value("add").toArray())
            add(value);
        for (const QJsonValue& id : record.value("begun").toArray())
            if (const auto found = at.constFind(QUuid::fromString(id.toString())); found != at.cend())
                entries[*found].insert("begun", std::max(0, entries[*found].value("begun").toInt()) + 1);
        start = end + 1;
    }
    if (extent) {
        extent->whole = firstEnd < 0 ? journal.size() : firstEnd + 1;
        extent->read = spread ? -1 : firstEnd < 0 ? journal.size() : journal.lastIndexOf('\n') + 1;
        extent->lineEndDue = !journal.endsWith('\n') && extent->read == journal.size();
    }
    QList<QJsonObject> kept;
    kept.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (!removed[i])
            kept.append(std::move(entries[i]));
    return kept;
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
        state.fromEarlierRun = true;
        if (entry.contains("valueFile")) {
            // Read when it is pinned: only looked at now.
            state.valueFile = valueFileName(id);
            state.item.value.clear();
            state.item.valueFile = valuesFolder() + u'/' + state.valueFile;
            named.insert(state.valueFile);
            if (!values || !Files::isReadable(*values, state.valueFile, maximumValueBytes)) {
                log(QStringLiteral("the value of a pending pin is missing or cannot be read: it is set aside"));
                unreadable.append(id);
            }
        }
        m_order.append(id);
        m_states.insert(id, std::move(state));
    }
    // What a journal still there names is not known unless it was read.
    struct stat info = {};
    sweepValues(named, !entries && ::lstat(QFile::encodeName(path).constData(), &info) == 0);
    if (!unreadable.isEmpty())
        setAside(unreadable, SetAsideReason::valueUnreadable);
    if (!m_order.isEmpty())
        log(QStringLiteral("%1 pins accepted before the program ended are pinned again once the board is back")
                .arg(m_order.size()));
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

QList<PendingPins::Item> PendingPins::resume(const QList<QUuid>& onBoardAsRead, bool previousRunEndedEarly)
{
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
    // Begun at an earlier start that then ended early: this item may be what
    // ends every start.
    // One look-up per item and pass: a journal may hold a hundred thousand.
    QList<QUuid> crashed;
    QList<QUuid> again;
    again.reserve(m_order.size());
    for (const QUuid& id : std::as_const(m_order)) {
        const State& state = *m_states.constFind(id);
        if (!state.fromEarlierRun || state.pinned)
            continue;
        if (previousRunEndedEarly && state.begun > 0)
            crashed.append(id);
        else
            again.append(id);
    }
    // Those the list cannot take stay in the journal, not pinned in this run.
    setAside(crashed, SetAsideReason::pinningEndedTheProgram);
    QList<Item> items;
    items.reserve(again.size());
    for (const QUuid& id : std::as_const(again)) {
        State& state = *m_states.find(id);
        ++state.begun;
        state.json.clear();
        items.append(state.item);
    }
    // Begun, on disk, before any of them is pinned; the removals go with it.
    if ((!again.isEmpty() || !held.isEmpty()) && m_guard && !m_directory.isEmpty() && m_guard->ensureLock())
        write({}, again);
    return items;
}

std::optional<QString> PendingPins::readValue(const Item& item, QString* why)
{
    if (item.valueFile.isEmpty())
        return item.value;
    const QFileInfo info(item.valueFile);
    // The file's bytes and its text's two bytes a character, while it is decoded.
    const Files::ReadBudget budget(std::min(info.size(), maximumValueBytes) * 3, valueReadBudget);
    using namespace Platform::PrivateFile;
    ReadResult read = Platform::PrivateFile::read(item.valueFile, Links::refuse, Owner::thisUser, maximumValueBytes);
    if (read.status != ReadResult::Status::ok) {
        if (why)
            *why = read.status == ReadResult::Status::missing ? QStringLiteral("missing") : read.reason;
        return std::nullopt;
    }
    return QString::fromUtf8(std::exchange(read.data, {}));
}

std::optional<QList<PendingPins::Item>> PendingPins::accept(QList<Item> items, QString* notKept)
{
    QList<QUuid> added;
    for (Item& item : items) {
        if (item.id.isNull() || m_states.contains(item.id))
            item.id = QUuid::createUuid();
        State state;
        state.item = item;
        if (item.value.size() > inlineValueChars)
            state.valueFile = valueFileName(item.id);
        m_order.append(item.id);
        m_states.insert(item.id, std::move(state));
        added.append(item.id);
    }
    // Nowhere to keep them, or a copy locked out of the folder: in memory only.
    if (!m_guard || m_directory.isEmpty() || m_guard->isLockedOut())
        return items;
    QString reason;
    QStringList written;
    bool kept = true;
    std::unique_ptr<Platform::OpenFolder> folder;
    for (const Item& item : std::as_const(items)) {
        const State& state = m_states[item.id];
        if (state.valueFile.isEmpty())
            continue;
        if (!folder) {
            // A folder that may not be written is told as the journal would be.
            if (!m_guard->ensureLock())
                break;
            QString refused;
            folder = Files::openValues(valuesFolder(), true, &refused);
            if (!folder) {
                log(QStringLiteral("the values of pending pins are not written: ") + refused);
                reason = refused;
                kept = false;
                break;
            }
        }
        if (!Platform::AtomicFile::write(valuesFolder() + u'/' + state.valueFile, item.value.toUtf8(), &reason)) {
            kept = false;
            break;
        }
        written.append(state.valueFile);
    }
    if (kept)
        kept = write(added, {}, &reason);
    // Locked out meanwhile (another copy took the folder): in memory only.
    if (kept || m_guard->isLockedOut())
        return items;
    log(QStringLiteral("pins asked for could not be kept on disk, so they are not accepted: ") + reason);
    for (const QUuid& id : std::as_const(added))
        m_states.remove(id);
    m_order.removeIf([this](const QUuid& id) { return !m_states.contains(id); });
    // A record that could not be cut off again, or a whole journal in place
    // already (its folder could not be synced): written again without them,
    // so that no start pins what was refused. Their value files go only
    // where the journal on disk does not name them.
    const bool rewritten = m_length >= 0 || (mayWrite(nullptr) && writeWhole(nullptr));
    using namespace Platform::PrivateFile;
    const ReadResult onDisk = rewritten || written.isEmpty()
                                  ? ReadResult{}
                                  : Platform::PrivateFile::read(journalPath(), Links::refuse, Owner::anyone);
    if (onDisk.status != ReadResult::Status::unreadable)
        for (const QString& name : std::as_const(written))
            if (!onDisk.data.contains(name.toUtf8()))
                Files::remove(*folder, valuesFolder(), name);
    if (notKept)
        *notKept = reason;
    return std::nullopt;
}

QByteArray PendingPins::entryJson(const State& state) const
{
    // Written by hand, once per entry and kept: a JSON object per entry costs
    // several times as much, for each of a long journal's entries.
    QByteArray entry;
    entry.reserve(96 + state.item.value.size());
    entry += "{\"id\":\"";
    entry += state.item.id.toByteArray(QUuid::WithoutBraces);
    entry += "\",\"kind\":\"";
    entry += kindName(state.item.kind).toLatin1();
    if (state.valueFile.isEmpty()) {
        entry += "\",\"value\":";
        appendJsonString(entry, state.item.value);
    } else {
        entry += "\",\"valueFile\":";
        appendJsonString(entry, state.valueFile);
    }
    if (state.begun > 0) {
        entry += ",\"begun\":";
        entry += QByteArray::number(state.begun);
    }
    entry += '}';
    return entry;
}

bool PendingPins::mayWrite(QString* reason)
{
    if (journalPath().isEmpty() || !m_guard)
        return false;
    try {
        m_guard->checkSave(journalPath());
    } catch (const BoardFileError& error) {
        failed(QString::fromUtf8(error.what()), reason);
        return false;
    }
    return true;
}

void PendingPins::failed(const QString& why, QString* reason) const
{
    if (!reason)
        log(QStringLiteral("the pending pins could not be kept on disk: ") + why);
    else
        *reason = why;
}

bool PendingPins::write(const QList<QUuid>& added, const QList<QUuid>& begun, QString* reason)
{
    if (!mayWrite(reason))
        return false;
    if (m_length < 0)
        return writeWhole(reason);
    // Nothing changed (an accept of no item).
    if (m_removalsUnwritten.isEmpty() && added.isEmpty() && begun.isEmpty())
        return true;
    QByteArray record = m_lineEndDue ? QByteArrayLiteral("\n{") : QByteArrayLiteral("{");
    record.reserve(64 + 40 * (m_removalsUnwritten.size() + begun.size()));
    const auto list = [&](const char* key, const QList<QUuid>& ids, const auto& each) {
        if (ids.isEmpty())
            return;
        if (record.size() > 2)
            record += ',';
        record += '"';
        record += key;
        record += "\":[";
        for (const QUuid& id : ids) {
            if (id != ids.first())
                record += ',';
            each(id);
        }
        record += ']';
    };
    const auto quoted = [&](const QUuid& id) { appendQuotedId(record, id); };
    // Removals first: an id they name is never one added after them.
    list("remove", m_removalsUnwritten, quoted);
    list("add", added, [&](const QUuid& id) {
        State& state = m_states[id];
        if (state.json.isEmpty())
            state.json = entryJson(state);
        record += state.json;
    });
    list("begun", begun, quoted);
    record += "}\n";
    QString why;
    const Files::Appended appended = Files::append(journalPath(), m_length, record, &why);
    m_length = appended.length;
    if (!appended.ok) {
        failed(why, reason);
        return false;
    }
    if (m_compaction)
        m_compaction->records += QByteArrayView(record).sliced(m_lineEndDue ? 1 : 0);
    m_lineEndDue = false;
    written();
    // Written whole once the records outgrow the list they change, so that
    // the file stays within a small multiple of what it holds.
    if (!m_compaction && m_length - m_recordsFrom > std::clamp(m_wholeLength, wholeWriteAfterBytes, recordsAtMostBytes))
        compact();
    return true;
}

void PendingPins::compact()
{
    QByteArray list = wholeList();
    if (list.size() <= listWrittenAsideBytes) {
        writeWhole(nullptr);
        return;
    }
    auto compaction = std::make_shared<Compaction>();
    compaction->listLength = list.size();
    m_compaction = compaction;
    if (!m_worker)
        m_worker = std::make_unique<Platform::SerialQueue>(QStringLiteral("pending pins"));
    m_worker->async(
        [path = journalPath(), list = std::move(list), weak = std::weak_ptr<PendingPins*>(m_self), compaction] {
            QString why;
            std::optional<QString> written = Files::writeBeside(path, list, &why);
            Platform::MainThread::post([weak, compaction, written = std::move(written), why] {
                if (const auto self = weak.lock())
                    (*self)->compacted(compaction, written, why);
                else if (written)
                    ::unlink(QFile::encodeName(*written).constData());
            });
        });
}

void PendingPins::compacted(const std::shared_ptr<Compaction>& compaction, const std::optional<QString>& written,
                            const QString& why)
{
    if (m_compaction == compaction)
        m_compaction.reset();
    // Tried again once as many records have come.
    m_recordsFrom = std::max<qint64>(m_length, 0);
    if (!written) {
        log(QStringLiteral("the journal of pending pins could not be written anew: ") + why);
        return;
    }
    // A record that failed, or a whole journal since: the journal in place is what counts.
    QString failure;
    if (compaction->stale || m_length < 0 || !mayWrite(&failure)) {
        ::unlink(QFile::encodeName(*written).constData());
        return;
    }
    qint64 length = compaction->listLength;
    if (!compaction->records.isEmpty()) {
        const Files::Appended appended = Files::append(*written, length, compaction->records, &failure);
        if (!appended.ok) {
            ::unlink(QFile::encodeName(*written).constData());
            log(QStringLiteral("the journal of pending pins could not be written anew: ") + failure);
            return;
        }
        length = appended.length;
    }
    switch (Files::replace(*written, journalPath(), &failure)) {
    case Files::Replaced::no:
        log(QStringLiteral("the journal of pending pins could not be written anew: ") + failure);
        return;
    case Files::Replaced::unsynced:
        // Its place is not on disk yet: records appended to it could be lost with it.
        m_length = -1;
        log(QStringLiteral("the journal of pending pins could not be written anew: ") + failure);
        return;
    case Files::Replaced::yes:
        m_length = length;
        m_wholeLength = m_recordsFrom = compaction->listLength;
        m_lineEndDue = false;
        return;
    }
}

QByteArray PendingPins::wholeList()
{
    QByteArray bytes = QByteArrayLiteral("{\"version\":") + QByteArray::number(journalVersion) + ",\"pins\":[";
    qsizetype size = bytes.size() + 3;
    for (auto state = m_states.begin(); state != m_states.end(); ++state) {
        if (state->json.isEmpty())
            state->json = entryJson(*state);
        size += state->json.size() + 1;
    }
    bytes.reserve(size);
    for (const QUuid& id : std::as_const(m_order)) {
        if (id != m_order.first())
            bytes += ',';
        bytes += m_states[id].json;
    }
    bytes += "]}\n";
    return bytes;
}

bool PendingPins::writeWhole(QString* reason)
{
    if (m_compaction)
        m_compaction->stale = true;
    const QByteArray bytes = wholeList();
    QString why;
    if (!Platform::AtomicFile::write(journalPath(), bytes, &why)) {
        // It may be in place all the same (its folder could not be synced).
        m_length = -1;
        failed(why, reason);
        return false;
    }
    m_length = m_wholeLength = m_recordsFrom = bytes.size();
    m_lineEndDue = false;
    written();
    return true;
}

void PendingPins::written()
{
    m_removedUnwritten.clear();
    m_removalsUnwritten.clear();
    m_trimDue = false;
    // The journal first: a value file is never missing while a journal names it.
    removeValueFiles(std::exchange(m_filesUnwritten, {}));
}

void PendingPins::setAside(const QList<QUuid>& ids, SetAsideReason reason)
{
    if (ids.isEmpty() || !m_guard || m_directory.isEmpty() || !m_guard->ensureLock())
        return;
    // Added to what the list holds; a list that cannot be read is set aside by the guard.
    const QString listPath = m_directory + u'/' + setAsideFileName;
    QJsonArray pins;
    if (const std::optional<QByteArray> data = m_guard->read(listPath)) {
        const QJsonObject list = QJsonDocument::fromJson(*data).object();
        if (list.value("pins").isArray())
            pins = list.value("pins").toArray();
        else
            m_guard->setAside(listPath, QStringLiteral("corrupt"), QStringLiteral("not a list of pins"));
    }
    for (const QUuid& id : ids) {
        QJsonObject entry = QJsonDocument::fromJson(entryJson(m_states[id])).object();
        entry.insert("setAside", reasonName(reason));
        pins.append(entry);
    }
    QString why;
    if (!Platform::AtomicFile::write(
            listPath,
            QJsonDocument(QJsonObject{{"version", journalVersion}, {"pins", pins}}).toJson(QJsonDocument::Indented),
            &why)) {
        log(QStringLiteral("pending pins that are not pinned again could not be set aside: ") + why);
        return;
    }
    log(QStringLiteral("%1 pending pins are set aside in %2: %3")
            .arg(ids.size())
            .arg(setAsideFileName, reasonName(reason)));
    // Their value files stay: the list names them.
    forget(ids);
    write();
    if (onSetAside)
        onSetAside(reason, int(ids.size()), setAsideFileName);
}

void PendingPins::pinned(const QUuid& id, const QList<QUuid>& stickers)
{
    const auto state = m_states.find(id);
    if (state == m_states.end())
        return;
    if (!std::exchange(state->pinned, true))
        m_pinned.append(id);
    state->stickers = stickers;
    state->boardSaved = false;
    state->historySaved = false;
}

void PendingPins::nothingPinned(const QList<QUuid>& ids)
{
    // An earlier run's value that could not be read gave nothing: kept aside, not lost.
    QList<QUuid> unread;
    QString refused;
    const std::unique_ptr<Platform::OpenFolder> folder = Files::openValues(valuesFolder(), false, &refused);
    for (const QUuid& id : ids) {
        const auto state = m_states.constFind(id);
        if (state != m_states.cend() && !state->item.valueFile.isEmpty() &&
            (!folder || !Files::isReadable(*folder, state->valueFile, maximumValueBytes)))
            unread.append(id);
    }
    setAside(unread, SetAsideReason::valueUnreadable);
    // Those the list could not take stay in the journal.
    QList<QUuid> gone = ids;
    gone.removeIf([&](const QUuid& id) { return unread.contains(id); });
    remove(gone);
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
        if (!state->valueFile.isEmpty())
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
    m_order.removeIf([&](const QUuid& id) { return gone.contains(id); });
    if (anyPinned)
        m_pinned.removeIf([&](const QUuid& id) { return gone.contains(id); });
    return files;
}

void PendingPins::remove(const QList<QUuid>& ids)
{
    const qsizetype before = m_order.size();
    m_filesUnwritten += forget(ids);
    if (m_order.size() == before)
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
    for (const QUuid& id : m_order)
        all.append(m_states[id].item);
    return all;
}

}  // namespace StiktoApp
