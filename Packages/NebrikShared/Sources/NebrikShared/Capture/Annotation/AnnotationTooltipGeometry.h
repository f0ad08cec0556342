#pragma once
// Where the toolbars' tooltip bubble goes, in global points with the origin at
// the bottom left of the primary screen and y up:
// - above an anchor (the control's rectangle): centred on it, 11 points over it;
// - beside an anchor: vertically centred, 11 points to its left when the
//   anchor's centre lies right of the screen's centre, else to its right (it
//   opens towards the middle of the screen; right when there is no screen);
// - without an anchor: centred 20 points above the pointer.
// On a screen (the one under the pointer) the bubble is then kept 4 points
// inside the whole frame, the right and top limits winning for a bubble larger
// than the screen. Pure.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <optional>

namespace NebrikShared::AnnotationTooltipGeometry {

enum class Placement : std::uint8_t { above, beside };

inline constexpr double anchorGap = 11;
inline constexpr double heightAbovePointer = 20;
inline constexpr double screenMargin = 4;
// The bubble is the label plus this padding; the label sits at (7, 3.5).
inline constexpr double horizontalPadding = 14;
inline constexpr double verticalPadding = 7;
inline constexpr double fontPointSize = 12.5;
inline constexpr double cornerRadius = 5;

// The bubble's bottom-left corner.
QPointF origin(QSizeF bubble, const std::optional<QRectF>& anchor, Placement placement, QPointF pointer,
               const std::optional<QRectF>& screenFrame);

}  // namespace NebrikShared::AnnotationTooltipGeometry
