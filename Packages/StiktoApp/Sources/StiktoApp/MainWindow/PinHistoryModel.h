#pragma once
// The model behind the history pane and the favourites pane (one instance each,
// over the same history controller). It turns the pin history into rows (newest
// pin first; favourites only in the favourites list), marks the rows whose
// sticker is open, filters them by the search and groups them into days, keeps
// the selection, loads thumbnails off the main thread and carries the row
// actions: pin again, remove, favourite, show the file.
//
// refresh() costs nothing proportional to the history while the history and its
// live stickers are unchanged (the controller's generation tells): the rows
// are then kept as they are. Rows are published only when they differ; the day
// sections are recomputed only when the rows, the search's answer or the
// current day changed. The search runs off the main thread where the rows'
// texts are long (RowSearch): until the newest query's answer is in, the days
// show the last whole answer, and searchAnswerChanged() tells when it changes.
// A selection whose row is gone is cleared; one only hidden by the search
// stays.
//
// Main thread only. Thumbnails, once stored, stay for the life of the model.
#include "StiktoApp/MainWindow/HistoryDateFormatter.h"
#include "StiktoApp/MainWindow/PinHistoryRow.h"
#include "StiktoApp/MainWindow/RowSearch.h"
#include "StiktoApp/MainWindow/RowThumbnail.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {
class LocalizationManager;
}
namespace Platform {
class Scheduler;
}

namespace StiktoApp {

class PinHistoryController;
class StickerBoardStore;

class PinHistoryModel : public QObject {
    Q_OBJECT
public:
    // What the model uses besides the history and the board folder; the
    // defaults are the application's.
    struct Environment {
        ThumbnailLoader thumbnails = RowThumbnails::standard();
        // The locale and time zone of the times and dates; when absent, those
        // of the model's interface language (followed when it changes) and the
        // system.
        std::shared_ptr<const HistoryDateFormatter> formatter;
        // Shows a file in the file manager.
        std::function<void(const QString&)> reveal;
        // How the search goes about its work (tests hold it).
        RowSearch::Tuning search;
    };

    // `clock` says which day is today; `localization` holds the interface
    // language the rows' texts and dates are made in.
    PinHistoryModel(PinHistoryController& controller, const StickerBoardStore& boardStore, bool favoritesOnly,
                    Platform::Scheduler& clock, const NebrikShared::LocalizationManager& localization,
                    QObject* parent = nullptr);
    PinHistoryModel(PinHistoryController& controller, const StickerBoardStore& boardStore, bool favoritesOnly,
                    Platform::Scheduler& clock, const NebrikShared::LocalizationManager& localization,
                    Environment environment, QObject* parent = nullptr);
    ~PinHistoryModel() override;

    const QList<PinHistoryRow>& rows() const { return m_rows; }
    const QHash<QUuid, RowThumbnail>& thumbnails() const { return m_thumbnails; }
    const QString& query() const { return m_query; }
    const std::optional<QUuid>& selection() const { return m_selection; }
    bool favoritesOnly() const { return m_favoritesOnly; }
    // Formats the meta line's time and the older days' titles.
    const HistoryDateFormatter& formatter() const;

    void setQuery(const QString& query);
    void setSelection(const std::optional<QUuid>& selection);

    // The rows that match the search, in day sections, newest day first.
    const QList<PinHistoryDay>& days() const;
    // The rows of days(), in display order.
    const QList<PinHistoryRow>& visibleRows() const;

    void refresh();
    // Selects the entry and pins it again (or reveals its live sticker); a
    // beep when that fails. Refreshes.
    void open(const QUuid& id);
    // Moves a selection on it to its next visible neighbour (else the previous,
    // else none), deletes the entry, refreshes.
    void remove(const QUuid& id);
    void toggleFavorite(const PinHistoryRow& row);
    // Whether the entry's record names a file; whether it exists is not asked.
    bool canRevealInFinder(const PinHistoryRow& row) const;
    void revealInFinder(const PinHistoryRow& row) const;
    // Moves through the visible rows, clamped at both ends; without a visible
    // selection a positive step selects the first row, any other the last.
    // Once the newest query's answer shows (see whenSearchSettled).
    void moveSelection(int delta);
    // Whether visibleRows() holds the answer to the newest query.
    bool isSearchSettled() const { return m_search.isSettled(); }
    // Runs the action once visibleRows() holds the newest query's answer (see
    // RowSearch::whenSettled): a key that picks a row by its place acts on the
    // rows the person typed for, not on an answer still shown meanwhile.
    void whenSearchSettled(std::function<void()> action) { m_search.whenSettled(std::move(action)); }

    // The system's alert sound; the window sets it.
    std::function<void()> onBeep;

Q_SIGNALS:
    void rowsChanged();
    void thumbnailsChanged();
    void queryChanged();
    void selectionChanged();
    // The search's answer came in: the days and the visible rows changed.
    void searchAnswerChanged();

private:
    struct DayCache;
    void loadThumbnails();
    void thumbnailArrived(const QUuid& id, const RowThumbnail& thumbnail);
    const PinHistoryEntry* entry(const QUuid& id) const;
    int currentLanguage() const;
    void updateDays() const;
    void moveShownSelection(int delta);

    PinHistoryController& m_controller;
    const StickerBoardStore& m_boardStore;
    const bool m_favoritesOnly;
    Platform::Scheduler& m_clock;
    const NebrikShared::LocalizationManager& m_localization;
    Environment m_environment;
    mutable std::shared_ptr<const HistoryDateFormatter> m_formatter;
    mutable int m_formatterLanguage = -1;
    QList<PinHistoryRow> m_rows;
    QSet<QUuid> m_rowIDs;
    QHash<QUuid, RowThumbnail> m_thumbnails;
    QString m_query;
    RowSearch m_search;
    quint64 m_answerVersion = 0;
    std::optional<QUuid> m_selection;
    QSet<QUuid> m_thumbnailRequests;
    // What the rows were built from: the history's generation and the language.
    std::optional<std::pair<quint64, int>> m_builtFrom;
    quint64 m_rowsVersion = 0;
    std::unique_ptr<DayCache> m_days;
};

}  // namespace StiktoApp
