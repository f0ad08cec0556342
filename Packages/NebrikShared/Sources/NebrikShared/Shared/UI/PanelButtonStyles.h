#pragma once
// The look of the panel kit's buttons, tab pills and tooltips, every colour
// from the panel's theme: a square icon button with a hover fill, selection and
// a disabled look; a capsule icon pill for tab bars; the tooltip bubble drawn
// inside the panel (with an optional shortcut chip); and the pressed feedback
// (72 % opacity at 96 % size). Hover, press and tooltip changes animate over
// 0.12 s with an ease-out curve (HoverHighlightAnimation). The widgets are
// PanelIconButton, PanelTabPillLabel and PanelTooltip.
#include "NebrikShared/Shared/UI/PanelTheme.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace NebrikShared {

enum class PanelTooltipPlacement { above, below };
enum class PanelTooltipAnchor { center, leading, trailing };

namespace PanelIconButtonAppearance {
// The symbol: disabled wins, then selected, then hovered.
QColor foreground(const PanelTheme& theme, bool enabled, bool selected, bool hovered);
// The fill behind the button, only while enabled and hovered.
std::optional<QColor> hoverFill(const PanelTheme& theme, bool enabled, bool hovered);
// What assistive technology reads: the tooltip when one is given (even an
// empty one), else the symbol's name.
QString accessibilityLabel(const std::optional<QString>& tooltip, const QString& systemName);
}  // namespace PanelIconButtonAppearance

namespace PanelTabPillAppearance {
struct Colors {
    QColor symbol;
    std::optional<QColor> fill;
    bool operator==(const Colors&) const = default;
};
Colors colors(const PanelTheme& theme, bool selected, bool hovered, const std::optional<QColor>& tint);
}  // namespace PanelTabPillAppearance

namespace PanelPressableButtonStyle {
// `pressAmount` runs from 0 (released) to 1 (pressed) while the change animates.
double opacity(double pressAmount);
double scale(double pressAmount);
}  // namespace PanelPressableButtonStyle

namespace PanelTooltipAppearance {
// 34 pt between the host and the bubble's near edge.
inline constexpr double offset = 34;
// Whether a bubble shows at all: wanted, with a text that is not empty.
bool isShown(bool isVisible, const std::optional<QString>& text);
// The shortcut chip shows for a shortcut that is not empty.
bool showsChip(const std::optional<QString>& shortcut);
// Where the bubble of this size goes for a host at `host` (y down, as widgets
// place their children): lined up by the anchor's edge (or centre) and moved
// 34 pt away above or below.
QRectF bubbleFrame(const QRectF& host, QSizeF bubble, PanelTooltipPlacement placement, PanelTooltipAnchor anchor);
QColor chipFill(const PanelTheme& theme);
QColor shadow(const PanelTheme& theme);
}  // namespace PanelTooltipAppearance

}  // namespace NebrikShared
