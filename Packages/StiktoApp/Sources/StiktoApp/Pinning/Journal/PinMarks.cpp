#include "StiktoApp/Pinning/Journal/PinMarks.h"

#include "StiktoApp/Pinning/Journal/PinJournalFile.h"

#include <QJsonArray>
#include <QJsonValue>
#include <algorithm>

namespace StiktoApp {

void PinMarks::read(const QUuid& id, const QJsonObject& entry)
{
    const int begun = std::max(0, entry.value("begun").toInt());
    if (begun > 0)
        m_marks.insert(id, {begun, entry.value("begunIn").toString()});
    else
        m_marks.remove(id);
}

PinMarks::Before PinMarks::begin(const QList<QUuid>& ids)
{
    Before before;
    before.reserve(ids.size());
    for (const QUuid& id : ids) {
        Mark& mark = m_marks[id];
        before.append({id, mark});
        ++mark.begun;
        mark.begunIn = m_run;
    }
    return before;
}

void PinMarks::putBack(const Before& before)
{
    for (const auto& [id, mark] : before) {
        if (mark.begun > 0)
            m_marks.insert(id, mark);
        else
            m_marks.remove(id);
    }
}

QList<QUuid> PinMarks::clear(const QList<QUuid>& ids)
{
    QList<QUuid> cleared;
    for (const QUuid& id : ids)
        if (m_marks.remove(id)) {
            m_doneUnwritten.append(id);
            cleared.append(id);
        }
    return cleared;
}

void PinMarks::takeBack(const QUuid& id)
{
    if (const auto mark = m_marks.find(id); mark != m_marks.end() && --mark->begun <= 0)
        m_marks.erase(mark);
    m_waitsUnwritten.append(id);
}

void PinMarks::appendRecord(QByteArray& record, const QList<QUuid>& begun) const
{
    PinJournalFile::appendIds(record, "done", m_doneUnwritten);
    PinJournalFile::appendIds(record, "begun", begun);
    PinJournalFile::appendIds(record, "waits", m_waitsUnwritten);
    if (!begun.isEmpty() && !m_run.isEmpty()) {
        record += ",\"run\":";
        PinJournalFile::appendString(record, m_run);
    }
}

void PinMarks::written()
{
    m_doneUnwritten.clear();
    m_waitsUnwritten.clear();
}

void PinMarks::appendEntry(QByteArray& entry, const QUuid& id) const
{
    const auto mark = m_marks.constFind(id);
    if (mark == m_marks.cend() || mark->begun <= 0)
        return;
    entry += ",\"begun\":";
    entry += QByteArray::number(mark->begun);
    if (!mark->begunIn.isEmpty()) {
        entry += ",\"begunIn\":";
        PinJournalFile::appendString(entry, mark->begunIn);
    }
}

void PinMarks::apply(const QJsonObject& record, QList<QJsonObject>& entries, const QHash<QUuid, qsizetype>& at)
{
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
}

}  // namespace StiktoApp
