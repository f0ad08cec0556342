#pragma once
// What the settings search finds on the screenshot, recording, audio, pin and
// translation pages. Which rows are listed follows the product and the channel
// (and the recording effects the build offers); every call builds new entries
// with new ids.
#include "NebrikShared/Shared/Settings/SettingsSearchSupport.h"
#include "NebrikShared/Shared/System/BuildTarget.h"

#include <QList>

namespace NebrikShared::CaptureSettingsSearchEntries {

QList<SettingsSearchEntry> entries(const BuildTarget& target = BuildTarget::current());

}  // namespace NebrikShared::CaptureSettingsSearchEntries
