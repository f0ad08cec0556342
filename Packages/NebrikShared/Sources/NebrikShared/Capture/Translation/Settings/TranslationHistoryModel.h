#pragma once
// The past translations as the history tab lists them: loaded from the store
// newest first, filtered by the search text, one row per visible entry.
// Deleting and clearing drop the rows first and then have the store rewrite
// its file; when the store could not, the model reloads from it and keeps a
// message saying so, since the text is still on disk. A copy marks its row for
// 1.2 s on the scheduler. Main thread only.
#include "NebrikCore/Translation/TranslationHistoryEntry.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace Platform {
class Scheduler;
}

namespace NebrikShared {

struct TranslationHistoryServices {
    using Entry = NebrikCore::TranslationHistoryEntry;
    // The entries of the last `days` days (0: all), newest first.
    std::function<QList<Entry>(qint64 days)> entries;
    // False when the file could not be rewritten.
    std::function<bool(const QString& id)> remove;
    std::function<bool()> removeAll;
    // Puts a text on the clipboard as one of the program's own derived writes.
    std::function<void(const QString& text)> copy;
    // Shows the entry as a card that stays; set by the host (none: nothing opens).
    std::function<void(const Entry& entry)> openCard;
};

class TranslationHistoryModel : public QAbstractListModel {
    Q_OBJECT
public:
    using Entry = NebrikCore::TranslationHistoryEntry;
    // How long a row shows its copy mark.
    static constexpr double copiedSeconds = 1.2;

    TranslationHistoryModel(TranslationHistoryServices services, Platform::Scheduler& clock, QObject* parent = nullptr);

    // Re-reads the store with the retention of the preferences; the query stays.
    void load();

    const QList<Entry>& all() const { return m_all; }
    const QList<Entry>& visible() const { return m_visible; }
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    const Entry& entryAt(int row) const { return m_visible.at(row); }

    // The header's second line: off, empty, or the counts and the retention.
    QString subtitle() const;
    // "3 translations, 1 of them a single word" in the interface language's
    // plural forms; without the words when there are none.
    static QString countText(qint64 entries, qint64 words);
    // "Last 30 days", or "Forever" for 0.
    static QString retentionText(qint64 days);
    // A source or translation as its row shows it: its lines trimmed and
    // joined by single spaces.
    static QString rowText(const QString& text);
    // What the page shows instead of rows; none while rows show.
    enum class Placeholder { none, empty, off, noMatches };
    Placeholder placeholder() const;
    static QString placeholderKey(Placeholder placeholder);

    // "<pair> · <engine> · <date and time>".
    static QString meta(const Entry& entry);
    // Short date and time in the interface language.
    static QString timestamp(const QDateTime& date);

    void remove(const QString& id);
    void clearAll();
    // Copies the text and marks the entry's row.
    void copy(const Entry& entry, const QString& text);
    const std::optional<QString>& copiedID() const { return m_copiedID; }
    void openCard(const Entry& entry) const;

    // Why the list was reloaded after a failed delete; empty otherwise.
    const QString& message() const { return m_message; }

Q_SIGNALS:
    void changed();

private:
    void refilter();
    void storeFailed(const QString& what);

    TranslationHistoryServices m_services;
    Platform::Scheduler& m_clock;
    QList<Entry> m_all;
    // The folded texts the search compares, one per entry of m_all.
    QList<NebrikCore::TranslationHistoryPruning::SearchText> m_searchTexts;
    QList<Entry> m_visible;
    QString m_query;
    std::optional<QString> m_copiedID;
    QString m_message;
};

}  // namespace NebrikShared
