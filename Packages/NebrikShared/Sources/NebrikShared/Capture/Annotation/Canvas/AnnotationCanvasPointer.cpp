#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasPointer.h"

#include "NebrikShared/Capture/Annotation/InlineTextField.h"

#include "Platform/Input/CommandKey.h"

#include "NebrikAnnotation/ElementBounds.h"
#include "NebrikAnnotation/ElementRotation.h"
#include "NebrikAnnotation/HitTesting.h"
#include "NebrikAnnotation/LensDial.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace NebrikShared {

using namespace NebrikAnnotation;
namespace CK = Platform::CommandKey;
using Kind = AnnotationCanvasCursor::Kind;
using namespace AnnotationCanvasGesture;

namespace {

constexpr double rotationDeadZone = 2;
constexpr double rotationStep = 15;

bool isFinite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

double degreesOf(QPointF from, QPointF to)
{
    return std::atan2(to.y() - from.y(), to.x() - from.x()) * 180 / std::numbers::pi;
}

}  // namespace

AnnotationCanvasPointer::AnnotationCanvasPointer(AnnotationCanvasEditor& editor, Canvas canvas)
    : m_editor(editor), m_canvas(std::move(canvas))
{}

std::optional<AnnotationElement> AnnotationCanvasPointer::element(const std::optional<QUuid>& id) const
{
    if (!id)
        return std::nullopt;
    for (const AnnotationElement& candidate : m_editor.document().elements)
        if (candidate.id == *id)
            return candidate;
    return std::nullopt;
}

std::optional<QUuid> AnnotationCanvasPointer::elementUnder(QPointF image) const
{
    return HitTesting::topmost(m_editor.document().elements, image, hitTolerance);
}

bool AnnotationCanvasPointer::fieldOpen() const
{
    const InlineTextField* field = m_canvas.field();
    return field && field->isOpen();
}

// The field takes the text's own (unturned) anchor and turns itself with the
// element's rotation, as the renderer turns the element.
void AnnotationCanvasPointer::openTextField(QPointF imageAnchor, const QString& text, double fontSize,
                                            const RGBAColor& color, const std::optional<AnnotationStyle>& style)
{
    if (InlineTextField* field = m_canvas.field())
        field->beginText(imageAnchor, text, fontSize, color, style);
}

void AnnotationCanvasPointer::openBadgeField(const QUuid& id, const AnnotationCanvasEditor::BadgeEdit& edit)
{
    m_canvas.badgeFieldOpening(edit.radius);
    InlineTextField* field = m_canvas.field();
    if (!field)
        return;
    const std::optional<AnnotationElement> badge = element(id);
    field->beginBadge(edit.center, edit.radius, edit.text, RGBAColor::whiteColor(),
                      badge ? std::optional<AnnotationStyle>(badge->style) : std::nullopt);
}

void AnnotationCanvasPointer::openWatermarkField(const QString& text, double fontSize, const RGBAColor& color)
{
    if (InlineTextField* field = m_canvas.field())
        field->beginWatermark(text, fontSize, color);
}

void AnnotationCanvasPointer::endSpacePan()
{
    if (std::holds_alternative<SpacePan>(m_gesture))
        m_gesture = NoGesture{};
}

std::optional<Handle> AnnotationCanvasPointer::nearestMidPointHandle(QPointF image) const
{
    const std::optional<AnnotationElement> selected = element(m_editor.selectedID());
    if (!selected)
        return std::nullopt;
    std::optional<Handle> best;
    double bestDistance = 0;
    for (const PlacedHandle& placed : m_canvas.worldHandles(*selected)) {
        if (placed.handle.type != Handle::Type::midPoint)
            continue;
        const double distance = std::hypot(placed.point.x() - image.x(), placed.point.y() - image.y());
        if (!best || distance < bestDistance) {
            best = placed.handle;
            bestDistance = distance;
        }
    }
    return best;
}

// --- Press ---

