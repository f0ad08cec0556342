#pragma once
// The navigation state of one settings window: the selected section and
// sub-tabs, the anchor the shown page still has to scroll to, the anchor or
// shortcut row that is flashing, and the back/forward history of locations.
// Every view of the window reads and changes the same navigator.
//
// Each field announces every assignment, also of the value it already holds, so
// that a second deep link to the same anchor scrolls and flashes again.
// `currentLocationChanged` is the exception: it fires only when the location
// (section and both sub-tabs) differs from the one last announced, and is what
// the window records in the history.
//
// Deep links from anywhere in the program go through the SettingsOpenTarget the
// application hands out: the window's navigator follows it once
// `followDeepLinks()` is given it. Main thread only; the flash timers and the end
// of a history restore run on the injectable scheduler.
#include "NebrikShared/Shared/Settings/SettingsNavigation.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace NebrikShared {

class SettingsOpenTarget;

class SettingsNavigator : public QObject {
    Q_OBJECT
public:
    // How long an anchor or shortcut row stays lit, and how long it fades out.
    static constexpr double flashSeconds = 1.6;
    static constexpr double flashFadeSeconds = 0.5;

    explicit SettingsNavigator(Platform::Scheduler& scheduler, QObject* parent = nullptr);
    ~SettingsNavigator() override;

    // The clock of the flashes; the highlights that follow them fade on it too.
    Platform::Scheduler& scheduler() const { return m_scheduler; }

    SettingsSection selection() const { return m_selection; }
    void setSelection(SettingsSection section);
    ClipboardSubTab clipboardSubTab() const { return m_clipboardSubTab; }
    void setClipboardSubTab(ClipboardSubTab tab);
    TranslationSubTab translationSubTab() const { return m_translationSubTab; }
    void setTranslationSubTab(TranslationSubTab tab);
    const std::optional<SettingsAnchor>& pendingAnchor() const { return m_pendingAnchor; }
    void setPendingAnchor(std::optional<SettingsAnchor> anchor);
    const std::optional<SettingsAnchor>& highlightedAnchor() const { return m_highlightedAnchor; }
    void setHighlightedAnchor(std::optional<SettingsAnchor> anchor);
    const std::optional<QString>& pendingShortcutID() const { return m_pendingShortcutID; }
    void setPendingShortcutID(std::optional<QString> id);
    const std::optional<QString>& highlightedShortcutID() const { return m_highlightedShortcutID; }
    void setHighlightedShortcutID(std::optional<QString> id);
    bool canGoBack() const { return m_canGoBack; }
    bool canGoForward() const { return m_canGoForward; }

    NavLocation currentLocation() const { return {m_selection, m_clipboardSubTab, m_translationSubTab}; }
    const QList<NavLocation>& history() const { return m_history; }
    // -1 while the history is empty.
    int historyIndex() const { return m_historyIndex; }

    // Selects the target's section and sub-tabs and makes its anchor and
    // shortcut pending (an absent one clears what an earlier target left). Does
    // not touch the history.
    void open(const SettingsTarget& target);

    // Appends the current location unless it equals the current entry; drops
    // the forward entries first. Does nothing while a history entry is being
    // restored (until the next turn of the event loop).
    void recordHistory();
    void goBack();
    void goForward();

    // Lights the anchor's group (consuming it as pending) for 1.6 s; a second
    // flash before then restarts the time.
    void flash(SettingsAnchor anchor);
    // The same for a shortcut row, with its own timer.
    void flashShortcut(const QString& id);

    // What the settings window does with its navigator: when its content
    // appears, `contentAppeared()` records the location and applies a deep link
    // that was sent before the window existed; `followDeepLinks()` applies every
    // later deep link of `links` at once and records each new location in the
    // history. A navigator follows one entry, the first it is given.
    void contentAppeared();
    void followDeepLinks(SettingsOpenTarget& links);

Q_SIGNALS:
    void selectionChanged();
    void clipboardSubTabChanged();
    void translationSubTabChanged();
    void pendingAnchorChanged();
    void highlightedAnchorChanged();
    void pendingShortcutIDChanged();
    void highlightedShortcutIDChanged();
    void canGoBackChanged();
    void canGoForwardChanged();
    void currentLocationChanged();

private:
    void restoreHistoryEntry();
    void updateHistoryFlags();
    void announceLocation();

    Platform::Scheduler& m_scheduler;
    SettingsSection m_selection = SettingsSection::general;
    ClipboardSubTab m_clipboardSubTab = ClipboardSubTab::panel;
    TranslationSubTab m_translationSubTab = TranslationSubTab::settings;
    std::optional<SettingsAnchor> m_pendingAnchor;
    std::optional<SettingsAnchor> m_highlightedAnchor;
    std::optional<QString> m_pendingShortcutID;
    std::optional<QString> m_highlightedShortcutID;
    bool m_canGoBack = false;
    bool m_canGoForward = false;

    Platform::ScheduledAction m_flashTask;
    Platform::ScheduledAction m_shortcutFlashTask;
    Platform::ScheduledAction m_restoreEnd;
    QList<NavLocation> m_history;
    int m_historyIndex = -1;
    bool m_restoringHistory = false;
    NavLocation m_announcedLocation;
    QPointer<SettingsOpenTarget> m_links;
    bool m_batching = false;
};

}  // namespace NebrikShared
