#pragma once
// Paths the drawing builds from an element's value, kept so a redraw of an
// unchanged element reuses them: arrow outlines, smoothed freehand strokes,
// callout leaders. Process-wide, locked, bounded by count (a full store is
// emptied whole); keyed by the values the path depends on, so an element that
// changes simply misses. Each caller gets paths of its own to draw (copies of
// the kept ones), so threads may draw the same entry at once. Image space, y
// down.
#include "NebrikAnnotation/AnnotationElement.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QTransform>
#include <memory>
#include <optional>

namespace NebrikAnnotation::PreparedGeometry {

inline constexpr int maximumEntries = 2048;

struct Arrow {
    QPainterPath outline;  // the solid arrow: tapering shaft, head, round tail
    QPainterPath shaft;    // a dashed arrow's centre line up to the head's base
    QPainterPath head;     // a dashed arrow's head
    double shaftWidth = 0;
    // The solid arrow's outline band as a filled shape (its outline stroked
    // 2 x band wide with round joins); empty without an outline.
    QPainterPath outlineStroke;
};
// Nothing for an arrow of length 3 or less, or a geometry that is not a segment.
// `outlineBand` is the width of the outline on each side (0: none).
std::shared_ptr<const Arrow> arrow(const AnnotationElement& element, double outlineBand = 0);

// The smoothed stroke through the points (8 samples per piece, samples closer
// than 0.1 pixel to the previous one dropped). With a tolerance, the samples
// where the line runs flat are left out too, as long as the line stays within
// the tolerance of the full one: every sample after the first costs the
// stroker a join, and most of them add nothing that shows.
QPainterPath freehandPath(const QList<QPointF>& points, double tolerance = 0);
// The area that path covers when stroked this wide with round caps and joins.
QPainterPath freehandStroke(const QList<QPointF>& points, double width, double tolerance = 0);
// The tolerance, in the path's units, for drawing through `toDevice`: a
// twentieth of a device pixel, for the nearest power of two of the scale at
// or above it (so zooming reuses kept paths); 0 (every sample) for a
// transform that is degenerate or not finite.
double freehandTolerance(const QTransform& toDevice);

struct Leader {
    QPainterPath solid;  // the closed pointer of constant width
    QPainterPath shaft;  // a dashed leader's centre line up to the head
    QPainterPath head;
};
// The leader from `start` to `tip` as the style bends it (mid points, else
// curvature), width `lineWidth`; nothing when it is 1 pixel long or shorter.
std::shared_ptr<const Leader> leader(QPointF start, QPointF tip, const AnnotationStyle& style, double lineWidth);

// Entries held now (for tests).
int entryCount();
void clear();

}  // namespace NebrikAnnotation::PreparedGeometry
