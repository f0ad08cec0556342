#pragma once
// The main window's state: which section it shows (live stickers, history or
// favourites), whether the sticker list is limited to one group, and a token
// the window raises to move keyboard focus into the shown list. It holds the
// lists behind the window and the window's group prompts, routes the one
// search field and the keyboard navigation to the current section's list, and
// puts together the window's title and subtitle.
//
// Rules: a section other than the desktop clears the group filter; every
// change of section or group filter calls onSectionChange (so leaving the
// desktop with a filter set calls it twice); assigning what is already there
// calls nothing. The group filter goes on to the sticker list's scope.
//
// Main thread only; nothing is saved.
#include "StiktoApp/Groups/GroupFilter.h"
#include "StiktoApp/RawEnum.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace StiktoApp {

class PinHistoryModel;
class StickerGroupController;
class StickerListModel;
struct StickerGroupSummary;

class StiktoMainModel : public QObject {
    Q_OBJECT
public:
    // The sidebar's sections, in the order the sidebar lists them.
    enum class Section : std::uint8_t { desktop, history, favorites };
    friend RawTexts<u"desktop", u"history", u"favorites"> rawValues(Section);

    // What the sidebar selects: a section, or the desktop limited to a group.
    struct SidebarItem {
        enum class Case { section, group };
        Case kind = Case::section;
        Section section = Section::desktop;
        GroupFilter filter;

        static SidebarItem of(Section section) { return {Case::section, section, {}}; }
        static SidebarItem of(const GroupFilter& filter) { return {Case::group, Section::desktop, filter}; }
        friend bool operator==(const SidebarItem& a, const SidebarItem& b)
        {
            return a.kind == b.kind && (a.kind == Case::section ? a.section == b.section : a.filter == b.filter);
        }
    };

    // The window's group prompts, through which the sidebar and the desktop
    // pane ask for a name or a confirmation.
    struct GroupActions {
        // Ask for a name, then create a group holding these stickers.
        std::function<void(const QList<QUuid>&)> create;
        // Ask for a new name of the group.
        std::function<void(const QUuid&)> rename;
        // Confirm, then delete the group.
        std::function<void(const QUuid&)> remove;
    };

    StiktoMainModel(StickerListModel& desktop, PinHistoryModel& history, PinHistoryModel& favorites,
                    StickerGroupController& groups, QObject* parent = nullptr);
    ~StiktoMainModel() override;

    StickerListModel& desktop() const { return m_desktop; }
    PinHistoryModel& history() const { return m_history; }
    PinHistoryModel& favorites() const { return m_favorites; }
    StickerGroupController& groups() const { return m_groups; }

    Section section() const { return m_section; }
    void setSection(Section section);
    const std::optional<GroupFilter>& groupFilter() const { return m_groupFilter; }
    void setGroupFilter(const std::optional<GroupFilter>& filter);
    int focusListToken() const { return m_focusListToken; }
    // Adds one: the shown pane moves keyboard focus into its list.
    void raiseFocusListToken();

    SidebarItem sidebarSelection() const;
    // A section clears the group filter; a group shows the desktop limited to it.
    void setSidebarSelection(const SidebarItem& item);

    // The search text of the current section's list.
    QString query() const;
    void setQuery(const QString& query);
    // Every row of the section's list, whatever the search, filter or scope.
    int count(Section section) const;
    void selectNext();
    // Locates (desktop) or pins again (history, favourites) the selected row, or
    // the first row the list shows; nothing when the list shows none. Like
    // selectNext, once the list shows the newest query's answer: at once when
    // it does, else when that answer comes in.
    void openSelectionOrFirst();

    // "Desktop", a group's name, "Ungrouped", "History" or "Favorites".
    QString title() const;
    // "12 stickers" or "3 items", and " · Current scene" for the scene's group.
    QString subtitle() const;
    // The window's title line: title, an em dash, subtitle.
    QString windowTitle() const;
    // The search field's placeholder in the current section.
    QString searchPlaceholder() const;
    // The first group row whose group is the filter's (the ungrouped row for
    // the ungrouped filter), if the group controller lists one.
    std::optional<StickerGroupSummary> summary(const GroupFilter& filter) const;

    std::optional<GroupActions> groupActions;
    // After a change of section or group filter.
    std::function<void()> onSectionChange;

    // The localised title of a section.
    static QString title(Section section);

Q_SIGNALS:
    void sectionChanged();
    void groupFilterChanged();
    void focusListTokenChanged();

private:
    StickerListModel& m_desktop;
    PinHistoryModel& m_history;
    PinHistoryModel& m_favorites;
    StickerGroupController& m_groups;
    Section m_section = Section::desktop;
    std::optional<GroupFilter> m_groupFilter;
    int m_focusListToken = 0;
};

size_t qHash(const StiktoMainModel::SidebarItem& item, size_t seed = 0);

}  // namespace StiktoApp
