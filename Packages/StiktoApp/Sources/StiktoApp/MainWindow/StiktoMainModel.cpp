#include "StiktoApp/MainWindow/StiktoMainModel.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "StiktoApp/Groups/StickerGroupController.h"
#include "StiktoApp/MainWindow/PinHistoryModel.h"
#include "StiktoApp/MainWindow/StickerListModel.h"

#include <QHashFunctions>

namespace StiktoApp {

using NebrikShared::L;

StiktoMainModel::StiktoMainModel(StickerListModel& desktop, PinHistoryModel& history, PinHistoryModel& favorites,
                                 StickerGroupController& groups, QObject* parent)
    : QObject(parent), m_desktop(desktop), m_history(history), m_favorites(favorites), m_groups(groups)
{}

StiktoMainModel::~StiktoMainModel() = default;

void StiktoMainModel::setSection(Section section)
{
    const Section previous = m_section;
    m_section = section;
    if (section != previous)
        Q_EMIT sectionChanged();
    if (section != Section::desktop)
        setGroupFilter(std::nullopt);
    if (section != previous && onSectionChange)
        onSectionChange();
}

void StiktoMainModel::setGroupFilter(const std::optional<GroupFilter>& filter)
{
    const std::optional<GroupFilter> previous = m_groupFilter;
    m_groupFilter = filter;
    m_desktop.setGroupFilter(filter);
    if (filter != previous) {
        Q_EMIT groupFilterChanged();
        if (onSectionChange)
            onSectionChange();
    }
}

void StiktoMainModel::raiseFocusListToken()
{
    ++m_focusListToken;
    Q_EMIT focusListTokenChanged();
}

StiktoMainModel::SidebarItem StiktoMainModel::sidebarSelection() const
{
    return m_groupFilter ? SidebarItem::of(*m_groupFilter) : SidebarItem::of(m_section);
}

void StiktoMainModel::setSidebarSelection(const SidebarItem& item)
{
    if (item.kind == SidebarItem::Case::section) {
        setSection(item.section);
        setGroupFilter(std::nullopt);
    } else {
        setSection(Section::desktop);
        setGroupFilter(item.filter);
    }
}

QString StiktoMainModel::query() const
{
    switch (m_section) {
    case Section::desktop: return m_desktop.query();
    case Section::history: return m_history.query();
    case Section::favorites: return m_favorites.query();
    }
    return QString();
}

void StiktoMainModel::setQuery(const QString& query)
{
    switch (m_section) {
    case Section::desktop: m_desktop.setQuery(query); break;
    case Section::history: m_history.setQuery(query); break;
    case Section::favorites: m_favorites.setQuery(query); break;
    }
}

int StiktoMainModel::count(Section section) const
{
    switch (section) {
    case Section::desktop: return int(m_desktop.rows().size());
    case Section::history: return int(m_history.rows().size());
    case Section::favorites: return int(m_favorites.rows().size());
    }
    return 0;
}

void StiktoMainModel::selectNext()
{
    switch (m_section) {
    case Section::desktop: m_desktop.moveSelection(1); break;
    case Section::history: m_history.moveSelection(1); break;
    case Section::favorites: m_favorites.moveSelection(1); break;
    }
}

void StiktoMainModel::openSelectionOrFirst()
{
    // The first row is the newest query's: the rows shown meanwhile may still
    // hold the answer to what was typed before.
    if (m_section == Section::desktop) {
        m_desktop.whenSearchSettled([desktop = &m_desktop] {
            std::optional<QUuid> id = desktop->selection();
            if (!id) {
                const QList<StickerListRow> shown = desktop->shownRows();
                if (!shown.isEmpty())
                    id = shown.first().id;
            }
            if (id)
                desktop->locate(*id);
        });
        return;
    }
    PinHistoryModel& list = m_section == Section::history ? m_history : m_favorites;
    list.whenSearchSettled([list = &list] {
        std::optional<QUuid> id = list->selection();
        if (!id && !list->visibleRows().isEmpty())
            id = list->visibleRows().first().id;
        if (id)
            list->open(*id);
    });
}

QString StiktoMainModel::title(Section section)
{
    switch (section) {
    case Section::desktop: return L("stikto.main.desktop");
    case Section::history: return L("stikto.main.history");
    case Section::favorites: return L("stikto.main.favorites");
    }
    return QString();
}

QString StiktoMainModel::title() const
{
    if (!m_groupFilter)
        return title(m_section);
    if (m_groupFilter->kind == GroupFilter::Case::group)
        if (const std::optional<StickerGroup> group = m_groups.groups().group(m_groupFilter->id))
            return group->name;
    return L("stikto.groups.ungrouped");
}

namespace {

// Through the language's plural rule: French counts zero as one.
QString stickers(int count)
{
    return NebrikShared::LPlural(QStringLiteral("stikto.main.count.stickers"), count);
}

QString items(int count)
{
    return NebrikShared::LPlural(QStringLiteral("stikto.main.count.items"), count);
}

}  // namespace

QString StiktoMainModel::subtitle() const
{
    if (!m_groupFilter) {
        const int rows = count(m_section);
        return m_section == Section::desktop ? stickers(rows) : items(rows);
    }
    QString text = stickers(int(m_desktop.scopedRows().size()));
    const StickerScene scene = m_groupFilter->kind == GroupFilter::Case::group ? StickerScene::group(m_groupFilter->id)
                                                                               : StickerScene::ungrouped();
    if (m_groups.groups().scene == scene)
        text += QStringLiteral(" \u00B7 ") + L("stikto.groups.isScene");
    return text;
}

QString StiktoMainModel::windowTitle() const
{
    return title() + QStringLiteral(" \u2014 ") + subtitle();
}

QString StiktoMainModel::searchPlaceholder() const
{
    return m_section == Section::desktop ? L("stikto.list.search") : L("stikto.history.search");
}

std::optional<StickerGroupSummary> StiktoMainModel::summary(const GroupFilter& filter) const
{
    const std::optional<QUuid> id =
        filter.kind == GroupFilter::Case::group ? std::optional<QUuid>(filter.id) : std::nullopt;
    for (const StickerGroupSummary& summary : m_groups.summaries())
        if (summary.groupID == id)
            return summary;
    return std::nullopt;
}

size_t qHash(const StiktoMainModel::SidebarItem& item, size_t seed)
{
    if (item.kind == StiktoMainModel::SidebarItem::Case::section)
        return qHashMulti(seed, 0, toRaw(item.section));
    return qHashMulti(seed, 1, qHash(item.filter));
}

}  // namespace StiktoApp
