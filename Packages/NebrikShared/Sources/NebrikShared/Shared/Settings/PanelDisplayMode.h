#pragma once
// How the clipboard panel is shown: a window, or a bar along the bottom or top edge.
#include "NebrikShared/RawEnum.h"

#include <QString>
#include <cstdint>

namespace NebrikShared {

enum class PanelDisplayMode : std::uint8_t { window, bottomBar, topBar };
RawTexts<u"window", u"bottomBar", u"topBar"> rawValues(PanelDisplayMode);

// The localisation key of the case's label (label(value) gives the text).
QString labelKey(PanelDisplayMode value);

// The edge a bar-shaped panel is attached to.
enum class BarEdge : std::uint8_t { bottom, top };

bool isBar(PanelDisplayMode mode);
// The window mode also answers bottom, though it is no bar.
BarEdge barEdge(PanelDisplayMode mode);

}  // namespace NebrikShared
