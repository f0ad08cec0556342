#pragma once
// The annotation canvas without its widget: the mapping between image pixels
// and view points, the hover and its hit zones, the choice of cursor, the
// routing of wheel steps and pinches to the editor, the rectangle a drag
// repaints and the drop's refusal. The widget forwards its events here and
// paints what this says; tests drive it with points and modifiers. The
// in-place field the presses open is an InlineTextField the widget owns.
//
// View space is the widget's: origin top left, y down. A 400 × 300 document in
// an 800 × 800 view gives contentRect (0, 100, 800, 600): image (0, 0) is view
// (0, 100). "Below the pointer" means a larger y. Cursor keys and the rotation
// cursor's direction keep the drawing convention (counter-clockwise, y up).
//
// Every number that comes from a document or an event is checked before it is
// turned into an integer; zoomScale stays finite within 1…6.
#include "NebrikShared/Capture/Annotation/AnnotationCanvasCursor.h"
#include "NebrikShared/Capture/Annotation/AnnotationCanvasEditor.h"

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
#include <variant>

namespace NebrikShared {

class InlineTextField;

class AnnotationCanvasLogic {
public:
    enum class InlineKind : std::uint8_t { text, watermark, stepBadge };

    explicit AnnotationCanvasLogic(AnnotationCanvasEditor& editor) : m_editor(editor) {}
    AnnotationCanvasEditor& editor() const { return m_editor; }
    // The in-place editor the presses open, commit and hand clicks to; it must
    // outlive the logic or be set back to null first.
    void setInlineField(InlineTextField* field) { m_field = field; }
    InlineTextField* inlineField() const { return m_field; }

    // --- Fields the widget and the gesture code set ---
    void setViewSize(QSizeF size) { m_viewSize = size; }
    QSizeF viewSize() const { return m_viewSize; }
    double zoomScale() const { return m_zoomScale; }
    // Kept within 1…6; a value that is not finite leaves it unchanged.
    void setZoomScale(double scale);
    bool isCropRegionMode = false;
    // The path whose points show handles, when one does.
    std::optional<QUuid> pathEditID() const { return m_pathEditID; }
    // Forgets the path edit once its element is gone.
    void dropStalePathEdit()
    {
        if (m_pathEditID && !element(*m_pathEditID))
            m_pathEditID.reset();
    }
    // Where the held pointer last was, in image points; none while no button is held.
    std::optional<QPointF> dragImagePoint() const { return m_dragImagePoint; }
    void setDragImagePoint(QPointF image) { m_dragImagePoint = image; }

    // --- The gesture a press armed: one at a time, until the release ---
    struct NoGesture {};
    // The space bar held: the selection moves with the pointer.
    struct SpacePan {};
    // A magnifier's view dragged.
    struct LensPan {};
    // A magnifier's zoom dialled sideways from where the press was.
    struct LensDialDrag {
        double startZoom = 4.0;
        double startImageX = 0;
    };
    // A resize, bend or path-point handle dragged.
    struct HandleDrag {};
    struct RotationDrag {
        NebrikAnnotation::RectHandle corner = NebrikAnnotation::RectHandle::topLeft;
        QPointF center;
        double startAngle = 0;
        double startRotation = 0;
    };
    // A new text drafted: its field opens at the release.
    struct PendingTextDraft {};
    using Gesture =
        std::variant<NoGesture, SpacePan, LensPan, LensDialDrag, HandleDrag, RotationDrag, PendingTextDraft>;
    const Gesture& gesture() const { return m_gesture; }
    template <typename G>
    bool isIn() const
    {
        return std::holds_alternative<G>(m_gesture);
    }
    template <typename G>
    const G* gestureAs() const
    {
        return std::get_if<G>(&m_gesture);
    }
    // A press arms its gesture here; tests arm one directly.
    void beginGesture(Gesture gesture) { m_gesture = std::move(gesture); }

    // --- The in-place field, as it tells ---
    // A field is open (text, watermark or badge label typed in place).
    bool inlineOpen() const { return m_inlineOpen; }
    InlineKind inlineKind() const { return m_inlineKind; }
    double inlineBadgeRadius() const { return m_inlineBadgeRadius; }
    // A badge label's field takes the badge's radius with it.
    void fieldOpened(InlineKind kind, std::optional<double> badgeRadius = std::nullopt);
    void fieldClosed() { m_inlineOpen = false; }

