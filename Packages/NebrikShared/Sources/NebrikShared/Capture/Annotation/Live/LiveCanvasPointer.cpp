// Pointer gestures: what a press starts, selection, moves, handle resizes,
// the marquee and the eraser, drafting a new element (it joins the document at
// the press, is shaped by every drag and at the release is kept, its lifetime
// begun, or dropped with no undo step), and the end of every gesture with at
// most one undo step.
#include "LiveCanvasPointer.h"
#include "LiveCanvasChrome.h"
#include "NebrikAnnotation/HandleLayout.h"
#include "NebrikAnnotation/HitTesting.h"
#include "NebrikAnnotation/ToolDraft.h"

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

void LiveCanvasPointer::press(QPointF p, int clickCount, LiveCanvasModifiers modifiers)
{
    if (!m_canvas.drawingEnabled())
        return;
    // A click outside an open field only ends the typing.
    if (m_canvas.textField().isOpen()) {
        // The first press of a double click with the text tool opened an empty
        // field; the second one is about what lies under it.
        const std::optional<QString> typed = m_canvas.typedText();
        const bool untouched = !m_canvas.textField().editing()->elementID && (!typed || typed->trimmed().isEmpty());
        if (clickCount < 2 || !untouched) {
            m_canvas.commitTextEditing();
            return;
        }
        m_canvas.textField().close();
    }
    if (clickCount >= 2) {
        if (const std::optional<QUuid> hit = HitTesting::topmost(m_canvas.document().elements, p, hitTolerance)) {
            const AnnotationElement target = *m_canvas.element(*hit);
            if (target.kind.is(AnnotationKindCase::text)) {
                m_gesture = Idle{};
                m_canvas.editElement(target);
                return;
            }
            // A double click on a badge's leader is not one on its label.
            if (target.kind.is(AnnotationKindCase::stepBadge) && !HitTesting::isOverLeader(target, p, hitTolerance)) {
                m_gesture = Idle{};
                m_canvas.editElement(target);
                return;
            }
        }
    }
    if (m_canvas.tool() == LiveAnnotationTool::laser) {
        m_canvas.selection().clear();
        m_gesture = Laser{};
        m_canvas.laser().beginStroke();
        m_canvas.laser().append(p);
        return;
    }
    m_canvas.history().beginGesture(m_canvas.document().snapshot());
    if (m_canvas.tool() == LiveAnnotationTool::eraser) {
        m_canvas.selection().clear();
        Erase erase{p, {}, std::nullopt};
        if (const std::optional<QUuid> hit = HitTesting::topmost(m_canvas.document().elements, p, hitTolerance))
            erase.pending.insert(*hit);
        m_gesture = erase;
        m_canvas.redraw();
        return;
    }
    if (const std::optional<Handle> handle = handleHit(p); handle && m_canvas.selection().primary()) {
        if (const AnnotationElement* selected = m_canvas.element(*m_canvas.selection().primary())) {
            m_gesture = Resize{*handle, *selected};
            return;
        }
    }
    if (const std::optional<QUuid> hit = HitTesting::topmost(m_canvas.document().elements, p, hitTolerance)) {
        if (applySelectionRules(*hit, p, modifiers))
            return;
    } else if (modifiers.command) {
        m_gesture = Marquee{p, m_canvas.selection(), std::nullopt};
        return;
    }
    m_canvas.selection().clear();
    if (m_canvas.tool() == LiveAnnotationTool::text) {
        // Typed text records its own undo step when it is committed.
        m_canvas.history().dropGesture();
        m_canvas.textField().open(
            {std::nullopt, p, std::nullopt, QString(), m_canvas.fontSize(), m_canvas.currentColor()});
    } else {
        startDraft(p, modifiers);
    }
    m_canvas.redraw();
}

// True when the rules ended the press; false passes it on to drawing.
bool LiveCanvasPointer::applySelectionRules(const QUuid& hit, QPointF point, LiveCanvasModifiers modifiers)
{
    const bool selected = m_canvas.selection().contains(hit);
    if (!modifiers.command && !selected) {
        if (m_canvas.selectionRequiresCommand())
            return false;
        m_canvas.selection().selectOnly(hit);
        startMove(point);
        return true;
    }
    if (!modifiers.command && selected) {
        m_canvas.selection().promote(hit);
        startMove(point);
        return true;
    }
    if (selected) {
        m_canvas.selection().toggleOff(hit);
        m_gesture = Idle{};
        m_canvas.redraw();
        return true;
    }
    m_canvas.selection().extend(hit);
    startMove(point);
    return true;
}

