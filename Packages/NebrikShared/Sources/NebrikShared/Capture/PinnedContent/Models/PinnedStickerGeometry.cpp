#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerGeometry.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace {

bool isFinite(QSizeF size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height());
}

bool isFinite(QPointF point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

bool isFinite(const QRectF& rect)
{
    return isFinite(rect.topLeft()) && isFinite(rect.size());
}

// Rectangles here are (x, y, width, height) with y up: x() is the minimum x and
// y() the minimum y; Qt's top() and bottom() are not used.
double maxX(const QRectF& rect)
{
    return rect.x() + rect.width();
}

double maxY(const QRectF& rect)
{
    return rect.y() + rect.height();
}

// The minimum edges belong to the rectangle, the maximum edges do not.
bool contains(const QRectF& rect, QPointF point)
{
    return point.x() >= rect.x() && point.x() < maxX(rect) && point.y() >= rect.y() && point.y() < maxY(rect);
}

QPointF anchorOrCentre(QPointF anchor, const QRectF& frame)
{
    return contains(frame, anchor) ? anchor : QPointF(frame.x() + frame.width() / 2, frame.y() + frame.height() / 2);
}

double shifted(double origin, double length, double containerOrigin, double containerLength)
{
    const double slack = containerLength - length;
    const double lo = std::min(containerOrigin, containerOrigin + slack);
    const double hi = std::max(containerOrigin, containerOrigin + slack);
    return std::min(std::max(origin, lo), hi);
}

}  // namespace

QRectF PinnedStickerScaleGeometry::frameKeepingAnchor(QPointF anchorScreen, const QRectF& oldFrame, QSizeF newSize)
{
    if (!isFinite(newSize) || !isFinite(oldFrame))
        return oldFrame;
    const double width = newSize.width();
    const double height = newSize.height();
    if (oldFrame.width() > 0 && oldFrame.height() > 0 && isFinite(anchorScreen) && contains(oldFrame, anchorScreen)) {
        const double fx = (anchorScreen.x() - oldFrame.x()) / oldFrame.width();
        const double fy = (anchorScreen.y() - oldFrame.y()) / oldFrame.height();
        return {std::round(anchorScreen.x() - width * fx), std::round(anchorScreen.y() - height * fy), width, height};
    }
    const double midX = oldFrame.x() + oldFrame.width() / 2;
    const double midY = oldFrame.y() + oldFrame.height() / 2;
    return {std::round(midX - width * 0.5), std::round(midY - height * 0.5), width, height};
}

QRectF PinnedStickerScaleGeometry::frameShifted(const QRectF& container, const QRectF& frame)
{
    if (!isFinite(container) || !isFinite(frame))
        return frame;
    return {shifted(frame.x(), frame.width(), container.x(), container.width()),
            shifted(frame.y(), frame.height(), container.y(), container.height()), frame.width(), frame.height()};
}

bool PinnedStickerViewportGeometry::isCropped(QSizeF virtualSize, QSizeF windowSize)
{
    return windowSize.height() < virtualSize.height() - 0.5 || windowSize.width() < virtualSize.width() - 0.5;
}

QRectF PinnedStickerViewportGeometry::virtualFrameKeepingAnchor(QPointF anchorScreen, const QRectF& oldWindowFrame,
                                                                QPointF oldVirtualOrigin, double scaleRatio,
                                                                QSizeF newVirtualSize)
{
    if (!std::isfinite(scaleRatio) || !isFinite(newVirtualSize) || !isFinite(oldWindowFrame) ||
        !isFinite(oldVirtualOrigin))
        return {oldVirtualOrigin, isFinite(newVirtualSize) ? newVirtualSize : QSizeF()};
    const QPointF anchor = anchorOrCentre(anchorScreen, oldWindowFrame);
    return {std::round(anchor.x() - scaleRatio * (anchor.x() - oldVirtualOrigin.x())),
            std::round(anchor.y() - scaleRatio * (anchor.y() - oldVirtualOrigin.y())), newVirtualSize.width(),
            newVirtualSize.height()};
}

QRectF PinnedStickerViewportGeometry::windowFrame(const QRectF& virtualFrame, const std::optional<QRectF>& screen,
                                                  double maxLength)
{
    // NaN counts as no limit at all, like an infinite one.
    if (!screen || std::isnan(maxLength) || (virtualFrame.width() <= maxLength && virtualFrame.height() <= maxLength))
        return virtualFrame;
    const double x = std::max(virtualFrame.x(), screen->x());
    const double y = std::max(virtualFrame.y(), screen->y());
    const double width = std::max(std::min(maxX(virtualFrame), maxX(*screen)) - x, 1.0);
    const double height = std::max(std::min(maxY(virtualFrame), maxY(*screen)) - y, 1.0);
    return {x, y, width, height};
}

}  // namespace NebrikShared
