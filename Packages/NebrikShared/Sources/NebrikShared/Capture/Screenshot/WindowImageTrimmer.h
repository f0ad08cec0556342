#pragma once
// Cuts the transparent margin off a window picture (a 32-bit window's shadow
// or rounded corners), keeping the rectangle bounded by the first opaque pixel
// (alpha above 26 of 255) seen from each edge.
//
// Each edge is searched only so far inwards: strips of up to 64 rows (columns)
// until at least min(160, the image's height or width) are searched, so at
// most 192. A margin deeper than that is not a margin: nothing is trimmed.
// Pictures without an alpha channel, opaque or wholly transparent ones, and
// ones with nothing to cut give nothing; callers then keep the picture as it is.
//
// Pure functions; any thread.
#include <QHash>
#include <QImage>
#include <QRect>
#include <optional>

namespace NebrikShared {

struct TrimmedWindowImage {
    QImage image;
    // The part kept, in the source picture's pixels, top-left origin.
    QRect box;
};

namespace WindowImageTrimmer {

// Rows (or columns) searched from an edge of that length.
int searchDepth(int length);
std::optional<TrimmedWindowImage> trimmedToOpaqueContent(const QImage& image);
// The trimmed windows only.
QHash<uint32_t, TrimmedWindowImage> trims(const QHash<uint32_t, QImage>& images);

}  // namespace WindowImageTrimmer

}  // namespace NebrikShared