std::optional<AnnotationCanvasPointer::PointerResult> AnnotationCanvasPointer::pressDoubleClick(QPointF view,
                                                                                                QPointF image)
{
    PointerResult done;
    const std::optional<QUuid> hit = elementUnder(image);
    const std::optional<AnnotationElement> under = element(hit);
    if (under && under->kind.is(AnnotationKindCase::text)) {
        if (const std::optional<AnnotationCanvasEditor::TextEdit> edit = m_editor.beginTextEdit(under->id)) {
            openTextField(edit->anchor, edit->text, edit->fontSize, under->style.strokeColor, under->style);
            return done;
        }
    }
    if (under && under->kind.is(AnnotationKindCase::watermark)) {
        if (const std::optional<AnnotationCanvasEditor::WatermarkEdit> edit =
                m_editor.beginWatermarkEdit(std::nullopt)) {
            openWatermarkField(edit->text, edit->fontSize, under->style.strokeColor);
            return done;
        }
    }
    if (under && under->kind.is(AnnotationKindCase::stepBadge) &&
        !HitTesting::isOverLeader(*under, image, hitTolerance)) {
        // A double click on a badge's body never goes further.
        if (const std::optional<AnnotationCanvasEditor::BadgeEdit> edit = m_editor.beginBadgeEdit(under->id)) {
            openBadgeField(under->id, *edit);
        }
        return done;
    }
    if (m_editor.selectedID()) {
        if (const std::optional<Handle> handle = m_canvas.handleHit(view);
            handle && handle->type == Handle::Type::midPoint) {
            m_editor.removeMidPoint(handle->index);
            return done;
        }
    }
    if (under && under->geometry.asSegment()) {
        m_editor.setSelectedID(under->id);
        m_editor.insertMidPoint(image);
        done.needsRedraw = true;
        return done;
    }
    if (under && under->kind.is(AnnotationKindCase::freehand)) {
        m_editor.setSelectedID(under->id);
        if (m_canvas.pathEditID() == under->id)
            m_editor.insertMidPoint(image);
        else
            m_canvas.setPathEditID(under->id);
        done.needsRedraw = true;
        return done;
    }
    return std::nullopt;
}

std::optional<AnnotationCanvasPointer::PointerResult> AnnotationCanvasPointer::pressOptionClick(QPointF view,
                                                                                                QPointF image)
{
    PointerResult done;
    done.needsRedraw = true;
    if (m_editor.selectedID()) {
        if (const std::optional<Handle> handle = m_canvas.handleHit(view)) {
            if (handle->type == Handle::Type::midPoint) {
                m_editor.removeMidPoint(handle->index);
                m_canvas.setHoveredHandle(std::nullopt);
                return done;
            }
            if (handle->type == Handle::Type::curveMid) {
                m_editor.straightenSelectedCurve();
                m_canvas.setHoveredHandle(std::nullopt);
                return done;
            }
            // Any other handle is grabbed as usual.
            return std::nullopt;
        }
    }
    const std::optional<AnnotationElement> selected = element(m_editor.selectedID());
    if (selected && m_canvas.insertsPointAt(*selected, image)) {
        if (selected->kind.is(AnnotationKindCase::freehand))
            m_canvas.setPathEditID(selected->id);
        m_editor.insertMidPoint(image);
        // The new point follows the pointer at once.
        if (const std::optional<Handle> handle = nearestMidPointHandle(image)) {
            m_gesture = HandleDrag{};
            m_canvas.setHoveredHandle(handle);
            m_dragImagePoint = image;
            m_editor.beginResize(*handle);
        }
        return done;
    }
    return std::nullopt;
}

