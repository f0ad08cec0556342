// The keyboard's side of the overlay's selection state: nudging a drag point
// or a handle by a step, moving the committed region, regions offered from the
// keyboard and Return while choosing, and element picking's hover.
#include "NebrikAnnotation/HandleLayout.h"
#include "NebrikShared/Capture/Screenshot/RegionSelectionHandler.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotSelectionGeometry.h"

#include <algorithm>

namespace NebrikShared {

namespace Geometry = ScreenshotSelectionGeometry;

namespace {

QPointF clampedPoint(QPointF p, QSizeF bounds)
{
    return {std::clamp(p.x(), 0.0, bounds.width()), std::clamp(p.y(), 0.0, bounds.height())};
}

}  // namespace

std::optional<QPointF> RegionSelectionHandler::nudgeDrawingDrag(double dx, double dy)
{
    if (m_phase != Phase::drawing || !m_start || !m_current)
        return std::nullopt;
    const std::optional<QRectF> before = liveSelection();
    const std::optional<QPointF> oldLoupe = m_loupePoint;
    const QPointF p = clampedPoint(*m_current + QPointF(dx, dy), m_bounds);
    m_current = m_loupePoint = p;
    m_snapCandidates.clear();
    m_lastSnapQuery.reset();
    m_dragSnapSuppressed = true;
    invalidate(before);
    invalidate(liveSelection());
    if (oldLoupe)
        invalidateLoupe(*oldLoupe);
    invalidateLoupe(p);
    return p;
}

std::optional<QPointF> RegionSelectionHandler::nudgeHandleDrag(double dx, double dy, QPointF pointer)
{
    if (m_phase != Phase::annotating || !m_activeHandle || !m_resizeBase)
        return std::nullopt;
    const std::optional<QPointF> old = m_loupePoint;
    // From where the dragged edge is, snapped or not.
    const QPointF from = m_resizeGuidePoint.value_or(old.value_or(pointer));
    const QPointF p = clampedPoint(from + QPointF(dx, dy), m_bounds);
    const NebrikAnnotation::Geometry resized =
        NebrikAnnotation::HandleLayout::resize(NebrikAnnotation::Geometry::rect(*m_resizeBase),
                                               NebrikAnnotation::Handle::box(*m_activeHandle), p, false, false);
    const NebrikAnnotation::Geometry::Rect* rect = resized.asRect();
    if (!rect)
        return std::nullopt;
    if (m_hooks.hideChrome)
        m_hooks.hideChrome();
    m_chromeHideArmed = false;
    const std::optional<QRectF> before = m_pendingRegion;
    m_pendingRegion = clampedToView(rect->rect.normalized()).intersected(QRectF(QPointF(0, 0), m_bounds));
    m_loupePoint = m_resizeGuidePoint = p;
    m_snapCandidates.clear();
    m_lastSnapQuery.reset();
    m_dragSnapSuppressed = true;
    m_hoveredHandle = NebrikAnnotation::HandleLayout::effectiveHandle(*m_activeHandle, *m_resizeBase, p);
    invalidate(before);
    invalidate(m_pendingRegion);
    if (old)
        invalidateLoupe(*old);
    invalidateLoupe(p);
    return p;
}

bool RegionSelectionHandler::replaceCommitted(const QRectF& rect)
{
    if (m_phase != Phase::annotating || !m_committed || m_pendingRegion)
        return false;
    const QRectF r = Geometry::snapToPixels(clampedToView(rect), m_scale);
    if (r == *m_committed || r.width() < Geometry::minimumCommittedSide || r.height() < Geometry::minimumCommittedSide)
        return false;
    if (m_hooks.commitRegionResize)
        m_hooks.commitRegionResize(r);
    return true;
}

void RegionSelectionHandler::commitRect(const QRectF& rect)
{
    if (m_phase != Phase::drawing || m_pendingCaptureRect)
        return;
    setKeyboardCandidate(std::nullopt, std::nullopt);
    if (m_hooks.commitSelection)
        m_hooks.commitSelection(rect);
}

bool RegionSelectionHandler::summonCandidate(std::optional<QRectF> rect, QPointF pointer)
{
    if (m_phase != Phase::drawing || m_start)
        return true;
    if (!rect)
        return false;
    setKeyboardCandidate(rect, pointer);
    invalidate(m_hoveredRect);
    m_hoveredRect.reset();
    m_hoveredId.reset();
    return true;
}

void RegionSelectionHandler::commitFromKeyboard()
{
    if (m_phase != Phase::drawing || m_pendingCaptureRect)
        return;
    if (const std::optional<QRectF> candidate = m_keyboardCandidate) {
        setKeyboardCandidate(std::nullopt, std::nullopt);
        if (m_hooks.commitSelection)
            m_hooks.commitSelection(*candidate);
        return;
    }
    if (!m_hoveredRect) {
        if (m_hooks.commitSelection)
            m_hooks.commitSelection(QRectF(QPointF(0, 0), m_bounds));
        return;
    }
    const QRectF rect = Geometry::snapToPixels(*m_hoveredRect, m_scale);
    const std::optional<uint32_t> window = m_hoveredId;
    invalidate(m_hoveredRect);
    m_hoveredRect.reset();
    m_hoveredId.reset();
    m_loupePoint.reset();
    completeWhenFrozen(rect, window);
}

void RegionSelectionHandler::setElementHover(QPointF point, std::optional<PickableWindow> window)
{
    if (m_phase != Phase::drawing || m_start)
        return;
    if (m_keyboardCandidate)
        setKeyboardCandidate(std::nullopt, std::nullopt);
    const std::optional<QRectF> rect = window ? std::optional<QRectF>(window->rect) : std::nullopt;
    if (rect != m_hoveredRect)
        invalidate(m_hoveredRect);
    m_hoveredRect = rect;
    m_hoveredId = window ? std::optional<uint32_t>(window->id) : std::nullopt;
    m_loupePoint = point;
    // The lit element changes with the point: the whole view is redrawn.
    invalidate(QRectF(QPointF(0, 0), m_bounds), false);
}

}  // namespace NebrikShared
