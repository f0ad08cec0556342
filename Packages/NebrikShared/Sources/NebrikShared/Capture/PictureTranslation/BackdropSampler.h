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
// The longer side of a sample, in pixels.
inline constexpr int maxSampleSide = 48;

// A region of a picture cropped and smoothly scaled down to at most 48 pixels
// on its longer side, top row first, 4 bytes a pixel: red, green, blue, alpha,
// premultiplied.
struct Pixels {
    int width = 1;
    int height = 1;
    qsizetype bytesPerRow = 4;
    QByteArray bytes;

    // None when the region, clipped to the picture, is empty.
    static std::optional<Pixels> sample(const QImage& image, const QRect& region);
};

// The box grown by 3 pixels on every side, clipped to the picture and rounded
// outwards to whole pixels; none when narrower or lower than 2 pixels.
std::optional<QRect> sampleRegion(const QRectF& box, const QSize& imageSize);

// The colours under a box in the picture's pixels (y down); the defaults (white
// backdrop, black text) when the box gives no region to sample.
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
