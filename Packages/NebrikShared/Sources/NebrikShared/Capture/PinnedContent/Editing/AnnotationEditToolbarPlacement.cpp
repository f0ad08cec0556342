#include "NebrikShared/Capture/PinnedContent/Editing/AnnotationEditToolbarPlacement.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared::AnnotationEditToolbarPlacement {

QSizeF panelSize(QSizeF fitting)
{
    return {std::max(fitting.width(), minimumWidth), std::max(fitting.height(), minimumHeight)};
}

Placement place(QSizeF fitting, const QRectF& sticker, const QRectF& visible, std::optional<QPointF> userOrigin)
{
    const QSizeF size = panelSize(fitting);
    const double w = size.width();
    const double h = size.height();
    // With y up, QRectF's top() is the minimum y and bottom() the maximum.
    const double minX = visible.left();
    const double maxX = visible.right();
    const double minY = visible.top();
    const double maxY = visible.bottom();
    // When the area is narrower than the panel, the left margin wins.
    const auto clampX = [&](double x) {
        return std::min(std::max(minX + inset, maxX - inset - w), std::max(x, minX + inset));
    };
    if (userOrigin) {
        const double x = clampX(userOrigin->x());
        const double y = std::min(std::max(minY + inset, maxY - inset - h), std::max(userOrigin->y(), minY + inset));
        return {QRectF(x, y, w, h), std::nullopt};
    }
    const double x = clampX(sticker.center().x() - w / 2);
    double y = sticker.top() - inset - h;
    bool above = false;
    if (minY + inset > y) {
        y = std::min(sticker.bottom() + inset, maxY - inset - h);
        above = true;
    }
    y = std::max(y, minY + inset);
    return {QRectF(std::round(x), std::round(y), w, h), above};
}

}  // namespace NebrikShared::AnnotationEditToolbarPlacement
