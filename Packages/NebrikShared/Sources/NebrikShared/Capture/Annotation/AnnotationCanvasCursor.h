#pragma once
// What the annotation canvas's cursor says a press would do, as a value: the
// pointer logic chooses one, the widget turns it into a QCursor through the
// cursor factories. Angle keys keep the drawing convention of the cursor images
// (degrees counter-clockwise, y up); the view itself is y down.
#include "NebrikAnnotation/Handle.h"
#include "NebrikAnnotation/RGBAColor.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace NebrikShared {

struct AnnotationCanvasCursor {
    enum class Kind : std::uint8_t {
        arrow,
        crosshair,
        openHand,
        iBeam,
        resizeHorizontal,  // the lens zoom knob
        resize,            // key: the arrow's angle, 0…165
        cornerRadius,      // key: the turn, 0…345
        leaderSpawn,
        marquee,
        pointAdd,
        pointDelete,
        rotation,  // key: the outward direction, 0…345
        pen,       // key: the ring's diameter, 4…96
        badge,     // key: the badge's diameter, 16…128
        closedHand,
    };
    Kind kind = Kind::arrow;
    int key = 0;
    NebrikAnnotation::RGBAColor color;
    QString label;

    // "arrow", "crosshair", "openHand", "iBeam", "resizeHorizontal",
    // "resize-135", "cornerRadius-0", "leaderSpawn", "marquee", "pointAdd",
    // "pointDelete", "rotation-45", "pen-12", "badge-48", "closedHand".
    QString name() const;
    bool operator==(const AnnotationCanvasCursor&) const = default;

    static AnnotationCanvasCursor of(Kind kind) { return {kind, 0, {}, {}}; }
};

// The keys and sizes of the cursors: rounded halves away from zero, so the
// buckets are the same wherever a cursor is asked for.
namespace AnnotationCanvasCursorKeys {

// The arrow of a box handle's resize cursor for an element turned by
// `rotationDegrees` (clockwise on screen): a multiple of 15 in 0…165; nothing
// for a rotation that is not finite.
std::optional<int> resizeKey(NebrikAnnotation::RectHandle handle, double rotationDegrees);
// Only box handles resize along an axis: nothing for any other handle.
std::optional<int> resizeKey(const NebrikAnnotation::Handle& handle, double rotationDegrees);
// A multiple of 15 in 0…345 (not finite: 0).
int cornerRadiusKey(double rotationDegrees);
int rotationKey(double outwardViewDegrees);
// The pen ring's diameter in points, 4…96 (not finite: 4).
int penDiameter(double diameter);
// The badge preview's diameter in points, 16…128 (not finite: 16).
int badgeDiameter(double diameter);
// Cache keys: alpha is not part of them.
QString penCacheKey(int diameter, const NebrikAnnotation::RGBAColor& color);
QString badgeCacheKey(const QString& label, const NebrikAnnotation::RGBAColor& color, int diameter);
// The first line of a badge label.
QString badgeFirstLine(const QString& label);

}  // namespace AnnotationCanvasCursorKeys

}  // namespace NebrikShared
