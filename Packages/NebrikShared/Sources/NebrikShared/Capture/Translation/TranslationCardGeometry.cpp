#include "NebrikShared/Capture/Translation/TranslationCardGeometry.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared::TranslationCardGeometry {

namespace {
double maxX(const QRectF& r)
{
    return r.x() + r.width();
}
double maxY(const QRectF& r)
{
    return r.y() + r.height();
}
}  // namespace

QPointF topRight(QSizeF size, const QRectF& bounds, const QList<QRectF>& occupied)
{
    double x = maxX(bounds) - size.width() - edgeInset;
    double y = maxY(bounds) - size.height() - edgeInset;
    for (int step = 0; step < 12 && !occupied.isEmpty(); ++step) {
        // Top-left corners: a stacked card grows downwards from its top, so
        // two cards of different heights at one top would cover each other.
        const bool taken = std::any_of(occupied.begin(), occupied.end(), [&](const QRectF& frame) {
            return std::abs(frame.x() - x) < gap && std::abs(maxY(frame) - (y + size.height())) < gap;
        });
        if (!taken)
            break;
        y -= cascade;
        if (y < bounds.y() + edgeInset) {
            y = maxY(bounds) - size.height() - edgeInset;
            x -= size.width() + gap;
        }
    }
    return {std::max(x, bounds.x() + edgeInset), y};
}

QRectF resized(const QRectF& initial, QSizeF delta, QSizeF minimum, QSizeF limit)
{
    const double width =
        std::min(std::max(minimum.width(), limit.width()), std::max(initial.width() + delta.width(), minimum.width()));
    const double height = std::min(std::max(minimum.height(), limit.height()),
                                   std::max(initial.height() - delta.height(), minimum.height()));
    return {initial.x(), maxY(initial) - height, width, height};
}

double stackedHeight(double content, double chrome, double minimum, double limit, std::optional<double> userHeight)
{
    double height = std::min(limit, content + chrome);
    if (userHeight)
        height = std::min(height, *userHeight);
    height = std::min(limit, height);
    return std::max(minimum, height);
}

QRectF keepingTop(const QRectF& frame, double height)
{
    return {frame.x(), maxY(frame) - height, frame.width(), height};
}

bool scrolls(double contentHeight, double chrome, double cardHeight)
{
    return contentHeight + chrome > cardHeight + 1;
}

QRectF constrained(const QRectF& frame, const QRectF& bounds)
{
    const double width = std::min(frame.width(), bounds.width());
    const double height = std::min(frame.height(), bounds.height());
    const double x = std::min(std::max(frame.x(), bounds.x()), maxX(bounds) - width);
    const double y = std::min(std::max(frame.y(), bounds.y()), maxY(bounds) - height);
    return {x, y, width, height};
}

QRectF pinAnchor(const QRectF& screenRect)
{
    return {screenRect.x(), screenRect.y() - 24, std::max(screenRect.width(), 240.0), 0};
}

}  // namespace NebrikShared::TranslationCardGeometry
