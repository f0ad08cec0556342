#include "StiktoApp/MainWindow/PinHistoryModel.h"

#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/System/FinderReveal.h"
#include "Platform/Concurrency/Scheduler.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/History/PinHistoryController.h"
#include "StiktoApp/MainWindow/ListSearch.h"

#include <algorithm>

namespace StiktoApp {

struct PinHistoryModel::DayCache {
    quint64 rowsVersion = 0;
    int language = -1;
    quint64 answerVersion = 0;
    QDate today;
    bool valid = false;
    QList<PinHistoryDay> days;
    QList<PinHistoryRow> visibleRows;
};

PinHistoryModel::PinHistoryModel(PinHistoryController& controller, const StickerBoardStore& boardStore,
                                 bool favoritesOnly, Platform::Scheduler& clock,
                                 const NebrikShared::LocalizationManager& localization, QObject* parent)
    : PinHistoryModel(controller, boardStore, favoritesOnly, clock, localization, Environment(), parent)
{}

PinHistoryModel::PinHistoryModel(PinHistoryController& controller, const StickerBoardStore& boardStore,
                                 bool favoritesOnly, Platform::Scheduler& clock,
                                 const NebrikShared::LocalizationManager& localization, Environment environment,
                                 QObject* parent)
    : QObject(parent)
    , m_controller(controller)
    , m_boardStore(boardStore)
    , m_favoritesOnly(favoritesOnly)
    , m_clock(clock)
    , m_localization(localization)
    , m_environment(std::move(environment))
    , m_formatter(m_environment.formatter)
    , m_search(m_environment.search)
    , m_days(std::make_unique<DayCache>())
{
    if (!m_environment.reveal)
        m_environment.reveal = [](const QString& path) { NebrikShared::FinderReveal::select(path); };
    connect(&m_search, &RowSearch::answerChanged, this, [this] {
        ++m_answerVersion;
        Q_EMIT searchAnswerChanged();
    });
}

PinHistoryModel::~PinHistoryModel() = default;

void PinHistoryModel::setQuery(const QString& query)
{
    if (m_query == query)
        return;
    m_query = query;
    m_search.setQuery(query);
    Q_EMIT queryChanged();
}

void PinHistoryModel::setSelection(const std::optional<QUuid>& selection)
{
    if (m_selection == selection)
        return;
    m_selection = selection;
    Q_EMIT selectionChanged();
}

int PinHistoryModel::currentLanguage() const
{
    return int(m_localization.language());
}

const HistoryDateFormatter& PinHistoryModel::formatter() const
{
    if (!m_environment.formatter && m_formatterLanguage != currentLanguage()) {
        m_formatter = HistoryDateFormatter::forInterfaceLanguage(m_localization.language());
        m_formatterLanguage = currentLanguage();
    }
    return *m_formatter;
}

void PinHistoryModel::updateDays() const
{
    const HistoryDateFormatter& dates = formatter();
    const QDate today = m_clock.now().toTimeZone(dates.timeZone()).date();
    const int language = currentLanguage();
    DayCache& cache = *m_days;
    if (cache.valid && cache.rowsVersion == m_rowsVersion && cache.answerVersion == m_answerVersion &&
        cache.today == today && cache.language == language)
        return;
    QList<PinHistoryRow> matching;
    for (const PinHistoryRow& row : m_rows)
        if (m_search.admits(row.haystack))
            matching.append(row);
    cache.days = PinHistoryDay::group(matching, m_clock.now(), dates);
    cache.visibleRows.clear();
    for (const PinHistoryDay& day : cache.days)
        cache.visibleRows.append(day.rows);
    cache.rowsVersion = m_rowsVersion;
    cache.answerVersion = m_answerVersion;
    cache.today = today;
    cache.language = language;
    cache.valid = true;
}

const QList<PinHistoryDay>& PinHistoryModel::days() const
{
    updateDays();
    return m_days->days;
}

const QList<PinHistoryRow>& PinHistoryModel::visibleRows() const
{
    updateDays();
    return m_days->visibleRows;
}

void PinHistoryModel::refresh()
{
    const std::pair<quint64, int> source{m_controller.generation(), currentLanguage()};
    if (m_builtFrom != source) {
        m_builtFrom = source;
        const QSet<QUuid> live = m_controller.liveEntryIDs();
        const auto assetURL = [this](const QString& name) { return m_boardStore.assetURL(name); };
        QList<PinHistoryRow> rows;
        for (const PinHistoryEntry& entry : m_controller.history().newestFirst())
            if (!m_favoritesOnly || entry.favorite)
                rows.append(PinHistoryRow::make(entry, live.contains(entry.id), assetURL));
        if (rows != m_rows) {
            m_rows = std::move(rows);
            m_rowIDs.clear();
            QList<ListSearch::Haystack> haystacks;
            haystacks.reserve(m_rows.size());
            for (const PinHistoryRow& row : m_rows) {
                m_rowIDs.insert(row.id);
                haystacks.append(row.haystack);
            }
            m_search.setRows(haystacks);
            ++m_rowsVersion;
            Q_EMIT rowsChanged();
        }
        loadThumbnails();
    }
    if (m_selection && !m_rowIDs.contains(*m_selection))
        setSelection(std::nullopt);
}

void PinHistoryModel::loadThumbnails()
{
    if (!m_environment.thumbnails)
        return;
    for (const PinHistoryRow& row : m_rows) {
        if (!row.thumbnailPath || m_thumbnails.contains(row.id) || m_thumbnailRequests.contains(row.id))
            continue;
        m_thumbnailRequests.insert(row.id);
        const QUuid id = row.id;
        m_environment.thumbnails(*row.thumbnailPath, this,
                                 [this, id](const RowThumbnail& thumbnail) { thumbnailArrived(id, thumbnail); });
    }
}

void PinHistoryModel::thumbnailArrived(const QUuid& id, const RowThumbnail& thumbnail)
{
    m_thumbnailRequests.remove(id);
    if (!m_rowIDs.contains(id))
        return;
    m_thumbnails.insert(id, thumbnail);
    Q_EMIT thumbnailsChanged();
}

const PinHistoryEntry* PinHistoryModel::entry(const QUuid& id) const
{
    const QList<PinHistoryEntry>& entries = m_controller.history().entries;
    const auto found =
        std::find_if(entries.cbegin(), entries.cend(), [&](const PinHistoryEntry& each) { return each.id == id; });
    return found == entries.cend() ? nullptr : &*found;
}

void PinHistoryModel::open(const QUuid& id)
{
    setSelection(id);
    if (!m_controller.pinAgain(id) && onBeep)
        onBeep();
    refresh();
}

void PinHistoryModel::remove(const QUuid& id)
{
    if (m_selection == id) {
        const QList<PinHistoryRow>& visible = visibleRows();
        const auto at =
            std::find_if(visible.cbegin(), visible.cend(), [&](const PinHistoryRow& row) { return row.id == id; });
        if (at != visible.cend()) {
            const qsizetype index = at - visible.cbegin();
            if (index + 1 < visible.size())
                setSelection(visible[index + 1].id);
            else if (index > 0)
                setSelection(visible[index - 1].id);
            else
                setSelection(std::nullopt);
        }
    }
    m_controller.remove(id);
    refresh();
}

void PinHistoryModel::toggleFavorite(const PinHistoryRow& row)
{
    m_controller.setFavorite(row.id, !row.favorite);
    refresh();
}

bool PinHistoryModel::canRevealInFinder(const PinHistoryRow& row) const
{
    const PinHistoryEntry* found = entry(row.id);
    return found && found->record.path;
}

void PinHistoryModel::revealInFinder(const PinHistoryRow& row) const
{
    const PinHistoryEntry* found = entry(row.id);
    if (!found || !found->record.path)
        return;
    m_environment.reveal(*found->record.path);
}

void PinHistoryModel::moveSelection(int delta)
{
    m_search.whenSettled([this, delta] { moveShownSelection(delta); });
}

void PinHistoryModel::moveShownSelection(int delta)
{
    const QList<PinHistoryRow>& visible = visibleRows();
    if (visible.isEmpty())
        return;
    const auto at = m_selection ? std::find_if(visible.cbegin(), visible.cend(),
                                               [&](const PinHistoryRow& row) { return row.id == *m_selection; })
                                : visible.cend();
    if (at != visible.cend()) {
        const qsizetype index = std::clamp<qsizetype>((at - visible.cbegin()) + delta, 0, visible.size() - 1);
        setSelection(visible[index].id);
    } else {
        setSelection(delta > 0 ? visible.first().id : visible.last().id);
    }
}

}  // namespace StiktoApp