    // --- Hover state ---
    std::optional<QUuid> hoveredID() const { return m_hoveredID; }
    std::optional<NebrikAnnotation::Handle> hoveredHandle() const { return m_hoveredHandle; }
    bool selectedRectHovered() const { return m_selectedRectHovered; }

    // --- Conversions ---
    QRectF contentRect() const;
    double imageScale() const;
    QPointF imagePoint(QPointF view) const;
    QPointF viewPoint(QPointF image) const;
    QRectF viewRect(const QRectF& image) const;
    QRectF imageRect(const QRectF& view) const;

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

    // --- Wheel and pinch ---
    struct WheelStep {
        QPointF delta;  // pixelDelta when precise, else angleDelta / 120
        bool precise = false;
        QPointF view;
        Qt::KeyboardModifiers modifiers;
    };
    struct Adjustment {
        enum class Kind : std::uint8_t {
            none,
            opacity,
            leader,
            editingFont,
            selectionSize,
            toolSize,
            regionZoom,
            zoom
        };
        Kind kind = Kind::none;
        // The new opacity, its readout ("70%") and where it goes.
        std::optional<double> opacity;
        std::optional<QString> readout;
        QPointF readoutAt;
        // The editing font or badge label's new font size, in image pixels.
        double fontSize = 0;
        // What the host's region zoom got.
        double regionZoomStep = 0;
        // The pen cursor to show now, for the freehand and highlighter tools.
        std::optional<AnnotationCanvasCursor> penCursor;
        bool needsRedraw = false;
    };
    // `regionZoomInstalled`: the host zooms its own region instead of the view.
    Adjustment wheel(const WheelStep& step, bool regionZoomInstalled);
    // One pinch step at a view point; nothing when it is not consumed (no
    // magnification, outside the view, another window in front).
    std::optional<Adjustment> pinch(double magnification, QPointF view, Qt::KeyboardModifiers modifiers,
                                    bool frontmost);
    // The readout's box for a text of the given size, inside the view.
    QRectF opacityReadoutBox(QPointF anchor, QSizeF textSize) const;
    static QString opacityText(double opacity);

    // --- Drawing support ---
    // The view rectangle a change to the selected, drafted or marquee content
    // repaints, reaching as far as shadows, outlines and chrome; nothing means
    // the whole view.
    std::optional<QRectF> interactionDirtyRect() const;
    // How far around an element's box its drawing and chrome reach, in view points.
    double dirtyPad(const NebrikAnnotation::AnnotationElement& element) const;

    // --- Press, drag and release ---
    struct PointerResult {
        std::optional<AnnotationCanvasCursor> cursor;  // nothing: leave the cursor alone
        bool needsRedraw = false;
        // The host's confirm callback is to run (a double click on empty canvas).
        bool confirm = false;
    };
    // The host set a confirm callback.
    bool hasConfirm = false;
    // A left press at a view point. `clickCount` is 1 for a single click, 2 for
    // a double click (a third quick click counts as a double click too); `now`
    // is the scheduler's uptime.
    PointerResult pointerPressed(QPointF view, int clickCount, Qt::KeyboardModifiers modifiers, double now);
    // A move with the button held. The caller repaints the interaction
    // rectangles from before and after (the drag changes only what they cover).
    PointerResult pointerDragged(QPointF view, Qt::KeyboardModifiers modifiers);
    // Shift or Option changed while the button is held: the drag again at the
    // same point with the new constraint.
    PointerResult performActiveDrag(Qt::KeyboardModifiers modifiers);
    PointerResult pointerReleased(QPointF view, Qt::KeyboardModifiers modifiers);
    // A right press: drops an open field without committing it; true when the
    // host's escape callback should run (`hasEscape`).
    bool rightPressed(bool hasEscape);
    // Whether presses now go to the open field (a press landed on its text).
    bool fieldHasPointer() const { return m_fieldPointer; }
    // The bend or path point of the selected element nearest to an image point.
    std::optional<NebrikAnnotation::Handle> nearestMidPointHandle(QPointF image) const;
    // Seconds after a field closed during which a press only ends the entry.
    static constexpr double textEntryGrace = 0.25;
    // View points a release may lie from its press and still be a click.
    static constexpr double clickSlop = 3;

    // Counts quick presses near each other: 1, 2, 3 … (a new count after the
    // interval or beyond the distance).
    struct ClickCounter {
        int press(QPointF view, double now, double intervalSeconds, double distance);
        std::optional<double> lastTime;
        QPointF lastPoint;
        int count = 0;
    };

