#pragma once
// Where the toast goes: centred on the visible frame of the display that holds
// the pointer (else the main display), 120 points above its bottom, its label
// broken into lines where it would be wider than fits. Global points, y up.
// Pure; any thread.
#include "Platform/Geometry/ScreenList.h"

#include <QRectF>
#include <QSizeF>

namespace NebrikShared::ScreenshotToastGeometry {

inline constexpr double horizontalMargin = 18;
inline constexpr double verticalMargin = 12;
inline constexpr double cornerRadius = 10;
inline constexpr double aboveBottom = 120;
inline constexpr double labelPixelSize = 13;
inline constexpr double fadeInSeconds = 0.15;
inline constexpr double fadeOutSeconds = 0.3;
// A longer label is broken into lines.
inline constexpr double maxLabelWidth = 560;

// The toast's size around a label of that size.
QSizeF backgroundSize(const QSizeF& label);
// How wide its label may be on the display the toast goes to: at most
// maxLabelWidth, and within that display's visible frame.
double labelWidthLimit(const Platform::ScreenList& screens);
// Its frame; empty-origin when there are no screens.
QRectF frame(const QSizeF& background, const Platform::ScreenList& screens);

}  // namespace NebrikShared::ScreenshotToastGeometry
