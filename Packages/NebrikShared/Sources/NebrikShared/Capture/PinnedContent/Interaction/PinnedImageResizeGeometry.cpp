#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedImageResizeGeometry.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared {

using Edge = PinnedImageResizeEdge;

std::optional<PinnedImageResizeEdge> PinnedImageResizeHitTester::edge(const QRectF& bounds, QPointF point,
                                                                      double edgeThreshold, double cornerThreshold)
{
    const double e = edgeThreshold;
    const double c = cornerThreshold;
    const QRectF grown = bounds.adjusted(-e, -e, e, e);
    if (point.x() < grown.left() || point.x() > grown.right() || point.y() < grown.top() || point.y() > grown.bottom())
        return std::nullopt;
    const double left = point.x() - bounds.left();
    const double right = bounds.right() - point.x();
    const double bottom = point.y() - bounds.top();
    const double top = bounds.bottom() - point.y();
    if (left <= c && top <= c)
        return Edge::topLeft;
    if (right <= c && top <= c)
        return Edge::topRight;
    if (left <= c && bottom <= c)
        return Edge::bottomLeft;
    if (right <= c && bottom <= c)
        return Edge::bottomRight;
    if (std::abs(left) <= e)
        return Edge::left;
    if (std::abs(right) <= e)
        return Edge::right;
    if (std::abs(top) <= e)
        return Edge::top;
    if (std::abs(bottom) <= e)
        return Edge::bottom;
    return std::nullopt;
}

QRectF PinnedImageFreeResizeGeometry::frame(const QRectF& start, PinnedImageResizeEdge edge, QPointF delta,
                                            QSizeF minSize)
{
    const double dx = delta.x();
    const double dy = delta.y();
    const double minW = minSize.width();
    const double minH = minSize.height();
    const double minX = start.left(), maxX = start.right(), minY = start.top(), maxY = start.bottom();
    const double w = start.width(), h = start.height();
    const auto r = [](double v) { return std::round(v); };
    switch (edge) {
    case Edge::left: {
        const double W = std::max(w - dx, minW);
        return {r(maxX - W), minY, r(W), h};
    }
    case Edge::right: return {minX, minY, r(std::max(w + dx, minW)), h};
    case Edge::top: return {minX, minY, w, r(std::max(h + dy, minH))};
    case Edge::bottom: {
        const double H = std::max(h - dy, minH);
        return {minX, r(maxY - H), w, r(H)};
    }
    case Edge::topLeft: {
        const double W = std::max(w - dx, minW), H = std::max(h + dy, minH);
        return {r(maxX - W), r(minY), r(W), r(H)};
    }
    case Edge::topRight: {
        const double W = std::max(w + dx, minW), H = std::max(h + dy, minH);
        return {r(minX), r(minY), r(W), r(H)};
    }
    case Edge::bottomLeft: {
        const double W = std::max(w - dx, minW), H = std::max(h - dy, minH);
        return {r(maxX - W), r(maxY - H), r(W), r(H)};
    }
    case Edge::bottomRight: {
        const double W = std::max(w + dx, minW), H = std::max(h - dy, minH);
        return {r(minX), r(maxY - H), r(W), r(H)};
    }
    }
    return start;
}

double PinnedImageEdgeResizeGeometry::scale(const QRectF& start, PinnedImageResizeEdge edge, QSizeF base, QPointF delta,
                                            double minScale, double maxScale)
{
    const double dx = delta.x(), dy = delta.y();
    const double w = start.width(), h = start.height();
    const double bw = base.width(), bh = base.height();
    const bool usesWidth = edge != Edge::top && edge != Edge::bottom;
    const bool usesHeight = edge != Edge::left && edge != Edge::right;
    if ((usesWidth && !(bw > 0)) || (usesHeight && !(bh > 0)))
        return minScale;
    const bool leftSide = edge == Edge::left || edge == Edge::topLeft || edge == Edge::bottomLeft;
    const bool topSide = edge == Edge::top || edge == Edge::topLeft || edge == Edge::topRight;
    const double byWidth = (leftSide ? w - dx : w + dx) / bw;
    const double byHeight = (topSide ? h + dy : h - dy) / bh;
    double candidate = usesWidth && usesHeight ? std::max(byWidth, byHeight) : usesWidth ? byWidth : byHeight;
    if (minScale > maxScale)
        return maxScale;
    // A pointer position that is not a number keeps the smallest size.
    if (std::isnan(candidate))
        candidate = minScale;
    return std::min(std::max(candidate, minScale), maxScale);
}

QRectF PinnedImageEdgeResizeGeometry::frame(const QRectF& start, PinnedImageResizeEdge edge, QSizeF base, QPointF delta,
                                            double minScale, double maxScale)
{
    const double s = scale(start, edge, base, delta, minScale, maxScale);
    const double W = std::max(std::round(base.width() * s), 1.0);
    const double H = std::max(std::round(base.height() * s), 1.0);
    const double minX = start.left(), maxX = start.right(), minY = start.top(), maxY = start.bottom();
    const double midX = start.center().x(), midY = start.center().y();
    double x = minX, y = minY;
    switch (edge) {
    case Edge::left: x = maxX - W, y = midY - H / 2; break;
    case Edge::right: x = minX, y = midY - H / 2; break;
    case Edge::top: x = midX - W / 2, y = minY; break;
    case Edge::bottom: x = midX - W / 2, y = maxY - H; break;
    case Edge::topLeft: x = maxX - W, y = minY; break;
    case Edge::topRight: x = minX, y = minY; break;
    case Edge::bottomLeft: x = maxX - W, y = maxY - H; break;
    case Edge::bottomRight: x = minX, y = maxY - H; break;
    }
    return {std::round(x), std::round(y), W, H};
}

}  // namespace NebrikShared
