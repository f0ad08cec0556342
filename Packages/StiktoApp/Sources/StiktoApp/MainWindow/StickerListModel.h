#pragma once
// The model behind the main window's list of live stickers. It turns the
// sticker manager's snapshots into rows (newest first), keeps the search text,
// the kind filter, the group scope and the selection, keeps one thumbnail per
// sticker, and carries the row actions (locate, show or hide, close, hide all,
// close all).
//
// It never watches the manager itself: its owner calls refresh() when the
// stickers may have changed (and once a second while the window is shown);
// its own actions refresh it too. A refresh publishes the rows only when they
// differ, drops a filter that no longer admits any scoped row and a selection
// whose sticker is gone (a selection only hidden by the scope, filter or search
// stays), and asks for each missing thumbnail once.
//
// The board's entries that wait as read (their file is missing, see
// StickerBoardController) and the pins that wait in the journal follow the
// live stickers, each with its state; closing one drops it for good, one
// whose file is another now may be pinned as it is, and nothing else of a
// row's actions reaches it.
//
// The rows the list shows, shownRows(), are the scoped rows the filter admits
// and the search's answer holds. The search runs off the main thread where the
// rows' texts are long (RowSearch): until the newest query's answer is in, the
// list shows the last whole answer, and searchAnswerChanged() tells when it
// changes. Every field announces its changes through its own signal, only when
// the value differs. Main thread only; thumbnails of files are made off it and
// stored when they arrive, if their row is still there.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerSnapshot.h"
#include "StiktoApp/Board/WaitingSticker.h"
#include "StiktoApp/Groups/GroupFilter.h"
#include "StiktoApp/MainWindow/RowSearch.h"
#include "StiktoApp/MainWindow/RowThumbnail.h"
#include "StiktoApp/MainWindow/StickerListFilter.h"
#include "StiktoApp/MainWindow/StickerListRow.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <utility>

namespace NebrikShared {
class LocalizationManager;
class PinnedImageManager;
}  // namespace NebrikShared
namespace Platform {
class ScreenList;
}

namespace StiktoApp {

class StickerListModel : public QObject {
    Q_OBJECT
public:
    // `onLocate` asks the owner to reveal a sticker and ring it. The rows'
    // texts are remade when the interface language of `localization` changes;
    // each row names the display of `screens` its sticker is on. `search`
    // says how the search goes about its work (tests hold it).
    StickerListModel(NebrikShared::PinnedImageManager& stickers, std::function<void(const QUuid&)> onLocate,
                     const NebrikShared::LocalizationManager& localization, const Platform::ScreenList& screens,
                     ThumbnailLoader thumbnails, RowSearch::Tuning search = {}, QObject* parent = nullptr);
    ~StickerListModel() override;

    const QList<StickerListRow>& rows() const { return m_rows; }
    // Only ids of current rows (after each refresh).
    const QHash<QUuid, RowThumbnail>& thumbnails() const { return m_thumbnails; }
    const QString& query() const { return m_query; }
    StickerListFilter filter() const { return m_filter; }
    const std::optional<QUuid>& selection() const { return m_selection; }
    const std::optional<GroupFilter>& groupFilter() const { return m_groupFilter; }

    void setQuery(const QString& query);
    void setFilter(StickerListFilter filter);
    void setSelection(const std::optional<QUuid>& selection);
    // A different scope (none equals none) puts the filter back to all.
    void setGroupFilter(const std::optional<GroupFilter>& groupFilter);

    // The board's entries that wait, asked at every refresh, what drops one,
    // and what pins the file of one that may be pinned as it is in its place;
    // none until the owner sets them.
    struct Waiting {
        std::function<QList<WaitingSticker>()> stickers;
        std::function<void(const QUuid&)> drop;
        std::function<void(const QUuid&)> pinAsItIs = {};
    };
    void setWaiting(Waiting waiting) { m_waiting = std::move(waiting); }

    // The group of a sticker; answers no group for every sticker until the owner sets it.
    std::function<std::optional<QUuid>(const QUuid&)> membership;
    // The note a card stands for, while the sticker is such a card: its row is
    // the note's (listed and counted as text, searched in its file). Nothing
    // for every other sticker, and for all until the owner sets it.
    std::function<std::optional<StickerListRow::NoteCard>(const QUuid&)> noteCard;

    // The rows of the group scope, in order; all rows without a scope.
    QList<StickerListRow> scopedRows() const;
    // (all, scoped count) first, then every other filter that admits a scoped
    // row, in declaration order, with its count. The search plays no part.
    QList<std::pair<StickerListFilter, int>> availableFilters() const;
    // The rows the list shows: scope, then filter and search.
    QList<StickerListRow> shownRows() const;
    // Whether shownRows() holds the answer to the newest query.
    bool isSearchSettled() const { return m_search.isSettled(); }

    void refresh();
    // Moves through the shown rows, clamped at both ends; without a shown
    // selection a positive step selects the first row, any other the last.
    // Once the newest query's answer shows (see whenSearchSettled).
    void moveSelection(int delta);
    // Runs the action once shownRows() holds the newest query's answer (see
    // RowSearch::whenSettled): a key that picks a row by its place acts on the
    // rows the person typed for, not on an answer still shown meanwhile.
    void whenSearchSettled(std::function<void()> action) { m_search.whenSettled(std::move(action)); }
    // Moves a selection on it to its next shown neighbour (else the previous,
    // else none), closes the sticker, refreshes.
    void close(const QUuid& id);
    // A waiting entry that may be pinned as it is: pinned in its place, refreshes.
    void pinAsItIs(const QUuid& id);
    // Selects it, asks the owner to reveal it, refreshes.
    void locate(const QUuid& id);
    // Hides a sticker the row shows as visible, else shows it; refreshes.
    void toggleVisibility(const StickerListRow& row);
    void hideAll();
    void closeAll();

Q_SIGNALS:
    void rowsChanged();
    void thumbnailsChanged();
    void queryChanged();
    void filterChanged();
    void selectionChanged();
    void groupFilterChanged();
    // The search's answer came in: shownRows() changed.
    void searchAnswerChanged();

private:
    void loadThumbnails(const QList<NebrikShared::PinnedStickerSnapshot>& snapshots);
    void thumbnailArrived(const QUuid& id, const RowThumbnail& thumbnail);
    bool hasRow(const QUuid& id) const;
    void moveShownSelection(int delta);
    StickerListRow contentOf(const NebrikShared::PinnedStickerSnapshot& snapshot) const;
    bool isWaiting(const QUuid& id) const { return m_waitingIDs.contains(id); }

    NebrikShared::PinnedImageManager& m_stickers;
    std::function<void(const QUuid&)> m_onLocate;
    const NebrikShared::LocalizationManager& m_localization;
    const Platform::ScreenList& m_screens;
    ThumbnailLoader m_loadThumbnail;
    QList<StickerListRow> m_rows;
    QSet<QUuid> m_rowIDs;
    Waiting m_waiting;
    QSet<QUuid> m_waitingIDs;
    QHash<QUuid, RowThumbnail> m_thumbnails;
    QString m_query;
    RowSearch m_search;
    StickerListFilter m_filter = StickerListFilter::all;
    std::optional<QUuid> m_selection;
    std::optional<GroupFilter> m_groupFilter;
    QSet<QUuid> m_thumbnailRequests;
    struct CachedContent {
        NebrikShared::PinnedStickerSnapshot snapshot;
        StickerListRow row;
    };
    QHash<QUuid, CachedContent> m_contentCache;
    int m_cacheLanguage = -1;
};

}  // namespace StiktoApp
