#pragma once
// The miniature of a panel: a white half, a dark half or both side by side,
// each with two short lines; fixed colours whatever the current appearance.
#include "NebrikShared/Shared/Settings/AppearanceMode.h"

namespace NebrikShared {

namespace PanelAppearancePreview {
void paint(QPainter& painter, const QRectF& rect, AppearanceMode mode);
}

}  // namespace NebrikShared
