#include "NebrikShared/Capture/Screenshot/RegionSelectionHandler.h"

#include "NebrikAnnotation/HandleLayout.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotSelectionGeometry.h"

#include <cmath>

namespace NebrikShared {

namespace Geometry = ScreenshotSelectionGeometry;
using NebrikAnnotation::RectHandle;
using Cursor = AnnotationCanvasCursor;

namespace {

constexpr double loupeSquare = 350;
constexpr double guideStrip = 4;
constexpr double chromeHideDistance = 2;
constexpr double reselectDistance = 3;

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

Cursor resizeCursor(RectHandle hit)
{
    const RectHandle shown = Geometry::mirroredHandle(hit);
    return {Cursor::Kind::resize, AnnotationCanvasCursorKeys::resizeKey(shown, 0).value_or(0), {}, {}};
}

Cursor radiusCursor()
{
    return {Cursor::Kind::cornerRadius, AnnotationCanvasCursorKeys::cornerRadiusKey(0), {}, {}};
}

}  // namespace

RegionSelectionHandler::RegionSelectionHandler(Mode mode, QSizeF bounds, double scale)
    : m_mode(mode), m_bounds(bounds), m_scale(scale)
{}

std::optional<WindowPick> RegionSelectionHandler::pick(std::optional<uint32_t> window) const
{
    if (!window)
        return std::nullopt;
    for (int i = 0; i < m_windows.size(); ++i)
        if (m_windows[i].id == *window)
            return WindowPick{m_windows[i].id, m_windows[i].rect, m_windows[i].fullRect, i};
    return std::nullopt;
}

void RegionSelectionHandler::attachFrozen()
{
    if (m_hasFrozen)
        return;
    m_hasFrozen = true;
    if (auto commit = std::exchange(m_pendingCommit, nullptr))
        commit();
}

std::optional<QRectF> RegionSelectionHandler::liveSelection() const
{
    if (!m_start || !m_current)
        return std::nullopt;
    return Geometry::liveSelection(*m_start, *m_current, QRectF(QPointF(0, 0), m_bounds), m_constrained, m_fromCenter);
}

void RegionSelectionHandler::invalidate(const std::optional<QRectF>& rect, bool grown)
{
    if (rect && m_hooks.invalidate)
        m_hooks.invalidate(grown ? Geometry::redrawArea(*rect) : *rect);
}

void RegionSelectionHandler::invalidateLoupe(QPointF p)
{
    invalidate(QRectF(p.x() - loupeSquare / 2, p.y() - loupeSquare / 2, loupeSquare, loupeSquare), false);
    invalidate(QRectF(p.x() - guideStrip / 2, 0, guideStrip, m_bounds.height()), false);
    invalidate(QRectF(0, p.y() - guideStrip / 2, m_bounds.width(), guideStrip), false);
}

QRectF RegionSelectionHandler::clampedToView(const QRectF& rect) const
{
    return Geometry::clampToBounds(rect, m_bounds);
}

// --- Drawing phase ---

void RegionSelectionHandler::beginSelectionDrag(QPointF point, Modifiers modifiers)
{
    m_start = m_current = m_loupePoint = point;
    m_snapCandidates.clear();
    m_lastSnapQuery.reset();
    m_dragSnapSuppressed = false;
    m_constrained = modifiers.shift;
    m_fromCenter = modifiers.option;
    invalidate(QRectF(QPointF(0, 0), m_bounds), false);
}

QPointF RegionSelectionHandler::snappedDragPoint(QPointF p, Modifiers modifiers)
{
    if (!m_snapSource || m_dragSnapSuppressed || modifiers.shift || modifiers.option)
        return p;
    if (!m_lastSnapQuery || distance(*m_lastSnapQuery, p) >= Geometry::snapQuerySpacing) {
        m_lastSnapQuery = p;
        m_snapCandidates = m_snapSource(p);
    }
    return Geometry::snappedPoint(p, m_snapCandidates);
}

void RegionSelectionHandler::setKeyboardCandidate(std::optional<QRectF> rect, std::optional<QPointF> anchor)
{
    invalidate(m_keyboardCandidate);
    m_keyboardCandidate = rect;
    m_candidateAnchor = rect ? anchor : std::nullopt;
    invalidate(m_keyboardCandidate);
}

void RegionSelectionHandler::press(QPointF point, Modifiers modifiers, int clickCount)
{
    if (m_phase == Phase::annotating) {
        pressAnnotating(point, modifiers, clickCount);
        return;
    }
    // A choice waiting for the frozen picture takes no new press.
    if (m_pendingCaptureRect)
        return;
    if (const std::optional<QRectF> candidate = m_keyboardCandidate) {
        setKeyboardCandidate(std::nullopt, std::nullopt);
        if (candidate->contains(point)) {
            if (m_hooks.commitSelection)
                m_hooks.commitSelection(*candidate);
            return;
        }
    }
    beginSelectionDrag(point, modifiers);
}

void RegionSelectionHandler::drag(QPointF raw, Modifiers modifiers)
{
    const QPointF p(std::clamp(raw.x(), 0.0, m_bounds.width()), std::clamp(raw.y(), 0.0, m_bounds.height()));
    if (m_phase == Phase::annotating) {
        dragAnnotating(p, modifiers);
        return;
    }
    if (!m_start)
        return;
    const std::optional<QRectF> before = liveSelection();
    const std::optional<QPointF> oldLoupe = m_loupePoint;
    m_constrained = modifiers.shift;
    m_fromCenter = modifiers.option;
    m_loupePoint = p;
    m_current = snappedDragPoint(p, modifiers);
    const std::optional<QRectF> after = liveSelection();
    if (after && m_hoveredRect) {
        invalidate(m_hoveredRect);
        m_hoveredRect.reset();
        m_hoveredId.reset();
    }
    invalidate(before);
    invalidate(after);
    if (oldLoupe)
        invalidateLoupe(*oldLoupe);
    invalidateLoupe(p);
}

void RegionSelectionHandler::release(QPointF point, Modifiers modifiers)
{
    Q_UNUSED(modifiers);
    if (m_phase == Phase::annotating) {
        releaseAnnotating(point);
        return;
    }
    if (!m_start)
        return;
    QRectF rect;
    std::optional<uint32_t> window;
    if (const std::optional<QRectF> live = liveSelection()) {
        rect = Geometry::snapToPixels(*live, m_scale);
    } else if (m_hoveredRect) {
        rect = Geometry::snapToPixels(*m_hoveredRect, m_scale);
        window = m_hoveredId;
    } else {
        rect = Geometry::snapToPixels(QRectF(QPointF(0, 0), m_bounds), m_scale);
    }
    m_start.reset();
    m_current.reset();
    m_loupePoint.reset();
    m_hoveredRect.reset();
    m_hoveredId.reset();
    m_snapCandidates.clear();
    m_lastSnapQuery.reset();
    invalidate(QRectF(QPointF(0, 0), m_bounds), false);
    completeWhenFrozen(rect, window);
}

void RegionSelectionHandler::completeWhenFrozen(const QRectF& rect, std::optional<uint32_t> window)
{
    m_pendingCaptureRect = rect;
    const auto complete = [this, rect, window] {
        if (m_hooks.completeSelection)
            m_hooks.completeSelection(rect, window);
    };
    if (m_hasFrozen)
        complete();
    else
        m_pendingCommit = complete;
}

void RegionSelectionHandler::hover(QPointF point, Modifiers modifiers)
{
    if (m_phase == Phase::drawing) {
        updateHover(point);
        return;
    }
    if (m_pendingRegion || !m_committed)
        return;
    const std::optional<RectHandle> h = Geometry::regionHandleHit(*m_committed, point);
    const bool g = m_mode != Mode::record && Geometry::radiusGripHit(*m_committed, m_cornerRadius, point);
    if (h != m_hoveredHandle || g != m_gripHovered) {
        m_hoveredHandle = h;
        m_gripHovered = g;
        invalidate(m_committed);
    }
    m_commandHeld = modifiers.command;
    updateReselectHover(point);
    if (h)
        m_cursor = resizeCursor(*h);
    else if (g)
        m_cursor = radiusCursor();
    else if (removeBadgeHit(point))
        m_cursor = Cursor::of(Cursor::Kind::arrow);
    else if (m_reselectRect)
        m_cursor = Cursor::of(Cursor::Kind::crosshair);
    else if (m_mode != Mode::record && m_committed->contains(point))
        m_cursor.reset();
    else
        m_cursor = Cursor::of(Cursor::Kind::arrow);
}

void RegionSelectionHandler::updateHover(QPointF p)
{
    m_cursor = Cursor::of(Cursor::Kind::crosshair);
    if (m_keyboardCandidate) {
        if (m_candidateAnchor && distance(*m_candidateAnchor, p) <= candidateTremble)
            return;
        setKeyboardCandidate(std::nullopt, std::nullopt);
    }
    const std::optional<QRectF> oldRect = m_hoveredRect;
    const std::optional<QPointF> oldLoupe = m_loupePoint;
    m_loupePoint = p;
    m_hoveredRect.reset();
    m_hoveredId.reset();
    if (!m_start) {
        for (const PickableWindow& w : m_windows)
            if (w.rect.contains(p)) {
                m_hoveredRect = w.rect;
                m_hoveredId = w.id;
                break;
            }
    }
    if (oldRect != m_hoveredRect) {
        invalidate(oldRect);
        invalidate(m_hoveredRect);
    }
    if (oldLoupe)
        invalidate(QRectF(oldLoupe->x() - loupeSquare / 2, oldLoupe->y() - loupeSquare / 2, loupeSquare, loupeSquare),
                   false);
    invalidate(QRectF(p.x() - loupeSquare / 2, p.y() - loupeSquare / 2, loupeSquare, loupeSquare), false);
}

void RegionSelectionHandler::clearHover()
{
    if (m_phase != Phase::drawing || m_start)
        return;
    setKeyboardCandidate(std::nullopt, std::nullopt);
    if (!m_hoveredRect && !m_loupePoint)
        return;
    m_hoveredRect.reset();
    m_hoveredId.reset();
    m_loupePoint.reset();
    invalidate(QRectF(QPointF(0, 0), m_bounds), false);
}

RegionSelectionHandler::HitTarget RegionSelectionHandler::hitTarget(const HitQuery& q) const
{
    if (m_phase != Phase::annotating || !m_committed)
        return HitTarget::ordinary;
    const QRectF r = *m_committed;
    if (q.toolbarContains)
        return HitTarget::toolbar;
    if (q.badgeContains)
        return HitTarget::badge;
    if (q.spacePanning)
        return q.annotationSelected ? HitTarget::ordinary : HitTarget::overlay;
    const bool onGrip = m_mode != Mode::record && Geometry::radiusGripHit(r, m_cornerRadius, q.point);
    if (onGrip || Geometry::regionHandleHit(r, q.point) || removeBadgeHit(q.point))
        return HitTarget::overlay;
    if (q.selectionTool && !q.annotationSelected && !q.recognizingText && !q.commandHeld && r.contains(q.point))
        return q.annotationUnderPoint ? HitTarget::ordinary : HitTarget::overlay;
    return HitTarget::ordinary;
}

// --- Annotating phase ---

void RegionSelectionHandler::enterAnnotating(const QRectF& committed)
{
    m_phase = Phase::annotating;
    m_committed = committed;
    m_pendingCaptureRect.reset();
    m_pendingCommit = nullptr;
}

std::optional<uint32_t> RegionSelectionHandler::removeBadgeHit(QPointF point) const
{
    if (!m_commandHeld || m_mode != Mode::annotate || m_removable.isEmpty())
        return std::nullopt;
    QList<QRectF> frames;
    QList<uint32_t> ids;
    for (const CaptureComposition::Layer& layer : m_removable)
        if (layer.id) {
            frames << layer.frame;
            ids << *layer.id;
        }
    if (const std::optional<int> i = Geometry::removeBadgeHit(frames, m_bounds, point))
        return ids[*i];
    return std::nullopt;
}

void RegionSelectionHandler::pressAnnotating(QPointF p, Modifiers modifiers, int clickCount)
{
    if (!m_committed)
        return;
    const QRectF r = *m_committed;
    m_commandHeld = modifiers.command;
    if (const std::optional<uint32_t> window = removeBadgeHit(p)) {
        if (m_hooks.removeWindow)
            m_hooks.removeWindow(*window);
        return;
    }
    if (m_mode != Mode::record && Geometry::radiusGripHit(r, m_cornerRadius, p)) {
        m_radiusDrag = std::pair{m_cornerRadius, Geometry::radiusGripCentre(r, m_cornerRadius)};
        m_gripHovered = true;
    } else if (const std::optional<RectHandle> h = Geometry::regionHandleHit(r, p)) {
        m_activeHandle = m_hoveredHandle = h;
        m_resizeBase = r;
        m_snapCandidates.clear();
        m_lastSnapQuery.reset();
        m_resizeGuidePoint.reset();
        m_dragSnapSuppressed = false;
    } else if (clickCount >= 2) {
        if (m_mode == Mode::record) {
            if (m_hooks.startRecording)
                m_hooks.startRecording();
        } else if (m_hooks.finishCopy) {
            m_hooks.finishCopy();
        }
        return;
    } else if (r.contains(p)) {
        m_moveBase = std::pair{r, p};
    } else if (modifiers.command) {
        m_reselectAnchor = ReselectAnchor{p, modifiers.shift, modifiers.option};
        return;
    } else {
        return;
    }
    // The press tail: the region's chrome hides if the press is held or dragged.
    m_pendingRegion = r;
    m_regionDragOrigin = p;
    m_chromeHideArmed = true;
    if (m_hooks.scheduleChromeHide)
        m_hooks.scheduleChromeHide();
    invalidate(r);
}

void RegionSelectionHandler::dragAnnotating(QPointF p, Modifiers modifiers)
{
    if (m_reselectAnchor) {
        if (distance(p, m_reselectAnchor->point) <= reselectDistance)
            return;
        const ReselectAnchor anchor = *m_reselectAnchor;
        abandonCommittedRegion();
        beginSelectionDrag(anchor.point, Modifiers{anchor.constrained, anchor.fromCenter, false});
        m_current = p;
        invalidate(liveSelection());
        return;
    }
    if (m_chromeHideArmed && m_regionDragOrigin && distance(p, *m_regionDragOrigin) > chromeHideDistance) {
        m_chromeHideArmed = false;
        if (m_hooks.hideChrome)
            m_hooks.hideChrome();
    }
    if (m_radiusDrag && m_committed) {
        m_cornerRadius = Geometry::draggedRadius(*m_committed, m_radiusDrag->first, m_radiusDrag->second, p);
        invalidate(m_committed);
        return;
    }
    const std::optional<QRectF> old = m_pendingRegion;
    if (m_activeHandle && m_resizeBase) {
        const QPointF target = snappedDragPoint(p, modifiers);
        const NebrikAnnotation::Geometry resized =
            NebrikAnnotation::HandleLayout::resize(NebrikAnnotation::Geometry::rect(*m_resizeBase),
                                                   NebrikAnnotation::Handle::box(*m_activeHandle), target,
                                                   modifiers.shift, modifiers.option);
        const NebrikAnnotation::Geometry::Rect* rect = resized.asRect();
        if (!rect)
            return;
        m_pendingRegion = clampedToView(rect->rect.normalized()).intersected(QRectF(QPointF(0, 0), m_bounds));
        m_loupePoint = p;
        m_resizeGuidePoint = target;
        const RectHandle effective = NebrikAnnotation::HandleLayout::effectiveHandle(*m_activeHandle, *m_resizeBase, p);
        if (m_hoveredHandle != effective) {
            m_hoveredHandle = effective;
            m_cursor = resizeCursor(effective);
        }
    } else if (m_moveBase) {
        m_pendingRegion =
            clampedToView(m_moveBase->first.translated(p.x() - m_moveBase->second.x(), p.y() - m_moveBase->second.y()));
        m_loupePoint.reset();
    } else {
        return;
    }
    invalidate(old);
    invalidate(m_pendingRegion);
}

void RegionSelectionHandler::releaseAnnotating(QPointF p)
{
    if (m_reselectAnchor) {
        m_reselectAnchor.reset();
        if (!m_reselectRect)
            return;
        if (m_mode == Mode::annotate) {
            if (m_hooks.appendOfferedWindow)
                m_hooks.appendOfferedWindow();
            return;
        }
        const QRectF r = Geometry::snapToPixels(*m_reselectRect, m_scale);
        const std::optional<uint32_t> w = m_reselectId;
        abandonCommittedRegion();
        m_pendingCaptureRect = r;
        if (m_hooks.completeSelection)
            m_hooks.completeSelection(r, w);
        return;
    }
    const bool reshaping = m_activeHandle.has_value() || m_moveBase.has_value();
    m_chromeHideArmed = false;
    m_regionDragOrigin.reset();
    if (reshaping && m_pendingRegion && m_pendingRegion != m_committed) {
        const QRectF r = Geometry::snapToPixels(*m_pendingRegion, m_scale);
        if (r.width() >= Geometry::minimumCommittedSide && r.height() >= Geometry::minimumCommittedSide &&
            m_hooks.commitRegionResize)
            m_hooks.commitRegionResize(r);
    }
    if (m_hooks.showChrome)
        m_hooks.showChrome();
    const std::optional<QRectF> old = m_pendingRegion;
    m_radiusDrag.reset();
    m_activeHandle.reset();
    m_resizeBase.reset();
    m_resizeGuidePoint.reset();
    m_moveBase.reset();
    m_pendingRegion.reset();
    m_loupePoint.reset();
    m_snapCandidates.clear();
    m_lastSnapQuery.reset();
    if (m_committed) {
        m_hoveredHandle = Geometry::regionHandleHit(*m_committed, p);
        m_gripHovered = m_mode != Mode::record && Geometry::radiusGripHit(*m_committed, m_cornerRadius, p);
        setCursorForRegion(p);
    }
    invalidate(old);
    invalidate(m_committed);
}

void RegionSelectionHandler::setCursorForRegion(QPointF p)
{
    if (m_hoveredHandle)
        m_cursor = resizeCursor(*m_hoveredHandle);
    else if (m_gripHovered)
        m_cursor = radiusCursor();
    else if (m_mode == Mode::record || !m_committed->contains(p))
        m_cursor = Cursor::of(Cursor::Kind::arrow);
    else
        m_cursor.reset();
}

void RegionSelectionHandler::updateReselectHover(QPointF p)
{
    const bool offered = m_phase == Phase::annotating && !m_pendingRegion && !m_reselectAnchor && m_committed &&
                         m_commandHeld && !m_committed->contains(p) && !Geometry::regionHandleHit(*m_committed, p) &&
                         !(m_mode != Mode::record && Geometry::radiusGripHit(*m_committed, m_cornerRadius, p));
    if (offered)
        for (const PickableWindow& w : m_windows)
            if (w.rect.contains(p)) {
                setReselectHover(w.rect, w.id);
                return;
            }
    setReselectHover(std::nullopt, std::nullopt);
}

void RegionSelectionHandler::setReselectHover(std::optional<QRectF> rect, std::optional<uint32_t> id)
{
    m_reselectId = id;
    if (rect == m_reselectRect)
        return;
    invalidate(m_reselectRect);
    invalidate(rect);
    m_reselectRect = rect;
}

void RegionSelectionHandler::abandonCommittedRegion()
{
    m_reselectAnchor.reset();
    m_reselectId.reset();
    invalidate(m_reselectRect);
    m_reselectRect.reset();
    if (m_hooks.abandonCommittedRegion)
        m_hooks.abandonCommittedRegion();
    m_committed.reset();
    m_hoveredHandle.reset();
    m_pendingCaptureRect.reset();
    m_gripHovered = false;
    m_removable.clear();
    m_commandHeld = false;
    m_phase = Phase::drawing;
    m_start.reset();
    m_current.reset();
    m_loupePoint.reset();
    m_snapCandidates.clear();
    m_lastSnapQuery.reset();
    m_cursor = Cursor::of(Cursor::Kind::crosshair);
}

}  // namespace NebrikShared
