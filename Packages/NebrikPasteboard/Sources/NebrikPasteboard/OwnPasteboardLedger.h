#pragma once
// The program's recent writes to the pasteboard, by the change count each write
// produced, with how a clipboard recorder is to treat it. At most 64 entries, no
// change count twice, oldest first. Safe from any thread.
#include <QList>
#include <QMutex>
#include <QString>
#include <optional>

namespace NebrikPasteboard {

enum class OwnPasteboardWrite {
    transient,        // not recorded
    alreadyRecorded,  // already in the recorder's history; not recorded again
    derived,          // derived by the program from something the user has; recorded
};

class OwnPasteboardLedger {
public:
    static constexpr qsizetype kCapacity = 64;

    OwnPasteboardLedger() = default;
    OwnPasteboardLedger(const OwnPasteboardLedger&) = delete;
    OwnPasteboardLedger& operator=(const OwnPasteboardLedger&) = delete;

    // The process-wide ledger, never released.
    static OwnPasteboardLedger& shared();
    // The ledger of the pasteboard of that name: the system clipboard
    // ("CLIPBOARD") keeps the process's one, since the process shares that
    // clipboard with itself whoever writes; other pasteboards keep none.
    static OwnPasteboardLedger* of(const QString& pasteboardName);

    // Replaces any entry of that change count with a newest one; the oldest
    // entries go past 64.
    void registerWrite(qint64 changeCount, OwnPasteboardWrite kind);
    void forget(qint64 changeCount);
    std::optional<OwnPasteboardWrite> kind(qint64 changeCount) const;

private:
    struct Entry {
        qint64 changeCount;
        OwnPasteboardWrite kind;
    };
    mutable QMutex m_lock;
    QList<Entry> m_entries;
};

}  // namespace NebrikPasteboard
