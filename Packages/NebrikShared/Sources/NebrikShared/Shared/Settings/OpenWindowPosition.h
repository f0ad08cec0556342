#pragma once
// Where the panel window opens.
#include "NebrikShared/RawEnum.h"

#include <QString>
#include <cstdint>

namespace NebrikShared {

enum class OpenWindowPosition : std::uint8_t { activeScreenCenter, mainScreenCenter, nearMouse, lastPosition };
RawTexts<u"activeScreenCenter", u"mainScreenCenter", u"nearMouse", u"lastPosition"> rawValues(OpenWindowPosition);

// The localisation key of the case's label (label(value) gives the text).
QString labelKey(OpenWindowPosition value);

}  // namespace NebrikShared
