#pragma once
// The screen corner where capture cards stack. Stored by its raw value; a raw value matches only exactly.
#include "NebrikShared/RawEnum.h"

#include <cstdint>

namespace NebrikShared {

enum class CaptureCardCorner : std::uint8_t { bottomRight, bottomLeft, topRight, topLeft };
RawTexts<u"bottomRight", u"bottomLeft", u"topRight", u"topLeft"> rawValues(CaptureCardCorner);

}  // namespace NebrikShared
