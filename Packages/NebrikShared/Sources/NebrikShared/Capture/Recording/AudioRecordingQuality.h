#pragma once
// The user's choice of quality for audio recordings. Stored by its raw value; a raw value matches only exactly.
#include "NebrikShared/RawEnum.h"

#include <cstdint>

namespace NebrikShared {

enum class AudioRecordingQuality : std::uint8_t { voice, standard, high };
RawTexts<u"voice", u"standard", u"high"> rawValues(AudioRecordingQuality);

}  // namespace NebrikShared