std::optional<AnnotationCanvasPointer::PointerResult> AnnotationCanvasPointer::pressHandles(QPointF view, QPointF image)
{
    PointerResult done;
    if (m_editor.selectedID()) {
        if (const std::optional<Handle> handle = m_canvas.handleHit(view)) {
            m_canvas.setHoveredHandle(handle);
            m_dragImagePoint = image;
            switch (handle->type) {
            case Handle::Type::lensPan:
                m_gesture = LensPan{};
                m_editor.beginLensPan(image);
                done.cursor = AnnotationCanvasCursor::of(Kind::closedHand);
                return done;
            case Handle::Type::lensZoom:
                if (const std::optional<AnnotationElement> selected = element(m_editor.selectedID()))
                    m_gesture = LensDialDrag{selected->style.magnifierZoom.value_or(4), image.x()};
                else
                    m_gesture = LensDialDrag{};
                m_editor.beginStyleGesture();
                done.cursor = AnnotationCanvasCursor::of(Kind::resizeHorizontal);
                return done;
            default:
                m_gesture = HandleDrag{};
                m_editor.beginResize(*handle);
                return done;
            }
        }
    }
    if (const std::optional<RectHandle> corner = m_canvas.rotateZoneHit(view)) {
        if (const std::optional<AnnotationElement> selected = element(m_editor.selectedID())) {
            m_dragImagePoint = image;
            const QPointF center = ElementRotation::center(*selected);
            m_gesture = RotationDrag{*corner, center, degreesOf(center, image), ElementRotation::degrees(*selected)};
            m_editor.beginRotation();
            return done;
        }
    }
    return std::nullopt;
}

AnnotationCanvasPointer::PointerResult AnnotationCanvasPointer::pressed(QPointF view, int clickCount,
                                                                        Qt::KeyboardModifiers modifiers, double now)
{
    PointerResult done;
    if (!isFinite(view))
        return done;
    m_fieldPointer = false;
    InlineTextField* field = m_canvas.field();
    // A press on the open field's text edits the text.
    if (fieldOpen() && field->hitsTextBand(view)) {
        m_fieldPointer = true;
        field->pointerPressed(view, clickCount, modifiers);
        return done;
    }
    const QPointF image = m_canvas.imagePoint(view);
    const bool shift = CK::isShiftHeld(modifiers);
    const bool option = CK::isOptionHeld(modifiers);
    const bool command = CK::isCommandHeld(modifiers);
    const bool doubleClick = clickCount > 1;

    // 1. The space bar held: the selection moves, wherever the press is.
    if (m_editor.spacePanActive() && !fieldOpen() && !m_editor.allSelectedIDs().isEmpty()) {
        m_editor.beginSelectionMove(image);
        m_gesture = SpacePan{};
        m_dragImagePoint = image;
        done.cursor = AnnotationCanvasCursor::of(Kind::closedHand);
        return done;
    }
    // 2.–3. A press while typing, or just after, only ends the entry.
    const std::optional<double> ended = field ? field->lastEntryEndedAt() : std::nullopt;
    const bool justEndedText = fieldOpen() || (ended && now - *ended < textEntryGrace);
    if (fieldOpen())
        field->commit();
    // 4.
    done.needsRedraw = m_canvas.clearHover();

    // 5.–9. Double clicks.
    if (doubleClick) {
        if (std::optional<PointerResult> result = pressDoubleClick(view, image))
            return *result;
        // 9. On empty canvas the host may take it as a confirmation.
        if (m_hasConfirm && !elementUnder(image)) {
            done.confirm = true;
            return done;
        }
    }
    // 10.
    if (clickCount == 1 && option && !command) {
        if (std::optional<PointerResult> result = pressOptionClick(view, image))
            return *result;
    }
    // 11.–12.
    if (std::optional<PointerResult> result = pressHandles(view, image))
        return *result;
    const std::optional<QUuid> under = elementUnder(image);
    // 13.
    if (justEndedText && !under) {
        done.needsRedraw = true;
        return done;
    }
    // 14. A new text: the press lies on the middle of its first line.
    if (m_editor.tool() == AnnotationTool::text && !justEndedText && !command && !under) {
        const QSizeF space = ElementBounds::textSize(QStringLiteral(" "), m_editor.textFontSize());
        m_editor.beginTextDraft(QPointF(image.x(), image.y() - space.height() * 0.5));
        m_gesture = PendingTextDraft{};
        done.needsRedraw = true;
        return done;
    }
    // 15.
    if (m_editor.tool() == AnnotationTool::watermark && !justEndedText && !command && !under) {
        if (const std::optional<AnnotationCanvasEditor::WatermarkEdit> edit = m_editor.beginWatermarkEdit(image)) {
            openWatermarkField(edit->text, edit->fontSize, m_editor.strokeColor());
            done.needsRedraw = true;
            return done;
        }
    }
    // 16. A click on a selected text or badge may open it at the release.
    if (under && m_editor.selectedID() == under) {
        const std::optional<AnnotationElement> selected = element(under);
        if (selected &&
            (selected->kind.is(AnnotationKindCase::text) || selected->kind.is(AnnotationKindCase::stepBadge)) &&
            !HitTesting::isOverLeader(*selected, image, hitTolerance)) {
            m_pendingClickEdit = PendingClickEdit{*under, view};
        }
    }
    // 17.
    m_dragImagePoint = image;
    m_editor.pointerDown(image, shift, option, command);
    // 18.
    if (const std::optional<QUuid> pathEdit = m_canvas.pathEditID(); pathEdit && pathEdit != m_editor.selectedID())
        m_canvas.setPathEditID(std::nullopt);
    // 19.
    if (m_editor.marqueeStart())
        done.cursor = AnnotationCanvasCursor::of(Kind::marquee);
    else if (m_editor.selectedID())
        done.cursor = AnnotationCanvasCursor::of(Kind::closedHand);
    done.needsRedraw = true;
    return done;
}

