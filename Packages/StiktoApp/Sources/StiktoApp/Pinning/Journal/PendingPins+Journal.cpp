// What the journal writes of the items it holds: their entries, the records
// of their changes and the whole list (see PinJournalFile.h).
#include "StiktoApp/Pinning/Journal/PendingPins.h"

#include "StiktoApp/Board/BoardFileGuard.h"

namespace StiktoApp {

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
        PinJournalFile::appendString(entry, state.item.value);
    } else {
        entry += "\",\"valueFile\":";
        PinJournalFile::appendString(entry, state.valueFile);
    }
    if (state.item.stamp) {
        entry += ",\"size\":";
        entry += QByteArray::number(state.item.stamp->size);
        entry += ",\"modified\":";
        entry += QByteArray::number(state.item.stamp->modified);
    }
    m_marks.appendEntry(entry, state.item.id);
    entry += '}';
    return entry;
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
    if (!m_journal.mayWrite(reason))
        return false;
    if (!m_journal.appendable())
        return writeWhole(reason);
    // Nothing changed (an accept of no item).
    if (m_removalsUnwritten.isEmpty() && added.isEmpty() && begun.isEmpty() && !m_marks.anyUnwritten())
        return true;
    QByteArray record = m_journal.recordStart();
    // Removals first: an id they name is never one added after them.
    PinJournalFile::appendIds(record, "remove", m_removalsUnwritten);
    if (!added.isEmpty()) {
        if (!record.endsWith('{'))
            record += ',';
        record += "\"add\":[";
        for (qsizetype i = 0; i < added.size(); ++i) {
            State& state = m_states[added[i]];
            if (state.json.isEmpty())
                state.json = entryJson(state);
            if (i > 0)
                record += ',';
            record += state.json;
        }
        record += ']';
    }
    m_marks.appendRecord(record, begun);
    record += "}\n";
    QString why;
    if (!m_journal.append(record, &why)) {
        failed(why, reason);
        return false;
    }
    written();
    if (m_journal.outgrown())
        compact();
    return true;
}

void PendingPins::compact()
{
    QByteArray list = wholeList();
    if (list.size() <= listWrittenAsideBytes)
        writeWhole(nullptr);
    else
        m_journal.writeAside(std::move(list));
}

QByteArray PendingPins::wholeList()
{
    QByteArray bytes = QByteArrayLiteral("{\"version\":") + QByteArray::number(PinJournalFile::version) + ",\"pins\":[";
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
    QString why;
    if (!m_journal.writeWhole(wholeList(), &why)) {
        failed(why, reason);
        return false;
    }
    written();
    return true;
}

void PendingPins::written()
{
    m_removedUnwritten.clear();
    m_removalsUnwritten.clear();
    m_marks.written();
    m_trimDue = false;
    // The journal first: a value file is never missing while a journal names it.
    m_values.remove(std::exchange(m_filesUnwritten, {}));
}

}  // namespace StiktoApp
