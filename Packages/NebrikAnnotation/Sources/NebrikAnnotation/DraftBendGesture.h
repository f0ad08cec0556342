#pragma once
// Bending an arrow, line or leader while it is drawn: the person draws along an
// arc, and the gesture turns the pointer's path into a curvature. One gesture per
// drawing drag, restarted at every press; the constants are in SegmentCurve.
//
// States: straight and undecided (no side) until the path deviates from the
// chord by the threshold; then bent (side +1 or -1, a ratio of the chord within
// a quarter); a deviation under the threshold or on the other side releases the
// bend, and the segment stays straight until the chord retracts below half its
// longest length by more than retractionSlack, or the caller restarts it.
#include <QList>
#include <QPointF>
#include <optional>

namespace NebrikAnnotation {

namespace DraftBend {
struct Decision {
    std::optional<double> side;
    std::optional<double> offset;
};
// The side-commitment rule: no offset, or one on the other side of a committed
// side, decides nothing; otherwise the offset's sign (zero counts as +1) and the
// offset.
Decision decide(std::optional<double> offset, std::optional<double> committedSide);
}  // namespace DraftBend

struct DraftBendGesture {
    // How far the chord must have shrunk, besides below half its longest length,
    // to restart the gesture.
    static constexpr double retractionSlack = 30;

    QList<QPointF> path;
    std::optional<double> side;
    bool locked = false;
    bool released = false;
    double maxLength = 0;
    std::optional<double> ratio;

    void reset(QPointF at);
    // The same restart, while the segment is forced straight (Shift).
    void pinStraight(QPointF at) { reset(at); }
    // The curvature the drawn segment should take for the chord and the pointer.
    double update(QPointF chordFrom, QPointF chordTo, QPointF current);
};

}  // namespace NebrikAnnotation
