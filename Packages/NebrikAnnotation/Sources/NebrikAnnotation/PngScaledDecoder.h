#pragma once
// A PNG decoded straight to a smaller size: rows are read one at a time
// (libpng) and averaged into the target as they arrive (each target pixel the
// mean of the source area it covers, the class of a smooth downscale), so the
// full-size picture is never held. A 4000 × 3000 photograph brought down to
// 3840 × 2880 needs one source row and two rows of sums beside the result.
//
// Pixels are taken as stored: palettes, grey and low bit depths are expanded,
// 16-bit samples scaled to 8 bits, transparency keys become alpha; gamma and
// colour profiles are not applied (the result is tagged sRGB). Averages are
// taken over premultiplied pixels, so transparent pixels do not bleed colour.
//
// Interlaced PNGs arrive in passes and cannot be scaled row by row:
// canScaleRowByRow() tells them apart, and decodeScaled() refuses them.
// Any thread; no shared state.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <functional>
#include <optional>

namespace NebrikAnnotation::PngScaledDecoder {

// The pixel size in the header of a PNG that is not interlaced; nothing for
// anything else.
std::optional<QSize> rowByRowSize(const QByteArray& png);
inline bool canScaleRowByRow(const QByteArray& png)
{
    return rowByRowSize(png).has_value();
}

// The picture at exactly `target` (each side at least 1 and at most the
// source's): Format_RGB32 when the PNG has no alpha channel and no
// transparency key, Format_ARGB32_Premultiplied otherwise. Nothing when the
// bytes are not a whole, valid, non-interlaced PNG or the target is out of range.
//
// `progress`, when given, is called on the decoding thread with the result
// image: with 0 before any row is written, then with n whenever rows 0 … n − 1
// hold their final pixels, last with the full height. It may keep a copy of
// the image (rows are written through a pointer taken before, so the copy
// shares the buffer) and read the final rows from any thread; the writes go on
// into the rows below. On failure the result is dropped with nothing more said.
using Progress = std::function<void(const QImage& image, int finalRows)>;
std::optional<QImage> decodeScaled(const QByteArray& png, QSize target, const Progress& progress = {});

// An 8-bit RGB PNG without transparency key, not interlaced, of exactly
// `size`, decoded at full size into `bits` (RGB32 rows `bytesPerLine` apart,
// the spare byte 0xff), the pixels QImageReader gives for it. `rowsDone(n)`,
// when given, is called on the decoding thread every few rows once rows
// 0 … n − 1 are written. False for any other PNG and for broken data (rows may
// then be partly written).
bool decodeOpaqueInto(const QByteArray& png, QSize size, uchar* bits, qsizetype bytesPerLine,
                      const std::function<void(int rows)>& rowsDone = {});

}  // namespace NebrikAnnotation::PngScaledDecoder
