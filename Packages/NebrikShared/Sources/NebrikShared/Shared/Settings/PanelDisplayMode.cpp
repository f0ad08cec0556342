#include "NebrikShared/Shared/Settings/PanelDisplayMode.h"

namespace NebrikShared {

QString labelKey(PanelDisplayMode value)
{
    return QStringLiteral("panel.displayMode.") + toRaw(value);
}

bool isBar(PanelDisplayMode mode)
{
    return mode != PanelDisplayMode::window;
}

BarEdge barEdge(PanelDisplayMode mode)
{
    return mode == PanelDisplayMode::topBar ? BarEdge::top : BarEdge::bottom;
}

}  // namespace NebrikShared
