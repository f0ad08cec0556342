#pragma once
// The screen edges the presentation toolbar docks to. At the side edges it
// stands as a column, at the top and bottom as a row. The raw value is what
// the preferences store.
#include "NebrikShared/RawEnum.h"

#include <cstdint>

namespace NebrikShared {

enum class PresentationToolbarDock : std::uint8_t { top, bottom, left, right };
RawTexts<u"top", u"bottom", u"left", u"right"> rawValues(PresentationToolbarDock);

constexpr bool isVertical(PresentationToolbarDock dock)
{
    return dock == PresentationToolbarDock::left || dock == PresentationToolbarDock::right;
}

}  // namespace NebrikShared
