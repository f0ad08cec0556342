// The journal's own bytes: how it is read, and how records and whole lists
// of it are written (see PendingPins.h).
#include "StiktoApp/Pinning/PendingPins.h"

#include "Platform/Concurrency/MainThread.h"
#include "Platform/Concurrency/SerialQueue.h"
#include "Platform/Files/AtomicFile.h"
#include "StiktoApp/Board/BoardFileGuard.h"
#include "StiktoApp/Pinning/PendingPinsFiles.h"
#include "StiktoApp/Pinning/SetAsideList.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <unistd.h>

namespace StiktoApp {

namespace Files = PendingPinsFiles;

namespace {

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

}  // namespace

namespace {

using Kind = PendingPins::Item::Kind;
const std::pair<QLatin1StringView, Kind> kinds[] = {
    {QLatin1StringView("url"), Kind::url},       {QLatin1StringView("file"), Kind::file},
    {QLatin1StringView("text"), Kind::text},     {QLatin1StringView("offer"), Kind::offer},
    {QLatin1StringView("record"), Kind::record},
};

}  // namespace

QLatin1StringView PendingPins::kindName(Item::Kind kind)
{
    for (const auto& [text, named] : kinds)
        if (named == kind)
            return text;
    Q_UNREACHABLE();
    return {};
}

std::optional<PendingPins::Item::Kind> PendingPins::kindNamed(QStringView name)
{
    // Without a string made for each: a journal may hold a hundred thousand.
    for (const auto& [text, kind] : kinds)
        if (name == text)
            return kind;
    return std::nullopt;
}

// A list written anew while records still come: those records, to follow it.
struct PendingPins::Compaction {
    qint64 listLength = 0;
    QByteArray records;
    // A whole journal was written since: this one is of no use.
    bool stale = false;
};

// The worker finishes its write (its file is removed on the main thread).
PendingPins::~PendingPins() = default;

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
        // Done before begun: a record may clear a mark and set it again.
        for (const QJsonValue& id : record.value("done").toArray())
            if (const auto found = at.constFind(QUuid::fromString(id.toString())); found != at.cend()) {
                entries[*found].remove(QStringLiteral("begun"));
                entries[*found].remove(QStringLiteral("begunIn"));
            }
        const QJsonValue run = record.value("run");
        for (const QJsonValue& id : record.value("begun").toArray())
            if (const auto found = at.constFind(QUuid::fromString(id.toString())); found != at.cend()) {
                entries[*found].insert("begun", std::max(0, entries[*found].value("begun").toInt()) + 1);
                if (run.isString())
                    entries[*found].insert("begunIn", run);
                else
                    entries[*found].remove(QStringLiteral("begunIn"));
            }
        // Its file was not there: that start's pinning is taken back.
        for (const QJsonValue& id : record.value("waits").toArray())
            if (const auto found = at.constFind(QUuid::fromString(id.toString())); found != at.cend())
                entries[*found].insert("begun", std::max(0, entries[*found].value("begun").toInt() - 1));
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

QByteArray PendingPins::entryJson(const State& state) const
{
    // Written by hand, once per entry and kept: a JSON object per entry costs
    // several times as much, for each of a long journal's entries.
    QByteArray entry;
    entry.reserve(96 + state.item.value.size());
    entry += "{\"id\":\"";
    entry += state.item.id.toByteArray(QUuid::WithoutBraces);
    entry += "\",\"kind\":\"";
    entry += QByteArrayView(kindName(state.item.kind));
    if (state.valueFile.isEmpty()) {
        entry += "\",\"value\":";
        appendJsonString(entry, state.item.value);
    } else {
        entry += "\",\"valueFile\":";
        appendJsonString(entry, state.valueFile);
    }
    if (state.item.stamp) {
        entry += ",\"size\":";
        entry += QByteArray::number(state.item.stamp->size);
        entry += ",\"modified\":";
        entry += QByteArray::number(state.item.stamp->modified);
    }
    if (state.begun > 0) {
        entry += ",\"begun\":";
        entry += QByteArray::number(state.begun);
        if (!state.begunIn.isEmpty()) {
            entry += ",\"begunIn\":";
            appendJsonString(entry, state.begunIn);
        }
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
    if (m_removalsUnwritten.isEmpty() && added.isEmpty() && begun.isEmpty() && m_waitsUnwritten.isEmpty() &&
        m_doneUnwritten.isEmpty())
        return true;
    QByteArray record = m_lineEndDue ? QByteArrayLiteral("\n{") : QByteArrayLiteral("{");
    record.reserve(96 + 40 * (m_removalsUnwritten.size() + m_doneUnwritten.size() + begun.size()));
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
    list("done", m_doneUnwritten, quoted);
    list("begun", begun, quoted);
    list("waits", m_waitsUnwritten, quoted);
    if (!begun.isEmpty() && !m_run.isEmpty()) {
        record += ",\"run\":";
        appendJsonString(record, m_run);
    }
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
    bool first = true;
    for (const QUuid& id : std::as_const(m_order)) {
        const auto state = m_states.constFind(id);
        if (state == m_states.cend())
            continue;
        if (!std::exchange(first, false))
            bytes += ',';
        bytes += state->json;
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
    m_waitsUnwritten.clear();
    m_doneUnwritten.clear();
    m_trimDue = false;
    // The journal first: a value file is never missing while a journal names it.
    removeValueFiles(std::exchange(m_filesUnwritten, {}));
}

}  // namespace StiktoApp
