#pragma once
// Whether the program's own capture windows may show in other programs' screen
// captures: a Boolean user default, absent reading as false. Windows that follow
// it read it each time they are shown; nothing observes later changes.
#include "Platform/Defaults/UserDefaults.h"

#include <QString>

namespace NebrikShared {

namespace CaptureProcessVisibility {

inline const QString defaultsKey = QStringLiteral("captureProcessVisibleToOtherApps");

bool isEnabled(const Platform::UserDefaults& defaults);
void setEnabled(bool enabled, Platform::UserDefaults& defaults);

}  // namespace CaptureProcessVisibility

}  // namespace NebrikShared
