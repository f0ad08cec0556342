#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageInitialLayout.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace {

double atLeastOne(double side)
{
    return std::isfinite(side) && side > 1 ? side : 1;
}

}  // namespace

QSizeF PinnedImagePixelSize::of(const QImage& image)
{
    if (image.width() > 0 && image.height() > 0 && !(image.devicePixelRatio() < 1))
        return QSizeF(image.size());
    const QSizeF points = image.deviceIndependentSize();
    return {atLeastOne(points.width()), atLeastOne(points.height())};
}

QSizeF PinnedImageReferenceSize::inPoints(QSizeF pixelSize, double backingScaleFactor)
{
    const double factor = std::isfinite(backingScaleFactor) && backingScaleFactor > 0 ? backingScaleFactor : 1;
    return pixelSize / factor;
}

PinnedImageInitialLayout PinnedImageInitialLayout::fit(QSizeF originalSize, const QRectF& visibleFrame)
{
    const double width = atLeastOne(originalSize.width());
    const double height = atLeastOne(originalSize.height());
    double scale = std::min({1.0, visibleFrame.width() / width, visibleFrame.height() / height});
    if (!std::isfinite(scale))
        scale = 1;
    const double fittedWidth = std::round(width * scale);
    const double fittedHeight = std::round(height * scale);
    const double midX = visibleFrame.x() + visibleFrame.width() / 2;
    const double midY = visibleFrame.y() + visibleFrame.height() / 2;
    return {QRectF(std::round(midX - fittedWidth / 2), std::round(midY - fittedHeight / 2), fittedWidth, fittedHeight),
            scale};
}

}  // namespace NebrikShared
