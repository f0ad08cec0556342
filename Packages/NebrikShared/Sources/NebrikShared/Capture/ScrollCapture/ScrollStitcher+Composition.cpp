// The stored strips as images: the finished tall image, any run of document
// rows (for the placement check and relocalisation), and detached copies.
#include "NebrikShared/Capture/ScrollCapture/ScrollKernels.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollStitcher.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <limits>

namespace NebrikShared {

namespace {

// Rows [sourceRow, sourceRow + rows) of the source, unscaled, at targetRow of
// a premultiplied ARGB32 target of the same width.
void copyRows(QImage& target, int targetRow, const QImage& source, int sourceRow, int rows)
{
    if (rows < 1)
        return;
    const QImage::Format format = source.format();
    if (source.width() == target.width() && format == QImage::Format_RGB32) {
        for (int r = 0; r < rows; ++r)
            ScrollKernels::opaqueCopy(reinterpret_cast<std::uint32_t*>(target.scanLine(targetRow + r)),
                                      reinterpret_cast<const std::uint32_t*>(source.constScanLine(sourceRow + r)),
                                      source.width());
        return;
    }
    if (source.width() == target.width() && format == QImage::Format_ARGB32_Premultiplied) {
        for (int r = 0; r < rows; ++r)
            std::memcpy(target.scanLine(targetRow + r), source.constScanLine(sourceRow + r),
                        std::size_t(source.width()) * 4);
        return;
    }
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, targetRow), source, QRect(0, sourceRow, source.width(), rows));
}

}  // namespace

QList<ScrollStitcher::Piece> ScrollStitcher::pieces() const
{
    if (m_strips.isEmpty() || m_frameWidth < 1)
        return {};
    // The first frame loses the footer it had when the document began; the
    // current footer comes from the reference frame, at the very end.
    const int cut = m_seeded ? std::max(m_firstBottom, 0) : std::max(m_staticBottom, 0);
    const QImage& first = m_strips.front();
    const int h = first.height() - cut;
    if (h < 1)
        return {};
    QList<Piece> parts{{first, 0, h}};
    for (qsizetype i = 1; i < m_strips.size(); ++i)
        parts.append({m_strips[i], 0, int(m_strips[i].height())});
    if (m_staticBottom > 0 && m_lastFrame && m_lastFrame->height() >= m_staticBottom)
        parts.append({*m_lastFrame, m_frameHeight - m_staticBottom, m_staticBottom});
    return parts;
}

std::optional<QImage> ScrollStitcher::composited(std::optional<int> maxWidth, std::optional<int> maxHeight) const
{
    const QList<Piece> parts = pieces();
    if (parts.isEmpty() || m_frameWidth < 1)
        return std::nullopt;
    qint64 total = 0;
    for (const Piece& part : parts)
        total += part.rows;
    if (total < 1)
        return std::nullopt;
    double scale = 1.0;
    if (maxWidth)
        scale = std::min(double(*maxWidth) / m_frameWidth, 1.0);
    if (maxHeight)
        scale = std::min(scale, double(*maxHeight) / double(total));
    const int outWidth = std::max(int(scale * m_frameWidth), 1);
    QList<int> heights;
    qint64 outHeight = 0;
    for (const Piece& part : parts) {
        heights.append(std::max(int(scale * part.rows), 1));
        outHeight += heights.back();
    }
    // QImage keeps its size in int, and its byte count too.
    if (outHeight <= 0 || outHeight > std::numeric_limits<int>::max() / 4 / outWidth)
        return std::nullopt;
    QImage image(outWidth, int(outHeight), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    int y = 0;
    if (scale >= 1.0) {
        for (const Piece& part : parts) {
            copyRows(image, y, part.image, part.top, part.rows);
            y += part.rows;
        }
        return image;
    }
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const Piece& part = parts[i];
        painter.drawImage(QRect(0, y, outWidth, heights[i]), part.image, QRect(0, part.top, m_frameWidth, part.rows));
        y += heights[i];
    }
    painter.end();
    return image;
}

bool ScrollStitcher::drawDocWindow(int lo, int hi, QImage& image) const
{
    if (m_frameWidth <= 0 || hi <= lo)
        return false;
    if (image.width() != m_frameWidth || image.height() != hi - lo ||
        image.format() != QImage::Format_ARGB32_Premultiplied)
        image = QImage(m_frameWidth, hi - lo, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return false;
    image.fill(Qt::transparent);
    // In stored order: a later strip covers the first frame's old footer rows.
    for (qsizetype i = 0; i < m_strips.size(); ++i) {
        const QImage& strip = m_strips[i];
        const int start = m_stripDocStarts[i];
        const int extent = i == 0 ? m_frameHeight - std::max(m_firstBottom, 0) : int(strip.height());
        if (!(start < hi && lo < start + extent))
            continue;
        const int first = std::max(lo - start, 0);
        const int last = std::min(int(strip.height()), hi - start);
        copyRows(image, start + first - lo, strip, first, last - first);
    }
    return true;
}

std::optional<QImage> ScrollStitcher::detached(const QImage& image)
{
    if (image.width() < 1 || image.height() < 1)
        return std::nullopt;
    // copy() of the whole image allocates pixels of its own.
    const QImage copy = image.copy();
    if (copy.isNull())
        return image;
    return copy;
}

}  // namespace NebrikShared
