// The canvas's press, drag and release: which gesture a press starts (a fixed
// order of tests, the first that claims the press ends it), the drags the
// canvas carries out itself (rotation, handles, the lens dial) and the release
// that commits the gesture and opens the in-place field.
#include "NebrikShared/Capture/Annotation/AnnotationCanvasLogic.h"

#include "NebrikShared/Capture/Annotation/InlineTextField.h"

#include "Platform/Input/CommandKey.h"

#include "NebrikAnnotation/ElementBounds.h"
#include "NebrikAnnotation/ElementRotation.h"
#include "NebrikAnnotation/HandleLayout.h"
#include "NebrikAnnotation/HitTesting.h"
#include "NebrikAnnotation/LensDial.h"
#include "NebrikAnnotation/StepBadgeLabel.h"

#include <cmath>
#include <numbers>

namespace NebrikShared {

using namespace NebrikAnnotation;
namespace CK = Platform::CommandKey;
using Kind = AnnotationCanvasCursor::Kind;

namespace {

constexpr double rotationDeadZone = 2;
constexpr double rotationStep = 15;

double degreesOf(QPointF from, QPointF to)
{
    return std::atan2(to.y() - from.y(), to.x() - from.x()) * 180 / std::numbers::pi;
}

}  // namespace

std::optional<QUuid> AnnotationCanvasLogic::elementUnder(QPointF image) const
{
    return HitTesting::topmost(m_editor.document().elements, image, hitTolerance);
}

bool AnnotationCanvasLogic::fieldOpen() const
{
    return m_field && m_field->isOpen();
}

void AnnotationCanvasLogic::commitField()
{
    if (fieldOpen())
        m_field->commit();
}

// The field takes the text's own (unturned) anchor and turns itself with the
// element's rotation, as the renderer turns the element.
void AnnotationCanvasLogic::openTextField(QPointF imageAnchor, const QString& text, double fontSize,
                                          const RGBAColor& color, const std::optional<AnnotationStyle>& style)
{
    if (m_field)
        m_field->beginText(imageAnchor, text, fontSize, color, style);
}

void AnnotationCanvasLogic::openBadgeField(const QUuid& id, QPointF center, double radius, const QString& text)
{
    if (!m_field)
        return;
    const std::optional<AnnotationElement> badge = element(id);
    m_field->beginBadge(center, radius, text, RGBAColor::whiteColor(),
                        badge ? std::optional<AnnotationStyle>(badge->style) : std::nullopt);
}

void AnnotationCanvasLogic::openWatermarkField(const QString& text, double fontSize, const RGBAColor& color)
{
    if (m_field)
        m_field->beginWatermark(text, fontSize, color);
}

std::optional<Handle> AnnotationCanvasLogic::nearestMidPointHandle(QPointF image) const
{
    const std::optional<AnnotationElement> selected = selectedElement();
    if (!selected)
        return std::nullopt;
    std::optional<Handle> best;
    double bestDistance = 0;
    for (const PlacedHandle& placed : worldHandles(*selected)) {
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

std::optional<AnnotationCanvasLogic::PointerResult> AnnotationCanvasLogic::pressDoubleClick(QPointF view, QPointF image)
{
    PointerResult done;
    const std::optional<QUuid> hit = elementUnder(image);
    const std::optional<AnnotationElement> under = hit ? element(*hit) : std::nullopt;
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
            m_inlineBadgeRadius = edit->radius;
            openBadgeField(under->id, edit->center, edit->radius, edit->text);
        }
        return done;
    }
    if (m_editor.selectedID()) {
        if (const std::optional<Handle> handle = handleHit(view); handle && handle->type == Handle::Type::midPoint) {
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
        if (m_pathEditID == under->id)
            m_editor.insertMidPoint(image);
        else
            m_pathEditID = under->id;
        done.needsRedraw = true;
        return done;
    }
    return std::nullopt;
}

std::optional<AnnotationCanvasLogic::PointerResult> AnnotationCanvasLogic::pressOptionClick(QPointF view, QPointF image)
{
    PointerResult done;
    done.needsRedraw = true;
    if (m_editor.selectedID()) {
        if (const std::optional<Handle> handle = handleHit(view)) {
            if (handle->type == Handle::Type::midPoint) {
                m_editor.removeMidPoint(handle->index);
                m_hoveredHandle.reset();
                return done;
            }
            if (handle->type == Handle::Type::curveMid) {
                m_editor.straightenSelectedCurve();
                m_hoveredHandle.reset();
                return done;
            }
            // Any other handle is grabbed as usual.
            return std::nullopt;
        }
    }
    const std::optional<AnnotationElement> selected = selectedElement();
    if (selected && supportsPointInsertion(*selected) && insertionSpot(*selected, image)) {
        if (selected->kind.is(AnnotationKindCase::freehand))
            m_pathEditID = selected->id;
        m_editor.insertMidPoint(image);
        // The new point follows the pointer at once.
        if (const std::optional<Handle> handle = nearestMidPointHandle(image)) {
            m_gesture = HandleDrag{};
            m_hoveredHandle = handle;
            m_dragImagePoint = image;
            m_editor.beginResize(*handle);
        }
        return done;
    }
    return std::nullopt;
}

std::optional<AnnotationCanvasLogic::PointerResult> AnnotationCanvasLogic::pressHandles(QPointF view, QPointF image)
{
    PointerResult done;
    if (m_editor.selectedID()) {
        if (const std::optional<Handle> handle = handleHit(view)) {
            m_hoveredHandle = handle;
            m_dragImagePoint = image;
            switch (handle->type) {
            case Handle::Type::lensPan:
                m_gesture = LensPan{};
                m_editor.beginLensPan(image);
                done.cursor = AnnotationCanvasCursor::of(Kind::closedHand);
                return done;
            case Handle::Type::lensZoom:
                if (const std::optional<AnnotationElement> selected = selectedElement())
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
    if (const std::optional<RectHandle> corner = rotateZoneHit(view)) {
        if (const std::optional<AnnotationElement> selected = selectedElement()) {
            m_dragImagePoint = image;
            const QPointF center = ElementRotation::center(*selected);
            m_gesture = RotationDrag{*corner, center, degreesOf(center, image), ElementRotation::degrees(*selected)};
            m_editor.beginRotation();
            return done;
        }
    }
    return std::nullopt;
}

AnnotationCanvasLogic::PointerResult AnnotationCanvasLogic::pointerPressed(QPointF view, int clickCount,
                                                                           Qt::KeyboardModifiers modifiers, double now)
{
    PointerResult done;
    if (!isFinitePoint(view))
        return done;
    m_fieldPointer = false;
    // A press on the open field's text edits the text.
    if (fieldOpen() && m_field->hitsTextBand(view)) {
        m_fieldPointer = true;
        m_field->pointerPressed(view, clickCount, modifiers);
        return done;
    }
    const QPointF image = imagePoint(view);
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
    const std::optional<double> ended = m_field ? m_field->lastEntryEndedAt() : std::nullopt;
    const bool justEndedText = fieldOpen() || (ended && now - *ended < textEntryGrace);
    commitField();
    // 4.
    const bool hadHover = m_hoveredID || m_hoveredHandle;
    m_hoveredID.reset();
    m_hoveredHandle.reset();
    done.needsRedraw = hadHover;

    // 5.–9. Double clicks.
    if (doubleClick) {
        if (std::optional<PointerResult> result = pressDoubleClick(view, image))
            return *result;
        // 9. On empty canvas the host may take it as a confirmation.
        if (hasConfirm && !elementUnder(image)) {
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
        const std::optional<AnnotationElement> selected = element(*under);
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
    if (m_pathEditID && m_pathEditID != m_editor.selectedID())
        m_pathEditID.reset();
    // 19.
    if (m_editor.marqueeStart())
        done.cursor = AnnotationCanvasCursor::of(Kind::marquee);
    else if (m_editor.selectedID())
        done.cursor = AnnotationCanvasCursor::of(Kind::closedHand);
    done.needsRedraw = true;
    return done;
}

// --- Drag ---

AnnotationCanvasLogic::PointerResult AnnotationCanvasLogic::pointerDragged(QPointF view,
                                                                           Qt::KeyboardModifiers modifiers)
{
    if (fieldOpen()) {
        if (m_fieldPointer)
            m_field->pointerDragged(view);
        return {};
    }
    if (!isFinitePoint(view))
        return {};
    m_dragImagePoint = imagePoint(view);
    return performActiveDrag(modifiers);
}

AnnotationCanvasLogic::PointerResult AnnotationCanvasLogic::performActiveDrag(Qt::KeyboardModifiers modifiers)
{
    PointerResult result;
    if (!m_dragImagePoint || fieldOpen())
        return result;
    const QPointF p = *m_dragImagePoint;
    const bool shift = CK::isShiftHeld(modifiers);
    const bool option = CK::isOptionHeld(modifiers);
    if (const LensDialDrag* dial = gestureAs<LensDialDrag>()) {
        applyLensDial(p, *dial);
    } else if (const RotationDrag* rotation = gestureAs<RotationDrag>()) {
        return applyRotationDrag(p, shift, *rotation);
    } else if (isIn<HandleDrag>()) {
        return applyHandleDrag(p, shift, option);
    } else {
        m_editor.pointerDragged(p, shift, option);
        if (m_editor.marqueeRect())
            result.cursor = AnnotationCanvasCursor::of(Kind::crosshair);
    }
    return result;
}

AnnotationCanvasLogic::PointerResult AnnotationCanvasLogic::applyRotationDrag(QPointF image, bool shift,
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
    if (const std::optional<AnnotationElement> selected = selectedElement())
        result.cursor = AnnotationCanvasCursor{Kind::rotation,
                                               AnnotationCanvasCursorKeys::rotationKey(
                                                   outwardViewDegrees(rotation.corner, *selected)),
                                               {},
                                               {}};
    return result;
}

AnnotationCanvasLogic::PointerResult AnnotationCanvasLogic::applyHandleDrag(QPointF image, bool shift, bool option)
{
    PointerResult result;
    const std::optional<Handle> handle = m_editor.updateResize(image, shift, option);
    if (handle && handle != m_hoveredHandle) {
        m_hoveredHandle = handle;
        result.cursor = chooseCursor(false, handle, {}, image);
    }
    if (m_hoveredHandle && m_hoveredHandle->type == Handle::Type::watermarkDial)
        result.cursor = watermarkDialCursor();
    return result;
}

void AnnotationCanvasLogic::applyLensDial(QPointF image, const LensDialDrag& dial)
{
    const std::optional<AnnotationElement> selected = selectedElement();
    if (!selected || !selected->kind.is(AnnotationKindCase::magnifier))
        return;
    const double zoom = LensDial::zoom(dial.startZoom, (image.x() - dial.startImageX) * imageScale());
    if (std::isfinite(zoom))
        m_editor.setLensZoom(zoom);
}

// --- Release ---

AnnotationCanvasLogic::PointerResult AnnotationCanvasLogic::pointerReleased(QPointF view,
                                                                            Qt::KeyboardModifiers modifiers)
{
    PointerResult result;
    if (fieldOpen()) {
        if (m_fieldPointer)
            m_field->pointerReleased(view);
        m_fieldPointer = false;
        return result;
    }
    m_fieldPointer = false;
    result.needsRedraw = true;
    // 2. The end of a space-bar pan.
    if (isIn<SpacePan>()) {
        m_gesture = NoGesture{};
        m_editor.pointerUp();
        m_dragImagePoint.reset();
        result.cursor = m_editor.spacePanActive() ? AnnotationCanvasCursor::of(Kind::openHand)
                                                  : modifiersChanged(view, modifiers).value_or(toolCursor());
        return result;
    }
    // 3. A new text: its field opens now.
    if (isIn<PendingTextDraft>()) {
        m_gesture = NoGesture{};
        m_dragImagePoint.reset();
        if (const std::optional<AnnotationCanvasEditor::TextEdit> edit = m_editor.promoteTextDraftToEdit()) {
            const std::optional<QUuid> editing = m_editor.editingText();
            const std::optional<AnnotationElement> drafted = editing ? element(*editing) : std::nullopt;
            openTextField(edit->anchor, edit->text, edit->fontSize, m_editor.strokeColor(),
                          drafted ? std::optional<AnnotationStyle>(drafted->style) : std::nullopt);
        }
        return result;
    }
    // 4. The controller commits first; the dial's style gesture closes after.
    m_editor.pointerUp();
    if (isIn<LensDialDrag>())
        m_editor.endStyleGesture();
    m_gesture = NoGesture{};
    m_dragImagePoint.reset();
    // 5. A click on a selected text or badge opens it in place.
    if (const std::optional<PendingClickEdit> pending = std::exchange(m_pendingClickEdit, std::nullopt)) {
        const QUuid id = pending->id;
        const QPointF moved = view - pending->pressedAt;
        const std::optional<AnnotationElement> clicked = element(id);
        if (isFinitePoint(view) && std::hypot(moved.x(), moved.y()) < clickSlop && clicked) {
            if (clicked->kind.is(AnnotationKindCase::text)) {
                if (const std::optional<AnnotationCanvasEditor::TextEdit> edit = m_editor.beginTextEdit(id)) {
                    openTextField(edit->anchor, edit->text, edit->fontSize, clicked->style.strokeColor, clicked->style);
                    return result;
                }
            } else if (clicked->kind.is(AnnotationKindCase::stepBadge)) {
                if (const std::optional<AnnotationCanvasEditor::BadgeEdit> edit = m_editor.beginBadgeEdit(id)) {
                    m_inlineBadgeRadius = edit->radius;
                    openBadgeField(id, edit->center, edit->radius, edit->text);
                }
                return result;
            }
        }
    }
    // 6. The hover as it stands after the release.
    if (isFinitePoint(view)) {
        const QPointF image = imagePoint(view);
        m_hoveredHandle = m_editor.selectedID() ? handleHit(view) : std::nullopt;
        result.cursor = chooseCursor(elementUnder(image).has_value(), m_hoveredHandle, modifiers, image);
    }
    return result;
}

bool AnnotationCanvasLogic::rightPressed(bool hasEscape)
{
    if (!hasEscape)
        return false;
    if (fieldOpen())
        m_field->remove();
    return true;
}

}  // namespace NebrikShared
