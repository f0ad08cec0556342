#include "NebrikShared/Shared/Settings/CaptureProcessVisibility.h"

namespace NebrikShared::CaptureProcessVisibility {

bool isEnabled(const Platform::UserDefaults& defaults)
{
    return defaults.boolValue(defaultsKey);
}

void setEnabled(bool enabled, Platform::UserDefaults& defaults)
{
    defaults.set(defaultsKey, enabled);
}

}  // namespace NebrikShared::CaptureProcessVisibility
