#pragma once
// The two colours of a translation plate, read from the picture under its box:
// the backdrop is the commonest colour of a thin ring around the text, the
// foreground the colour inside that lies farthest from the backdrop when it
// contrasts enough, else black or white. unified() makes the backdrops of boxes
// on one background agree. Pure functions of their arguments: any thread.
//
// Colours are counted under 12-bit keys (the top four bits of red, green and
// blue; alpha ignored), each standing for the centre of its cell. Histograms
// are read in key order, so a tie goes to the lowest key.
#include "NebrikAnnotation/RGBAColor.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <optional>

namespace NebrikShared::BackdropSampler {

using NebrikAnnotation::RGBAColor;

struct Colors {
    RGBAColor backdrop = RGBAColor::whiteColor();
    RGBAColor foreground = RGBAColor::blackColor();
    bool operator==(const Colors&) const = default;
};

// Backdrops closer than this are one background.
inline constexpr double sameBackgroundTolerance = 0.12;
// A sample holds about as many pixels as a square of 48 on a side.
inline constexpr int maxSampleSide = 48;
inline constexpr qint64 maxSamplePixels = qint64(maxSampleSide) * maxSampleSide;

// A grid of pixels picked from a region of a picture, top row first, 4 bytes a
// pixel: red, green, blue, alpha, premultiplied. Pixels are picked, never
// averaged, so thin text cannot blend into the page around it; the grid keeps
// the region's shape within about 48 × 48 pixels (a side keeps at least 3, or
// all it has), and its first and last rows and columns are the region's own
// edges, so the ring around a box is always read.
struct Pixels {
    int width = 1;
    int height = 1;
    qsizetype bytesPerRow = 4;
    QByteArray bytes;
    // The region's column of each sample column, and its row of each sample row.
    QList<int> sourceColumns;
    QList<int> sourceRows;

    // None when the region, clipped to the picture, is empty.
    static std::optional<Pixels> sample(const QImage& image, const QRect& region);
};

// The box grown by 3 pixels on every side, clipped to the picture and rounded
// outwards to whole pixels; none when narrower or lower than 2 pixels.
std::optional<QRect> sampleRegion(const QRectF& box, const QSize& imageSize);

// The colours under a box in the picture's pixels (y down); the defaults (white
// backdrop, black text) when the box gives no region to sample. A sample pixel
// is inside when the picture pixel it was picked from lies in the box shrunk
// by one pixel, ring otherwise.
Colors colors(const QImage& image, const QRectF& box);
// Every entry whose backdrop lies within the tolerance of the dominant one (the
// backdrop most others lie near, the earliest on equal counts) becomes that
// entry as a whole; the rest stay.
QList<Colors> unified(const QList<Colors>& entries, double tolerance);

// WCAG 2 relative luminance and contrast ratio; alpha is ignored.
double luminance(const RGBAColor& color);
double contrastRatio(const RGBAColor& a, const RGBAColor& b);
// The colour a key stands for, alpha 1.
RGBAColor keyColor(int key);

}  // namespace NebrikShared::BackdropSampler
