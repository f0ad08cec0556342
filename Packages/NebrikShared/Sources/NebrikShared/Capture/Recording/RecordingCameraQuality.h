#pragma once
// The capture quality of the camera. Stored by its raw value; a raw value matches only exactly.
#include "NebrikShared/RawEnum.h"

#include <cstdint>

namespace NebrikShared {

enum class RecordingCameraQuality : std::uint8_t { hd720, hd1080 };
RawTexts<u"hd720", u"hd1080"> rawValues(RecordingCameraQuality);

}  // namespace NebrikShared
