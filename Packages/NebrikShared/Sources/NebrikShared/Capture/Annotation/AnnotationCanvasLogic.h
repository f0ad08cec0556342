#pragma once
// The annotation canvas without its widget: the mapping between image pixels
// and view points, the hover and its hit zones, the choice of cursor, the
// routing of wheel steps and pinches to the editor, the rectangle a drag
// repaints and the drop's refusal. The widget forwards its events here and
// paints what this says; tests drive it with points and modifiers. The
// in-place field the presses open is an InlineTextField the widget owns.
//
// View space is the widget's: origin top left, y down (see
// AnnotationCanvasViewMapping). "Below the pointer" means a larger y. Cursor keys and the rotation
// cursor's direction keep the drawing convention (counter-clockwise, y up).
//
// Every number that comes from a document or an event is checked before it is
// turned into an integer; zoomScale stays finite within 1…6.
#include "NebrikShared/Capture/Annotation/AnnotationCanvasCursor.h"
#include "NebrikShared/Capture/Annotation/AnnotationCanvasEditor.h"
#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasGesture.h"
#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasInlineState.h"
#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasKeys.h"
#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasPointer.h"
#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasViewMapping.h"
#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasWheel.h"

#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikAnnotation/Handle.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <Qt>
#include <cmath>
#include <functional>
#include <optional>

namespace NebrikShared {

class InlineTextField;

class AnnotationCanvasLogic {
public:
    using InlineKind = AnnotationCanvasInlineState::Kind;

    explicit AnnotationCanvasLogic(AnnotationCanvasEditor& editor);
    // Its parts hold this logic: it stays where it was made.
    AnnotationCanvasLogic(const AnnotationCanvasLogic&) = delete;
    AnnotationCanvasLogic& operator=(const AnnotationCanvasLogic&) = delete;
    AnnotationCanvasEditor& editor() const { return m_editor; }
    // The in-place editor the presses open, commit and hand clicks to; it must
    // outlive the logic or be set back to null first.
    void setInlineField(InlineTextField* field) { m_field = field; }
    InlineTextField* inlineField() const { return m_field; }

    // --- The view: its size, the zoom, and the mapping between image pixels
    // and view points (AnnotationCanvasViewMapping) ---
    AnnotationCanvasViewMapping& mapping() { return m_mapping; }
    const AnnotationCanvasViewMapping& mapping() const { return m_mapping; }

    // --- Fields the widget and the gesture code set ---
    // The host's crop chrome is up: its handles own the cursor.
    bool isCropRegionMode() const { return m_cropRegionMode; }
    void setCropRegionMode(bool on) { m_cropRegionMode = on; }
    // The path whose points show handles, when one does.
    std::optional<QUuid> pathEditID() const { return m_pathEditID; }
    // Forgets the path edit once its element is gone.
    void dropStalePathEdit();
    // Where the held pointer last was, in image points; none while no button is held.
    std::optional<QPointF> dragImagePoint() const { return m_pointer.dragImagePoint(); }
    void setDragImagePoint(QPointF image) { m_pointer.setDragImagePoint(image); }

    // --- The gesture a press armed: one at a time, until the release ---
    using NoGesture = AnnotationCanvasGesture::NoGesture;
    using SpacePan = AnnotationCanvasGesture::SpacePan;
    using LensPan = AnnotationCanvasGesture::LensPan;
    using LensDialDrag = AnnotationCanvasGesture::LensDialDrag;
    using HandleDrag = AnnotationCanvasGesture::HandleDrag;
    using RotationDrag = AnnotationCanvasGesture::RotationDrag;
    using PendingTextDraft = AnnotationCanvasGesture::PendingTextDraft;
    using Gesture = AnnotationCanvasGesture::Gesture;
    const Gesture& gesture() const { return m_pointer.gesture(); }
    template <typename G>
    bool isIn() const
    {
        return std::holds_alternative<G>(gesture());
    }
    template <typename G>
    const G* gestureAs() const
    {
        return std::get_if<G>(&gesture());
    }
    // A press arms its gesture here; tests arm one directly.
    void beginGesture(Gesture gesture) { m_pointer.beginGesture(std::move(gesture)); }

    // --- The in-place field, as it tells (AnnotationCanvasInlineState) ---
    AnnotationCanvasInlineState& inlineState() { return m_inline; }
    // A field is open (text, watermark or badge label typed in place).
    bool inlineOpen() const { return m_inline.isOpen(); }
    InlineKind inlineKind() const { return m_inline.kind(); }
    double inlineBadgeRadius() const { return m_inline.badgeRadius(); }
    void fieldOpened(InlineKind kind, std::optional<double> badgeRadius = std::nullopt)
    {
        m_inline.opened(kind, badgeRadius);
    }
    void fieldClosed() { m_inline.closed(); }

    // --- Hover state ---
    std::optional<QUuid> hoveredID() const { return m_hoveredID; }
    std::optional<NebrikAnnotation::Handle> hoveredHandle() const { return m_hoveredHandle; }
    bool selectedRectHovered() const { return m_selectedRectHovered; }

    // --- Hit zones ---
    // The element's handles in image pixels, turned with it.
    QList<NebrikAnnotation::PlacedHandle> worldHandles(const NebrikAnnotation::AnnotationElement& element) const;
    std::optional<NebrikAnnotation::Handle> handleHit(QPointF view) const;
    std::optional<NebrikAnnotation::RectHandle> rotateZoneHit(QPointF view) const;
    // The corner's outward direction as a view angle in degrees, y up.
    static double outwardViewDegrees(NebrikAnnotation::RectHandle corner,
                                     const NebrikAnnotation::AnnotationElement& element);
    std::optional<NebrikAnnotation::AnnotationElement> selectedElement() const;
    std::optional<NebrikAnnotation::AnnotationElement> element(const QUuid& id) const;
    // The box the canvas outlines as an element's frame, image pixels.
    static QRectF frameBox(const NebrikAnnotation::AnnotationElement& element);
    static bool supportsPointInsertion(const NebrikAnnotation::AnnotationElement& element);

