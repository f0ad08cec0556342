#include "Platform/Windows/WindowSizeLimit.h"

#include "Platform/X11/X11Window.h"

#include <algorithm>
#include <cmath>

namespace Platform::WindowSizeLimit {

namespace {

double ratioOf(double devicePixelRatio)
{
    return std::isfinite(devicePixelRatio) && devicePixelRatio > 1.0 ? devicePixelRatio : 1.0;
}

}  // namespace

int maximumSide(double devicePixelRatio)
{
    return int(std::floor(X11::maximumWindowSide / ratioOf(devicePixelRatio)));
}

QSize bounded(const QSize& size, double devicePixelRatio)
{
    const int limit = maximumSide(devicePixelRatio);
    return {std::clamp(size.width(), 1, limit), std::clamp(size.height(), 1, limit)};
}

QRect bounded(const QRect& geometry, double devicePixelRatio)
{
    const double ratio = ratioOf(devicePixelRatio);
    const int lowest = int(std::ceil(-32768 / ratio));
    const int highest = int(std::floor(32767 / ratio));
    return {QPoint(std::clamp(geometry.x(), lowest, highest), std::clamp(geometry.y(), lowest, highest)),
            bounded(geometry.size(), devicePixelRatio)};
}

}  // namespace Platform::WindowSizeLimit
