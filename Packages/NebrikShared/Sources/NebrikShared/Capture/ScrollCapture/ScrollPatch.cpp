#include "NebrikShared/Capture/ScrollCapture/ScrollPatch.h"

#include "NebrikShared/Capture/ScrollCapture/ScrollKernels.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared {

ScrollPatch::ScrollPatch(int width, int height, std::vector<float> pixels)
    : width(width), height(height), pixels(std::move(pixels))
{}

std::optional<ScrollPatch> ScrollPatch::fromImage(const QImage& image, int maxColumns, int trailingInset)
{
    ScrollPatch patch;
    if (!fromImage(image, maxColumns, trailingInset, patch))
        return std::nullopt;
    return patch;
}

bool ScrollPatch::fromImage(const QImage& image, int maxColumns, int trailingInset, ScrollPatch& into)
{
    if (image.isNull())
        return false;
    int sourceWidth = image.width();
    const int h = image.height();
    if (trailingInset >= 1 && sourceWidth > 4 * trailingInset)
        sourceWidth -= trailingInset;
    const int columns = std::min(maxColumns, sourceWidth);
    if (columns < 1 || h < 1)
        return false;

    QImage converted;
    const QImage* source = &image;
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: break;
    default:
        converted = image.convertToFormat(QImage::Format_RGB32);
        if (converted.isNull())
            return false;
        source = &converted;
    }

    // Nearest column: the source column under the centre of each output column.
    std::vector<int> map(std::size_t(columns), 0);
    for (int c = 0; c < columns; ++c)
        map[std::size_t(c)] = int((std::int64_t(2 * c + 1) * sourceWidth) / (2 * std::int64_t(columns)));

    into.width = columns;
    into.height = h;
    into.pixels.resize(std::size_t(columns) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(source->constScanLine(y));
        ScrollKernels::lumaRow(into.pixels.data() + std::size_t(y) * std::size_t(columns), line, map.data(), columns);
    }
    return true;
}

ScrollPatch ScrollPatch::coarsened(int rowScale, int colScale) const
{
    if (rowScale <= 1 && colScale <= 1)
        return *this;
    const int rs = std::max(rowScale, 1);
    const int cs = std::max(colScale, 1);
    const int outHeight = std::max(height / rs, 1);
    const int outWidth = std::max(width / cs, 1);
    std::vector<float> out(std::size_t(outHeight) * std::size_t(outWidth), 0.0f);
    std::vector<float> rowSum(std::size_t(width), 0.0f);
    for (int r = 0; r < outHeight; ++r) {
        const int first = r * rs;
        const int count = std::max(0, std::min(rs, height - first));
        std::fill(rowSum.begin(), rowSum.end(), 0.0f);
        for (int k = 0; k < count; ++k)
            ScrollKernels::add(rowSum.data(), row(first + k), width);
        const float factor = 1.0f / float(cs * std::max(count, 1));
        float* target = out.data() + std::size_t(r) * std::size_t(outWidth);
        if (cs == 2 && width >= 2) {
            // The stitcher's scale, as one loop the vectoriser takes.
            for (int c = 0; c < outWidth; ++c)
                target[c] = (rowSum[std::size_t(2 * c)] + rowSum[std::size_t(2 * c + 1)]) * factor;
            continue;
        }
        for (int c = 0; c < outWidth; ++c) {
            float sum = 0;
            for (int k = 0; k < cs && c * cs + k < width; ++k)
                sum += rowSum[std::size_t(c * cs + k)];
            target[c] = sum * factor;
        }
    }
    return ScrollPatch(outWidth, outHeight, std::move(out));
}

double ScrollPatch::rowMAD(int r, const ScrollPatch& other, int otherRow) const
{
    if (width < 1)
        return 0;
    return double(ScrollKernels::absDiffSum(row(r), other.row(otherRow), width)) / double(width);
}

double ScrollPatch::columnMAD(int col, const ScrollPatch& other, int otherCol, int rowBegin, int rowEnd) const
{
    if (rowEnd <= rowBegin)
        return 0;
    float sum = 0;
    for (int r = rowBegin; r < rowEnd; ++r)
        sum += std::fabs(at(r, col) - other.at(r, otherCol));
    return double(sum) / double(rowEnd - rowBegin);
}

double ScrollPatch::columnTexture(int col, int rowBegin, int rowEnd) const
{
    if (rowEnd - rowBegin < 2)
        return 0;
    float sum = 0;
    for (int r = rowBegin; r + 1 < rowEnd; ++r)
        sum += std::fabs(at(r + 1, col) - at(r, col));
    return double(sum) / double(rowEnd - rowBegin - 1);
}

std::vector<float> ScrollPatch::rowTexture() const
{
    if (height < 1)
        return {};
    std::vector<float> texture(std::size_t(height), 0.0f);
    if (width < 1)
        return texture;
    const float inverse = 1.0f / float(width);
    for (int r = 0; r + 1 < height; ++r)
        texture[std::size_t(r)] = ScrollKernels::absDiffSum(row(r), row(r + 1), width) * inverse;
    if (height >= 2)
        texture[std::size_t(height - 1)] = texture[std::size_t(height - 2)];
    return texture;
}

}  // namespace NebrikShared
