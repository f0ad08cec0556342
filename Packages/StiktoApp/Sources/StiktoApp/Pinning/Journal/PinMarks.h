#pragma once
// The marks that say which starts began to pin a journal item again
// (PinsInFlight's evidence), kept by the journal of pending pins
// (PendingPins): in memory, and in the journal's own format. Each item held
// has a count of the starts in a row that began to pin it, with the run that
// began it last; three marks change it:
// - begun: this run begins to pin it (the count goes up, the run is this one);
// - done: the pin queue is through with it (the count is cleared);
// - waits: its file was not there, so nothing was in hand when this start
//   would end (the count goes back down by one).
// An entry of the journal carries its marks as "begun" (the count, left out
// when none) and "begunIn" (the run); a record carries the ids each mark
// changes as "done", "begun" and "waits" (applied in that order, after the
// record's removals and additions), with "run" the run that began them.
//
// Main thread only; apply() any thread.
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <utility>

namespace StiktoApp {

class PinMarks {
public:
    struct Mark {
        int begun = 0;
        QString begunIn;
        friend bool operator==(const Mark&, const Mark&) = default;
    };
    using Before = QList<std::pair<QUuid, Mark>>;

    // This run's id, written with each begun mark.
    void setRun(const QString& run) { m_run = run; }
    const QString& run() const { return m_run; }

    // The marks of an entry as the journal holds it.
    void read(const QUuid& id, const QJsonObject& entry);
    // Its marks: none when it was never begun, or is done with.
    Mark of(const QUuid& id) const { return m_marks.value(id); }

    // These items are begun by this run, in memory; the next record must
    // carry them. Answers the marks as they were, for putBack().
    Before begin(const QList<QUuid>& ids);
    // The begun marks could not be written: as they were.
    void putBack(const Before& before);
    // Done with: cleared now, written with the next record. The ids whose
    // marks changed.
    QList<QUuid> clear(const QList<QUuid>& ids);
    // Its file was not there: this start's begun is taken back now, and
    // written with the next record.
    void takeBack(const QUuid& id);
    // The item left the journal.
    void forget(const QUuid& id) { m_marks.remove(id); }

    // Whether marks changed in memory are not written yet.
    bool anyUnwritten() const { return !m_doneUnwritten.isEmpty() || !m_waitsUnwritten.isEmpty(); }
    bool doneUnwritten() const { return !m_doneUnwritten.isEmpty(); }
    // Appends to a record the marks not written yet, with the items begun
    // (begin()) that it carries.
    void appendRecord(QByteArray& record, const QList<QUuid>& begun) const;
    // A record with them reached the disk.
    void written();

    // Appends the item's marks to its entry's JSON object, before its end.
    void appendEntry(QByteArray& entry, const QUuid& id) const;
    // The marks of a record applied to the entries it names (`at`: where
    // each id's entry is).
    static void apply(const QJsonObject& record, QList<QJsonObject>& entries, const QHash<QUuid, qsizetype>& at);

private:
    // Only items begun and not done with: a journal may hold a hundred thousand.
    QHash<QUuid, Mark> m_marks;
    QList<QUuid> m_doneUnwritten;
    QList<QUuid> m_waitsUnwritten;
    QString m_run;
};

}  // namespace StiktoApp
