#include "NebrikShared/Shared/Hotkeys/HotkeyRecorderGroup.h"

namespace NebrikShared {

namespace {
// Groups with a recorder recording; main thread only.
int recordingGroups = 0;
}  // namespace

HotkeyRecorderGroup::~HotkeyRecorderGroup()
{
    if (m_active)
        --recordingGroups;
}

bool HotkeyRecorderGroup::isAnyRecording()
{
    return recordingGroups > 0;
}

void HotkeyRecorderGroup::setActiveRecorder(const std::optional<QString>& id)
{
    if (id == m_active)
        return;
    recordingGroups += int(id.has_value()) - int(m_active.has_value());
    m_active = id;
    Q_EMIT activeRecorderChanged();
}

}  // namespace NebrikShared
