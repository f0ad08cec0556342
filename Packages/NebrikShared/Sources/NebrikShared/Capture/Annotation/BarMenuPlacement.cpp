#include "NebrikShared/Capture/Annotation/BarMenuPlacement.h"

namespace NebrikShared::BarMenuPlacement {

QPointF origin(const std::optional<QRectF>& button, double menuHeight, double gap,
               const QList<Platform::ScreenInfo>& screens, QPointF pointer)
{
    if (!button)
        return pointer;
    double visibleBottom = 0;
    for (const Platform::ScreenInfo& screen : screens) {
        if (screen.frame.intersects(*button)) {
            visibleBottom = screen.visibleFrame.top();  // y up: top() is the lowest edge
            break;
        }
    }
    return origin(*button, menuHeight, visibleBottom, gap);
}

QPointF origin(const QRectF& button, double menuHeight, double visibleBottom, double gap)
{
    const double below = button.top() - gap;
    if (visibleBottom <= below - menuHeight)
        return {button.left(), below};
    return {button.left(), button.bottom() + gap + menuHeight};
}

}  // namespace NebrikShared::BarMenuPlacement
