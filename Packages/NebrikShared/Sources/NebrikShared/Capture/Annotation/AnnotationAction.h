#pragma once
// What the person asked for when they finished an annotation: copy the
// finished image, save it to a file, or pin it as a sticker. Never stored; the
// raw names are what the editor's test program prints.
#include "Platform/Enum/RawEnum.h"

#include <cstdint>

namespace NebrikShared {

enum class AnnotationAction : std::uint8_t { copy, save, pin };
Platform::RawTexts<u"copy", u"save", u"pin"> rawValues(AnnotationAction);

}  // namespace NebrikShared
