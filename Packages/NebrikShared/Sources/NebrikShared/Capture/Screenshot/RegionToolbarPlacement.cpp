#include "NebrikShared/Capture/Screenshot/RegionToolbarPlacement.h"

#include <algorithm>

namespace NebrikShared::RegionToolbarPlacement {

namespace {

// Raised to the low end first, then lowered to the high end: a bar wider than
// the display sticks to the high end.
double clampRaiseThenLower(double value, double low, double high)
{
    return std::min(std::max(value, low), high);
}

// The required margins prevail over the placement.
QRectF keptInside(QRectF frame, QSizeF bounds)
{
    frame.moveLeft(clampRaiseThenLower(frame.left(), edgeMargin, bounds.width() - edgeMargin - frame.width()));
    frame.moveTop(clampRaiseThenLower(frame.top(), edgeMargin, bounds.height() - edgeMargin - frame.height()));
    return frame;
}

}  // namespace

QRectF manualFrame(QSizeF bar, QPointF anchor, QSizeF bounds)
{
    const double hw = bar.width() / 2, h = bar.height();
    const double cx = clampRaiseThenLower(anchor.x(), hw + edgeMargin, bounds.width() - edgeMargin - hw);
    const double top = clampRaiseThenLower(anchor.y(), h + edgeMargin, bounds.height() - edgeMargin);
    return QRectF(cx - hw, top - h, bar.width(), h);
}

Placed place(QSizeF bar, const QRectF& r, QSizeF bounds, const std::optional<QPointF>& manualAnchor)
{
    if (manualAnchor)
        return {manualFrame(bar, *manualAnchor, bounds), false};
    const double hw = bar.width() / 2, h = bar.height();
    const double cx = clampRaiseThenLower(r.center().x(), hw + edgeMargin, bounds.width() - edgeMargin - hw);
    const double H = bounds.height();
    if (r.top() - regionGap - h >= edgeMargin)
        return {keptInside(QRectF(cx - hw, r.top() - regionGap - h, bar.width(), h), bounds), false};
    if (H - r.bottom() - regionGap - h >= edgeMargin)
        return {keptInside(QRectF(cx - hw, r.bottom() + regionGap, bar.width(), h), bounds), true};
    return {keptInside(QRectF(cx - hw, r.top() + insideInset, bar.width(), h), bounds), false};
}

QPointF Drag::move(const QRectF& barFrame, QSizeF t, bool isFirst)
{
    if (isFirst || !anchor)
        anchor = QPointF(barFrame.center().x() - t.width(), barFrame.bottom() + t.height());
    return QPointF(anchor->x() + t.width(), anchor->y() - t.height());
}

}  // namespace NebrikShared::RegionToolbarPlacement
