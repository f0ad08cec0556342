#pragma once
// The clip database of the family's clipboard application, as an interface: the
// clipboard monitor hands every capture to insert() and then calls
// applyRetention(); the application browses, edits, imports and maintains its
// history through the rest.
//
// Threads: every operation may be called from any thread, several at a time;
// they block the calling thread until done (the clipboard monitor calls them
// from background tasks, never from its poll queue). Failures are thrown as
// ClipStoreException unless an operation says otherwise; an operation that
// addresses a clip by id throws notFound when there is none.
//
// History order: most recently used first (lastUsedAt descending, then id
// descending). Pages follow that order; a page's cursor names its last clip, and
// the next page starts just after it.
#include "NebrikCore/Errors/ClipStoreError.h"
#include "NebrikCore/Models/CapturedClip.h"
#include "NebrikCore/Models/CategoryRule.h"
#include "NebrikCore/Models/ClipItem.h"
#include "NebrikCore/Models/ClipPage.h"
#include "NebrikCore/Models/ClipStoreStats.h"
#include "NebrikCore/Models/ImportOutcome.h"
#include "NebrikCore/Models/Representation.h"
#include "NebrikCore/Models/RetentionPolicy.h"
#include "NebrikCore/Protocols/Clock.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace NebrikCore {

class ClipStore {
public:
    virtual ~ClipStore() = default;

    // 1. Stores a capture and returns the record now held for it. Content the
    // store already holds (same content hash) is not stored twice: that clip
    // becomes the most recently used and is returned.
    virtual ClipItem insert(const CapturedClip& clip) = 0;

    // Browsing. A limit of 0 or less gives the empty page.
    // 2. The history from the start (no cursor) or after the cursor.
    virtual ClipPage page(const std::optional<ClipPage::Cursor>& after, qsizetype limit) = 0;
    // 3. Clips whose title, text, preview or recognised text contains the query,
    // whatever the case and however accents are composed; an empty query gives
    // the whole history.
    virtual ClipPage search(const QString& query, const std::optional<ClipPage::Cursor>& after, qsizetype limit) = 0;
    // 4.
    virtual ClipItem item(qint64 id) = 0;
    // 5. Nothing when no clip has that content.
    virtual std::optional<ClipItem> item(const QString& contentHash) = 0;
    // 6. The representations kept for the clip, in pasteboard order.
    virtual Representations representations(qint64 id) = 0;
    // 7. The clip's thumbnail (PNG), when it has one.
    virtual std::optional<QByteArray> thumbnailPNG(qint64 id) = 0;
    // 8. The applications clips came from, each once, by name.
    virtual QList<SourceApp> sourceApps() = 0;

    // Editing; each returns the changed record.
    // 9. Makes the clip the most recently used (it was pasted again).
    virtual ClipItem markUsed(qint64 id, const QDateTime& at) = 0;
    // 10. Trimmed; empty clears it.
    virtual ClipItem setCustomTitle(qint64 id, const std::optional<QString>& title) = 0;
    // 11. Files the clip in a manual category, or in none.
    virtual ClipItem setManualCategory(qint64 id, const std::optional<QString>& categoryID) = 0;
    // 12. Takes every clip out of a manual category that is going away; returns
    // how many were in it.
    virtual qint64 clearManualCategory(const QString& categoryID) = 0;
    // 13. The text recognised in an image clip, or none.
    virtual ClipItem setOCRText(qint64 id, const std::optional<QString>& text) = 0;
    // 14. Image clips without recognised text yet, oldest first, at most limit.
    virtual QList<ClipItem> itemsAwaitingOCR(qsizetype limit) = 0;

    // Snippets: clips the user keeps, optionally expanded from an abbreviation.
    // 15. Leaving the snippets also drops the abbreviation.
    virtual ClipItem setSnippet(qint64 id, bool isSnippet) = 0;
    // 16. notSnippet for a clip that is not a snippet; duplicateSnippetAbbreviation
    // when another snippet has the same (trimmed) abbreviation.
    virtual ClipItem setTextExpansion(qint64 id, const std::optional<QString>& abbreviation, bool enabled) = 0;
    // 17. Replaces a snippet's content with plain text. notSnippet for other
    // clips; duplicateContent when another clip already holds that text.
    virtual ClipItem setSnippetText(qint64 id, const QString& text) = 0;
    // 18. In history order.
    virtual QList<ClipItem> snippets() = 0;
    // 19. The snippet expanded from this abbreviation (expansion enabled), if any.
    virtual std::optional<ClipItem> snippet(const QString& abbreviation) = 0;

    // Removing.
    // 20.
    virtual void remove(qint64 id) = 0;
    // 21. Ids without a clip are skipped; returns how many were removed.
    virtual qint64 remove(const QList<qint64>& ids) = 0;
    // 22. Clears the history, snippets too unless kept; returns how many went.
    virtual qint64 removeAll(bool keepingSnippets) = 0;
    // 23. Clips last used before the date (snippets kept); returns how many went.
    virtual qint64 removeUsedBefore(const QDateTime& date) = 0;

    // Totals, import and export.
    // 24.
    virtual ClipStoreStats stats() = 0;
    // 25. Adds a clip from another history (an export, another device) with its
    // representations and thumbnail, under a new id; content the store already
    // holds is skipped.
    virtual ImportOutcome importClip(const ClipItem& item, const Representations& representations,
                                     const std::optional<QByteArray>& thumbnailPNG) = 0;
    // 26. Every clip, in history order.
    virtual QList<ClipItem> allItems() = 0;

    // Maintenance, with bodies a store may keep; these never fail.
    // 27. The largest clips first, at most limit, matching the rule when one is
    // given. Kept: an empty list.
    virtual QList<ClipItem> largestClips(qsizetype limit, const std::optional<CategoryRule>& matching);
    // 28. Removes stored data no clip refers to any more; returns how much.
    // Kept: 0.
    virtual qint64 reclaimOrphans();
    // 29. Removes clips by the policy's count, age and attachment byte cap.
    virtual void applyRetention(const RetentionPolicy& policy) = 0;
    // 30. Whether any clip was created before the date. Kept: false.
    virtual bool historyExists(const QDateTime& before);

    // 31. Calls the observer after every change of the store's content, on the
    // thread that made the change, until the handle is cancelled. Does not block.
    virtual Cancellable observeChanges(std::function<void()> observer) = 0;
};

}  // namespace NebrikCore
