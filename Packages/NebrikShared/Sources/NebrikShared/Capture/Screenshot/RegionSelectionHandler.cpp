#include "NebrikShared/Capture/Screenshot/RegionSelectionHandler.h"

#include "NebrikAnnotation/HandleLayout.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotSelectionGeometry.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace Geometry = ScreenshotSelectionGeometry;
namespace Gesture = RegionSelectionGesture;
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

QRectF loupeArea(QPointF p)
{
    return QRectF(p.x() - loupeSquare / 2, p.y() - loupeSquare / 2, loupeSquare, loupeSquare);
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

std::optional<QRectF> RegionSelectionHandler::liveSelection() const
{
    const auto* drag = std::get_if<Gesture::Drawing>(&m_gesture);
    if (!drag)
        return std::nullopt;
    return Geometry::liveSelection(drag->start, drag->current, QRectF(QPointF(0, 0), m_bounds), drag->constrained,
                                   drag->fromCenter);
}

std::optional<QPointF> RegionSelectionHandler::current() const
{
    const auto* drag = std::get_if<Gesture::Drawing>(&m_gesture);
    return drag ? std::optional<QPointF>(drag->current) : std::nullopt;
}

std::optional<QRectF> RegionSelectionHandler::pendingRegion() const
{
    const Gesture::Reshape* reshape = Gesture::reshape(m_gesture);
    return reshape ? std::optional<QRectF>(reshape->pending) : std::nullopt;
}

std::optional<RectHandle> RegionSelectionHandler::activeHandle() const
{
    const auto* resizing = std::get_if<Gesture::Resizing>(&m_gesture);
    return resizing ? std::optional<RectHandle>(resizing->handle) : std::nullopt;
}

void RegionSelectionHandler::invalidate(const std::optional<QRectF>& rect, bool grown)
{
    if (rect && m_hooks.invalidate)
        m_hooks.invalidate(grown ? Geometry::redrawArea(*rect) : *rect);
}

void RegionSelectionHandler::invalidateLoupe(QPointF p)
{
    invalidate(loupeArea(p), false);
    invalidate(QRectF(p.x() - guideStrip / 2, 0, guideStrip, m_bounds.height()), false);
    invalidate(QRectF(0, p.y() - guideStrip / 2, m_bounds.width(), guideStrip), false);
}

// --- Drawing phase ---

void RegionSelectionHandler::beginSelectionDrag(QPointF point, Modifiers modifiers)
{
    m_gesture = Gesture::Drawing{point, point, modifiers.shift, modifiers.option};
    m_hover.loupePoint = point;
    m_snapping.begin();
    invalidate(QRectF(QPointF(0, 0), m_bounds), false);
}

void RegionSelectionHandler::setKeyboardCandidate(std::optional<QRectF> rect, std::optional<QPointF> anchor)
{
    invalidate(m_candidate.rect());
    m_candidate.set(rect, anchor);
    invalidate(m_candidate.rect());
}

void RegionSelectionHandler::press(QPointF point, Modifiers modifiers, int clickCount)
{
    if (m_phase == Phase::annotating) {
        pressAnnotating(point, modifiers, clickCount);
        return;
    }
    // A choice waiting for the frozen picture takes no new press.
    if (m_frozen.pendingRect())
        return;
    if (const std::optional<QRectF> candidate = m_candidate.rect()) {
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
    Gesture::Drawing* drag = drawing();
    if (!drag)
        return;
    const std::optional<QRectF> before = liveSelection();
    const std::optional<QPointF> oldLoupe = m_hover.loupePoint;
    drag->constrained = modifiers.shift;
    drag->fromCenter = modifiers.option;
    m_hover.loupePoint = p;
    drag->current = m_snapping.snapped(p, modifiers.shift || modifiers.option);
    const std::optional<QRectF> after = liveSelection();
    if (after && m_hover.windowRect) {
        invalidate(m_hover.windowRect);
        m_hover.windowRect.reset();
        m_hover.windowId.reset();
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
    if (!drawing())
        return;
    QRectF rect;
    std::optional<uint32_t> window;
    if (const std::optional<QRectF> live = liveSelection()) {
        rect = Geometry::snapToPixels(*live, m_scale);
    } else if (m_hover.windowRect) {
        rect = Geometry::snapToPixels(*m_hover.windowRect, m_scale);
        window = m_hover.windowId;
    } else {
        rect = Geometry::snapToPixels(QRectF(QPointF(0, 0), m_bounds), m_scale);
    }
    m_gesture = std::monostate{};
    m_hover.loupePoint.reset();
    m_hover.windowRect.reset();
    m_hover.windowId.reset();
    m_snapping.end();
    invalidate(QRectF(QPointF(0, 0), m_bounds), false);
    completeWhenFrozen(rect, window);
}

void RegionSelectionHandler::completeWhenFrozen(const QRectF& rect, std::optional<uint32_t> window)
{
    m_frozen.complete(rect, [this, rect, window] {
        if (m_hooks.completeSelection)
            m_hooks.completeSelection(rect, window);
    });
}

void RegionSelectionHandler::hover(QPointF point, Modifiers modifiers)
{
    if (m_phase == Phase::drawing) {
        updateHover(point);
        return;
    }
    const std::optional<QRectF> committed = m_committed.rect();
    if (pendingRegion() || !committed)
        return;
    const std::optional<RectHandle> h = m_committed.handleAt(point);
    const bool g = m_committed.gripAt(point, m_mode != Mode::record);
    if (h != m_hover.handle || g != m_hover.gripHovered) {
        m_hover.handle = h;
        m_hover.gripHovered = g;
        invalidate(committed);
    }
    m_hover.commandHeld = modifiers.command;
    updateReselectHover(point);
    m_hover.cursor =
        RegionHover::regionCursor({h, g, removeBadgeHit(point).has_value(), m_hover.reselectRect.has_value(),
                                   m_mode != Mode::record && committed->contains(point)});
}

void RegionSelectionHandler::updateHover(QPointF p)
{
    m_hover.cursor = Cursor::of(Cursor::Kind::crosshair);
    if (m_candidate.rect()) {
        if (m_candidate.holdsAt(p))
            return;
        setKeyboardCandidate(std::nullopt, std::nullopt);
    }
    const std::optional<QRectF> oldRect = m_hover.windowRect;
    const std::optional<QPointF> oldLoupe = m_hover.loupePoint;
    m_hover.loupePoint = p;
    m_hover.windowRect.reset();
    m_hover.windowId.reset();
    if (!isDragging())
        if (const std::optional<PickableWindow> w = RegionHover::windowAt(m_windows, p)) {
            m_hover.windowRect = w->rect;
            m_hover.windowId = w->id;
        }
    if (oldRect != m_hover.windowRect) {
        invalidate(oldRect);
        invalidate(m_hover.windowRect);
    }
    if (oldLoupe)
        invalidate(loupeArea(*oldLoupe), false);
    invalidate(loupeArea(p), false);
}

void RegionSelectionHandler::clearHover()
{
    if (m_phase != Phase::drawing || isDragging())
        return;
    setKeyboardCandidate(std::nullopt, std::nullopt);
    if (!m_hover.windowRect && !m_hover.loupePoint)
        return;
    m_hover.windowRect.reset();
    m_hover.windowId.reset();
    m_hover.loupePoint.reset();
    invalidate(QRectF(QPointF(0, 0), m_bounds), false);
}

RegionSelectionHandler::HitTarget RegionSelectionHandler::hitTarget(const HitQuery& q) const
{
    const std::optional<QRectF> committed = m_committed.rect();
    if (m_phase != Phase::annotating || !committed)
        return HitTarget::ordinary;
    if (q.toolbarContains)
        return HitTarget::toolbar;
    if (q.badgeContains)
        return HitTarget::badge;
    if (q.spacePanning)
        return q.annotationSelected ? HitTarget::ordinary : HitTarget::overlay;
    if (m_committed.gripAt(q.point, m_mode != Mode::record) || m_committed.handleAt(q.point) || removeBadgeHit(q.point))
        return HitTarget::overlay;
    if (q.selectionTool && !q.annotationSelected && !q.recognizingText && !q.commandHeld &&
        committed->contains(q.point))
        return q.annotationUnderPoint ? HitTarget::ordinary : HitTarget::overlay;
    return HitTarget::ordinary;
}

// --- Annotating phase ---

void RegionSelectionHandler::enterAnnotating(const QRectF& committed)
{
    m_phase = Phase::annotating;
    m_committed.setRect(committed);
    m_frozen.cancel();
}

std::optional<uint32_t> RegionSelectionHandler::removeBadgeHit(QPointF point) const
{
    if (!m_hover.commandHeld || m_mode != Mode::annotate)
        return std::nullopt;
    return m_committed.removeBadgeAt(point, m_bounds);
}

void RegionSelectionHandler::pressAnnotating(QPointF p, Modifiers modifiers, int clickCount)
{
    const std::optional<QRectF> committed = m_committed.rect();
    if (!committed)
        return;
    const QRectF r = *committed;
    m_hover.commandHeld = modifiers.command;
    if (const std::optional<uint32_t> window = removeBadgeHit(p)) {
        if (m_hooks.removeWindow)
            m_hooks.removeWindow(*window);
        return;
    }
    // The press tail: the region's chrome hides if the press is held or dragged.
    const Gesture::Reshape reshape{r, p, true};
    if (m_committed.gripAt(p, m_mode != Mode::record)) {
        m_gesture = Gesture::Rounding{m_committed.cornerRadius(),
                                      Geometry::radiusGripCentre(r, m_committed.cornerRadius()), reshape};
        m_hover.gripHovered = true;
    } else if (const std::optional<RectHandle> h = m_committed.handleAt(p)) {
        m_gesture = Gesture::Resizing{*h, r, std::nullopt, reshape};
        m_hover.handle = h;
        m_snapping.begin();
    } else if (clickCount >= 2) {
        if (m_mode == Mode::record) {
            if (m_hooks.startRecording)
                m_hooks.startRecording();
        } else if (m_hooks.finishCopy) {
            m_hooks.finishCopy();
        }
        return;
    } else if (r.contains(p)) {
        m_gesture = Gesture::Moving{r, p, reshape};
    } else if (modifiers.command) {
        m_gesture = Gesture::Reselecting{p, modifiers.shift, modifiers.option};
        return;
    } else {
        return;
    }
    if (m_hooks.scheduleChromeHide)
        m_hooks.scheduleChromeHide();
    invalidate(r);
}

void RegionSelectionHandler::dragAnnotating(QPointF p, Modifiers modifiers)
{
    if (const auto* reselect = std::get_if<Gesture::Reselecting>(&m_gesture)) {
        if (distance(p, reselect->point) <= reselectDistance)
            return;
        const Gesture::Reselecting anchor = *reselect;
        abandonCommittedRegion();
        beginSelectionDrag(anchor.point, Modifiers{anchor.constrained, anchor.fromCenter, false});
        drawing()->current = p;
        invalidate(liveSelection());
        return;
    }
    Gesture::Reshape* reshape = Gesture::reshape(m_gesture);
    if (!reshape)
        return;
    if (reshape->chromeHideArmed && distance(p, reshape->pressedAt) > chromeHideDistance) {
        reshape->chromeHideArmed = false;
        if (m_hooks.hideChrome)
            m_hooks.hideChrome();
    }
    const std::optional<QRectF> committed = m_committed.rect();
    if (const auto* rounding = std::get_if<Gesture::Rounding>(&m_gesture)) {
        if (committed) {
            m_committed.setCornerRadius(
                Geometry::draggedRadius(*committed, rounding->baseRadius, rounding->gripCentre, p));
            invalidate(committed);
        }
        return;
    }
    const QRectF old = reshape->pending;
    if (auto* resizing = std::get_if<Gesture::Resizing>(&m_gesture)) {
        const QPointF target = m_snapping.snapped(p, modifiers.shift || modifiers.option);
        const NebrikAnnotation::Geometry resized =
            NebrikAnnotation::HandleLayout::resize(NebrikAnnotation::Geometry::rect(resizing->base),
                                                   NebrikAnnotation::Handle::box(resizing->handle), target,
                                                   modifiers.shift, modifiers.option);
        const NebrikAnnotation::Geometry::Rect* rect = resized.asRect();
        if (!rect)
            return;
        reshape->pending =
            Geometry::clampToBounds(rect->rect.normalized(), m_bounds).intersected(QRectF(QPointF(0, 0), m_bounds));
        m_hover.loupePoint = p;
        resizing->guidePoint = target;
        const RectHandle effective =
            NebrikAnnotation::HandleLayout::effectiveHandle(resizing->handle, resizing->base, p);
        if (m_hover.handle != effective) {
            m_hover.handle = effective;
            m_hover.cursor = RegionHover::regionCursor({effective});
        }
    } else if (const auto* moving = std::get_if<Gesture::Moving>(&m_gesture)) {
        reshape->pending = Geometry::clampToBounds(moving->base.translated(p.x() - moving->grabbedAt.x(),
                                                                           p.y() - moving->grabbedAt.y()),
                                                   m_bounds);
        m_hover.loupePoint.reset();
    }
    invalidate(old);
    invalidate(reshape->pending);
}

void RegionSelectionHandler::releaseAnnotating(QPointF p)
{
    if (const auto* reselect = std::get_if<Gesture::Reselecting>(&m_gesture)) {
        Q_UNUSED(reselect);
        m_gesture = std::monostate{};
        if (!m_hover.reselectRect)
            return;
        if (m_mode == Mode::annotate) {
            if (m_hooks.appendOfferedWindow)
                m_hooks.appendOfferedWindow();
            return;
        }
        const QRectF r = Geometry::snapToPixels(*m_hover.reselectRect, m_scale);
        const std::optional<uint32_t> w = m_hover.reselectId;
        abandonCommittedRegion();
        m_frozen.setPendingRect(r);
        if (m_hooks.completeSelection)
            m_hooks.completeSelection(r, w);
        return;
    }
    const std::optional<QRectF> committed = m_committed.rect();
    const std::optional<QRectF> old = pendingRegion();
    const bool reshaping =
        std::holds_alternative<Gesture::Resizing>(m_gesture) || std::holds_alternative<Gesture::Moving>(m_gesture);
    if (reshaping && old && old != committed) {
        const QRectF r = Geometry::snapToPixels(*old, m_scale);
        if (r.width() >= Geometry::minimumCommittedSide && r.height() >= Geometry::minimumCommittedSide &&
            m_hooks.commitRegionResize)
            m_hooks.commitRegionResize(r);
    }
    if (m_hooks.showChrome)
        m_hooks.showChrome();
    // The gesture ends here even when the region's owner changed it above.
    const std::optional<QRectF> now = m_committed.rect();
    m_gesture = std::monostate{};
    m_hover.loupePoint.reset();
    m_snapping.end();
    if (now) {
        m_hover.handle = m_committed.handleAt(p);
        m_hover.gripHovered = m_committed.gripAt(p, m_mode != Mode::record);
        m_hover.cursor = RegionHover::regionCursor(
            {m_hover.handle, m_hover.gripHovered, false, false, m_mode != Mode::record && now->contains(p)});
    }
    invalidate(old);
    invalidate(now);
}

void RegionSelectionHandler::updateReselectHover(QPointF p)
{
    const std::optional<QRectF> committed = m_committed.rect();
    const bool offered = m_phase == Phase::annotating && !pendingRegion() &&
                         !std::holds_alternative<Gesture::Reselecting>(m_gesture) && committed && m_hover.commandHeld &&
                         !committed->contains(p) && !m_committed.handleAt(p) &&
                         !m_committed.gripAt(p, m_mode != Mode::record);
    const std::optional<PickableWindow> window = offered ? RegionHover::windowAt(m_windows, p) : std::nullopt;
    const std::optional<QRectF> rect = window ? std::optional<QRectF>(window->rect) : std::nullopt;
    m_hover.reselectId = window ? std::optional<uint32_t>(window->id) : std::nullopt;
    if (rect == m_hover.reselectRect)
        return;
    invalidate(m_hover.reselectRect);
    invalidate(rect);
    m_hover.reselectRect = rect;
}

void RegionSelectionHandler::abandonCommittedRegion()
{
    m_hover.reselectId.reset();
    invalidate(m_hover.reselectRect);
    m_hover.reselectRect.reset();
    if (m_hooks.abandonCommittedRegion)
        m_hooks.abandonCommittedRegion();
    m_committed.clear();
    m_hover.handle.reset();
    m_frozen.forgetRect();
    m_hover.gripHovered = false;
    m_hover.commandHeld = false;
    m_phase = Phase::drawing;
    m_gesture = std::monostate{};
    m_hover.loupePoint.reset();
    m_snapping.end();
    m_hover.cursor = Cursor::of(Cursor::Kind::crosshair);
}

}  // namespace NebrikShared
