#include "NebrikShared/Capture/Recording/RecordingCameraLayout.h"

#include "NebrikShared/Capture/Recording/RecordingCameraOptions.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared::RecordingCameraLayout {

namespace {

double travel(double regionExtent, double boxExtent)
{
    return std::max(0.0, regionExtent - boxExtent - 2 * inset);
}

double limit(double extent)
{
    return std::min(std::max(0.0, extent - 2 * inset - 2 * shadowPadding), extent * maximumRegionFraction);
}

double snapAxis(double value, double travelled)
{
    if (travelled <= 0)
        return 0;
    const double threshold = snapThreshold / travelled;
    for (const double candidate : {0.0, 0.5, 1.0})
        if (std::abs(value - candidate) <= threshold)
            return candidate;
    return std::clamp(value, 0.0, 1.0);
}

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

double maximumSide(RecordingCameraShape shape, QSizeF region)
{
    const double widthLimit = limit(region.width());
    double heightLimit = limit(region.height());
    if (shape == RecordingCameraShape::wide || shape == RecordingCameraShape::classic)
        heightLimit /= aspectRatio(shape);
    return std::min(widthLimit, heightLimit);
}

std::optional<QSizeF> contentSize(RecordingCameraShape shape, double preferred, QSizeF region)
{
    const double side = std::min(preferred, maximumSide(shape, region));
    if (!(side >= minimumSide))
        return std::nullopt;
    return QSizeF(std::round(side), std::round(side * aspectRatio(shape)));
}

std::optional<double> clampedSide(double wanted, RecordingCameraShape shape, QSizeF region)
{
    const double largest = maximumSide(shape, region);
    if (largest < minimumSide)
        return std::nullopt;
    if (!std::isfinite(wanted) || wanted <= minimumSide)
        return wanted > minimumSide ? std::round(largest) : minimumSide;
    return std::round(std::min(wanted, largest));
}

QSizeF boxSize(QSizeF content)
{
    return {content.width() + 2 * shadowPadding, content.height() + 2 * shadowPadding};
}

QRectF frame(QPointF relative, QSizeF box, const QRectF& region)
{
    const double rx = std::clamp(finiteOr(relative.x(), 1), 0.0, 1.0);
    const double ry = std::clamp(finiteOr(relative.y(), 0), 0.0, 1.0);
    const double x = std::round(region.x() + inset + rx * travel(region.width(), box.width()));
    const double y = std::round(region.y() + inset + ry * travel(region.height(), box.height()));
    return {QPointF(x, y), box};
}

QPointF relative(QPointF boxOrigin, QSizeF box, const QRectF& region)
{
    const double tx = travel(region.width(), box.width());
    const double ty = travel(region.height(), box.height());
    const double rx = tx > 0 ? (boxOrigin.x() - region.x() - inset) / tx : 0;
    const double ry = ty > 0 ? (boxOrigin.y() - region.y() - inset) / ty : 0;
    return {std::clamp(rx, 0.0, 1.0), std::clamp(ry, 0.0, 1.0)};
}

QPointF snapped(QPointF relative, QSizeF box, const QRectF& region)
{
    return {snapAxis(relative.x(), travel(region.width(), box.width())),
            snapAxis(relative.y(), travel(region.height(), box.height()))};
}

}  // namespace NebrikShared::RecordingCameraLayout
