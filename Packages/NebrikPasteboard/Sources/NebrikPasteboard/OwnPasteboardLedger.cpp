#include "NebrikPasteboard/OwnPasteboardLedger.h"

namespace NebrikPasteboard {

OwnPasteboardLedger& OwnPasteboardLedger::shared()
{
    static auto* ledger = new OwnPasteboardLedger;
    return *ledger;
}

OwnPasteboardLedger* OwnPasteboardLedger::of(const QString& pasteboardName)
{
    return pasteboardName == QLatin1String("CLIPBOARD") ? &shared() : nullptr;
}

void OwnPasteboardLedger::registerWrite(qint64 changeCount, OwnPasteboardWrite kind)
{
    QMutexLocker locker(&m_lock);
    m_entries.removeIf([changeCount](const Entry& entry) { return entry.changeCount == changeCount; });
    m_entries.append(Entry{changeCount, kind});
    if (m_entries.size() > kCapacity)
        m_entries.remove(0, m_entries.size() - kCapacity);
}

void OwnPasteboardLedger::forget(qint64 changeCount)
{
    QMutexLocker locker(&m_lock);
    m_entries.removeIf([changeCount](const Entry& entry) { return entry.changeCount == changeCount; });
}

std::optional<OwnPasteboardWrite> OwnPasteboardLedger::kind(qint64 changeCount) const
{
    QMutexLocker locker(&m_lock);
    for (auto it = m_entries.crbegin(); it != m_entries.crend(); ++it)
        if (it->changeCount == changeCount)
            return it->kind;
    return std::nullopt;
}

}  // namespace NebrikPasteboard
