#pragma once
// The entry for deep links into the settings window: the application makes one
// and hands it to whoever sends targets, whether or not the window exists yet,
// and to the window. The window's navigator follows `openTargetRequested`; a
// window that appears later takes the last target sent before it existed.
#include "NebrikShared/Shared/Settings/SettingsNavigation.h"

#include <QObject>
#include <functional>
#include <optional>

namespace NebrikShared {

class SettingsOpenTarget : public QObject {
    Q_OBJECT
public:
    explicit SettingsOpenTarget(QObject* parent = nullptr) : QObject(parent) {}

    // Keeps the target as the pending initial one (replacing an earlier one),
    // announces it and calls `showWindow` when set. From another thread the
    // whole step runs on the main thread.
    void open(const SettingsTarget& target);
    // The pending initial target, cleared by taking it.
    std::optional<SettingsTarget> takePendingInitialTarget();
    const std::optional<SettingsTarget>& pendingInitialTarget() const { return m_pending; }

    // Brings the settings window up; the application may leave it unset and
    // show the window itself before sending a target.
    std::function<void()> showWindow;

Q_SIGNALS:
    void openTargetRequested(const NebrikShared::SettingsTarget& target);

private:
    std::optional<SettingsTarget> m_pending;
};

}  // namespace NebrikShared
