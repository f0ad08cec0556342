#pragma once
// The shape of the camera bubble. Stored by its raw value; a raw value matches only exactly.
#include "NebrikShared/RawEnum.h"

#include <cstdint>

namespace NebrikShared {

enum class RecordingCameraShape : std::uint8_t { circle, square, wide, classic };
RawTexts<u"circle", u"square", u"wide", u"classic"> rawValues(RecordingCameraShape);

}  // namespace NebrikShared
