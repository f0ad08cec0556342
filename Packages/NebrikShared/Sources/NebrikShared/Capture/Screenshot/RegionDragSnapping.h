#pragma once
// Snapping a dragged corner (of a new region, or a handle of the committed
// one) onto edges near the pointer. Off unless a source of candidates is
// given (RegionSnapCandidates); the source is asked again only once the
// pointer moved snapQuerySpacing points from where it was last asked. A drag
// the keyboard moved snaps no more until the next one. Main thread.
#include <QList>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <optional>

namespace NebrikShared {

class RegionDragSnapping {
public:
    using Source = std::function<QList<QRectF>(QPointF)>;

    void setSource(Source source) { m_source = std::move(source); }
    // A drag starts: snapping on, nothing gathered.
    void begin();
    // The keyboard moved the dragged point: off for the rest of the drag.
    void suppress();
    // The drag ended: what was gathered is forgotten.
    void end();
    // The point a drag moves to: snapped onto the candidates near it, unless
    // snapping is off or a modifier reshapes the drag.
    QPointF snapped(QPointF point, bool reshaping);
    bool isSuppressed() const { return m_suppressed; }

private:
    Source m_source;
    QList<QRectF> m_candidates;
    std::optional<QPointF> m_lastQuery;
    bool m_suppressed = false;
};

}  // namespace NebrikShared
