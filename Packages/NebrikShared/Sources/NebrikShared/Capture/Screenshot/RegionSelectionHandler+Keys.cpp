// The keyboard's side of the overlay's selection state: nudging a drag point
// or a handle by a step, moving the committed region, regions offered from the
// keyboard and Return while choosing, and element picking's hover.
#include "NebrikAnnotation/HandleLayout.h"
#include "NebrikShared/Capture/Screenshot/RegionSelectionHandler.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotSelectionGeometry.h"

#include <algorithm>

namespace NebrikShared {

namespace Geometry = ScreenshotSelectionGeometry;
namespace Gesture = RegionSelectionGesture;

namespace {

QPointF clampedPoint(QPointF p, QSizeF bounds)
{
    return {std::clamp(p.x(), 0.0, bounds.width()), std::clamp(p.y(), 0.0, bounds.height())};
}

}  // namespace

std::optional<QPointF> RegionSelectionHandler::nudgeDrawingDrag(double dx, double dy)
{
    Gesture::Drawing* drag = drawing();
    if (m_phase != Phase::drawing || !drag)
        return std::nullopt;
    const std::optional<QRectF> before = liveSelection();
    const std::optional<QPointF> oldLoupe = m_hover.loupePoint;
    const QPointF p = clampedPoint(drag->current + QPointF(dx, dy), m_bounds);
    drag->current = p;
    m_hover.loupePoint = p;
    m_snapping.suppress();
    invalidate(before);
    invalidate(liveSelection());
    if (oldLoupe)
        invalidateLoupe(*oldLoupe);
    invalidateLoupe(p);
    return p;
}

std::optional<QPointF> RegionSelectionHandler::nudgeHandleDrag(double dx, double dy, QPointF pointer)
{
    auto* resizing = std::get_if<Gesture::Resizing>(&m_gesture);
    if (m_phase != Phase::annotating || !resizing)
        return std::nullopt;
    const std::optional<QPointF> old = m_hover.loupePoint;
    // From where the dragged edge is, snapped or not.
    const QPointF from = resizing->guidePoint.value_or(old.value_or(pointer));
    const QPointF p = clampedPoint(from + QPointF(dx, dy), m_bounds);
    const NebrikAnnotation::Geometry resized =
        NebrikAnnotation::HandleLayout::resize(NebrikAnnotation::Geometry::rect(resizing->base),
                                               NebrikAnnotation::Handle::box(resizing->handle), p, false, false);
    const NebrikAnnotation::Geometry::Rect* rect = resized.asRect();
    if (!rect)
        return std::nullopt;
    if (m_hooks.hideChrome)
        m_hooks.hideChrome();
    Gesture::Reshape& reshape = resizing->reshape;
    reshape.chromeHideArmed = false;
    const QRectF before = reshape.pending;
    reshape.pending =
        Geometry::clampToBounds(rect->rect.normalized(), m_bounds).intersected(QRectF(QPointF(0, 0), m_bounds));
    m_hover.loupePoint = resizing->guidePoint = p;
    m_snapping.suppress();
    m_hover.handle = NebrikAnnotation::HandleLayout::effectiveHandle(resizing->handle, resizing->base, p);
    invalidate(before);
    invalidate(reshape.pending);
    if (old)
        invalidateLoupe(*old);
    invalidateLoupe(p);
    return p;
}

bool RegionSelectionHandler::replaceCommitted(const QRectF& rect)
{
    const std::optional<QRectF> committed = m_committed.rect();
    if (m_phase != Phase::annotating || !committed || pendingRegion())
        return false;
    const QRectF r = Geometry::snapToPixels(Geometry::clampToBounds(rect, m_bounds), m_scale);
    if (r == *committed || r.width() < Geometry::minimumCommittedSide || r.height() < Geometry::minimumCommittedSide)
        return false;
    if (m_hooks.commitRegionResize)
        m_hooks.commitRegionResize(r);
    return true;
}

void RegionSelectionHandler::commitRect(const QRectF& rect)
{
    if (m_phase != Phase::drawing || m_frozen.pendingRect())
        return;
    setKeyboardCandidate(std::nullopt, std::nullopt);
    if (m_hooks.commitSelection)
        m_hooks.commitSelection(rect);
}

bool RegionSelectionHandler::summonCandidate(std::optional<QRectF> rect, QPointF pointer)
{
    if (m_phase != Phase::drawing || isDragging())
        return true;
    if (!rect)
        return false;
    setKeyboardCandidate(rect, pointer);
    invalidate(m_hover.windowRect);
    m_hover.windowRect.reset();
    m_hover.windowId.reset();
    return true;
}

void RegionSelectionHandler::commitFromKeyboard()
{
    if (m_phase != Phase::drawing || m_frozen.pendingRect())
        return;
    if (const std::optional<QRectF> candidate = m_candidate.rect()) {
        setKeyboardCandidate(std::nullopt, std::nullopt);
        if (m_hooks.commitSelection)
            m_hooks.commitSelection(*candidate);
        return;
    }
    if (!m_hover.windowRect) {
        if (m_hooks.commitSelection)
            m_hooks.commitSelection(QRectF(QPointF(0, 0), m_bounds));
        return;
    }
    const QRectF rect = Geometry::snapToPixels(*m_hover.windowRect, m_scale);
    const std::optional<uint32_t> window = m_hover.windowId;
    invalidate(m_hover.windowRect);
    m_hover.windowRect.reset();
    m_hover.windowId.reset();
    m_hover.loupePoint.reset();
    completeWhenFrozen(rect, window);
}

void RegionSelectionHandler::setElementHover(QPointF point, std::optional<PickableWindow> window)
{
    if (m_phase != Phase::drawing || isDragging())
        return;
    if (m_candidate.rect())
        setKeyboardCandidate(std::nullopt, std::nullopt);
    const std::optional<QRectF> rect = window ? std::optional<QRectF>(window->rect) : std::nullopt;
    if (rect != m_hover.windowRect)
        invalidate(m_hover.windowRect);
    m_hover.windowRect = rect;
    m_hover.windowId = window ? std::optional<uint32_t>(window->id) : std::nullopt;
    m_hover.loupePoint = point;
    // The lit element changes with the point: the whole view is redrawn.
    invalidate(QRectF(QPointF(0, 0), m_bounds), false);
}

}  // namespace NebrikShared
