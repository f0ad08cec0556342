#pragma once
// The edges and corners by which a sticker is resized, and the pointer shape of
// each. An absent edge is an empty optional.
#include <Qt>

namespace NebrikShared {

enum class PinnedImageResizeEdge { left, right, top, bottom, topLeft, topRight, bottomLeft, bottomRight };

// The four resize pointers, as the desktop's cursor theme draws them.
namespace PinnedImageResizeCursors {
inline constexpr Qt::CursorShape leftRight = Qt::SizeHorCursor;
inline constexpr Qt::CursorShape upDown = Qt::SizeVerCursor;
inline constexpr Qt::CursorShape topLeftBottomRight = Qt::SizeFDiagCursor;
inline constexpr Qt::CursorShape topRightBottomLeft = Qt::SizeBDiagCursor;
}  // namespace PinnedImageResizeCursors

constexpr Qt::CursorShape resizeCursor(PinnedImageResizeEdge edge)
{
    switch (edge) {
    case PinnedImageResizeEdge::left:
    case PinnedImageResizeEdge::right: return PinnedImageResizeCursors::leftRight;
    case PinnedImageResizeEdge::top:
    case PinnedImageResizeEdge::bottom: return PinnedImageResizeCursors::upDown;
    case PinnedImageResizeEdge::topLeft:
    case PinnedImageResizeEdge::bottomRight: return PinnedImageResizeCursors::topLeftBottomRight;
    case PinnedImageResizeEdge::topRight:
    case PinnedImageResizeEdge::bottomLeft: return PinnedImageResizeCursors::topRightBottomLeft;
    }
    return Qt::ArrowCursor;
}

}  // namespace NebrikShared
