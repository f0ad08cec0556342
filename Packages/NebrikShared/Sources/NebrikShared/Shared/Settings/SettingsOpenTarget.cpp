#include "NebrikShared/Shared/Settings/SettingsOpenTarget.h"

#include "Platform/Concurrency/MainThread.h"

#include <utility>

namespace NebrikShared {

void SettingsOpenTarget::open(const SettingsTarget& target)
{
    if (!Platform::MainThread::isCurrent()) {
        Platform::MainThread::post(this, [this, target] { open(target); });
        return;
    }
    m_pending = target;
    Q_EMIT openTargetRequested(target);
    if (showWindow)
        showWindow();
}

std::optional<SettingsTarget> SettingsOpenTarget::takePendingInitialTarget()
{
    return std::exchange(m_pending, std::nullopt);
}

}  // namespace NebrikShared
