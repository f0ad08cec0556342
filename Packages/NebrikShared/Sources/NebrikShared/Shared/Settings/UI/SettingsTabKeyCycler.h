#pragma once
// Turns Tab and Shift+Tab in the settings window into a step to the next or
// previous section, except while a text field has the focus or a shortcut
// recorder is recording.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace NebrikShared {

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
