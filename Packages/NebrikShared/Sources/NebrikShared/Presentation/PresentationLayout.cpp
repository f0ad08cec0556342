#include "NebrikShared/Presentation/PresentationLayout.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared::PresentationLayout {

namespace {

double maxX(const QRectF& r)
{
    return r.x() + r.width();
}
double maxY(const QRectF& r)
{
    return r.y() + r.height();
}
double unit(double v)
{
    return std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0);
}
// min(max(low, high - size), max(v, low)): a side too long sits at low.
double clampSide(double v, double low, double high, double size)
{
    return std::min(std::max(low, high - size), std::max(v, low));
}
QRectF inset(const QRectF& r, double by)
{
    return {r.x() + by, r.y() + by, r.width() - 2 * by, r.height() - 2 * by};
}

}  // namespace

QPointF defaultToolbarOrigin(QSizeF barSize, const QRectF& frame)
{
    return {frame.x() + frame.width() / 2 - barSize.width() / 2, maxY(frame) - barSize.height() - toolbarMargin};
}

QPointF toolbarOrigin(QPointF relative, QSizeF barSize, const QRectF& frame)
{
    const double spanX = std::max(0.0, frame.width() - barSize.width() - 2 * toolbarMargin);
    const double spanY = std::max(0.0, frame.height() - barSize.height() - 2 * toolbarMargin);
    return {frame.x() + toolbarMargin + unit(relative.x()) * spanX,
            frame.y() + toolbarMargin + unit(relative.y()) * spanY};
}

QPointF toolbarRelativeOrigin(QPointF origin, QSizeF barSize, const QRectF& frame)
{
    const double spanX = std::max(0.0, frame.width() - barSize.width() - 2 * toolbarMargin);
    const double spanY = std::max(0.0, frame.height() - barSize.height() - 2 * toolbarMargin);
    return {spanX > 0 ? unit((origin.x() - frame.x() - toolbarMargin) / spanX) : 0.0,
            spanY > 0 ? unit((origin.y() - frame.y() - toolbarMargin) / spanY) : 0.0};
}

QPointF clampedToolbarOrigin(QPointF origin, QSizeF barSize, const QRectF& frame)
{
    return {clampSide(origin.x(), frame.x() + toolbarMargin, maxX(frame) - toolbarMargin, barSize.width()),
            clampSide(origin.y(), frame.y() + toolbarMargin, maxY(frame) - toolbarMargin, barSize.height())};
}

double rightThreshold(double base, double horizontalBarWidth, double gripX)
{
    return std::max(base, horizontalBarWidth - gripX - horizontalBarWidth / 3);
}

std::optional<PresentationToolbarDock> dockEdge(QPointF p, std::optional<QPointF> start, const QRectF& frame,
                                                double threshold, std::optional<HorizontalBar> horizontalBar)
{
    using Dock = PresentationToolbarDock;
    const auto distance = [&](Dock edge, QPointF q) {
        switch (edge) {
        case Dock::top: return maxY(frame) - q.y();
        case Dock::bottom: return q.y() - frame.y();
        case Dock::left: return q.x() - frame.x();
        case Dock::right: return maxX(frame) - q.x();
        }
        return 0.0;
    };
    std::optional<Dock> best;
    double bestRatio = 0;
    for (Dock edge : allCases<Dock>()) {
        const double limit = edge == Dock::right && horizontalBar
                                 ? rightThreshold(threshold, horizontalBar->width, horizontalBar->gripX)
                                 : threshold;
        const double d = distance(edge, p);
        if (!(d <= limit) || (start && !(d < distance(edge, *start))))
            continue;
        const double ratio = d / limit;
        if (!best || ratio < bestRatio) {
            best = edge;
            bestRatio = ratio;
        }
    }
    return best;
}

QRectF dockedFrame(PresentationToolbarDock edge, QSizeF barSize, double along, const QRectF& frame)
{
    const QRectF i = inset(frame, toolbarMargin);
    const double a = unit(along);
    const double w = barSize.width();
    const double h = barSize.height();
    const double x = i.x() + a * (i.width() - w);
    const double y = i.y() + a * (i.height() - h);
    switch (edge) {
    case PresentationToolbarDock::top: return {x, maxY(i) - h, w, h};
    case PresentationToolbarDock::bottom: return {x, i.y(), w, h};
    case PresentationToolbarDock::left: return {i.x(), y, w, h};
    case PresentationToolbarDock::right: return {maxX(i) - w, y, w, h};
    }
    return {};
}

double dockAlong(const QRectF& barFrame, PresentationToolbarDock edge, const QRectF& frame)
{
    const QRectF i = inset(frame, toolbarMargin);
    const bool horizontal = !isVertical(edge);
    const double span = horizontal ? i.width() - barFrame.width() : i.height() - barFrame.height();
    if (!(span > 0))
        return 0;
    return unit(horizontal ? (barFrame.x() - i.x()) / span : (barFrame.y() - i.y()) / span);
}

double magnifierGap(double sourceSide)
{
    return sourceSide * 0.5 + 12;
}

QPointF magnifierOrigin(QPointF p, QSizeF size, double gap, const QRectF& frame)
{
    const double w = size.width();
    const double h = size.height();
    double x = p.x() + gap;
    if (maxX(frame) < p.x() + gap + w)
        x = p.x() - gap - w;
    double y = p.y() + gap;
    if (maxY(frame) < p.y() + gap + h)
        y = p.y() - gap - h;
    return {clampSide(x, frame.x(), maxX(frame), w), clampSide(y, frame.y(), maxY(frame), h)};
}

QRectF cgRect(const QRectF& rect, double primaryHeight)
{
    return {rect.x(), primaryHeight - maxY(rect), rect.width(), rect.height()};
}

QRectF displayLocalRect(const QRectF& rect, const QRectF& screenFrame)
{
    return {rect.x() - screenFrame.x(), maxY(screenFrame) - maxY(rect), rect.width(), rect.height()};
}

QList<uint32_t> displaysToPresent(PresentationScope scope, std::optional<uint32_t> pinned,
                                  std::optional<uint32_t> pointer, const QList<uint32_t>& available)
{
    if (scope == PresentationScope::allScreens)
        return available;
    if (pinned && available.contains(*pinned))
        return {*pinned};
    if (pointer && available.contains(*pointer))
        return {*pointer};
    if (!available.isEmpty())
        return {available.first()};
    return {};
}

}  // namespace NebrikShared::PresentationLayout
