#include "NebrikShared/Shared/Settings/PanelDisplayMode.h"

#include "NebrikShared/Shared/Localization/Localization.h"

namespace NebrikShared {

QList<PanelDisplayMode> allPanelDisplayModes()
{
    return {PanelDisplayMode::window, PanelDisplayMode::bottomBar, PanelDisplayMode::topBar};
}

QString toRaw(PanelDisplayMode value)
{
    switch (value) {
    case PanelDisplayMode::window: return QStringLiteral("window");
    case PanelDisplayMode::bottomBar: return QStringLiteral("bottomBar");
    case PanelDisplayMode::topBar: return QStringLiteral("topBar");
    }
    return {};
}

std::optional<PanelDisplayMode> panelDisplayModeFromRaw(const QString& raw)
{
    for (PanelDisplayMode value : allPanelDisplayModes())
        if (toRaw(value) == raw)
            return value;
    return std::nullopt;
}

QString labelKey(PanelDisplayMode value)
{
    return QStringLiteral("panel.displayMode.") + toRaw(value);
}

QString label(PanelDisplayMode value)
{
    return L(labelKey(value));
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