// --- Drag ---

AnnotationCanvasPointer::PointerResult AnnotationCanvasPointer::dragged(QPointF view, Qt::KeyboardModifiers modifiers)
{
    if (fieldOpen()) {
        if (m_fieldPointer)
            m_canvas.field()->pointerDragged(view);
        return {};
    }
    if (!isFinite(view))
        return {};
    m_dragImagePoint = m_canvas.imagePoint(view);
    return performActiveDrag(modifiers);
}

AnnotationCanvasPointer::PointerResult AnnotationCanvasPointer::performActiveDrag(Qt::KeyboardModifiers modifiers)
{
    PointerResult result;
    if (!m_dragImagePoint || fieldOpen())
        return result;
    const QPointF p = *m_dragImagePoint;
    const bool shift = CK::isShiftHeld(modifiers);
    const bool option = CK::isOptionHeld(modifiers);
    if (const auto* dial = std::get_if<LensDialDrag>(&m_gesture)) {
        applyLensDial(p, *dial);
    } else if (const auto* rotation = std::get_if<RotationDrag>(&m_gesture)) {
        return applyRotationDrag(p, shift, *rotation);
    } else if (std::holds_alternative<HandleDrag>(m_gesture)) {
        return applyHandleDrag(p, shift, option);
    } else {
        m_editor.pointerDragged(p, shift, option);
        if (m_editor.marqueeRect())
            result.cursor = AnnotationCanvasCursor::of(Kind::crosshair);
    }
    return result;
}

AnnotationCanvasPointer::PointerResult AnnotationCanvasPointer::applyRotationDrag(QPointF image, bool shift,
                                                                                  const RotationDrag& rotation)
{
    PointerResult result;
    const double theta = degreesOf(rotation.center, image);
    double a = std::fmod(rotation.startRotation + theta - rotation.startAngle, 360.0);
    if (a > 180)
        a -= 360;
    if (a <= -180)
        a += 360;
    double angle;
    if (shift)
        angle = rotationStep * std::round(a / rotationStep);
    else
        angle = std::abs(a) < rotationDeadZone ? 0 : a;
    if (!std::isfinite(angle))
        return result;
    m_editor.updateRotation(angle);
    if (const std::optional<AnnotationElement> selected = element(m_editor.selectedID()))
        result.cursor = m_canvas.rotationCursor(rotation.corner, *selected);
    return result;
}

AnnotationCanvasPointer::PointerResult AnnotationCanvasPointer::applyHandleDrag(QPointF image, bool shift, bool option)
{
    PointerResult result;
    const std::optional<Handle> handle = m_editor.updateResize(image, shift, option);
    if (handle && handle != m_canvas.hoveredHandle()) {
        m_canvas.setHoveredHandle(handle);
        result.cursor = m_canvas.chooseCursor(false, handle, {}, image);
    }
    if (const std::optional<Handle> hovered = m_canvas.hoveredHandle();
        hovered && hovered->type == Handle::Type::watermarkDial)
        result.cursor = m_canvas.watermarkDialCursor();
    return result;
}

