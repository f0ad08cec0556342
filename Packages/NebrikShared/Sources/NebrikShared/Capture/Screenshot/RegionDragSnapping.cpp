#include "NebrikShared/Capture/Screenshot/RegionDragSnapping.h"

#include "NebrikShared/Capture/Screenshot/ScreenshotSelectionGeometry.h"

#include <cmath>

namespace NebrikShared {

namespace Geometry = ScreenshotSelectionGeometry;

void RegionDragSnapping::begin()
{
    end();
    m_suppressed = false;
}

void RegionDragSnapping::suppress()
{
    end();
    m_suppressed = true;
}

void RegionDragSnapping::end()
{
    m_candidates.clear();
    m_lastQuery.reset();
}

QPointF RegionDragSnapping::snapped(QPointF p, bool reshaping)
{
    if (!m_source || m_suppressed || reshaping)
        return p;
    if (!m_lastQuery || std::hypot(m_lastQuery->x() - p.x(), m_lastQuery->y() - p.y()) >= Geometry::snapQuerySpacing) {
        m_lastQuery = p;
        m_candidates = m_source(p);
    }
    return Geometry::snappedPoint(p, m_candidates);
}

}  // namespace NebrikShared