    // --- Hover and cursor ---
    struct HoverResult {
        std::optional<AnnotationCanvasCursor> cursor;  // nothing: leave the cursor alone
        bool needsRedraw = false;
    };
    // A pointer move to a view point. `hostClaims`: the host's own chrome is
    // under the pointer.
    HoverResult pointerMoved(QPointF view, Qt::KeyboardModifiers modifiers, bool hostClaims = false);
    // A modifier key went down or up with the pointer at `view` (inside the view
    // or not); the hover fields are not recomputed.
    std::optional<AnnotationCanvasCursor> modifiersChanged(QPointF view, Qt::KeyboardModifiers modifiers,
                                                           bool hostClaims = false) const;
    HoverResult pointerExited();
    // The rule of the cursor without a rotate zone.
    AnnotationCanvasCursor chooseCursor(bool overElement, const std::optional<NebrikAnnotation::Handle>& handle,
                                        Qt::KeyboardModifiers modifiers, std::optional<QPointF> pointerImage) const;
    AnnotationCanvasCursor toolCursor() const;
    // The pen cursor for the current width, the one a wheel step refreshes.
    AnnotationCanvasCursor penCursor() const;

    // --- Wheel and pinch: AnnotationCanvasWheel says what each does ---
    using WheelStep = AnnotationCanvasWheel::WheelStep;
    using Adjustment = AnnotationCanvasWheel::Adjustment;
    Adjustment wheel(const WheelStep& step, bool regionZoomInstalled);
    std::optional<Adjustment> pinch(double magnification, QPointF view, Qt::KeyboardModifiers modifiers,
                                    bool frontmost);
    QRectF opacityReadoutBox(QPointF anchor, QSizeF textSize) const;
    static QString opacityText(double opacity) { return AnnotationCanvasWheel::opacityText(opacity); }

    // --- Drawing support ---
    // The view rectangle a change to the selected, drafted or marquee content
    // repaints, reaching as far as shadows, outlines and chrome; nothing means
    // the whole view.
    std::optional<QRectF> interactionDirtyRect() const;
    // How far around an element's box its drawing and chrome reach, in view points.
    double dirtyPad(const NebrikAnnotation::AnnotationElement& element) const;

    // --- Press, drag and release: AnnotationCanvasPointer says what each does ---
    using PointerResult = AnnotationCanvasPointer::PointerResult;
    // The host set a confirm callback.
    void setHasConfirm(bool has) { m_pointer.setHasConfirm(has); }
    PointerResult pointerPressed(QPointF view, int clickCount, Qt::KeyboardModifiers modifiers, double now);
    // The caller repaints the interaction rectangles from before and after
    // (the drag changes only what they cover).
    PointerResult pointerDragged(QPointF view, Qt::KeyboardModifiers modifiers);
    // Shift or Option changed while the button is held: the drag again at the
    // same point with the new constraint.
    PointerResult performActiveDrag(Qt::KeyboardModifiers modifiers);
    PointerResult pointerReleased(QPointF view, Qt::KeyboardModifiers modifiers);
    bool rightPressed(bool hasEscape);
    bool fieldHasPointer() const { return m_pointer.fieldHasPointer(); }
    std::optional<NebrikAnnotation::Handle> nearestMidPointHandle(QPointF image) const;
    static constexpr double textEntryGrace = AnnotationCanvasPointer::textEntryGrace;
    static constexpr double clickSlop = AnnotationCanvasPointer::clickSlop;

    using ClickCounter = AnnotationCanvasGesture::ClickCounter;

    // --- Keys (AnnotationCanvasKeys) ---
    using KeyInput = AnnotationCanvasKeys::KeyInput;
    using KeyResult = AnnotationCanvasKeys::KeyResult;
    using KeyServices = AnnotationCanvasKeys::KeyServices;
    KeyServices keyServices;
    KeyResult keyPressed(const KeyInput& key) { return m_keys.keyPressed(key); }
    KeyResult keyReleased(const KeyInput& key) { return m_keys.keyReleased(key); }

    // --- Drop ---
    bool acceptsDrop(bool canImport) const { return !m_inline.isOpen() && !m_editor.ocrMode() && canImport; }

private:
    bool updateSelectedRectHover(QPointF image);
    bool insertionSpot(const NebrikAnnotation::AnnotationElement& element, QPointF image) const;
    AnnotationCanvasCursor watermarkDialCursor() const;
    AnnotationCanvasCursor rotationCursor(NebrikAnnotation::RectHandle corner,
                                          const NebrikAnnotation::AnnotationElement& element) const;
    bool fieldOpen() const;

    AnnotationCanvasEditor& m_editor;
    InlineTextField* m_field = nullptr;
    std::optional<QUuid> m_pathEditID;
    bool m_cropRegionMode = false;
    AnnotationCanvasViewMapping m_mapping;
    std::optional<QUuid> m_hoveredID;
    std::optional<NebrikAnnotation::Handle> m_hoveredHandle;
    bool m_selectedRectHovered = false;
    AnnotationCanvasInlineState m_inline;
    AnnotationCanvasWheel m_wheel;
    AnnotationCanvasKeys m_keys;
    AnnotationCanvasPointer m_pointer;
};

}  // namespace NebrikShared
