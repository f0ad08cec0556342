#include "NebrikShared/Capture/ScrollCapture/ScrollPreviewBuffer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

void ScrollPreviewBuffer::begin(int frameWidth)
{
    if (frameWidth < 1)
        return;
    m_width = std::min(frameWidth, maxWidth);
    m_scale = double(m_width) / frameWidth;
    m_used = 0;
    m_capacity = 0;
    m_bitmap = QImage();
    grow(firstCapacity);
}

void ScrollPreviewBuffer::append(const QImage& strip)
{
    if (m_width < 1 || strip.isNull())
        return;
    const int h = std::max(1, int(std::round(strip.height() * m_scale)));
    const int needed = m_used + h;
    if (needed > maxRows)
        return;
    if (m_capacity < needed)
        grow(std::min(std::max(needed, 2 * m_capacity), maxRows));
    if (m_bitmap.isNull() || m_capacity < needed)
        return;
    QPainter painter(&m_bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(0, m_used, m_width, h), strip);
    m_used = needed;
}

void ScrollPreviewBuffer::grow(int rows)
{
    const int capacity = std::max(m_used, rows);
    if (m_width < 1)
        return;
    QImage bigger(m_width, capacity, QImage::Format_ARGB32_Premultiplied);
    if (bigger.isNull())
        return;
    bigger.fill(Qt::transparent);
    if (!m_bitmap.isNull() && m_used >= 1) {
        QPainter painter(&bigger);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), m_bitmap, QRect(0, 0, m_width, m_used));
    }
    m_bitmap = std::move(bigger);
    m_capacity = capacity;
}

std::optional<QImage> ScrollPreviewBuffer::snapshot() const
{
    if (m_bitmap.isNull() || m_used < 1)
        return std::nullopt;
    const QImage used = m_bitmap.copy(0, 0, m_width, m_used);
    if (used.isNull())
        return std::nullopt;
    const double s = std::min(double(snapshotWidth) / m_width, double(snapshotHeight) / m_used);
    if (s >= 1)
        return used;
    const int tw = std::max(1, int(std::floor(s * m_width)));
    const int th = std::max(1, int(std::floor(s * m_used)));
    const QImage reduced = used.scaled(tw, th, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return reduced.isNull() ? used : reduced;
}

void ScrollPreviewBuffer::reset()
{
    m_bitmap = QImage();
    m_used = 0;
    m_capacity = 0;
    m_width = 0;
    m_scale = 1.0;
}

}  // namespace NebrikShared
