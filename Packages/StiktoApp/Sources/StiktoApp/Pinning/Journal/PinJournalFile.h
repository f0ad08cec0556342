#pragma once
// The journal of pending pins as a file (pending-pins.json, PendingPins): how
// it is read, and how its records and whole lists are written.
//
// The journal is the list of its items on one line, as JSON, then a line per
// change since: a record of the items added, removed, and of their marks
// (PinMarks), appended and synced to the disk before the caller hears of it,
// so that a write costs what it changes, not what the journal holds. Once
// the records outgrow the list, the journal is written whole again: a long
// one on a worker, while records still go to the journal in place (and are
// added to the new one before it takes its place), so that no call waits for
// it; a quit does not wait for it either, as the journal in place holds
// everything. A record cut short (the run ended while it was written, before
// anyone was answered) is left out when read, and cut off before the next
// one; a record that cannot be written is cut off again, so that nothing
// refused stays. Whole writes are atomic: files 0600, synced to the disk with
// the folder that holds them. Writes go through the board's file guard.
//
// Main thread only; entriesOf() and the append helpers any thread.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class SerialQueue;
}

namespace StiktoApp {

class BoardFileGuard;

class PinJournalFile {
public:
    static constexpr int version = 1;
    // Records of changes are appended until they outgrow the list of items
    // by this much (or by the list's own size, when larger, up to
    // recordsAtMostBytes: the journal stays well within what is read back).
    static constexpr qint64 wholeWriteAfterBytes = qint64(1) << 20;
    static constexpr qint64 recordsAtMostBytes = qint64(32) << 20;
    // A list longer than this is written anew on a worker.
    static constexpr qint64 listWrittenAsideBytes = qint64(64) * 1024;

    PinJournalFile(QString path, std::shared_ptr<BoardFileGuard> guard);
    ~PinJournalFile();
    PinJournalFile(const PinJournalFile&) = delete;
    PinJournalFile& operator=(const PinJournalFile&) = delete;

    const QString& path() const { return m_path; }

    // The entries a journal's bytes hold ({"id", "kind", "value" or
    // "valueFile", "begun"}), in order, its records applied; nothing when
    // they are not a journal this build reads, and why.
    struct Extent {
        // The bytes of the list, and of the list with the records read after
        // it (-1 when the list spreads over lines: nothing may follow it).
        qsizetype whole = 0;
        qsizetype read = 0;
        // The last byte read is no line's end (an older build's journal).
        bool lineEndDue = false;
    };
    static std::optional<QList<QJsonObject>> entriesOf(const QByteArray& journal, QString* why = nullptr,
                                                       Extent* extent = nullptr);
    // The journal as read at load(): records follow what was read.
    void readAs(const Extent& extent);

    // Whether the guard lets the journal be written now; why not in `reason`.
    bool mayWrite(QString* reason);
    // Whether there is a journal this run may append a record to.
    bool appendable() const { return m_length >= 0; }
    // A record begins with this (a line's end first when one is due), is
    // given its keys (appendIds(), appendString()) and ends with "}\n".
    QByteArray recordStart() const;
    // Appends the record and syncs it; false, and why, when it failed (then
    // cut off again where it can be).
    bool append(const QByteArray& record, QString* why);
    // Whether the records outgrew the list: time to write it anew.
    bool outgrown() const;
    // Writes the list whole in the journal's place (a list alone, its
    // records in it).
    bool writeWhole(const QByteArray& list, QString* why);
    // Writes the list anew on the worker, the records that come meanwhile
    // after it, then in the journal's place.
    void writeAside(QByteArray list);
    // What the journal on disk holds is not known (a write that may have
    // reached the disk all the same): the next write is whole.
    void unknown() { m_length = -1; }

    // Keys for a record or an entry: the text as a JSON string (quotes,
    // backslashes and control characters escaped); a list of ids.
    static void appendString(QByteArray& out, const QString& text);
    static void appendIds(QByteArray& record, const char* key, const QList<QUuid>& ids);

private:
    struct Compaction;
    void compacted(const std::shared_ptr<Compaction>& compaction, const std::optional<QString>& written,
                   const QString& why);
    void log(const QString& message) const;

    QString m_path;
    std::shared_ptr<BoardFileGuard> m_guard;
    // The journal's length on disk as written or read, its records after the
    // whole list; -1 when there is none this run may append to.
    qint64 m_length = -1;
    qint64 m_wholeLength = 0;
    // Where the records counted toward the next whole write begin.
    qint64 m_recordsFrom = 0;
    // Read from a journal that ends without a line's end (an older build's).
    bool m_lineEndDue = false;
    std::shared_ptr<Compaction> m_compaction;
    std::unique_ptr<Platform::SerialQueue> m_worker;
    std::shared_ptr<PinJournalFile*> m_self = std::make_shared<PinJournalFile*>(this);
};

}  // namespace StiktoApp
