#pragma once
// The committed region of a region session (inline annotation, record arming)
// and what on it takes a press: its resize handles, its corner-radius grip
// (not while arming a recording) and, with Command held while annotating a
// composition, the windows' remove badges. Points are y up. Main thread.
#include "NebrikAnnotation/Handle.h"
#include "NebrikShared/Capture/Screenshot/WindowComposite.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <optional>

namespace NebrikShared {

class RegionCommittedArea {
public:
    std::optional<QRectF> rect() const { return m_rect; }
    void setRect(std::optional<QRectF> rect) { m_rect = rect; }
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { m_cornerRadius = radius; }
    // Window layers of a composition, for the remove badges (empty: none shown).
    void setRemovableLayers(QList<CaptureComposition::Layer> layers) { m_removable = std::move(layers); }
    // Back to no region and no badges; the radius stays.
    void clear();

    // Nothing without a committed region.
    std::optional<NebrikAnnotation::RectHandle> handleAt(QPointF point) const;
    // `offersGrip`: the grip is there at all (not while arming a recording).
    bool gripAt(QPointF point, bool offersGrip) const;
    // The window whose remove badge in a view of `bounds` takes the press.
    std::optional<uint32_t> removeBadgeAt(QPointF point, QSizeF bounds) const;

private:
    std::optional<QRectF> m_rect;
    double m_cornerRadius = 8.0;
    QList<CaptureComposition::Layer> m_removable;
};

}  // namespace NebrikShared