void AnnotationCanvasPointer::applyLensDial(QPointF image, const LensDialDrag& dial)
{
    const std::optional<AnnotationElement> selected = element(m_editor.selectedID());
    if (!selected || !selected->kind.is(AnnotationKindCase::magnifier))
        return;
    const double zoom = LensDial::zoom(dial.startZoom, (image.x() - dial.startImageX) * m_canvas.imageScale());
    if (std::isfinite(zoom))
        m_editor.setLensZoom(zoom);
}

// --- Release ---

AnnotationCanvasPointer::PointerResult AnnotationCanvasPointer::released(QPointF view, Qt::KeyboardModifiers modifiers)
{
    PointerResult result;
    if (fieldOpen()) {
        if (m_fieldPointer)
            m_canvas.field()->pointerReleased(view);
        m_fieldPointer = false;
        return result;
    }
    m_fieldPointer = false;
    result.needsRedraw = true;
    // 2. The end of a space-bar pan.
    if (std::holds_alternative<SpacePan>(m_gesture)) {
        m_gesture = NoGesture{};
        m_editor.pointerUp();
        m_dragImagePoint.reset();
        result.cursor = m_editor.spacePanActive() ? AnnotationCanvasCursor::of(Kind::openHand)
                                                  : m_canvas.cursorAt(view, modifiers).value_or(m_canvas.toolCursor());
        return result;
    }
    // 3. A new text: its field opens now.
    if (std::holds_alternative<PendingTextDraft>(m_gesture)) {
        m_gesture = NoGesture{};
        m_dragImagePoint.reset();
        if (const std::optional<AnnotationCanvasEditor::TextEdit> edit = m_editor.promoteTextDraftToEdit()) {
            const std::optional<QUuid> editing = m_editor.textField().editingText();
            const std::optional<AnnotationElement> drafted = element(editing);
            openTextField(edit->anchor, edit->text, edit->fontSize, m_editor.strokeColor(),
                          drafted ? std::optional<AnnotationStyle>(drafted->style) : std::nullopt);
        }
        return result;
    }
    // 4. The controller commits first; the dial's style gesture closes after.
    m_editor.pointerUp();
    if (std::holds_alternative<LensDialDrag>(m_gesture))
        m_editor.endStyleGesture();
    m_gesture = NoGesture{};
    m_dragImagePoint.reset();
    // 5. A click on a selected text or badge opens it in place.
    if (const std::optional<PendingClickEdit> pending = std::exchange(m_pendingClickEdit, std::nullopt)) {
        const QUuid id = pending->id;
        const QPointF moved = view - pending->pressedAt;
        const std::optional<AnnotationElement> clicked = element(id);
        if (isFinite(view) && std::hypot(moved.x(), moved.y()) < clickSlop && clicked) {
            if (clicked->kind.is(AnnotationKindCase::text)) {
                if (const std::optional<AnnotationCanvasEditor::TextEdit> edit = m_editor.beginTextEdit(id)) {
                    openTextField(edit->anchor, edit->text, edit->fontSize, clicked->style.strokeColor, clicked->style);
                    return result;
                }
            } else if (clicked->kind.is(AnnotationKindCase::stepBadge)) {
                if (const std::optional<AnnotationCanvasEditor::BadgeEdit> edit = m_editor.beginBadgeEdit(id)) {
                    openBadgeField(id, *edit);
                }
                return result;
            }
        }
    }
    // 6. The hover as it stands after the release.
    if (isFinite(view)) {
        const QPointF image = m_canvas.imagePoint(view);
        const std::optional<Handle> handle = m_editor.selectedID() ? m_canvas.handleHit(view) : std::nullopt;
        m_canvas.setHoveredHandle(handle);
        result.cursor = m_canvas.chooseCursor(elementUnder(image).has_value(), handle, modifiers, image);
    }
    return result;
}

bool AnnotationCanvasPointer::rightPressed(bool hasEscape)
{
    if (!hasEscape)
        return false;
    if (fieldOpen())
        m_canvas.field()->remove();
    return true;
}

}  // namespace NebrikShared
