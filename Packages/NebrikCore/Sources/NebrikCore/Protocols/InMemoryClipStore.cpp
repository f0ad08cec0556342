#include "NebrikCore/Protocols/InMemoryClipStore.h"

#include "NebrikCore/Hashing/ContentHash.h"
#include "NebrikCore/Models/ClipKind.h"
#include "NebrikCore/Models/ClipSubkind.h"
#include "NebrikCore/Models/UTI.h"
#include "NebrikCore/Titles/TitleHeuristic.h"
#include "Platform/Text/UnicodeText.h"

#include <algorithm>

namespace NebrikCore {

namespace {

// Most recently used first; the larger id first between equal times.
bool comesBefore(const ClipItem& a, const ClipItem& b)
{
    return a.lastUsedAt != b.lastUsedAt ? a.lastUsedAt > b.lastUsedAt : a.id > b.id;
}

bool isAfter(const ClipItem& item, const ClipPage::Cursor& cursor)
{
    return item.lastUsedAt != cursor.lastUsedAt ? item.lastUsedAt < cursor.lastUsedAt : item.id < cursor.id;
}

ClipPage pageOf(const QList<ClipItem>& history, const std::optional<ClipPage::Cursor>& after, qsizetype limit)
{
    if (limit <= 0)
        return ClipPage::empty();
    ClipPage page;
    auto it = history.begin();
    if (after)
        it = std::find_if(history.begin(), history.end(), [&](const ClipItem& item) { return isAfter(item, *after); });
    for (; it != history.end() && page.items.size() < limit; ++it)
        page.items.append(*it);
    if (it != history.end())
        page.next = ClipPage::Cursor::after(page.items.last());
    return page;
}

// Case-insensitive and canonical: "É" finds "é" however either is composed.
QString folded(QStringView text)
{
    return Platform::UnicodeText::nfc(Platform::UnicodeText::lowercased(text));
}

bool mentions(const ClipItem& item, const QString& foldedQuery)
{
    for (const std::optional<QString>& text :
         {item.customTitle, item.plainText, std::optional<QString>(item.preview), item.ocrText})
        if (text && folded(*text).contains(foldedQuery))
            return true;
    return false;
}

std::optional<QString> trimmedAbbreviation(const std::optional<QString>& abbreviation)
{
    if (!abbreviation)
        return std::nullopt;
    const QString trimmed = Platform::UnicodeText::trimmed(*abbreviation);
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

}  // namespace

InMemoryClipStore::InMemoryClipStore(std::shared_ptr<Clock> clock) : m_clock(std::move(clock)) {}

InMemoryClipStore::Stored& InMemoryClipStore::stored(qint64 id)
{
    const auto it = m_clips.find(id);
    if (it == m_clips.end())
        throw ClipStoreException(ClipStoreError::notFound);
    return *it;
}

QList<ClipItem> InMemoryClipStore::historyLocked() const
{
    QList<ClipItem> items;
    items.reserve(m_clips.size());
    for (const Stored& stored : m_clips)
        items.append(stored.item);
    std::sort(items.begin(), items.end(), comesBefore);
    return items;
}

const InMemoryClipStore::Stored* InMemoryClipStore::withContentHash(const QString& contentHash) const
{
    for (const Stored& stored : m_clips)
        if (stored.item.contentHash == contentHash)
            return &stored;
    return nullptr;
}

ClipItem InMemoryClipStore::editLocked(qint64 id, const std::function<ClipItem(const ClipItem&)>& change)
{
    Stored& clip = stored(id);
    clip.item = change(clip.item);
    return clip.item;
}

qint64 InMemoryClipStore::removeIfLocked(const std::function<bool(const ClipItem&)>& predicate)
{
    return m_clips.removeIf([&](QMap<qint64, Stored>::iterator it) { return predicate(it.value().item); });
}

void InMemoryClipStore::changed()
{
    QList<std::function<void()>> observers;
    {
        std::lock_guard lock(m_observers->mutex);
        observers = m_observers->byKey.values();
    }
    for (const auto& observer : observers)
        observer();
}

ClipItem InMemoryClipStore::insert(const CapturedClip& clip)
{
    ClipItem result;
    {
        std::lock_guard lock(m_mutex);
        if (const Stored* existing = withContentHash(clip.contentHash)) {
            result = editLocked(existing->item.id, [&](ClipItem item) {
                item.lastUsedAt = clip.capturedAt;
                item.updatedAt = clip.capturedAt;
                return item;
            });
        } else {
            ClipItem item;
            item.id = m_nextID++;
            item.kind = clip.kind;
            item.subkind = clip.subkind;
            item.preview = clip.preview;
            item.plainText = clip.plainText;
            item.source = clip.source;
            item.contentHash = clip.contentHash;
            item.byteSize = clip.totalBytes;
            item.createdAt = item.updatedAt = item.lastUsedAt = clip.capturedAt;
            m_clips.insert(item.id, Stored{item, clip.representations, clip.thumbnailPNG});
            result = item;
        }
    }
    changed();
    return result;
}

ClipPage InMemoryClipStore::page(const std::optional<ClipPage::Cursor>& after, qsizetype limit)
{
    std::lock_guard lock(m_mutex);
    return pageOf(historyLocked(), after, limit);
}

ClipPage InMemoryClipStore::search(const QString& query, const std::optional<ClipPage::Cursor>& after, qsizetype limit)
{
    const QString needle = folded(query);
    std::lock_guard lock(m_mutex);
    QList<ClipItem> found = historyLocked();
    found.removeIf([&](const ClipItem& item) { return !mentions(item, needle); });
    return pageOf(found, after, limit);
}

ClipItem InMemoryClipStore::item(qint64 id)
{
    std::lock_guard lock(m_mutex);
    return stored(id).item;
}

std::optional<ClipItem> InMemoryClipStore::item(const QString& contentHash)
{
    std::lock_guard lock(m_mutex);
    const Stored* found = withContentHash(contentHash);
    return found ? std::optional<ClipItem>(found->item) : std::nullopt;
}

Representations InMemoryClipStore::representations(qint64 id)
{
    std::lock_guard lock(m_mutex);
    return stored(id).representations;
}

std::optional<QByteArray> InMemoryClipStore::thumbnailPNG(qint64 id)
{
    std::lock_guard lock(m_mutex);
    return stored(id).thumbnailPNG;
}

QList<SourceApp> InMemoryClipStore::sourceApps()
{
    std::lock_guard lock(m_mutex);
    QList<SourceApp> apps;
    for (const Stored& stored : m_clips)
        if (stored.item.source && !apps.contains(*stored.item.source))
            apps.append(*stored.item.source);
    const auto label = [](const SourceApp& app) { return app.name.value_or(app.bundleID.value_or(QString())); };
    std::sort(apps.begin(), apps.end(), [&](const SourceApp& a, const SourceApp& b) {
        const int order = QString::localeAwareCompare(label(a), label(b));
        if (order != 0)
            return order < 0;
        return a.bundleID.value_or(QString()) < b.bundleID.value_or(QString());
    });
    return apps;
}

ClipItem InMemoryClipStore::markUsed(qint64 id, const QDateTime& at)
{
    ClipItem result;
    {
        std::lock_guard lock(m_mutex);
        result = editLocked(id, [&](ClipItem item) {
            item.lastUsedAt = at;
            return item;
        });
    }
    changed();
    return result;
}

ClipItem InMemoryClipStore::setCustomTitle(qint64 id, const std::optional<QString>& title)
{
    const QDateTime now = m_clock->now();
    ClipItem result;
    {
        std::lock_guard lock(m_mutex);
        result = editLocked(id, [&](const ClipItem& item) {
            ClipItem changed = item.withCustomTitle(title);
            changed.updatedAt = now;
            return changed;
        });
    }
    changed();
    return result;
}

ClipItem InMemoryClipStore::setManualCategory(qint64 id, const std::optional<QString>& categoryID)
{
    const QDateTime now = m_clock->now();
    ClipItem result;
    {
        std::lock_guard lock(m_mutex);
        result = editLocked(id, [&](const ClipItem& item) {
            ClipItem changed = item.withManualCategory(categoryID);
            changed.updatedAt = now;
            return changed;
        });
    }
    changed();
    return result;
}

qint64 InMemoryClipStore::clearManualCategory(const QString& categoryID)
{
    qint64 count = 0;
    {
        std::lock_guard lock(m_mutex);
        for (Stored& stored : m_clips)
            if (stored.item.manualCategoryID == categoryID) {
                stored.item = stored.item.withManualCategory(std::nullopt);
                ++count;
            }
    }
    if (count > 0)
        changed();
    return count;
}

ClipItem InMemoryClipStore::setOCRText(qint64 id, const std::optional<QString>& text)
{
    ClipItem result;
    {
        std::lock_guard lock(m_mutex);
        result = editLocked(id, [&](ClipItem item) {
            item.ocrText = text;
            return item;
        });
    }
    changed();
    return result;
}

QList<ClipItem> InMemoryClipStore::itemsAwaitingOCR(qsizetype limit)
{
    std::lock_guard lock(m_mutex);
    QList<ClipItem> waiting;
    for (const Stored& stored : m_clips)
        if (stored.item.kind == ClipKind::image && !stored.item.ocrText)
            waiting.append(stored.item);
    std::sort(waiting.begin(), waiting.end(), [](const ClipItem& a, const ClipItem& b) {
        return a.createdAt != b.createdAt ? a.createdAt < b.createdAt : a.id < b.id;
    });
    return waiting.mid(0, std::max<qsizetype>(limit, 0));
}

ClipItem InMemoryClipStore::setSnippet(qint64 id, bool isSnippet)
{
    const QDateTime now = m_clock->now();
    ClipItem result;
    {
        std::lock_guard lock(m_mutex);
        result = editLocked(id, [&](const ClipItem& item) {
            ClipItem changed = item.withSnippet(isSnippet);
            if (!isSnippet)
                changed = changed.withTextExpansion(std::nullopt, false);
            changed.updatedAt = now;
            return changed;
        });
    }
    changed();
    return result;
}

ClipItem InMemoryClipStore::setTextExpansion(qint64 id, const std::optional<QString>& abbreviation, bool enabled)
{
    const QDateTime now = m_clock->now();
    const std::optional<QString> wanted = trimmedAbbreviation(abbreviation);
    ClipItem result;
    {
        std::lock_guard lock(m_mutex);
        if (!stored(id).item.isSnippet)
            throw ClipStoreException(ClipStoreError::notSnippet);
        if (wanted)
            for (const Stored& other : m_clips)
                if (other.item.id != id && other.item.isSnippet && other.item.snippetAbbreviation == wanted)
                    throw ClipStoreException(ClipStoreError::duplicateSnippetAbbreviation);
        result = editLocked(id, [&](const ClipItem& item) {
            ClipItem changed = item.withTextExpansion(abbreviation, enabled);
            changed.updatedAt = now;
            return changed;
        });
    }
    changed();
    return result;
}

ClipItem InMemoryClipStore::setSnippetText(qint64 id, const QString& text)
{
    const QDateTime now = m_clock->now();
    const QByteArray utf8 = text.toUtf8();
    const QString hash = ContentHash::textData(utf8);
    ClipItem result;
    {
        std::lock_guard lock(m_mutex);
        Stored& clip = stored(id);
        if (!clip.item.isSnippet)
            throw ClipStoreException(ClipStoreError::notSnippet);
        if (const Stored* other = withContentHash(hash); other && other->item.id != id)
            throw ClipStoreException(ClipStoreError::duplicateContent);
        clip.representations = {{UTI::plainText, utf8}};
        clip.thumbnailPNG.reset();
        ClipItem& item = clip.item;
        item.plainText = text;
        item.kind = ClipKinds::classify({UTI::plainText}, text);
        item.subkind = ClipSubkinds::detect(item.kind, text);
        item.preview = TitleHeuristic::title(text);
        item.contentHash = hash;
        item.byteSize = utf8.size();
        item.updatedAt = now;
        result = item;
    }
    changed();
    return result;
}

QList<ClipItem> InMemoryClipStore::snippets()
{
    std::lock_guard lock(m_mutex);
    QList<ClipItem> items = historyLocked();
    items.removeIf([](const ClipItem& item) { return !item.isSnippet; });
    return items;
}

std::optional<ClipItem> InMemoryClipStore::snippet(const QString& abbreviation)
{
    const std::optional<QString> wanted = trimmedAbbreviation(abbreviation);
    if (!wanted)
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    for (const Stored& stored : m_clips)
        if (stored.item.isSnippet && stored.item.snippetExpansionEnabled && stored.item.snippetAbbreviation == wanted)
            return stored.item;
    return std::nullopt;
}

void InMemoryClipStore::remove(qint64 id)
{
    {
        std::lock_guard lock(m_mutex);
        stored(id);
        m_clips.remove(id);
    }
    changed();
}

qint64 InMemoryClipStore::remove(const QList<qint64>& ids)
{
    qint64 count = 0;
    {
        std::lock_guard lock(m_mutex);
        for (qint64 id : ids)
            count += m_clips.remove(id);
    }
    if (count > 0)
        changed();
    return count;
}

qint64 InMemoryClipStore::removeAll(bool keepingSnippets)
{
    qint64 count = 0;
    {
        std::lock_guard lock(m_mutex);
        count = removeIfLocked([&](const ClipItem& item) { return !(keepingSnippets && item.isSnippet); });
    }
    if (count > 0)
        changed();
    return count;
}

qint64 InMemoryClipStore::removeUsedBefore(const QDateTime& date)
{
    qint64 count = 0;
    {
        std::lock_guard lock(m_mutex);
        count = removeIfLocked([&](const ClipItem& item) { return !item.isSnippet && item.lastUsedAt < date; });
    }
    if (count > 0)
        changed();
    return count;
}

ClipStoreStats InMemoryClipStore::stats()
{
    std::lock_guard lock(m_mutex);
    ClipStoreStats stats;
    for (const Stored& stored : m_clips) {
        ++stats.count;
        stats.byteSize += stored.item.byteSize;
    }
    return stats;
}

ImportOutcome InMemoryClipStore::importClip(const ClipItem& item, const Representations& representations,
                                            const std::optional<QByteArray>& thumbnailPNG)
{
    ClipItem inserted = item;
    {
        std::lock_guard lock(m_mutex);
        if (withContentHash(item.contentHash))
            return ImportOutcome::skippedDuplicate();
        inserted.id = m_nextID++;
        inserted.thumbPath.reset();
        m_clips.insert(inserted.id, Stored{inserted, representations, thumbnailPNG});
    }
    changed();
    return ImportOutcome::inserted(inserted);
}

QList<ClipItem> InMemoryClipStore::allItems()
{
    std::lock_guard lock(m_mutex);
    return historyLocked();
}

void InMemoryClipStore::applyRetention(const RetentionPolicy& policy)
{
    const QDateTime now = m_clock->now();
    qint64 removed = 0;
    {
        std::lock_guard lock(m_mutex);
        if (const std::optional<double> age = RetentionPolicy::seconds(policy.age)) {
            const QDateTime oldest = now.addMSecs(-qint64(*age * 1000.0));
            removed +=
                removeIfLocked([&](const ClipItem& item) { return !item.isSnippet && item.lastUsedAt < oldest; });
        }
        QList<ClipItem> kept = historyLocked();
        kept.removeIf([](const ClipItem& item) { return item.isSnippet; });
        if (const std::optional<qint64> limit = RetentionPolicy::limit(policy.count))
            while (kept.size() > *limit) {
                removed += m_clips.remove(kept.takeLast().id);
            }
        qint64 bytes = 0;
        for (const ClipItem& item : kept)
            bytes += item.byteSize;
        while (!kept.isEmpty() && bytes > policy.attachmentByteCap) {
            const ClipItem leastRecent = kept.takeLast();
            bytes -= leastRecent.byteSize;
            removed += m_clips.remove(leastRecent.id);
        }
    }
    if (removed > 0)
        changed();
}

bool InMemoryClipStore::historyExists(const QDateTime& before)
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_clips.begin(), m_clips.end(),
                       [&](const Stored& stored) { return stored.item.createdAt < before; });
}

Cancellable InMemoryClipStore::observeChanges(std::function<void()> observer)
{
    qint64 key;
    {
        std::lock_guard lock(m_observers->mutex);
        key = m_observers->nextKey++;
        m_observers->byKey.insert(key, std::move(observer));
    }
    // The handle may outlive the store.
    return Cancellable([weak = std::weak_ptr<Observers>(m_observers), key] {
        if (const auto observers = weak.lock()) {
            std::lock_guard lock(observers->mutex);
            observers->byKey.remove(key);
        }
    });
}

}  // namespace NebrikCore
