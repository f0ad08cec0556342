#include "NebrikShared/Capture/Recording/RecordingHUDPlacement.h"

#include <QList>
#include <QPair>
#include <algorithm>
#include <cmath>

namespace NebrikShared::RecordingHUDPlacement {

Placement place(QSizeF barSize, const QRectF& region, const QRectF& visible, std::optional<Side> keeping)
{
    const double w = barSize.width(), h = barSize.height();
    // y up: a rectangle's bottom edge is its top() in Qt's terms.
    const double regionMinY = region.top(), regionMaxY = region.bottom();
    const double visibleMinY = visible.top(), visibleMaxY = visible.bottom();
    const double belowY = regionMinY - h - 12;
    const bool fitsBelow = belowY >= visibleMinY + 8;
    const double aboveY = std::min(visibleMaxY - h - 8, regionMaxY + 12);
    const bool fitsAbove = regionMaxY + 12 + h <= visibleMaxY - 8;

    Side side;
    if (keeping == Side::above)
        side = !fitsAbove && fitsBelow ? Side::below : Side::above;
    else
        side = fitsBelow ? Side::below : Side::above;
    const double x = std::min(visible.right() - w - 8, std::max(visible.left() + 8, region.center().x() - w / 2));
    return {QPointF(x, side == Side::below ? belowY : aboveY), side};
}

QRectF visibleArea(const QRectF& region, const QList<QPair<QRectF, QRectF>>& screenFramesAndVisible)
{
    for (const auto& [frame, visible] : screenFramesAndVisible)
        if (frame.intersects(region))
            return visible;
    return region;
}

std::optional<QPointF> GripDrag::followJump(QPointF pointer, QPointF gripOrigin)
{
    const QPointF target = gripOrigin + anchorInGrip;
    const QPointF d = target - pointer;
    if (std::abs(d.x()) <= 1 && std::abs(d.y()) <= 1)
        return std::nullopt;
    start += d;
    return target;
}

}  // namespace NebrikShared::RecordingHUDPlacement