void LiveCanvasPointer::startMove(QPointF point)
{
    Move move{point, {}};
    for (const QUuid& id : m_canvas.selection().all())
        if (const AnnotationElement* element = m_canvas.element(id))
            move.originals.insert(id, element->geometry);
    m_gesture = std::move(move);
    m_canvas.redraw();
}

void LiveCanvasPointer::drag(QPointF p, LiveCanvasModifiers modifiers)
{
    if (!m_canvas.drawingEnabled())
        return;
    if (std::holds_alternative<Laser>(m_gesture)) {
        m_canvas.laser().append(p);
        return;
    }
    if (std::holds_alternative<Idle>(m_gesture))
        return;
    if (auto* marquee = std::get_if<Marquee>(&m_gesture)) {
        marquee->rect = LiveCanvasGesture::spanned(marquee->start, p);
        m_canvas.selection() = LiveCanvasGesture::marqueeSelection(
            marquee->baseline, LiveCanvasGesture::touched(m_canvas.document().elements, *marquee->rect));
    } else if (auto* erase = std::get_if<Erase>(&m_gesture)) {
        erase->marquee = LiveCanvasGesture::spanned(erase->start, p);
        const QList<QUuid> touched = LiveCanvasGesture::touched(m_canvas.document().elements, *erase->marquee);
        erase->pending = QSet<QUuid>(touched.cbegin(), touched.cend());
    } else if (const auto* move = std::get_if<Move>(&m_gesture)) {
        if (move->originals.isEmpty())
            return;
        const QSizeF offset(p.x() - move->start.x(), p.y() - move->start.y());
        for (auto it = move->originals.cbegin(); it != move->originals.cend(); ++it)
            if (AnnotationElement* element = m_canvas.element(it.key())) {
                element->geometry = ToolDraft::translate(it.value(), offset);
                m_canvas.history().markChanged();
            }
    } else if (auto* draft = std::get_if<Draft>(&m_gesture)) {
        draft->last = p;
        updateDraft(p, modifiers.shift, modifiers.option);
    } else if (const auto* resize = std::get_if<Resize>(&m_gesture)) {
        // Option has no say in a live resize.
        const AnnotationElement result =
            HandleLayout::resizeRotated(resize->baseline, resize->handle, p, modifiers.shift, false);
        if (AnnotationElement* element = m_canvas.element(result.id)) {
            *element = result;
            m_canvas.history().markChanged();
        }
    }
    m_canvas.redraw();
}

std::optional<QUuid> LiveCanvasPointer::draftID() const
{
    const auto* draft = std::get_if<Draft>(&m_gesture);
    return draft ? std::optional<QUuid>(draft->id) : std::nullopt;
}

QSet<QUuid> LiveCanvasPointer::pendingErase() const
{
    const auto* erase = std::get_if<Erase>(&m_gesture);
    return erase ? erase->pending : QSet<QUuid>();
}

void LiveCanvasPointer::endStroke()
{
    if (isInGesture())
        finishGesture();
}

void LiveCanvasPointer::finishGesture()
{
    if (std::holds_alternative<Draft>(m_gesture)) {
        finishDraft();
    } else if (const auto* erase = std::get_if<Erase>(&m_gesture); erase && !erase->pending.isEmpty()) {
        const QSet<QUuid> pending = erase->pending;
        m_canvas.document().elements.removeIf(
            [&](const AnnotationElement& element) { return pending.contains(element.id); });
        m_canvas.history().markChanged();
    }
    m_canvas.history().finishGesture();
    m_gesture = Idle{};
    m_canvas.redraw();
    m_canvas.documentChanged();
}

std::optional<Handle> LiveCanvasPointer::handleHit(QPointF point) const
{
    if (!m_canvas.selection().co().isEmpty() || !m_canvas.selection().primary())
        return std::nullopt;
    const AnnotationElement* selected = m_canvas.element(*m_canvas.selection().primary());
    if (!selected || selected->geometry.asPath())
        return std::nullopt;
    for (const PlacedHandle& placed : LiveCanvasChrome::handles(*selected))
        if (QLineF(placed.point, point).length() <= handleRadius)
            return placed.handle;
    return std::nullopt;
}

