#pragma once
// X keeps a window's sides and position in 16 bits: a side of at most 32,767
// pixels and a position within -32,768...32,767. Larger values wrap around on
// the way to the server, and every large window costs the server its pixmap,
// so sizes that come from files are bounded here first. In logical pixels at a
// device pixel ratio.
#include <QRect>
#include <QSize>

namespace Platform::WindowSizeLimit {

// The longest side at this device pixel ratio (ratios below 1 count as 1).
int maximumSide(double devicePixelRatio);
// Each side brought into 1...maximumSide; an empty size becomes 1 × 1.
QSize bounded(const QSize& size, double devicePixelRatio);
// The size bounded and the origin kept where X can place it.
QRect bounded(const QRect& geometry, double devicePixelRatio);

}  // namespace Platform::WindowSizeLimit
