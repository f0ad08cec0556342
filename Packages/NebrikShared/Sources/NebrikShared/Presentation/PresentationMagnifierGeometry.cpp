#include "NebrikShared/Presentation/PresentationMagnifierGeometry.h"

#include "NebrikShared/Presentation/PresentationLayout.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared::PresentationMagnifierGeometry {

double effectiveZoom(double zoom)
{
    return std::isfinite(zoom) ? std::max(1.0, zoom) : 1.0;
}

double sourceSide(double zoom, double side)
{
    return side / effectiveZoom(zoom);
}

QRectF sampledRect(QPointF pointer, double zoom, double side)
{
    const double s = sourceSide(zoom, side);
    return {pointer.x() - s / 2, pointer.y() - s / 2, s, s};
}

QPointF origin(QPointF pointer, QSizeF size, double zoom, const QList<Platform::ScreenInfo>& screens)
{
    QRectF area(QPointF(0, 0), size);
    const auto holding = std::find_if(screens.begin(), screens.end(), [&](const Platform::ScreenInfo& screen) {
        return Platform::pointerInRect(pointer, screen.frame);
    });
    if (holding != screens.end())
        area = holding->visibleFrame;
    else if (!screens.isEmpty())
        area = screens.first().visibleFrame;
    return PresentationLayout::magnifierOrigin(pointer, size, PresentationLayout::magnifierGap(sourceSide(zoom)), area);
}

bool lensCoversSample(QPointF pointer, QSizeF size, double zoom, const QList<Platform::ScreenInfo>& screens)
{
    const QRectF lens(origin(pointer, size, zoom, screens), size);
    return lens.intersects(sampledRect(pointer, zoom));
}

}  // namespace NebrikShared::PresentationMagnifierGeometry
