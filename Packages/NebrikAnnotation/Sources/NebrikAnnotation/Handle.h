#pragma once
// The edit handles of an annotation: the eight handles of a box, the ends and
// bend points of arrows and leaders, and the knobs of rectangles, watermarks
// and magnifiers.
#include <QPointF>
#include <array>
#include <cstddef>
#include <cstdint>

namespace NebrikAnnotation {

// In the order handles are listed for an element.
enum class RectHandle : std::uint8_t { topLeft, top, topRight, right, bottomRight, bottom, bottomLeft, left };
inline constexpr std::array<RectHandle, 8> allRectHandles{RectHandle::topLeft,     RectHandle::top,
                                                          RectHandle::topRight,    RectHandle::right,
                                                          RectHandle::bottomRight, RectHandle::bottom,
                                                          RectHandle::bottomLeft,  RectHandle::left};

struct Handle {
    enum class Type : std::uint8_t {
        rect,          // a box handle; a text frame corner, a badge's or watermark's size grip
        segmentStart,  // start of an arrow or line
        segmentEnd,    // end of an arrow or line, tip of a callout leader
        cornerRadius,
        curveMid,  // apex of a bend without bend points
        watermarkDial,
        leaderSpawn,  // pulls a leader out of a text or badge without one
        midPoint,     // bend point `index`, or point `index` of a path
        lensPan,
        lensZoom,
    };
    Type type = Type::rect;
    RectHandle rectHandle = RectHandle::topLeft;  // for `rect` only
    int index = 0;                                // for `midPoint` only

    static Handle box(RectHandle handle) { return {Type::rect, handle, 0}; }
    static Handle of(Type type) { return {type, RectHandle::topLeft, 0}; }
    static Handle midPoint(int index) { return {Type::midPoint, RectHandle::topLeft, index}; }

    bool operator==(const Handle& other) const
    {
        return type == other.type && (type != Type::rect || rectHandle == other.rectHandle) &&
               (type != Type::midPoint || index == other.index);
    }
};

inline std::size_t qHash(const Handle& handle, std::size_t seed = 0)
{
    std::size_t hash = seed ^ (std::size_t(handle.type) * 0x9e3779b97f4a7c15ULL);
    if (handle.type == Handle::Type::rect)
        hash ^= std::size_t(handle.rectHandle) + 1;
    if (handle.type == Handle::Type::midPoint)
        hash ^= std::size_t(handle.index) * 1000003ULL;
    return hash;
}

// A handle and where it sits.
struct PlacedHandle {
    Handle handle;
    QPointF point;
    bool operator==(const PlacedHandle&) const = default;
};

}  // namespace NebrikAnnotation
