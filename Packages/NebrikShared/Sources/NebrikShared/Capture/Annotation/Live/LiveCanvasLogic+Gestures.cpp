// Pointer gestures: what a press starts, selection, moves, handle resizes,
// the marquee and the eraser, and the end of every gesture with at most one
// undo step.
#include "LiveCanvasLogic.h"
#include "NebrikAnnotation/HandleLayout.h"
#include "NebrikAnnotation/HitTesting.h"
#include "NebrikAnnotation/ToolDraft.h"
#include "NebrikShared/Capture/Annotation/AnnotationCanvasCursor.h"

#include <QLineF>

namespace NebrikShared {

using namespace NebrikAnnotation;
using LiveCanvasGesture::Draft;
using LiveCanvasGesture::Erase;
using LiveCanvasGesture::Idle;
using LiveCanvasGesture::Laser;
using LiveCanvasGesture::Marquee;
using LiveCanvasGesture::Move;
using LiveCanvasGesture::Resize;

void LiveCanvasLogic::press(QPointF p, int clickCount, LiveCanvasModifiers modifiers)
{
    if (!drawingEnabled)
        return;
    // A click outside an open field only ends the typing.
    if (m_textField.isOpen()) {
        // The first press of a double click with the text tool opened an empty
        // field; the second one is about what lies under it.
        const bool untouched = !m_textField.editing()->elementID && (!typedText || typedText().trimmed().isEmpty());
        if (clickCount < 2 || !untouched) {
            commitTextEditing();
            return;
        }
        m_textField.close();
    }
    if (clickCount >= 2) {
        if (const std::optional<QUuid> hit = HitTesting::topmost(m_document.elements, p, hitTolerance)) {
            const AnnotationElement target = *element(*hit);
            if (target.kind.is(AnnotationKindCase::text)) {
                m_drag = Idle{};
                editElement(target);
                return;
            }
            // A double click on a badge's leader is not one on its label.
            if (target.kind.is(AnnotationKindCase::stepBadge) && !HitTesting::isOverLeader(target, p, hitTolerance)) {
                m_drag = Idle{};
                editElement(target);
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
        Erase erase{p, {}, std::nullopt};
        if (const std::optional<QUuid> hit = HitTesting::topmost(m_document.elements, p, hitTolerance))
            erase.pending.insert(*hit);
        m_drag = erase;
        redraw();
        return;
    }
    if (const std::optional<Handle> handle = handleHit(p); handle && m_selection.primary()) {
        if (const AnnotationElement* selected = element(*m_selection.primary())) {
            m_drag = Resize{*handle, *selected};
            return;
        }
    }
    if (const std::optional<QUuid> hit = HitTesting::topmost(m_document.elements, p, hitTolerance)) {
        if (applySelectionRules(*hit, p, modifiers))
            return;
    } else if (modifiers.command) {
        m_drag = Marquee{p, m_selection, std::nullopt};
        return;
    }
    m_selection.clear();
    if (tool == LiveAnnotationTool::text) {
        // Typed text records its own undo step when it is committed.
        m_history.dropGesture();
        m_textField.open({std::nullopt, p, std::nullopt, QString(), fontSize, m_currentColor});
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
    Move move{point, {}};
    for (const QUuid& id : allSelectedIDs())
        if (const AnnotationElement* element = this->element(id))
            move.originals.insert(id, element->geometry);
    m_drag = std::move(move);
    redraw();
}

void LiveCanvasLogic::drag(QPointF p, LiveCanvasModifiers modifiers)
{
    if (!drawingEnabled)
        return;
    if (std::holds_alternative<Laser>(m_drag)) {
        m_laser.append(p);
        return;
    }
    if (std::holds_alternative<Idle>(m_drag))
        return;
    if (auto* marquee = std::get_if<Marquee>(&m_drag)) {
        marquee->rect = LiveCanvasGesture::spanned(marquee->start, p);
        m_selection =
            LiveCanvasGesture::marqueeSelection(marquee->baseline,
                                                LiveCanvasGesture::touched(m_document.elements, *marquee->rect));
    } else if (auto* erase = std::get_if<Erase>(&m_drag)) {
        erase->marquee = LiveCanvasGesture::spanned(erase->start, p);
        const QList<QUuid> touched = LiveCanvasGesture::touched(m_document.elements, *erase->marquee);
        erase->pending = QSet<QUuid>(touched.cbegin(), touched.cend());
    } else if (const auto* move = std::get_if<Move>(&m_drag)) {
        if (move->originals.isEmpty())
            return;
        const QSizeF offset(p.x() - move->start.x(), p.y() - move->start.y());
        for (auto it = move->originals.cbegin(); it != move->originals.cend(); ++it)
            if (AnnotationElement* element = mutableElement(it.key())) {
                element->geometry = ToolDraft::translate(it.value(), offset);
                m_history.markChanged();
            }
    } else if (auto* draft = std::get_if<Draft>(&m_drag)) {
        draft->last = p;
        updateDraft(p, modifiers.shift, modifiers.option);
    } else if (const auto* resize = std::get_if<Resize>(&m_drag)) {
        // Option has no say in a live resize.
        const AnnotationElement result =
            HandleLayout::resizeRotated(resize->baseline, resize->handle, p, modifiers.shift, false);
        if (AnnotationElement* element = mutableElement(result.id)) {
            *element = result;
            m_history.markChanged();
        }
    }
    redraw();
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
    if (std::holds_alternative<Draft>(m_drag)) {
        finishDraft();
    } else if (const auto* erase = std::get_if<Erase>(&m_drag); erase && !erase->pending.isEmpty()) {
        const QSet<QUuid> pending = erase->pending;
        m_document.elements.removeIf([&](const AnnotationElement& element) { return pending.contains(element.id); });
        m_history.markChanged();
    }
    m_history.finishGesture();
    m_drag = Idle{};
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
    for (const PlacedHandle& placed : LiveCanvasChrome::handles(*selected))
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
