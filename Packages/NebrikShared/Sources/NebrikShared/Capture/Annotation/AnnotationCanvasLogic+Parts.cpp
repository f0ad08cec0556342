// The canvas logic's parts (the wheel, the keys, the pointer) and what each
// reaches of the canvas through the functions given here.
#include "NebrikShared/Capture/Annotation/AnnotationCanvasLogic.h"

#include "NebrikShared/Capture/Annotation/InlineTextField.h"

#include "NebrikAnnotation/HitTesting.h"

namespace NebrikShared {

using namespace NebrikAnnotation;

AnnotationCanvasLogic::AnnotationCanvasLogic(AnnotationCanvasEditor& editor)
    : m_editor(editor)
    , m_mapping(editor)
    , m_wheel(editor, {
                          .hovered = [this] { return m_hoveredID; },
                          .overLeader =
                              [this](const QUuid& id, QPointF view) {
                                  const std::optional<AnnotationElement> found = element(id);
                                  return found && HitTesting::isOverLeader(*found, m_mapping.imagePoint(view),
                                                                           AnnotationCanvasPointer::hitTolerance);
                              },
                          .fieldOpen = [this] { return m_inline.isOpen(); },
                          .fieldResized =
                              [this](double fontSize) {
                                  if (m_inline.kind() == InlineKind::stepBadge)
                                      m_inline.setBadgeRadius(fontSize);
                              },
                          .penCursor = [this] { return penCursor(); },
                          .viewSize = [this] { return m_mapping.viewSize(); },
                          .zoomScale = [this] { return m_mapping.zoomScale(); },
                          .setZoomScale = [this](double scale) { m_mapping.setZoomScale(scale); },
                      })
    , m_keys(editor, m_wheel, keyServices,
             {
                 .fieldKeyPress = [this](const KeyInput& key) -> std::optional<bool> {
                     if (!fieldOpen())
                         return std::nullopt;
                     return m_field->keyPress(key.qtKey, key.modifiers, key.text) !=
                            InlineTextField::KeyResult::ignored;
                 },
                 .cursorAt = [this](QPointF view,
                                    Qt::KeyboardModifiers modifiers) { return modifiersChanged(view, modifiers); },
                 .toolCursor = [this] { return toolCursor(); },
                 .endSpacePan = [this] { m_pointer.endSpacePan(); },
             })
    , m_pointer(editor,
                {
                    .imagePoint = [this](QPointF view) { return m_mapping.imagePoint(view); },
                    .imageScale = [this] { return m_mapping.imageScale(); },
                    .handleHit = [this](QPointF view) { return handleHit(view); },
                    .rotateZoneHit = [this](QPointF view) { return rotateZoneHit(view); },
                    .worldHandles = [this](const AnnotationElement& element) { return worldHandles(element); },
                    .insertsPointAt =
                        [this](const AnnotationElement& element, QPointF image) {
                            return supportsPointInsertion(element) && insertionSpot(element, image);
                        },
                    .rotationCursor =
                        [this](RectHandle corner, const AnnotationElement& element) {
                            return rotationCursor(corner, element);
                        },
                    .chooseCursor =
                        [this](bool overElement, const std::optional<Handle>& handle, Qt::KeyboardModifiers modifiers,
                               std::optional<QPointF> pointerImage) {
                            return chooseCursor(overElement, handle, modifiers, pointerImage);
                        },
                    .cursorAt = [this](QPointF view,
                                       Qt::KeyboardModifiers modifiers) { return modifiersChanged(view, modifiers); },
                    .toolCursor = [this] { return toolCursor(); },
                    .watermarkDialCursor = [this] { return watermarkDialCursor(); },
                    .hoveredHandle = [this] { return m_hoveredHandle; },
                    .setHoveredHandle = [this](const std::optional<Handle>& handle) { m_hoveredHandle = handle; },
                    .clearHover =
                        [this] {
                            const bool had = m_hoveredID || m_hoveredHandle;
                            m_hoveredID.reset();
                            m_hoveredHandle.reset();
                            return had;
                        },
                    .pathEditID = [this] { return m_pathEditID; },
                    .setPathEditID = [this](const std::optional<QUuid>& id) { m_pathEditID = id; },
                    .badgeFieldOpening = [this](double radius) { m_inline.setBadgeRadius(radius); },
                    .field = [this] { return m_field; },
                })
{}

bool AnnotationCanvasLogic::fieldOpen() const
{
    return m_field && m_field->isOpen();
}

AnnotationCanvasLogic::Adjustment AnnotationCanvasLogic::wheel(const WheelStep& step, bool regionZoomInstalled)
{
    return m_wheel.wheel(step, regionZoomInstalled);
}

std::optional<AnnotationCanvasLogic::Adjustment>
AnnotationCanvasLogic::pinch(double magnification, QPointF view, Qt::KeyboardModifiers modifiers, bool frontmost)
{
    return m_wheel.pinch(magnification, view, modifiers, frontmost);
}

QRectF AnnotationCanvasLogic::opacityReadoutBox(QPointF anchor, QSizeF textSize) const
{
    return m_wheel.opacityReadoutBox(anchor, textSize);
}

AnnotationCanvasLogic::PointerResult AnnotationCanvasLogic::pointerPressed(QPointF view, int clickCount,
                                                                           Qt::KeyboardModifiers modifiers, double now)
{
    return m_pointer.pressed(view, clickCount, modifiers, now);
}

AnnotationCanvasLogic::PointerResult AnnotationCanvasLogic::pointerDragged(QPointF view,
                                                                           Qt::KeyboardModifiers modifiers)
{
    return m_pointer.dragged(view, modifiers);
}

AnnotationCanvasLogic::PointerResult AnnotationCanvasLogic::performActiveDrag(Qt::KeyboardModifiers modifiers)
{
    return m_pointer.performActiveDrag(modifiers);
}

AnnotationCanvasLogic::PointerResult AnnotationCanvasLogic::pointerReleased(QPointF view,
                                                                            Qt::KeyboardModifiers modifiers)
{
    return m_pointer.released(view, modifiers);
}

bool AnnotationCanvasLogic::rightPressed(bool hasEscape)
{
    return m_pointer.rightPressed(hasEscape);
}

std::optional<Handle> AnnotationCanvasLogic::nearestMidPointHandle(QPointF image) const
{
    return m_pointer.nearestMidPointHandle(image);
}

}  // namespace NebrikShared
