#pragma once
// What is done with the background behind the person in the camera picture. Stored by its raw value; a raw value
// matches only exactly.
#include "NebrikShared/RawEnum.h"

#include <cstdint>

namespace NebrikShared {

enum class RecordingCameraBackground : std::uint8_t { none, blur, remove };
RawTexts<u"none", u"blur", u"remove"> rawValues(RecordingCameraBackground);

}  // namespace NebrikShared