AnnotationCanvasCursor LiveCanvasPointer::cursorAt(QPointF point) const
{
    using Kind = AnnotationCanvasCursor::Kind;
    if (m_canvas.tool() == LiveAnnotationTool::eraser)
        return AnnotationCanvasCursor::of(Kind::crosshair);
    if (handleHit(point))
        return AnnotationCanvasCursor::of(Kind::arrow);
    if (const std::optional<QUuid> hit = HitTesting::topmost(m_canvas.document().elements, point, hitTolerance);
        hit && m_canvas.selection().contains(*hit))
        return AnnotationCanvasCursor::of(Kind::openHand);
    const std::optional<double> pending = m_canvas.sizes().pendingSize(m_canvas.tool());
    switch (m_canvas.tool()) {
    case LiveAnnotationTool::pen:
    case LiveAnnotationTool::highlighter:
    case LiveAnnotationTool::line: {
        const double size = pending.value_or(LiveAnnotationTools::defaultLineWidth(m_canvas.tool()));
        const double diameter = m_canvas.tool() == LiveAnnotationTool::highlighter ? 3 * std::max(size, 1.0) : size;
        return {Kind::pen, AnnotationCanvasCursorKeys::penDiameter(diameter), m_canvas.currentColor(), {}};
    }
    case LiveAnnotationTool::text: return AnnotationCanvasCursor::of(Kind::iBeam);
    case LiveAnnotationTool::step: {
        const double size = pending.value_or(m_canvas.fontSize());
        return {Kind::badge, AnnotationCanvasCursorKeys::badgeDiameter(2 * std::max(12.0, size)),
                m_canvas.currentColor(), m_canvas.nextStepLabel()};
    }
    default: return AnnotationCanvasCursor::of(Kind::crosshair);
    }
}

AnnotationCanvasCursor LiveCanvasPointer::dragCursor() const
{
    using Kind = AnnotationCanvasCursor::Kind;
    if (std::holds_alternative<Move>(m_gesture))
        return AnnotationCanvasCursor::of(Kind::closedHand);
    if (std::holds_alternative<Resize>(m_gesture))
        return AnnotationCanvasCursor::of(Kind::arrow);
    if ((std::holds_alternative<Draft>(m_gesture) || std::holds_alternative<Idle>(m_gesture)) &&
        m_canvas.tool() == LiveAnnotationTool::text)
        return AnnotationCanvasCursor::of(Kind::iBeam);
    return AnnotationCanvasCursor::of(Kind::crosshair);
}

void LiveCanvasPointer::startDraft(QPointF p, LiveCanvasModifiers modifiers)
{
    const std::optional<AnnotationTool> engine = LiveAnnotationTools::engineTool(m_canvas.tool());
    if (!engine)
        return;
    const std::optional<AnnotationElement> element =
        ToolDraft::element(*engine, p, p, m_canvas.currentStyle(m_canvas.tool()), m_canvas.nextStepLabel(),
                           modifiers.shift, modifiers.option, QUuid::createUuid());
    if (!element)
        return;
    m_canvas.document().elements.append(*element);
    m_canvas.history().markChanged();
    m_gesture = Draft{element->id, p, p};
    m_drafting.begin(p);
}

AnnotationElement* LiveCanvasPointer::draftedElement()
{
    const auto* draft = std::get_if<Draft>(&m_gesture);
    return draft ? m_canvas.element(draft->id) : nullptr;
}

void LiveCanvasPointer::updateDraftModifiers(bool constrained, bool fromCenter)
{
    const auto* draft = std::get_if<Draft>(&m_gesture);
    if (!draft)
        return;
    updateDraft(draft->last, constrained, fromCenter);
    m_canvas.redraw();
}

void LiveCanvasPointer::updateDraft(QPointF c, bool constrained, bool fromCenter)
{
    AnnotationElement* drafted = draftedElement();
    if (drafted && m_drafting.reshape(*drafted, LiveAnnotationTools::engineTool(m_canvas.tool()),
                                      std::get<Draft>(m_gesture).start, c, constrained, fromCenter))
        m_canvas.history().markChanged();
}

void LiveCanvasPointer::stepDraftCurveAnimation()
{
    if (!m_drafting.stepBend(draftedElement()))
        return;
    m_canvas.history().markChanged();
    m_canvas.redraw();
}

void LiveCanvasPointer::finishDraft()
{
    AnnotationElement* drafted = draftedElement();
    const LiveDrafting::Outcome outcome = m_drafting.finish(drafted);
    if (outcome.changed)
        m_canvas.history().markChanged();
    if (!drafted)
        return;
    if (outcome.keep) {
        m_canvas.lifetime().stamp(drafted->id);
    } else if (const std::optional<AnnotationSnapshot> before = m_canvas.history().abandonGesture()) {
        m_canvas.document().apply(*before);
    }
}

}  // namespace NebrikShared
