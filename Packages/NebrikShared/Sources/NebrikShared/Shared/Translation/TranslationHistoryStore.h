#pragma once
// The history of past translations in translation-history.jsonl in the data
// folder: one compact JSON object per line, oldest first. Recording appends one
// line unless the entry repeats one of the 8 newest; past 2,200 entries the file
// is rewritten to the newest 2,000. Removing, clearing and an effective prune
// rewrite the file through an atomic replace.
//
// Every access to the entries and the file runs on the store's own serial
// queue: record() returns at once and writes later, in call order; the other
// operations wait for the queue and must not be called from it. The file is
// read once, at the first operation that needs it; entries are kept in memory
// after that.
//
// The file is never followed through a link: a link, a FIFO or anything but a
// regular file at its place is moved aside ("<name>.corrupt-<stamp>") and
// noted in the translation log, never read. The file stays within 64 MiB: one
// past it (from another version, or written by hand) is read from its end, so
// that its newest entries that fit come back, and the file as it was is kept
// beside it before it is first rewritten; a record that would take it past the
// limit rewrites it with the newest entries that fill half of it. Each text of
// an entry is cut to 20,000 UTF-16 units ("…" at the cut), so one entry
// never takes more than a few hundred KiB.
// Lines this build cannot read are skipped; before the first rewrite that would
// drop them, the file as it was is kept under "<name>.corrupt-<stamp>". An
// append after a torn last line starts a new line first. A store that may not
// write (another copy of the program owns the data folder) reads but never
// touches the file. A failed write is noted in the translation log. Recording
// and pruning keep their entries in memory when the file could not be written;
// remove() and removeAll() answer false then and leave memory as the file is,
// so what a caller shows after a failure is what stays on disk.
#include "NebrikCore/Translation/TranslationHistoryEntry.h"
#include "Platform/Concurrency/SerialQueue.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace Platform {
class Scheduler;
}

namespace NebrikShared {

class TranslationHistoryStore {
public:
    using Entry = NebrikCore::TranslationHistoryEntry;

    struct Options {
        // The file; empty keeps the history in memory only.
        QString path;
        // Asked before each write; false leaves the file alone.
        std::function<bool()> mayWrite;
        qsizetype cap = NebrikCore::TranslationHistoryPruning::maximumEntries;
    };

    // Entries beyond the cap that accumulate before a rewrite.
    static constexpr qsizetype slack = 200;
    // Repeats are looked for among this many newest entries.
    static constexpr qsizetype repeatWindow = 8;
    // The most the file may hold; of a larger one only its end is read.
    static constexpr qint64 largestFile = 64 * 1024 * 1024;
    // The longest source or translation kept, in UTF-16 units: about ten
    // pages of text, more than a screen region holds; the history shows four
    // lines of each.
    static constexpr qsizetype longestText = 20000;
    // What one line may take to read (keys an entry does not have are skipped
    // unbuilt); a line past it counts as unreadable.
    static constexpr qint64 lineReadBudget = 32 * 1024 * 1024;

    // The clock dates entries whose date cannot be read and ages them for
    // entries() and prune(); it must outlive the store.
    TranslationHistoryStore(Options options, const Platform::Scheduler& clock);
    ~TranslationHistoryStore();
    TranslationHistoryStore(const TranslationHistoryStore&) = delete;
    TranslationHistoryStore& operator=(const TranslationHistoryStore&) = delete;

    // $XDG_DATA_HOME/<bundle id>/translation-history.jsonl; empty without a
    // usable data folder.
    static QString defaultPath();
    // The file's name inside the data folder.
    static inline const QString fileName = QStringLiteral("translation-history.jsonl");

    // Ignores an entry whose source or translation is blank.
    void record(const Entry& entry);
    // The entries of the last `days` days (0 or less: all), newest first, at
    // most the cap. Does not change the file.
    QList<Entry> entries(qint64 days);
    // True when the file holds the change (or the history lives in memory
    // only); false, with nothing changed, when it could not be rewritten.
    bool remove(const QString& id);
    bool removeAll();
    // Drops entries older than `days` and beyond the cap; rewrites only when
    // something was dropped.
    void prune(qint64 days);
    // Returns once every call made before has run.
    void waitUntilIdle();

private:
    QList<Entry>& loaded();
    // Drops the oldest entries until the rest take at most `budget` bytes.
    static void keepNewestThatFit(QList<Entry>& list, qint64 budget);
    QList<Entry> loadFromDisk();
    bool writable() const;
    void append(const Entry& entry);
    // False when the file could not be written or may not be.
    bool rewrite(const QList<Entry>& list);
    // False when the file could not be kept and must not be replaced.
    bool keepUnreadableLines();

    Options m_options;
    const Platform::Scheduler& m_clock;
    std::optional<QList<Entry>> m_cache;
    // Lines of the file this build could not read (or did not read: the
    // start of a file past its limit), not yet kept aside.
    qsizetype m_unreadableLines = 0;
    // What the file holds, as far as this store wrote or read it.
    qint64 m_fileBytes = 0;
    Platform::SerialQueue m_queue;
};

}  // namespace NebrikShared
