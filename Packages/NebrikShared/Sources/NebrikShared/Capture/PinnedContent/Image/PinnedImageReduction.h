#pragma once
// Making a large picture small, quickly and without losing its look: whole
// blocks of pixels are averaged in one pass over the picture (reading it once,
// writing only the small result), then the rest of the way is a smooth scale
// of a picture already near its final size. Colours are averaged premultiplied,
// so transparent pixels add no colour of their own at the edges. Pure functions
// on QImage; safe on any thread.
#include <QImage>
#include <QSize>

namespace NebrikShared::PinnedImageReduction {

// Each k × k block of pixels averaged into one (k of 2 or more); the picture as
// it is when it is smaller than one block. 32-bit RGB stays as it is, every
// other format comes out premultiplied ARGB.
QImage shrunkByBlocks(const QImage& image, int k);
// The picture at exactly that size in pixels (for shrinking; larger sizes are a
// plain smooth scale). Its device pixel ratio is not set.
QImage shrunk(const QImage& image, QSize target);

}  // namespace NebrikShared::PinnedImageReduction
