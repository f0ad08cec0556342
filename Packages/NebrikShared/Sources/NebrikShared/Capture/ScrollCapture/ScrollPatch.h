#pragma once
// A small grey copy of a frame: one row per pixel row, at most a few hundred
// columns, grey values 0 … 255 as floats. Scroll matching compares patches
// instead of frames, so its cost follows the frame's height, not its width.
#include <QImage>

#include <optional>
#include <vector>

namespace NebrikShared {

// A run of rows: start and height; end is one past the last row.
struct ScrollBand {
    int start = 0;
    int height = 0;
    int end() const { return start + height; }
    bool operator==(const ScrollBand&) const = default;
};

// One proposed displacement and its error (mean absolute difference, 0 … 255).
struct ScrollCandidate {
    int delta = 0;
    double mad = 0;
    bool operator==(const ScrollCandidate&) const = default;
};

struct ScrollPatch {
    int width = 0;
    int height = 0;
    // width × height values, row-major, row 0 at the top.
    std::vector<float> pixels;

    ScrollPatch() = default;
    ScrollPatch(int width, int height, std::vector<float> pixels);

    // The frame without its rightmost trailingInset columns (when it is wider
    // than 4 × trailingInset), squeezed to at most maxColumns columns by taking
    // the nearest column; every pixel row stays a row. Nothing for an empty
    // image. Any format; 32-bit ones are read in place.
    static std::optional<ScrollPatch> fromImage(const QImage& image, int maxColumns, int trailingInset);
    // The same into a patch of the caller's, reusing its storage.
    static bool fromImage(const QImage& image, int maxColumns, int trailingInset, ScrollPatch& into);

    const float* row(int y) const { return pixels.data() + std::size_t(y) * std::size_t(width); }
    float at(int y, int x) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }

    // Block means of rowScale × colScale; rows and columns beyond whole blocks
    // are dropped (a short last row block is averaged over the rows it has).
    ScrollPatch coarsened(int rowScale, int colScale) const;
    // Mean |self[row][x] − other[otherRow][x]| over the columns.
    double rowMAD(int row, const ScrollPatch& other, int otherRow) const;
    // Mean |self[r][col] − other[r][otherCol]| over the rows of [rowBegin, rowEnd); 0 when empty.
    double columnMAD(int col, const ScrollPatch& other, int otherCol, int rowBegin, int rowEnd) const;
    // Mean |p[r + 1][col] − p[r][col]| over the adjacent pairs of [rowBegin, rowEnd).
    double columnTexture(int col, int rowBegin, int rowEnd) const;
    // Per row, the mean |p[r][x] − p[r + 1][x]|; the last entry repeats the one before.
    std::vector<float> rowTexture() const;

    bool operator==(const ScrollPatch&) const = default;
};

}  // namespace NebrikShared
