#pragma once
// The controller of the application's one main window: the live stickers, the
// pin history and the favourites in a sidebar with the groups, a toolbar with
// a pin menu, an actions menu and one search field, and the ring that shows
// where a sticker is on screen.
//
// It is made on first use and lives as long as the application. The window is
// made on the first show and kept; while it is shown the lists refresh once a
// second (the group rows, the sticker list and the title: the history lists
// only on show and on contentDidChange), and the window's keys are handled.
// The title reads "title — subtitle": the section or group and its count.
//
// Every callback it hands out holds it weakly. Main thread only.
#include "NebrikShared/Shared/Settings/AppearanceMode.h"
#include "Platform/Concurrency/Scheduler.h"
#include "StiktoApp/Groups/GroupFilter.h"
#include "StiktoApp/MainWindow/MainWindowPresenting.h"
#include "StiktoApp/MainWindow/MainWindowView.h"
#include "StiktoApp/MainWindow/PinHistoryModel.h"
#include "StiktoApp/MainWindow/StickerHighlight.h"
#include "StiktoApp/MainWindow/StickerListModel.h"
#include "StiktoApp/MainWindow/StiktoMainModel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {
class LocalizationManager;
class PinnedImageManager;
}  // namespace NebrikShared

namespace StiktoApp {

class PinHistoryController;
class StickerBoardStore;
class StickerGroupController;
class StiktoMainWindow;

// One item of the toolbar's menus, as plain values.
struct MainWindowMenuItem {
    QString title;
    // No handler: a separator.
    std::function<void()> handler;
    bool enabled = true;
    // A system symbol name; empty for none.
    QString symbol;
    bool isSeparator() const { return !handler; }
};

class StiktoMainWindow final : public QObject, public MainWindowPresenting {
    Q_OBJECT
public:
    using Actions = MainWindowActions;
    using MakeView = std::function<std::unique_ptr<MainWindowView>(StiktoMainWindow& controller)>;

    // The window's keys: Command (Ctrl) alone with the physical keys F, 1, 2, 3.
    enum class Key { find, desktop, history, favorites };
    // What the search field passes on.
    enum class SearchCommand { moveDown, insertNewline, cancel };

    static constexpr double refreshSeconds = 1.0;
    static constexpr quint32 keyCodeF = 3;
    static constexpr quint32 keyCode1 = 18;
    static constexpr quint32 keyCode2 = 19;
    static constexpr quint32 keyCode3 = 20;

    StiktoMainWindow(NebrikShared::PinnedImageManager& stickers, PinHistoryController& history,
                     const StickerBoardStore& boardStore, StickerGroupController& groups, Actions actions,
                     MakeView makeView, StickerHighlight::MakePanel makeRing, Platform::Scheduler& scheduler,
                     const NebrikShared::LocalizationManager& localization, const Platform::ScreenList& screens);
    ~StiktoMainWindow() override;

    // The clock of the window's lists and of its views' drops.
    Platform::Scheduler& scheduler() const { return m_scheduler; }

    // MainWindowPresenting
    void show(std::optional<StiktoMainModel::Section> section = std::nullopt, quint32 userTime = 0) override;
    void toggle(quint32 userTime = 0) override;
    void contentDidChange() override;
    void appearanceDidChange() override;
    void languageDidChange() override;
    void setAsideDidChange(int count) override;

    // The window is closing: the refresh stops, the keys are no longer handled.
    void windowWillClose();
    // The person moved or resized the window: remembered for the next run.
    void frameDidChange();

    StiktoMainModel& model() { return *m_model; }
    StickerListModel& desktop() { return *m_desktop; }
    PinHistoryModel& historyList() { return *m_historyList; }
    PinHistoryModel& favoritesList() { return *m_favoritesList; }
    // The list of a history section (history or favourites).
    PinHistoryModel& historyList(StiktoMainModel::Section section);
    PinHistoryController& history() { return m_history; }
    StickerGroupController& groups() { return m_groups; }
    const Actions& actions() const { return m_actions; }
    StickerHighlight& highlight() { return m_highlight; }
    MainWindowView* view() const { return m_view.get(); }

    StiktoMainModel::Section section() const { return m_model->section(); }
    void setSection(StiktoMainModel::Section section) { m_model->setSection(section); }
    const std::optional<GroupFilter>& groupFilter() const { return m_model->groupFilter(); }
    // A section row selects the section; a group row the desktop limited to it.
    void selectSection(StiktoMainModel::Section section);
    void selectGroup(const GroupFilter& filter);
    // Content dropped on the window, pinned through the application; what
    // pins shows the desktop. True when something was pinned.
    bool drop(const QMimeData& data);
    int count(StiktoMainModel::Section section) const { return m_model->count(section); }
    int focusListToken() const { return m_model->focusListToken(); }

    // The search text of the current section.
    QString query() const { return m_model->query(); }
    void setQuery(const QString& query);
    // Handled or not (passed on).
    bool handleSearchCommand(SearchCommand command, bool fieldHasText);
    // With the virtual key code of the physical key, the held modifiers and Caps
    // Lock; handled or not. Num Lock plays no part.
    bool handleKey(quint32 keyCode, Qt::KeyboardModifiers modifiers, bool capsLock, bool composing = false);

    QList<MainWindowMenuItem> pinMenu() const;
    QList<MainWindowMenuItem> actionsMenu();
    QList<MainWindowMenuItem> groupMenu(const GroupFilter& filter);
    QList<MainWindowMenuItem> stickerMenu(const QUuid& sticker);
    QList<MainWindowMenuItem> historyMenu(StiktoMainModel::Section section, const QUuid& entry);

    // Prompts through the window; nothing without one.
    void promptNewGroup(const QList<QUuid>& assigning);
    void promptRename(const QUuid& group);
    void confirmDelete(const QUuid& group);
    void confirmClearHistory();

private:
    void sectionDidChange();
    void updateTitle();
    void refreshAll();
    void tick();
    void stopTimer();
    void locate(const QUuid& sticker);

    NebrikShared::PinnedImageManager& m_stickers;
    PinHistoryController& m_history;
    StickerGroupController& m_groups;
    Actions m_actions;
    MakeView m_makeView;
    Platform::Scheduler& m_scheduler;
    StickerHighlight m_highlight;
    std::unique_ptr<StickerListModel> m_desktop;
    std::unique_ptr<PinHistoryModel> m_historyList;
    std::unique_ptr<PinHistoryModel> m_favoritesList;
    std::unique_ptr<StiktoMainModel> m_model;
    std::unique_ptr<MainWindowView> m_view;
    bool m_shown = false;
    int m_setAsideCount = 0;
    Platform::ScheduledAction m_timer;
    std::shared_ptr<StiktoMainWindow*> m_self;
};

}  // namespace StiktoApp
