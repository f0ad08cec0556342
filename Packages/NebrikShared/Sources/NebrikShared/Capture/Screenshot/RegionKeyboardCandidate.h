#pragma once
// A region offered from the keyboard, with the pointer where it was offered:
// it stays while the pointer trembles by up to 12 points from there. Points
// are y up. Plain data; any thread.
#include <QPointF>
#include <QRectF>
#include <cmath>
#include <optional>

namespace NebrikShared {

class RegionKeyboardCandidate {
public:
    static constexpr double tremble = 12.0;

    std::optional<QRectF> rect() const { return m_rect; }
    // No rectangle: none offered (and no anchor).
    void set(std::optional<QRectF> rect, std::optional<QPointF> anchor)
    {
        m_rect = rect;
        m_anchor = rect ? anchor : std::nullopt;
    }
    // The pointer is still where the region was offered.
    bool holdsAt(QPointF pointer) const
    {
        return m_anchor && std::hypot(m_anchor->x() - pointer.x(), m_anchor->y() - pointer.y()) <= tremble;
    }

private:
    std::optional<QRectF> m_rect;
    std::optional<QPointF> m_anchor;
};

}  // namespace NebrikShared
