#include "StiktoApp/Pinning/Journal/PinJournalFile.h"

#include "Platform/Concurrency/MainThread.h"
#include "Platform/Concurrency/SerialQueue.h"
#include "Platform/Files/AtomicFile.h"
#include "StiktoApp/Board/BoardFileGuard.h"
#include "StiktoApp/Pinning/Journal/PendingPinsFiles.h"
#include "StiktoApp/Pinning/Journal/PinMarks.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <unistd.h>

namespace StiktoApp {

namespace Files = PendingPinsFiles;

// A list written anew while records still come: those records, to follow it.
struct PinJournalFile::Compaction {
    qint64 listLength = 0;
    QByteArray records;
    // A whole journal was written since: this one is of no use.
    bool stale = false;
};

PinJournalFile::PinJournalFile(QString path, std::shared_ptr<BoardFileGuard> guard)
    : m_path(std::move(path)), m_guard(std::move(guard))
{}

// The worker finishes its write (its file is removed on the main thread).
PinJournalFile::~PinJournalFile() = default;

void PinJournalFile::log(const QString& message) const
{
    if (m_guard)
        m_guard->log(message);
}

void PinJournalFile::appendString(QByteArray& out, const QString& text)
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

namespace {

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

void PinJournalFile::appendIds(QByteArray& record, const char* key, const QList<QUuid>& ids)
{
    if (ids.isEmpty())
        return;
    if (!record.endsWith('{'))
        record += ',';
    record += '"';
    record += key;
    record += "\":[";
    record.reserve(record.size() + 40 * ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i > 0)
            record += ',';
        appendQuotedId(record, ids[i]);
    }
    record += ']';
}

std::optional<QList<QJsonObject>> PinJournalFile::entriesOf(const QByteArray& journal, QString* why, Extent* extent)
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
        object.value("version").toInt() != version) {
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
        PinMarks::apply(record, entries, at);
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

void PinJournalFile::readAs(const Extent& extent)
{
    m_length = extent.read;
    m_wholeLength = m_recordsFrom = extent.whole;
    m_lineEndDue = extent.lineEndDue;
}

bool PinJournalFile::mayWrite(QString* reason)
{
    if (m_path.isEmpty() || !m_guard)
        return false;
    try {
        m_guard->checkSave(m_path);
    } catch (const BoardFileError& error) {
        if (reason)
            *reason = QString::fromUtf8(error.what());
        else
            log(QStringLiteral("the pending pins could not be kept on disk: ") + QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}

QByteArray PinJournalFile::recordStart() const
{
    return m_lineEndDue ? QByteArrayLiteral("\n{") : QByteArrayLiteral("{");
}

bool PinJournalFile::append(const QByteArray& record, QString* why)
{
    const Files::Appended appended = Files::append(m_path, m_length, record, why);
    m_length = appended.length;
    if (!appended.ok)
        return false;
    if (m_compaction)
        m_compaction->records += QByteArrayView(record).sliced(m_lineEndDue ? 1 : 0);
    m_lineEndDue = false;
    return true;
}

bool PinJournalFile::outgrown() const
{
    // Written whole once the records outgrow the list they change, so that
    // the file stays within a small multiple of what it holds.
    return !m_compaction &&
           m_length - m_recordsFrom > std::clamp(m_wholeLength, wholeWriteAfterBytes, recordsAtMostBytes);
}

bool PinJournalFile::writeWhole(const QByteArray& list, QString* why)
{
    if (m_compaction)
        m_compaction->stale = true;
    if (!Platform::AtomicFile::write(m_path, list, why)) {
        // It may be in place all the same (its folder could not be synced).
        m_length = -1;
        return false;
    }
    m_length = m_wholeLength = m_recordsFrom = list.size();
    m_lineEndDue = false;
    return true;
}

void PinJournalFile::writeAside(QByteArray list)
{
    auto compaction = std::make_shared<Compaction>();
    compaction->listLength = list.size();
    m_compaction = compaction;
    if (!m_worker)
        m_worker = std::make_unique<Platform::SerialQueue>(QStringLiteral("pending pins"));
    m_worker->async([path = m_path, list = std::move(list), weak = std::weak_ptr<PinJournalFile*>(m_self), compaction] {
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

void PinJournalFile::compacted(const std::shared_ptr<Compaction>& compaction, const std::optional<QString>& written,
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
    switch (Files::replace(*written, m_path, &failure)) {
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

}  // namespace StiktoApp
