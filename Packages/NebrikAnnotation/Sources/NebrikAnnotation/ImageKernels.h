#pragma once
// The pixel filters behind mosaic and blur regions and drop shadows, computed a
// tile at a time so a caller fills only what it shows. Every tile comes out
// exactly as the same rectangle of the whole-image filter would.
//
// Images are Format_ARGB32_Premultiplied; filtering premultiplied values keeps
// transparent pixels from bleeding their colour.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>
#include <vector>

namespace NebrikAnnotation::ImageKernels {

// Gaussian blur of deviation `sigma` pixels, edges clamped (the edge pixels
// repeat outwards), over the `tile` rectangle of `source` into `target`, which
// has the tile's size. Below a deviation of 6 the kernel is exact and separable
// (half-width ceil(3 sigma)); from 6 up the image is box-averaged by a whole
// factor, blurred by the rest of the deviation and scaled back up bilinearly,
// which stays within a level or two of the exact kernel at a fraction of the
// cost. A deviation of 0 (or below) copies. False when scratch memory cannot
// be had.
bool gaussianTile(const QImage& source, double sigma, const QRect& tile, QImage& target);

// The same blur of a black shadow given by its alpha alone (`alpha` is
// Format_Alpha8): `target` (premultiplied) receives exactly what gaussianTile
// gives for the black image with that alpha, at a quarter of the work.
bool gaussianAlphaTile(const QImage& alpha, double sigma, const QRect& tile, QImage& target);

// An alpha mask given by its rows, which may share memory: a mask made of few
// distinct rows (an opaque rectangle on a transparent field) then costs a few
// rows rather than a whole image.
struct AlphaRows {
    int columns = 0;
    std::vector<const uchar*> rows;  // each `columns` bytes

    int width() const { return columns; }
    int height() const { return int(rows.size()); }
    const uchar* constScanLine(int y) const { return rows[size_t(y)]; }
};

// gaussianAlphaTile over such a mask: the same pixels as over the mask as an image.
bool gaussianAlphaTile(const AlphaRows& alpha, double sigma, const QRect& tile, QImage& target);

// How far around a tile the blur reads the source, in pixels.
int gaussianReach(double sigma);

// Pixellation of `source` in square blocks of `block` pixels whose grid has a
// block corner at `anchor`, over the `tile` rectangle into `target`. Each block
// takes the rounded mean of its pixels inside the image, so blocks cut by the
// image's edge are neither transparent nor darkened. A block at least as large
// as the image's larger side covers the whole image.
void pixellateTile(const QImage& source, int block, QPoint anchor, const QRect& tile, QImage& target);

// Runs work(0) ... work(count - 1) on the calling thread and on whichever
// threads of the global pool are idle (never queued behind other work, so a
// caller on a pool thread cannot wait on itself). Stops handing out indices
// after a failure; false when any work item failed. `alongside`, when given,
// runs on the calling thread while the pool threads take the items; the
// caller then takes items only if no pool thread was idle.
bool forEachInParallel(int count, const std::function<bool(int)>& work, const std::function<void()>& alongside = {});

// Whether every pixel of a 32-bit row (ARGB32, premultiplied or not, or RGB32
// with its spare byte full) has full alpha.
inline bool isOpaqueRow(const QRgb* row, int width)
{
    QRgb all = 0xff000000u;
    for (int x = 0; x < width; ++x)
        all &= row[x];
    return (all >> 24) == 0xff;
}

}  // namespace NebrikAnnotation::ImageKernels
