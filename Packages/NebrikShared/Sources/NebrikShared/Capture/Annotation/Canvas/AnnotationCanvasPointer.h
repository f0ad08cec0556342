#pragma once
// The annotation canvas's press, drag and release: which gesture a press arms
// (a fixed order of tests, the first that claims the press ends it), the drags
// the canvas carries out itself (rotation, handles, the lens dial) and the
// release that commits the gesture and opens the in-place field. It holds the
// one gesture under way until the release.
//
// It reaches the canvas (conversions, hit zones, the hover, cursors, the
// in-place field) only through `Canvas`. Main thread only.
#include "NebrikShared/Capture/Annotation/AnnotationCanvasCursor.h"
#include "NebrikShared/Capture/Annotation/AnnotationCanvasEditor.h"
#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasGesture.h"

#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikAnnotation/Handle.h"

#include <QList>
#include <QPointF>
#include <QUuid>
#include <Qt>
#include <functional>
#include <optional>

namespace NebrikShared {

class InlineTextField;

class AnnotationCanvasPointer {
public:
    struct PointerResult {
        std::optional<AnnotationCanvasCursor> cursor;  // nothing: leave the cursor alone
        bool needsRedraw = false;
        // The host's confirm callback is to run (a double click on empty canvas).
        bool confirm = false;
    };

    // What a press, drag or release asks of the canvas and tells it.
    struct Canvas {
        std::function<QPointF(QPointF view)> imagePoint;
        // View points per image pixel.
        std::function<double()> imageScale;
        std::function<std::optional<NebrikAnnotation::Handle>(QPointF view)> handleHit;
        std::function<std::optional<NebrikAnnotation::RectHandle>(QPointF view)> rotateZoneHit;
        // The element's handles in image pixels, turned with it.
        std::function<QList<NebrikAnnotation::PlacedHandle>(const NebrikAnnotation::AnnotationElement&)> worldHandles;
        // Whether an Option click at an image point adds a point to the element.
        std::function<bool(const NebrikAnnotation::AnnotationElement&, QPointF image)> insertsPointAt;
        // The rotation cursor over the element's corner.
        std::function<AnnotationCanvasCursor(NebrikAnnotation::RectHandle corner,
                                             const NebrikAnnotation::AnnotationElement& element)>
            rotationCursor;
        std::function<AnnotationCanvasCursor(bool overElement, const std::optional<NebrikAnnotation::Handle>& handle,
                                             Qt::KeyboardModifiers modifiers, std::optional<QPointF> pointerImage)>
            chooseCursor;
        // The cursor for the pointer at a view point; nothing: leave it alone.
        std::function<std::optional<AnnotationCanvasCursor>(QPointF view, Qt::KeyboardModifiers modifiers)> cursorAt;
        std::function<AnnotationCanvasCursor()> toolCursor;
        std::function<AnnotationCanvasCursor()> watermarkDialCursor;
        // The hovered handle, and forgetting the whole hover (true when there was one).
        std::function<std::optional<NebrikAnnotation::Handle>()> hoveredHandle;
        std::function<void(const std::optional<NebrikAnnotation::Handle>& handle)> setHoveredHandle;
        std::function<bool()> clearHover;
        // The path whose points show handles.
        std::function<std::optional<QUuid>()> pathEditID;
        std::function<void(const std::optional<QUuid>& id)> setPathEditID;
        // A badge label's field opens with the badge's radius.
        std::function<void(double radius)> badgeFieldOpening;
        // The in-place field, when the host gave one.
        std::function<InlineTextField*()> field;
    };

    // Image points a press may miss an element by and still hit it.
    static constexpr double hitTolerance = 6;
    // Seconds after a field closed during which a press only ends the entry.
    static constexpr double textEntryGrace = 0.25;
    // View points a release may lie from its press and still be a click.
    static constexpr double clickSlop = 3;

    AnnotationCanvasPointer(AnnotationCanvasEditor& editor, Canvas canvas);

    const AnnotationCanvasGesture::Gesture& gesture() const { return m_gesture; }
    // A press arms its gesture here; tests arm one directly.
    void beginGesture(AnnotationCanvasGesture::Gesture gesture) { m_gesture = std::move(gesture); }
    // The space bar went up: a pan under way ends.
    void endSpacePan();
    // Where the held pointer last was, in image points; none while no button is held.
    std::optional<QPointF> dragImagePoint() const { return m_dragImagePoint; }
    void setDragImagePoint(QPointF image) { m_dragImagePoint = image; }
    // The host set a confirm callback.
    void setHasConfirm(bool has) { m_hasConfirm = has; }

    // A left press at a view point. `clickCount` is 1 for a single click, 2 for
    // a double click (a third quick click counts as a double click too); `now`
    // is the scheduler's uptime.
    PointerResult pressed(QPointF view, int clickCount, Qt::KeyboardModifiers modifiers, double now);
    // A move with the button held.
    PointerResult dragged(QPointF view, Qt::KeyboardModifiers modifiers);
    // The drag again at the last point, with new modifiers.
    PointerResult performActiveDrag(Qt::KeyboardModifiers modifiers);
    PointerResult released(QPointF view, Qt::KeyboardModifiers modifiers);
    // A right press: drops an open field without committing it; true when the
    // host's escape callback should run.
    bool rightPressed(bool hasEscape);
    // Whether presses now go to the open field (a press landed on its text).
    bool fieldHasPointer() const { return m_fieldPointer; }
    // The bend or path point of the selected element nearest to an image point.
    std::optional<NebrikAnnotation::Handle> nearestMidPointHandle(QPointF image) const;

private:
    std::optional<NebrikAnnotation::AnnotationElement> element(const std::optional<QUuid>& id) const;
    std::optional<QUuid> elementUnder(QPointF image) const;
    bool fieldOpen() const;
    void openTextField(QPointF imageAnchor, const QString& text, double fontSize,
                       const NebrikAnnotation::RGBAColor& color,
                       const std::optional<NebrikAnnotation::AnnotationStyle>& style);
    void openBadgeField(const QUuid& id, const AnnotationCanvasEditor::BadgeEdit& edit);
    void openWatermarkField(const QString& text, double fontSize, const NebrikAnnotation::RGBAColor& color);
    std::optional<PointerResult> pressDoubleClick(QPointF view, QPointF image);
    std::optional<PointerResult> pressOptionClick(QPointF view, QPointF image);
    std::optional<PointerResult> pressHandles(QPointF view, QPointF image);
    PointerResult applyRotationDrag(QPointF image, bool shift, const AnnotationCanvasGesture::RotationDrag& rotation);
    PointerResult applyHandleDrag(QPointF image, bool shift, bool option);
    void applyLensDial(QPointF image, const AnnotationCanvasGesture::LensDialDrag& dial);

    AnnotationCanvasEditor& m_editor;
    Canvas m_canvas;
    AnnotationCanvasGesture::Gesture m_gesture;
    std::optional<QPointF> m_dragImagePoint;
    // A press on a selected text or badge: it opens in place when the release is a click.
    struct PendingClickEdit {
        QUuid id;
        QPointF pressedAt;
    };
    std::optional<PendingClickEdit> m_pendingClickEdit;
    bool m_fieldPointer = false;
    bool m_hasConfirm = false;
};

}  // namespace NebrikShared
