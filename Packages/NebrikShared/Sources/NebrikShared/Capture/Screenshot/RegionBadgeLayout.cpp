#include "NebrikShared/Capture/Screenshot/RegionBadgeLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace NebrikShared::RegionBadgeLayout {

namespace {

bool isRight(Corner c)
{
    return c == Corner::topRight || c == Corner::bottomRight;
}

bool isTop(Corner c)
{
    return c == Corner::topLeft || c == Corner::topRight;
}

double clampedX(double x, double w, const QRectF& area)
{
    return std::min(std::max(area.left(), area.right() - w), std::max(x, area.left()));
}

QString pixels(double product)
{
    if (!std::isfinite(product) || std::abs(product) >= double(std::numeric_limits<qint64>::max()))
        return QStringLiteral("0");
    return QString::number(qint64(std::trunc(product)));
}

}  // namespace

std::pair<Slot, QRectF> placement(QSizeF size, const QRectF& region, const QRectF& bounds, Corner corner,
                                  const QList<QRectF>& avoiding)
{
    const double w = size.width(), h = size.height();
    const QRectF area = bounds.adjusted(margin, margin, -margin, -margin);
    const double x = clampedX(isRight(corner) ? region.right() - w : region.left(), w, area);
    const double above = region.bottom() + gap;  // y up: bottom() is the top edge
    const double below = region.top() - gap - h;
    const std::pair<Slot, double> tries[2] = {
        isTop(corner) ? std::pair{Slot::above, above} : std::pair{Slot::below, below},
        isTop(corner) ? std::pair{Slot::below, below} : std::pair{Slot::above, above},
    };
    for (const auto& [slot, y] : tries) {
        const QRectF box(x, y, w, h);
        const bool clear =
            std::none_of(avoiding.begin(), avoiding.end(), [&](const QRectF& r) { return r.intersects(box); });
        if (area.contains(box) && clear)
            return {slot, box};
    }
    const double ix = clampedX(isRight(corner) ? region.right() - gap - w : region.left() + gap, w, area);
    const double iy = isTop(corner) ? region.bottom() - gap - h : region.top() + gap;
    return {Slot::inside, QRectF(ix, iy, w, h)};
}

QRectF frame(QSizeF size, const QRectF& region, const QRectF& bounds, Corner corner, const QList<QRectF>& avoiding)
{
    return placement(size, region, bounds, corner, avoiding).second;
}

Corner nearestCorner(QPointF point, const QRectF& rect)
{
    const std::pair<Corner, QPointF> corners[] = {
        {Corner::topLeft, {rect.left(), rect.bottom()}},
        {Corner::topRight, {rect.right(), rect.bottom()}},
        {Corner::bottomLeft, {rect.left(), rect.top()}},
        {Corner::bottomRight, {rect.right(), rect.top()}},
    };
    Corner best = Corner::topLeft;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const auto& [corner, at] : corners) {
        const double d = std::hypot(at.x() - point.x(), at.y() - point.y());
        if (d < bestDistance) {
            bestDistance = d;
            best = corner;
        }
    }
    return best;
}

QString sizeText(const QRectF& region, double scale)
{
    return pixels(region.width() * scale) + QStringLiteral(" \u00d7 ") + pixels(region.height() * scale);
}

}  // namespace NebrikShared::RegionBadgeLayout
