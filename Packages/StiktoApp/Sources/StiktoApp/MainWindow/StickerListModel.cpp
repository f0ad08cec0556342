#include "StiktoApp/MainWindow/StickerListModel.h"

#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerSnapshot.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "Platform/Geometry/ScreenList.h"

#include <algorithm>

namespace StiktoApp {

using NebrikShared::PinnedStickerSnapshot;

StickerListModel::StickerListModel(NebrikShared::PinnedImageManager& stickers,
                                   std::function<void(const QUuid&)> onLocate,
                                   const NebrikShared::LocalizationManager& localization,
                                   const Platform::ScreenList& screens, ThumbnailLoader thumbnails,
                                   RowSearch::Tuning search, QObject* parent)
    : QObject(parent)
    , membership([](const QUuid&) { return std::optional<QUuid>(); })
    , m_stickers(stickers)
    , m_onLocate(std::move(onLocate))
    , m_localization(localization)
    , m_screens(screens)
    , m_loadThumbnail(std::move(thumbnails))
    , m_search(std::move(search))
{
    connect(&m_search, &RowSearch::answerChanged, this, &StickerListModel::searchAnswerChanged);
}

StickerListModel::~StickerListModel() = default;

void StickerListModel::setQuery(const QString& query)
{
    if (m_query == query)
        return;
    m_query = query;
    m_search.setQuery(query);
    Q_EMIT queryChanged();
}

void StickerListModel::setFilter(StickerListFilter filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    Q_EMIT filterChanged();
}

void StickerListModel::setSelection(const std::optional<QUuid>& selection)
{
    if (m_selection == selection)
        return;
    m_selection = selection;
    Q_EMIT selectionChanged();
}

void StickerListModel::setGroupFilter(const std::optional<GroupFilter>& groupFilter)
{
    if (m_groupFilter == groupFilter)
        return;
    m_groupFilter = groupFilter;
    Q_EMIT groupFilterChanged();
    setFilter(StickerListFilter::all);
}

QList<StickerListRow> StickerListModel::scopedRows() const
{
    if (!m_groupFilter)
        return m_rows;
    QList<StickerListRow> scoped;
    for (const StickerListRow& row : m_rows)
        if (m_groupFilter->matches(membership ? membership(row.id) : std::nullopt))
            scoped.append(row);
    return scoped;
}

QList<std::pair<StickerListFilter, int>> StickerListModel::availableFilters() const
{
    const QList<StickerListRow> scoped = scopedRows();
    QList<std::pair<StickerListFilter, int>> available{{StickerListFilter::all, int(scoped.size())}};
    for (const StickerListFilter filter : allCases<StickerListFilter>()) {
        if (filter == StickerListFilter::all)
            continue;
        const auto count = std::count_if(scoped.cbegin(), scoped.cend(), [&](const StickerListRow& row) {
            return StickerListFilters::matches(filter, row);
        });
        if (count > 0)
            available.append({filter, int(count)});
    }
    return available;
}

QList<StickerListRow> StickerListModel::shownRows() const
{
    QList<StickerListRow> shown;
    for (const StickerListRow& row : scopedRows())
        if (StickerListFilters::matches(m_filter, row) && m_search.admits(row.haystack))
            shown.append(row);
    return shown;
}

bool StickerListModel::hasRow(const QUuid& id) const
{
    return m_rowIDs.contains(id);
}

void StickerListModel::refresh()
{
    const QList<PinnedStickerSnapshot> snapshots = m_stickers.snapshots();
    const QList<Platform::ScreenInfo> screens = m_screens.screens();
    const auto naming = [&screens](const QRectF& frame) { return StickerListRow::screenNameFor(frame, screens); };
    // The content part of a row is kept while its sticker shows the same content
    // in the same interface language; the rest is taken afresh.
    const int language = int(m_localization.language());
    if (language != m_cacheLanguage) {
        m_contentCache.clear();
        m_cacheLanguage = language;
    }
    QList<StickerListRow> rows;
    rows.reserve(snapshots.size());
    for (auto it = snapshots.crbegin(); it != snapshots.crend(); ++it) {
        auto cached = m_contentCache.find(it->id);
        if (cached == m_contentCache.end())
            cached = m_contentCache.insert(it->id, {*it, contentOf(*it)});
        else if (!StickerListRow::sameContent(cached->snapshot, *it))
            *cached = {*it, contentOf(*it)};
        StickerListRow row = cached->row;
        row.takeState(*it, naming);
        rows.append(std::move(row));
    }
    m_waitingIDs.clear();
    if (m_waiting.stickers) {
        for (const WaitingSticker& waiting : m_waiting.stickers()) {
            m_waitingIDs.insert(waiting.id);
            rows.append(StickerListRow::waiting(waiting));
        }
    }
    if (m_contentCache.size() > snapshots.size()) {
        QSet<QUuid> live;
        for (const PinnedStickerSnapshot& snapshot : snapshots)
            live.insert(snapshot.id);
        m_contentCache.removeIf([&](const auto& entry) { return !live.contains(entry.key()); });
    }
    if (rows != m_rows) {
        m_rows = std::move(rows);
        m_rowIDs.clear();
        QList<ListSearch::Haystack> haystacks;
        haystacks.reserve(m_rows.size());
        for (const StickerListRow& row : m_rows) {
            m_rowIDs.insert(row.id);
            haystacks.append(row.haystack);
        }
        m_search.setRows(haystacks);
        Q_EMIT rowsChanged();
    }
    if (m_filter != StickerListFilter::all) {
        const auto available = availableFilters();
        if (std::none_of(available.cbegin(), available.cend(),
                         [&](const auto& pair) { return pair.first == m_filter; }))
            setFilter(StickerListFilter::all);
    }
    if (m_selection && !hasRow(*m_selection))
        setSelection(std::nullopt);
    loadThumbnails(snapshots);
    bool pruned = false;
    for (auto it = m_thumbnails.begin(); it != m_thumbnails.end();) {
        if (hasRow(it.key())) {
            ++it;
        } else {
            it = m_thumbnails.erase(it);
            pruned = true;
        }
    }
    if (pruned)
        Q_EMIT thumbnailsChanged();
}

StickerListRow StickerListModel::contentOf(const PinnedStickerSnapshot& snapshot) const
{
    // A card is a picture drawn in the note's place.
    if (noteCard && snapshot.payload.get<NebrikShared::PinnedImagePayload>())
        if (const std::optional<StickerListRow::NoteCard> card = noteCard(snapshot.id))
            return StickerListRow::makeContent(snapshot, *card);
    return StickerListRow::makeContent(snapshot);
}

void StickerListModel::loadThumbnails(const QList<PinnedStickerSnapshot>& snapshots)
{
    bool stored = false;
    for (const PinnedStickerSnapshot& snapshot : snapshots) {
        if (m_thumbnails.contains(snapshot.id) || m_thumbnailRequests.contains(snapshot.id))
            continue;
        const auto cached = m_contentCache.constFind(snapshot.id);
        // A note's card shows the note's symbol, as a note does.
        const bool noteCard = cached != m_contentCache.cend() && (cached->row.kind == StickerListRow::Kind::text ||
                                                                  cached->row.kind == StickerListRow::Kind::code);
        if (const auto* image = snapshot.payload.get<NebrikShared::PinnedImagePayload>(); image && !noteCard) {
            RowThumbnail thumbnail;
            thumbnail.image = image->image;
            thumbnail.isFileIcon = false;
            m_thumbnails.insert(snapshot.id, thumbnail);
            stored = true;
            continue;
        }
        // The path is part of the content row the refresh has just made or kept.
        const std::optional<QString> path =
            cached != m_contentCache.cend() ? cached->row.path : StickerListRow::makeContent(snapshot).path;
        if (!path || !m_loadThumbnail)
            continue;
        m_thumbnailRequests.insert(snapshot.id);
        const QUuid id = snapshot.id;
        m_loadThumbnail(*path, this, [this, id](const RowThumbnail& thumbnail) { thumbnailArrived(id, thumbnail); });
    }
    if (stored)
        Q_EMIT thumbnailsChanged();
}

void StickerListModel::thumbnailArrived(const QUuid& id, const RowThumbnail& thumbnail)
{
    m_thumbnailRequests.remove(id);
    if (!hasRow(id))
        return;
    m_thumbnails.insert(id, thumbnail);
    Q_EMIT thumbnailsChanged();
}

void StickerListModel::moveSelection(int delta)
{
    m_search.whenSettled([this, delta] { moveShownSelection(delta); });
}

void StickerListModel::moveShownSelection(int delta)
{
    const QList<StickerListRow> shown = shownRows();
    if (shown.isEmpty())
        return;
    const auto at = m_selection ? std::find_if(shown.cbegin(), shown.cend(),
                                               [&](const StickerListRow& row) { return row.id == *m_selection; })
                                : shown.cend();
    if (at != shown.cend()) {
        const qsizetype index = std::clamp<qsizetype>((at - shown.cbegin()) + delta, 0, shown.size() - 1);
        setSelection(shown[index].id);
    } else {
        setSelection(delta > 0 ? shown.first().id : shown.last().id);
    }
}

void StickerListModel::close(const QUuid& id)
{
    if (m_selection == id) {
        const QList<StickerListRow> shown = shownRows();
        const auto at =
            std::find_if(shown.cbegin(), shown.cend(), [&](const StickerListRow& row) { return row.id == id; });
        if (at != shown.cend()) {
            const qsizetype index = at - shown.cbegin();
            if (index + 1 < shown.size())
                setSelection(shown[index + 1].id);
            else if (index > 0)
                setSelection(shown[index - 1].id);
            else
                setSelection(std::nullopt);
        }
    }
    if (isWaiting(id)) {
        if (m_waiting.drop)
            m_waiting.drop(id);
    } else {
        m_stickers.closeSticker(id);
    }
    refresh();
}

void StickerListModel::pinAsItIs(const QUuid& id)
{
    if (isWaiting(id) && m_waiting.pinAsItIs)
        m_waiting.pinAsItIs(id);
    refresh();
}

void StickerListModel::locate(const QUuid& id)
{
    setSelection(id);
    // An entry that waits is nowhere on screen.
    if (m_onLocate && !isWaiting(id))
        m_onLocate(id);
    refresh();
}

void StickerListModel::toggleVisibility(const StickerListRow& row)
{
    if (isWaiting(row.id))
        return;
    if (row.isVisible)
        m_stickers.hideSticker(row.id);
    else
        m_stickers.showSticker(row.id);
    refresh();
}

void StickerListModel::hideAll()
{
    m_stickers.hideAll();
    refresh();
}

void StickerListModel::closeAll()
{
    m_stickers.closeAll();
    refresh();
}

}  // namespace StiktoApp
