#pragma once
// The settings window's own title bar: a red close button, back and forward
// over the navigator's history, a drag area filling the rest, and the centred
// logo and title. Five quick clicks on the title open a prompt that switches
// whether the program's capture windows show in other programs' captures.
#include "NebrikShared/Shared/Settings/SettingsTitleClicks.h"
#include "NebrikShared/Shared/Settings/UI/HistoryNavButton.h"
#include "NebrikShared/Shared/Settings/UI/SettingsWindowDragArea.h"
#include "NebrikShared/Shared/Settings/UI/TrafficLightCloseButton.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace NebrikShared {

class SettingsNavigator;
class SettingsWindowDragArea;

class PanelSettingsHeader : public QWidget {
    Q_OBJECT
public:
    PanelSettingsHeader(SettingsNavigator* navigator, std::function<void()> onClose, Platform::Scheduler& scheduler,
                        Platform::UserDefaults& defaults, QWidget* parent = nullptr);
    ~PanelSettingsHeader() override;

    TrafficLightCloseButton* closeButton() const { return m_close; }
    HistoryNavButton* backButton() const { return m_back; }
    HistoryNavButton* forwardButton() const { return m_forward; }
    SettingsWindowDragArea* dragArea() const { return m_drag; }
    QWidget* titleRow() const { return m_titleRow; }
    int titleClickCount() const { return m_clicks.count(); }
    // The capture-visibility prompt while it is open.
    QMessageBox* captureVisibilityPrompt() const { return m_prompt; }

    // One click on the title.
    void registerTitleClick();

private:
    void followNavigator();
    void showCaptureVisibilityPrompt();

    QPointer<SettingsNavigator> m_navigator;
    std::function<void()> m_onClose;
    Platform::UserDefaults& m_defaults;
    SettingsTitleClicks m_clicks;
    TrafficLightCloseButton* m_close;
    HistoryNavButton* m_back;
    HistoryNavButton* m_forward;
    SettingsWindowDragArea* m_drag;
    QWidget* m_titleRow;
    QPointer<QMessageBox> m_prompt;
};

}  // namespace NebrikShared
