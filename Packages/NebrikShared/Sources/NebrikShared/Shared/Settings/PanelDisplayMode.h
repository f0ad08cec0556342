#pragma once
// How the clipboard panel is shown: a window, or a bar along the bottom or top edge.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace NebrikShared {

enum class PanelDisplayMode : std::uint8_t { window, bottomBar, topBar };

QString toRaw(PanelDisplayMode value);
// Only an exact raw value gives a case ("Dark" gives nothing).
std::optional<PanelDisplayMode> panelDisplayModeFromRaw(const QString& raw);
QList<PanelDisplayMode> allPanelDisplayModes();
// The localisation key of the case's label, and the label itself.
QString labelKey(PanelDisplayMode value);
QString label(PanelDisplayMode value);

// The edge a bar-shaped panel is attached to.
enum class BarEdge : std::uint8_t { bottom, top };

bool isBar(PanelDisplayMode mode);
// The window mode also answers bottom, though it is no bar.
BarEdge barEdge(PanelDisplayMode mode);

}  // namespace NebrikShared
