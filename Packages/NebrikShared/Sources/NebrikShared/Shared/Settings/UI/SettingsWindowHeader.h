#pragma once
// The settings window's own title bar: a red close button, back and forward
// over the navigator's history, a drag area filling the rest, and the centred
// logo and title. Five quick clicks on the title open a prompt that switches
// whether the program's capture windows show in other programs' captures.
//
// SettingsTabKeyCycler turns Tab and Shift+Tab in the settings window into a
// step to the next or previous section, except while a text field has the
// focus or a shortcut recorder is recording.
#include "NebrikShared/Shared/Settings/SettingsTitleClicks.h"
#include "NebrikShared/Shared/Settings/UI/SettingsHoverButton.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>

#include <QMessageBox>

namespace NebrikShared {

class SettingsLabel;
class SettingsNavigator;
class SettingsWindowDragArea;

class HistoryNavButton : public SettingsHoverButton {
    Q_OBJECT
public:
    HistoryNavButton(const QString& systemName, const QString& help, QWidget* parent = nullptr);
    const QString& systemName() const { return m_systemName; }
    // The symbol's colour as drawn now.
    QColor symbolColor() const;
    QSize sizeHint() const override { return {24, 22}; }

protected:
    void paintLabel(QPainter& painter, const QRectF& rect) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_systemName;
};

class TrafficLightCloseButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TrafficLightCloseButton(QWidget* parent = nullptr);
    bool isHovered() const { return m_hovered; }
    QSize sizeHint() const override { return {25, 25}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
};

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

class SettingsTabKeyCycler : public QObject {
    Q_OBJECT
public:
    // Watches the key presses of `window` only; `onTab` gets true for Shift+Tab.
    SettingsTabKeyCycler(QWidget* window, std::function<void(bool backward)> onTab, QObject* parent = nullptr);
    ~SettingsTabKeyCycler() override;

    void setOnTab(std::function<void(bool backward)> onTab) { m_onTab = std::move(onTab); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isOurs(QObject* receiver) const;

    QPointer<QWidget> m_window;
    std::function<void(bool)> m_onTab;
};

}  // namespace NebrikShared
