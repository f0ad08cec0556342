#pragma once
// A clip store that keeps everything in memory: the store a test hands to the
// clipboard monitor, and the reference behaviour of the store contract. A test
// may derive from it to watch calls or make them fail.
//
// Choices the contract leaves open, made here:
// - inserting content the store already holds moves that clip to the top of the
//   history (lastUsedAt and updatedAt become the capture's time) and returns it;
// - retention never removes snippets; it removes the clips last used before the
//   policy's age, then all but the newest clips past its count, then the least
//   recently used until the clips' bytes fit the attachment byte cap;
// - largestClips and reclaimOrphans keep the contract's bodies: nothing is
//   stored apart from the clips, and category rules are not evaluated here.
#include "NebrikCore/Protocols/ClipStore.h"
#include "NebrikCore/Protocols/Clock.h"

#include <QMap>

#include <memory>
#include <mutex>

namespace NebrikCore {

class InMemoryClipStore : public ClipStore {
public:
    // The clock gives the time of edits and the "now" of retention ages.
    explicit InMemoryClipStore(std::shared_ptr<Clock> clock);

    ClipItem insert(const CapturedClip& clip) override;
    ClipPage page(const std::optional<ClipPage::Cursor>& after, qsizetype limit) override;
    ClipPage search(const QString& query, const std::optional<ClipPage::Cursor>& after, qsizetype limit) override;
    ClipItem item(qint64 id) override;
    std::optional<ClipItem> item(const QString& contentHash) override;
    Representations representations(qint64 id) override;
    std::optional<QByteArray> thumbnailPNG(qint64 id) override;
    QList<SourceApp> sourceApps() override;
    ClipItem markUsed(qint64 id, const QDateTime& at) override;
    ClipItem setCustomTitle(qint64 id, const std::optional<QString>& title) override;
    ClipItem setManualCategory(qint64 id, const std::optional<QString>& categoryID) override;
    qint64 clearManualCategory(const QString& categoryID) override;
    ClipItem setOCRText(qint64 id, const std::optional<QString>& text) override;
    QList<ClipItem> itemsAwaitingOCR(qsizetype limit) override;
    ClipItem setSnippet(qint64 id, bool isSnippet) override;
    ClipItem setTextExpansion(qint64 id, const std::optional<QString>& abbreviation, bool enabled) override;
    ClipItem setSnippetText(qint64 id, const QString& text) override;
    QList<ClipItem> snippets() override;
    std::optional<ClipItem> snippet(const QString& abbreviation) override;
    void remove(qint64 id) override;
    qint64 remove(const QList<qint64>& ids) override;
    qint64 removeAll(bool keepingSnippets) override;
    qint64 removeUsedBefore(const QDateTime& date) override;
    ClipStoreStats stats() override;
    ImportOutcome importClip(const ClipItem& item, const Representations& representations,
                             const std::optional<QByteArray>& thumbnailPNG) override;
    QList<ClipItem> allItems() override;
    void applyRetention(const RetentionPolicy& policy) override;
    bool historyExists(const QDateTime& before) override;
    Cancellable observeChanges(std::function<void()> observer) override;

private:
    struct Stored {
        ClipItem item;
        Representations representations;
        std::optional<QByteArray> thumbnailPNG;
    };
    struct Observers {
        std::mutex mutex;
        qint64 nextKey = 0;
        QMap<qint64, std::function<void()>> byKey;
    };

    // Under m_mutex.
    Stored& stored(qint64 id);
    QList<ClipItem> historyLocked() const;
    const Stored* withContentHash(const QString& contentHash) const;
    ClipItem editLocked(qint64 id, const std::function<ClipItem(const ClipItem&)>& change);
    qint64 removeIfLocked(const std::function<bool(const ClipItem&)>& predicate);

    // Calls the observers; never under m_mutex.
    void changed();

    std::shared_ptr<Clock> m_clock;
    std::mutex m_mutex;
    QMap<qint64, Stored> m_clips;
    qint64 m_nextID = 1;
    std::shared_ptr<Observers> m_observers = std::make_shared<Observers>();
};

}  // namespace NebrikCore
