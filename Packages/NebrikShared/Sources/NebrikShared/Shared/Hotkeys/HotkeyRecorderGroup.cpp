#include "NebrikShared/Shared/Hotkeys/HotkeyRecorderGroup.h"

namespace NebrikShared {

void HotkeyRecorderGroup::setActiveRecorder(const std::optional<QString>& id)
{
    if (id == m_active)
        return;
    m_active = id;
    Q_EMIT activeRecorderChanged();
}

}  // namespace NebrikShared