    // --- Keys ---
    struct KeyInput {
        // The physical key as a virtual (ANSI) key code, or nothing.
        std::optional<quint32> keyCode;
        int qtKey = 0;
        Qt::KeyboardModifiers modifiers;
        // The characters the key types (empty with Ctrl: read `qtKey`).
        QString text;
        bool autoRepeat = false;
        // Where the pointer is, in view space, for the cursor a key changes.
        std::optional<QPointF> pointer;
    };
    struct KeyResult {
        bool handled = false;
        std::optional<AnnotationCanvasCursor> cursor;
        bool needsRedraw = false;
        // The host's escape callback is to run.
        bool escape = false;
        // A size change to show (the pen cursor, a refit).
        std::optional<Adjustment> adjustment;
    };
    // What the keys reach outside the editor: the clipboard, the Live Text
    // selection, a picture's paste. Unset members do nothing.
    struct KeyServices {
        std::function<qint64()> pasteboardChangeCount;
        // Held elements and the change count at their copy.
        std::function<bool()> elementsHeld;
        std::function<std::optional<qint64>()> elementsCopiedAt;
        std::function<bool()> canImportPicture;
        // Inserts the clipboard's picture; true when it did.
        std::function<bool()> pasteSystemImage;
        // Copies the Live Text selection; true when there was text to copy.
        std::function<bool()> copyLiveText;
        bool hasEscape = false;
    };
    KeyServices keyServices;
    KeyResult keyPressed(const KeyInput& key);
    KeyResult keyReleased(const KeyInput& key);

    // --- Drop ---
    bool acceptsDrop(bool canImport) const { return !m_inlineOpen && !m_editor.ocrMode() && canImport; }

private:
    // Image points a press may miss an element by and still hit it.
    static constexpr double hitTolerance = 6;
    static bool isFinitePoint(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

    bool updateSelectedRectHover(QPointF image);
    bool insertionSpot(const NebrikAnnotation::AnnotationElement& element, QPointF image) const;
    AnnotationCanvasCursor watermarkDialCursor() const;
    Adjustment adjustOpacityAt(QPointF view, double amount);
    bool adjustLeaderIfHovering(QPointF view, double amount);
    std::optional<Adjustment> adjustSize(double amount);

    PointerResult applyRotationDrag(QPointF image, bool shift, const RotationDrag& rotation);
    PointerResult applyHandleDrag(QPointF image, bool shift, bool option);
    void applyLensDial(QPointF image, const LensDialDrag& dial);
    std::optional<QUuid> elementUnder(QPointF image) const;
    bool fieldOpen() const;
    void commitField();
    void openTextField(QPointF imageAnchor, const QString& text, double fontSize,
                       const NebrikAnnotation::RGBAColor& color,
                       const std::optional<NebrikAnnotation::AnnotationStyle>& style);
    void openBadgeField(const QUuid& id, QPointF center, double radius, const QString& text);
    void openWatermarkField(const QString& text, double fontSize, const NebrikAnnotation::RGBAColor& color);
    std::optional<PointerResult> pressDoubleClick(QPointF view, QPointF image);
    std::optional<PointerResult> pressOptionClick(QPointF view, QPointF image);
    std::optional<PointerResult> pressHandles(QPointF view, QPointF image);
    KeyResult commandKey(const KeyInput& key);
    KeyResult characterKey(const KeyInput& key);

    AnnotationCanvasEditor& m_editor;
    InlineTextField* m_field = nullptr;
    std::optional<QUuid> m_pathEditID;
    std::optional<QPointF> m_dragImagePoint;
    // A press on a selected text or badge: it opens in place when the release is a click.
    struct PendingClickEdit {
        QUuid id;
        QPointF pressedAt;
    };
    std::optional<PendingClickEdit> m_pendingClickEdit;
    bool m_fieldPointer = false;
    QSizeF m_viewSize;
    double m_zoomScale = 1.0;
    std::optional<QUuid> m_hoveredID;
    std::optional<NebrikAnnotation::Handle> m_hoveredHandle;
    bool m_selectedRectHovered = false;
    Gesture m_gesture;
    bool m_inlineOpen = false;
    InlineKind m_inlineKind = InlineKind::text;
    double m_inlineBadgeRadius = 0;
};

}  // namespace NebrikShared
