#pragma once
// The edges and corners by which a sticker is resized. An absent edge is an
// empty optional.
namespace NebrikShared {

enum class PinnedImageResizeEdge { left, right, top, bottom, topLeft, topRight, bottomLeft, bottomRight };

}  // namespace NebrikShared
