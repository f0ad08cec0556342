// Pointer gestures: what a press starts, selection, moves, handle resizes,
// the marquee and the eraser, and the end of every gesture with at most one
// undo step.
#include "LiveCanvasLogic.h"
#include "NebrikAnnotation/ElementBounds.h"
#include "NebrikAnnotation/HandleLayout.h"
#include "NebrikAnnotation/HitTesting.h"
#include "NebrikAnnotation/ToolDraft.h"
#include "NebrikShared/Capture/Annotation/AnnotationCanvasCursor.h"

#include <QLineF>

namespace NebrikShared {

using namespace NebrikAnnotation;

namespace {

QRectF spanned(QPointF a, QPointF b)
{
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QSizeF(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())));
}

// Touching counts, and a box of no width (a straight line) still touches.
bool touches(const QRectF& a, const QRectF& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

}  // namespace

void LiveCanvasLogic::press(QPointF p, int clickCount, LiveCanvasModifiers modifiers)
{
    if (!drawingEnabled)
        return;
    // A click outside an open field only ends the typing.
    if (m_textEditing) {
        // The first press of a double click with the text tool opened an empty
        // field; the second one is about what lies under it.
        const bool untouched = !m_textEditing->elementID && (!typedText || typedText().trimmed().isEmpty());
        if (clickCount < 2 || !untouched) {
            commitTextEditing();
            return;
        }
        tearDownTextField();
    }
    if (clickCount >= 2) {
        if (const std::optional<QUuid> hit = HitTesting::topmost(m_document.elements, p, hitTolerance)) {
            const AnnotationElement target = *element(*hit);
            if (target.kind.is(AnnotationKindCase::text)) {
                m_drag = Idle{};
                beginTextEditing(target);
                return;
            }
            // A double click on a badge's leader is not one on its label.
            if (target.kind.is(AnnotationKindCase::stepBadge) && !HitTesting::isOverLeader(target, p, hitTolerance)) {
                m_drag = Idle{};
                beginBadgeEditing(target);
                return;
            }
        }
    }
    if (tool == LiveAnnotationTool::laser) {
        m_selection.clear();
        m_drag = Laser{};
        m_laser.beginStroke();
        m_laser.append(p);
        return;
    }
    m_history.beginGesture(m_document.snapshot());
    if (tool == LiveAnnotationTool::eraser) {
        m_selection.clear();
        m_drag = Erase{};
        m_dragStartImage = m_lastDragImage = p;
        m_eraseMarquee.reset();
        m_erasePending.clear();
        if (const std::optional<QUuid> hit = HitTesting::topmost(m_document.elements, p, hitTolerance))
            m_erasePending.insert(*hit);
        redraw();
        return;
    }
    if (const std::optional<Handle> handle = handleHit(p); handle && m_selection.primary()) {
        if (const AnnotationElement* selected = element(*m_selection.primary())) {
            m_drag = Resize{*handle};
            m_resizeBaseline = *selected;
            return;
        }
    }
    if (const std::optional<QUuid> hit = HitTesting::topmost(m_document.elements, p, hitTolerance)) {
        if (applySelectionRules(*hit, p, modifiers))
            return;
    } else if (modifiers.command) {
        m_drag = Marquee{};
        m_marqueeStartImage = p;
        m_marqueeBaseline = m_selection;
        m_marqueeRect.reset();
        return;
    }
    m_selection.clear();
    if (tool == LiveAnnotationTool::text) {
        // Typed text records its own undo step when it is committed.
        m_history.dropGesture();
        beginTextEditingAt(p);
    } else {
        startDraft(p, modifiers);
    }
    redraw();
}

// True when the rules ended the press; false passes it on to drawing.
bool LiveCanvasLogic::applySelectionRules(const QUuid& hit, QPointF point, LiveCanvasModifiers modifiers)
{
    const bool selected = m_selection.contains(hit);
    if (!modifiers.command && !selected) {
        if (selectionRequiresCommand)
            return false;
        m_selection.selectOnly(hit);
        startMove(point);
        return true;
    }
    if (!modifiers.command && selected) {
        m_selection.promote(hit);
        startMove(point);
        return true;
    }
    if (selected) {
        m_selection.toggleOff(hit);
        m_drag = Idle{};
        redraw();
        return true;
    }
    m_selection.extend(hit);
    startMove(point);
    return true;
}

void LiveCanvasLogic::startMove(QPointF point)
{
    m_drag = Move{};
    m_dragStartImage = point;
    m_moveOriginalGeometries.clear();
    for (const QUuid& id : allSelectedIDs())
        if (const AnnotationElement* element = this->element(id))
            m_moveOriginalGeometries.insert(id, element->geometry);
    redraw();
}

void LiveCanvasLogic::drag(QPointF p, LiveCanvasModifiers modifiers)
{
    if (!drawingEnabled)
        return;
    m_lastDragImage = p;
    if (std::holds_alternative<Laser>(m_drag)) {
        m_laser.append(p);
        return;
    }
    if (std::holds_alternative<Idle>(m_drag))
        return;
    if (std::holds_alternative<Marquee>(m_drag)) {
        dragMarquee(p);
    } else if (std::holds_alternative<Erase>(m_drag)) {
        dragErase(p);
    } else if (std::holds_alternative<Move>(m_drag)) {
        if (m_moveOriginalGeometries.isEmpty())
            return;
        const QSizeF offset(p.x() - m_dragStartImage.x(), p.y() - m_dragStartImage.y());
        for (auto it = m_moveOriginalGeometries.cbegin(); it != m_moveOriginalGeometries.cend(); ++it)
            if (AnnotationElement* element = mutableElement(it.key())) {
                element->geometry = ToolDraft::translate(it.value(), offset);
                m_history.markChanged();
            }
    } else if (std::holds_alternative<Draft>(m_drag)) {
        updateDraft(p, modifiers.shift, modifiers.option);
    } else if (const auto* resize = std::get_if<Resize>(&m_drag)) {
        if (!m_resizeBaseline)
            return;
        // Option has no say in a live resize.
        const AnnotationElement result =
            HandleLayout::resizeRotated(*m_resizeBaseline, resize->handle, p, modifiers.shift, false);
        if (AnnotationElement* element = mutableElement(result.id)) {
            *element = result;
            m_history.markChanged();
        }
    }
    redraw();
}

