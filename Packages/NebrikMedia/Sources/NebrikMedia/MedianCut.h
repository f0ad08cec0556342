#pragma once
// A palette of at most maxColors colours for a list of colour samples, by
// median cut. Colours are 0x00RRGGBB.
#include <QList>
#include <cstdint>

namespace NebrikMedia::MedianCut {

// Ascending by value. No samples or maxColors below 1: empty. When the samples
// hold no more distinct values than maxColors, those values themselves;
// otherwise the truncated channel means of the boxes (equal means all kept, and
// fewer than maxColors entries when only single-colour boxes remain).
QList<uint32_t> palette(const QList<uint32_t>& samples, int maxColors);

// A palette for pictures of screens, where large areas share one colour
// exactly: pure black and white whenever sampled, and every colour that makes
// up at least one sample in a thousand, come through exactly (black and white
// first, then the most frequent, at most a quarter of maxColors in all); the other samples
// are median-cut into the entries left. Ascending by value. When the samples
// hold no more distinct values than maxColors, those values, as palette() does.
QList<uint32_t> paletteKeepingFrequent(const QList<uint32_t>& samples, int maxColors);

}  // namespace NebrikMedia::MedianCut
