#include "NebrikShared/Capture/Screenshot/RegionCommittedArea.h"

#include "NebrikShared/Capture/Screenshot/ScreenshotSelectionGeometry.h"

namespace NebrikShared {

namespace Geometry = ScreenshotSelectionGeometry;

void RegionCommittedArea::clear()
{
    m_rect.reset();
    m_removable.clear();
}

std::optional<NebrikAnnotation::RectHandle> RegionCommittedArea::handleAt(QPointF point) const
{
    return m_rect ? Geometry::regionHandleHit(*m_rect, point) : std::nullopt;
}

bool RegionCommittedArea::gripAt(QPointF point, bool offersGrip) const
{
    return offersGrip && m_rect && Geometry::radiusGripHit(*m_rect, m_cornerRadius, point);
}

std::optional<uint32_t> RegionCommittedArea::removeBadgeAt(QPointF point, QSizeF bounds) const
{
    QList<QRectF> frames;
    QList<uint32_t> ids;
    for (const CaptureComposition::Layer& layer : m_removable)
        if (layer.id) {
            frames << layer.frame;
            ids << *layer.id;
        }
    if (const std::optional<int> i = Geometry::removeBadgeHit(frames, bounds, point))
        return ids[*i];
    return std::nullopt;
}

}  // namespace NebrikShared
