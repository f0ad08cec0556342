#include "NebrikAnnotation/LensDial.h"

#include "NebrikAnnotation/ValueSupport.h"

#include <algorithm>
#include <cmath>

namespace NebrikAnnotation {

QPointF LensDial::center(const QRectF& lens)
{
    const QRectF r = ValueSupport::standardized(lens);
    const double h = r.height();
    const double most = 0.22 * h + 10;
    const double room = 0.5 * h - 16;
    return QPointF(r.center().x(), r.center().y() + std::min(std::max(room, 0.0), most));
}

double LensDial::ringRadius(const QRectF& lens)
{
    return std::clamp(0.24 * ValueSupport::standardized(lens).height(), 26.0, 42.0);
}

QPointF LensDial::dotPosition(const QRectF& lens)
{
    return center(lens) + QPointF(ringRadius(lens), 0);
}

double LensDial::zoom(double startZoom, double draggedBy)
{
    const double z = startZoom + draggedBy / pointsPerZoomUnit;
    if (!(z >= minimumZoom))  // NaN too
        return minimumZoom;
    return std::round(std::min(z, maximumZoom) * 10) / 10;
}

double LensDial::ringSwell(double startZoom, double currentZoom)
{
    return std::clamp((currentZoom - startZoom) * 4, -12.0, 16.0);
}

}  // namespace NebrikAnnotation
