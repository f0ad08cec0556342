#include "NebrikShared/Capture/Annotation/AnnotationTooltipGeometry.h"

#include <algorithm>

namespace NebrikShared::AnnotationTooltipGeometry {

QPointF origin(QSizeF bubble, const std::optional<QRectF>& anchor, Placement placement, QPointF pointer,
               const std::optional<QRectF>& screenFrame)
{
    const double w = bubble.width(), h = bubble.height();
    double x = 0, y = 0;
    if (anchor && placement == Placement::above) {
        x = anchor->center().x() - w / 2;
        y = anchor->bottom() + anchorGap;  // y up: bottom() is the top edge
    } else if (anchor) {
        y = anchor->center().y() - h / 2;
        const bool rightHalf = screenFrame && anchor->center().x() > screenFrame->center().x();
        x = rightHalf ? anchor->left() - anchorGap - w : anchor->right() + anchorGap;
    } else {
        x = pointer.x() - w / 2;
        y = pointer.y() + heightAbovePointer;
    }
    if (screenFrame) {
        // std::clamp would require low <= high; the upper limit is applied last.
        x = std::min(std::max(x, screenFrame->left() + screenMargin), screenFrame->right() - w - screenMargin);
        y = std::min(std::max(y, screenFrame->top() + screenMargin), screenFrame->bottom() - h - screenMargin);
    }
    return {x, y};
}

}  // namespace NebrikShared::AnnotationTooltipGeometry
