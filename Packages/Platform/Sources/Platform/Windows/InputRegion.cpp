#include "Platform/Windows/InputRegion.h"

#include <QRectF>
#include <cmath>

namespace Platform {

InputRegion InputRegion::whole()
{
    return {};
}

InputRegion InputRegion::none()
{
    return rectangles(QRegion());
}

InputRegion InputRegion::rectangles(const QRegion& region)
{
    InputRegion result;
    result.m_kind = Kind::rectangles;
    result.m_region = region;
    return result;
}

InputRegion InputRegion::insideMargins(const QMargins& margins)
{
    InputRegion result;
    result.m_kind = Kind::insideMargins;
    result.m_margins = margins;
    return result;
}

std::optional<QList<QRect>> InputRegion::nativeRectangles(const QSize& windowSize, double devicePixelRatio) const
{
    if (m_kind == Kind::whole)
        return std::nullopt;
    const double ratio = std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QRegion logical = m_region;
    if (m_kind == Kind::insideMargins)
        logical = QRegion(QRect(QPoint(0, 0), windowSize).marginsRemoved(m_margins));
    QList<QRect> result;
    for (const QRect& r : logical) {
        if (r.isEmpty())
            continue;
        const QRectF scaled(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio);
        result << scaled.toAlignedRect();
    }
    return result;
}

}  // namespace Platform
