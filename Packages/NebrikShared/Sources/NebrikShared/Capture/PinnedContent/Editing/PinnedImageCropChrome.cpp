#include "NebrikShared/Capture/PinnedContent/Editing/PinnedImageCropChrome.h"

#include "NebrikShared/Capture/Annotation/RegionSelectionChrome.h"

#include <QRect>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

using NebrikAnnotation::RectHandle;

void PinnedImageCropChrome::setRects(const QRectF& imageRect, const QRectF& cropRect)
{
    m_imageRect = imageRect;
    m_cropRect = cropRect;
}

std::optional<RectHandle> PinnedImageCropChrome::highlightedHandle() const
{
    return m_activeHandle ? m_activeHandle : m_hoverHandle;
}

QRectF PinnedImageCropChrome::viewCropRect() const
{
    return m_cropRect.translated(margin, margin);
}

QRectF PinnedImageCropChrome::viewImageRect() const
{
    return m_imageRect.translated(margin, margin);
}

std::optional<RectHandle> PinnedImageCropChrome::handleAt(QPointF view) const
{
    return RegionSelectionChrome::handleHit(viewCropRect(), view, handleTolerance, handleLeg, std::nullopt);
}

QPointF PinnedImageCropChrome::gripCentre() const
{
    const QRectF crop = viewCropRect();
    const double offset =
        std::min(std::max(m_cornerRadius, gripMinimumInset), std::min(crop.width(), crop.height()) / 2);
    // On the diagonal of the visually upper-left corner.
    return {crop.left() + offset, crop.top() + offset};
}

bool PinnedImageCropChrome::gripHit(QPointF view) const
{
    const QPointF centre = gripCentre();
    return std::abs(view.x() - centre.x()) <= gripHalfSize && std::abs(view.y() - centre.y()) <= gripHalfSize;
}

QRegion PinnedImageCropChrome::inputRegion() const
{
    const QRectF crop = viewCropRect();
    if (crop.width() <= 0 || crop.height() <= 0)
        return {};
    const QRect outer =
        crop.adjusted(-handleTolerance, -handleTolerance, handleTolerance, handleTolerance).toAlignedRect();
    QRegion region(outer);
    const QRectF innerF = crop.adjusted(handleTolerance, handleTolerance, -handleTolerance, -handleTolerance);
    if (innerF.width() > 0 && innerF.height() > 0) {
        // Rounded inwards so the band keeps every point within the tolerance.
        const QRect inner(QPoint(static_cast<int>(std::ceil(innerF.left())), static_cast<int>(std::ceil(innerF.top()))),
                          QPoint(static_cast<int>(std::floor(innerF.right())) - 1,
                                 static_cast<int>(std::floor(innerF.bottom())) - 1));
        if (inner.isValid())
            region -= QRegion(inner);
    }
    const QPointF grip = gripCentre();
    region +=
        QRectF(grip.x() - gripHalfSize, grip.y() - gripHalfSize, 2 * gripHalfSize, 2 * gripHalfSize).toAlignedRect();
    return region;
}

PinnedImageCropChrome::Effects PinnedImageCropChrome::hover(QPointF view)
{
    Effects effects;
    if (isDragging())
        return effects;
    const std::optional<RectHandle> handle = handleAt(view);
    const bool grip = !handle && gripHit(view);
    effects.redraw = handle != m_hoverHandle || grip != m_radiusHovered;
    m_hoverHandle = handle;
    m_radiusHovered = grip;
    if (handle) {
        effects.cursor = Cursor::resize;
        effects.cursorHandle = RegionSelectionChrome::cursorHandle(*handle);
    } else if (grip) {
        effects.cursor = Cursor::cornerRadius;
    }
    return effects;
}

PinnedImageCropChrome::Effects PinnedImageCropChrome::press(QPointF view)
{
    Effects effects;
    if (gripHit(view)) {
        m_radiusDrag = RadiusDrag{m_cornerRadius, gripCentre()};
        effects.redraw = !m_radiusHovered;
        m_radiusHovered = true;
        effects.cursor = Cursor::cornerRadius;
    } else {
        m_activeHandle = handleAt(view);
        effects.redraw = m_activeHandle != m_hoverHandle;
        m_hoverHandle = m_activeHandle;
        if (!m_activeHandle)
            return effects;
        effects.cursor = Cursor::resize;
        effects.cursorHandle = RegionSelectionChrome::cursorHandle(*m_activeHandle);
    }
    effects.dragState = true;
    return effects;
}

PinnedImageCropChrome::Effects PinnedImageCropChrome::drag(QPointF view)
{
    Effects effects;
    if (m_radiusDrag) {
        const QRectF crop = viewCropRect();
        // Moving right and down, into the crop, rounds more; the smaller movement counts.
        const double d = std::min(view.x() - m_radiusDrag->grip.x(), view.y() - m_radiusDrag->grip.y());
        const double radius =
            std::max(0.0, std::min(std::min(crop.width(), crop.height()) / 2, m_radiusDrag->radius + d));
        effects.redraw = radius != m_cornerRadius;
        m_cornerRadius = radius;
        effects.cornerRadius = radius;
        return effects;
    }
    if (!m_activeHandle)
        return effects;
    const QRectF resized =
        RegionSelectionChrome::resized(viewCropRect(), *m_activeHandle, view, minimumSize, viewImageRect());
    m_cropRect = resized.translated(-margin, -margin);
    effects.redraw = true;
    effects.cropRect = m_cropRect;
    return effects;
}

PinnedImageCropChrome::Effects PinnedImageCropChrome::release(QPointF view)
{
    Effects effects;
    if (m_radiusDrag) {
        m_radiusDrag.reset();
        const bool grip = gripHit(view);
        effects.redraw = true;
        m_radiusHovered = grip;
    } else {
        if (!m_activeHandle)
            return effects;
        m_activeHandle.reset();
        const std::optional<RectHandle> handle = handleAt(view);
        effects.redraw = true;
        m_hoverHandle = handle;
    }
    effects.dragState = false;
    return effects;
}

}  // namespace NebrikShared
