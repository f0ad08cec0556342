#pragma once
// Where a toolbar menu opens, in global points with the origin at the bottom
// left of the primary screen and y up. The answer is the menu's top-left
// corner: `gap` points under the button with left edges aligned when the menu
// fits above the bottom of the usable screen area (an exact fit counts),
// otherwise standing on the button, its bottom `gap` points over it. Without a
// button rectangle the menu opens at the pointer. Pure.
#include "Platform/Geometry/ScreenList.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

namespace NebrikShared::BarMenuPlacement {

inline constexpr double defaultGap = 4;

// The usable bottom is that of the visible frame of the first screen whose
// frame meets the button; 0 when none does.
QPointF origin(const std::optional<QRectF>& button, double menuHeight, double gap,
               const QList<Platform::ScreenInfo>& screens, QPointF pointer);
QPointF origin(const QRectF& button, double menuHeight, double visibleBottom, double gap);

}  // namespace NebrikShared::BarMenuPlacement