void LiveCanvasLogic::dragMarquee(QPointF p)
{
    if (!m_marqueeStartImage || !m_marqueeBaseline)
        return;
    m_marqueeRect = spanned(*m_marqueeStartImage, p);
    const QList<QUuid> kept = m_marqueeBaseline->all();
    QSet<QUuid> ids(kept.cbegin(), kept.cend());
    std::optional<QUuid> topmost;
    for (const AnnotationElement& element : m_document.elements)
        if (touches(ElementBounds::visualBox(element), *m_marqueeRect)) {
            ids.insert(element.id);
            topmost = element.id;
        }
    const std::optional<QUuid> primary = m_marqueeBaseline->primary();
    m_selection.assign(primary ? primary : topmost, ids);
}

void LiveCanvasLogic::dragErase(QPointF p)
{
    m_eraseMarquee = spanned(m_dragStartImage, p);
    m_erasePending.clear();
    for (const AnnotationElement& element : m_document.elements)
        if (touches(ElementBounds::visualBox(element), *m_eraseMarquee))
            m_erasePending.insert(element.id);
}

void LiveCanvasLogic::release()
{
    finishGesture();
}

void LiveCanvasLogic::endStroke()
{
    if (isInGesture())
        finishGesture();
}

void LiveCanvasLogic::finishGesture()
{
    if (std::holds_alternative<Marquee>(m_drag)) {
        m_marqueeStartImage.reset();
        m_marqueeBaseline.reset();
        m_marqueeRect.reset();
    } else if (std::holds_alternative<Draft>(m_drag)) {
        finishDraft();
    } else if (std::holds_alternative<Erase>(m_drag)) {
        if (!m_erasePending.isEmpty()) {
            m_document.elements.removeIf(
                [this](const AnnotationElement& element) { return m_erasePending.contains(element.id); });
            m_history.markChanged();
        }
        m_erasePending.clear();
        m_eraseMarquee.reset();
    }
    m_history.finishGesture();
    m_drag = Idle{};
    m_resizeBaseline.reset();
    m_moveOriginalGeometries.clear();
    redraw();
    documentChanged();
}

std::optional<Handle> LiveCanvasLogic::handleHit(QPointF point) const
{
    if (!m_selection.co().isEmpty() || !m_selection.primary())
        return std::nullopt;
    const AnnotationElement* selected = element(*m_selection.primary());
    if (!selected || selected->geometry.asPath())
        return std::nullopt;
    for (const PlacedHandle& placed : liveHandles(*selected))
        if (QLineF(placed.point, point).length() <= handleRadius)
            return placed.handle;
    return std::nullopt;
}

AnnotationCanvasCursor LiveCanvasLogic::cursorAt(QPointF point) const
{
    using Kind = AnnotationCanvasCursor::Kind;
    if (tool == LiveAnnotationTool::eraser)
        return AnnotationCanvasCursor::of(Kind::crosshair);
    if (handleHit(point))
        return AnnotationCanvasCursor::of(Kind::arrow);
    if (const std::optional<QUuid> hit = HitTesting::topmost(m_document.elements, point, hitTolerance);
        hit && m_selection.contains(*hit))
        return AnnotationCanvasCursor::of(Kind::openHand);
    const std::optional<double> pending = m_sizes.pendingSize(tool);
    switch (tool) {
    case LiveAnnotationTool::pen:
    case LiveAnnotationTool::highlighter:
    case LiveAnnotationTool::line: {
        const double size = pending.value_or(LiveAnnotationTools::defaultLineWidth(tool));
        const double diameter = tool == LiveAnnotationTool::highlighter ? 3 * std::max(size, 1.0) : size;
        return {Kind::pen, AnnotationCanvasCursorKeys::penDiameter(diameter), m_currentColor, {}};
    }
    case LiveAnnotationTool::text: return AnnotationCanvasCursor::of(Kind::iBeam);
    case LiveAnnotationTool::step: {
        const double size = pending.value_or(fontSize);
        return {Kind::badge, AnnotationCanvasCursorKeys::badgeDiameter(2 * std::max(12.0, size)), m_currentColor,
                nextStepLabel()};
    }
    default: return AnnotationCanvasCursor::of(Kind::crosshair);
    }
}

AnnotationCanvasCursor LiveCanvasLogic::dragCursor() const
{
    using Kind = AnnotationCanvasCursor::Kind;
    if (std::holds_alternative<Move>(m_drag))
        return AnnotationCanvasCursor::of(Kind::closedHand);
    if (std::holds_alternative<Resize>(m_drag))
        return AnnotationCanvasCursor::of(Kind::arrow);
    if ((std::holds_alternative<Draft>(m_drag) || std::holds_alternative<Idle>(m_drag)) &&
        tool == LiveAnnotationTool::text)
        return AnnotationCanvasCursor::of(Kind::iBeam);
    return AnnotationCanvasCursor::of(Kind::crosshair);
}

}  // namespace NebrikShared
