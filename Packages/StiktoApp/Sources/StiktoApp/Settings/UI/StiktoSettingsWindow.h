#pragma once
// The settings window on the desktop: the framework's floating shell, filled
// with a fresh StiktoSettingsRoot on every show.
#include "StiktoApp/Settings/SettingsWindowHost.h"

#include <QPointer>
#include <functional>
#include <memory>

class QWidget;

namespace NebrikShared {
class SettingsWindowShell;
}
namespace Platform {
class Pasteboard;
class ScreenList;
class UserDefaults;
class WindowStack;
}  // namespace Platform

namespace StiktoApp {

class StiktoSettingsRoot;

class StiktoSettingsWindow final : public SettingsWindowHost {
public:
    // `onUserClose` runs when the person closes the window (the close button,
    // Escape).
    StiktoSettingsWindow(std::function<void()> onUserClose, Platform::ScreenList& screens,
                         Platform::Pasteboard& pasteboard, Platform::WindowStack& stack,
                         Platform::UserDefaults& defaults);
    ~StiktoSettingsWindow() override;

    void show(std::unique_ptr<StiktoSettingsRootModel> model, quint32 userTime) override;
    void hide() override;
    bool isVisible() const override;
    StiktoSettingsRootModel* model() const override;

private:
    std::unique_ptr<NebrikShared::SettingsWindowShell> m_shell;
    QPointer<QWidget> m_container;
    QPointer<StiktoSettingsRoot> m_root;
};

}  // namespace StiktoApp
