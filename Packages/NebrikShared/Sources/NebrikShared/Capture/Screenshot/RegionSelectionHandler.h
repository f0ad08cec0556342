#pragma once
// The pointer half of a region session's overlay, on points: hovering windows,
// dragging out a region, clicking a window or the whole display, and, once a
// region is committed (inline annotation, record arming), resizing it by its
// handles, moving it, dragging its corner-radius grip, removing composed
// windows and starting over with Command. The widget converts events once into
// these y-up points and forwards them; what a gesture leads to leaves through
// the hooks. Main thread.
#include "NebrikAnnotation/Handle.h"
#include "NebrikShared/Capture/Annotation/AnnotationCanvasCursor.h"
#include "NebrikShared/Capture/Screenshot/WindowComposite.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <functional>
#include <optional>

namespace NebrikShared {

class RegionSelectionHandler {
public:
    enum class Mode { annotate, captureText, record, scrollCapture, translate };
    enum class Phase { drawing, annotating };

    struct Modifiers {
        bool shift = false;
        bool option = false;   // Alt
        bool command = false;  // Ctrl
    };

    struct Hooks {
        // A finished choice with its window when one was clicked.
        std::function<void(QRectF, std::optional<uint32_t>)> completeSelection;
        // A rectangle without a window (a region offered from the keyboard).
        std::function<void(QRectF)> commitSelection;
        // The committed region moved or resized (already pixel-snapped, at least 4 points a side).
        std::function<void(QRectF)> commitRegionResize;
        // A double click in the committed region: finish with copy, or start the armed recording.
        std::function<void()> finishCopy;
        std::function<void()> startRecording;
        // A press on a composed window's remove badge.
        std::function<void(uint32_t)> removeWindow;
        // A Command-click on the window offered outside the committed region.
        std::function<void()> appendOfferedWindow;
        // Leaves the committed region for a new one (tears the stage down).
        std::function<void()> abandonCommittedRegion;
        // The region's chrome: hide 0.2 s after a press unless released, hide now, show again.
        std::function<void()> scheduleChromeHide;
        std::function<void()> hideChrome;
        std::function<void()> showChrome;
        std::function<void(QRectF)> invalidate;
    };

    RegionSelectionHandler(Mode mode, QSizeF bounds, double scale);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    Mode mode() const { return m_mode; }
    // A committed region switched between annotation and an armed recording.
    void setMode(Mode mode) { m_mode = mode; }
    Phase phase() const { return m_phase; }
    QSizeF bounds() const { return m_bounds; }
    double scale() const { return m_scale; }

    // The pickable windows of this display, front to back (view points).
    void setWindows(QList<PickableWindow> windows) { m_windows = std::move(windows); }
    const QList<PickableWindow>& windows() const { return m_windows; }
    // The window the first containing rectangle belongs to.
    std::optional<WindowPick> pick(std::optional<uint32_t> window) const;

    // Whether the display's frozen picture is there; a finished choice waits for it.
    bool hasFrozen() const { return m_hasFrozen; }
    // The picture arrived: a waiting choice is finished now, once.
    void attachFrozen();

    // Snapping a dragged corner (of a new region, or a handle of the
    // committed one) onto edges near the pointer: off unless a source of
    // candidates is given (RegionSnapCandidates). The source is asked again
    // only once the pointer moved 6 points from where it was last asked.
    void setSnapCandidateSource(std::function<QList<QRectF>(QPointF)> source) { m_snapSource = std::move(source); }

    // A region offered from the keyboard, with the pointer where it was offered:
    // it stays while the pointer trembles by up to 12 points, and a press in it
    // takes it.
    void setKeyboardCandidate(std::optional<QRectF> rect, std::optional<QPointF> anchor);
    std::optional<QRectF> keyboardCandidate() const { return m_keyboardCandidate; }
    static constexpr double candidateTremble = 12.0;

    // --- Pointer, in view points (y up). ---
    void press(QPointF point, Modifiers modifiers, int clickCount);
    void drag(QPointF point, Modifiers modifiers);
    void release(QPointF point, Modifiers modifiers);
    // A pointer move without a button.
    void hover(QPointF point, Modifiers modifiers);
    // The pointer left this display.
    void clearHover();

    // --- Committed region (inline annotation or record arming). ---
    void enterAnnotating(const QRectF& committed);
    void setCommittedSelection(const QRectF& committed) { m_committed = committed; }
    // Back to choosing a region.
    void abandonCommittedRegion();
    // Window layers of a composition, for the remove badges (empty: none shown).
    void setRemovableLayers(QList<CaptureComposition::Layer> layers) { m_removable = std::move(layers); }
    void setCornerRadius(double radius) { m_cornerRadius = radius; }

    // --- Where a press over the committed region goes (the inline stage asks). ---
    enum class HitTarget { ordinary, overlay, toolbar, badge };
    struct HitQuery {
        QPointF point;
        bool toolbarContains = false;  // inside the visible floating toolbar
        bool badgeContains = false;    // inside the visible size badge
        bool spacePanning = false;
        bool annotationSelected = false;
        bool selectionTool = false;
        bool recognizingText = false;
        bool commandHeld = false;
        // An annotation lies within 6 pixels of the point.
        bool annotationUnderPoint = false;
    };
    // The overlay takes presses on the region's handles, grip and remove badges,
    // and on bare image with the selection tool (moving the region); the
    // canvas beneath takes the rest.
    HitTarget hitTarget(const HitQuery& query) const;

    // --- What is drawn. ---
    std::optional<QRectF> liveSelection() const;
    std::optional<QRectF> hoveredWindowRect() const { return m_hoveredRect; }
    std::optional<uint32_t> hoveredWindowId() const { return m_hoveredId; }
    std::optional<QRectF> pendingCaptureRect() const { return m_pendingCaptureRect; }
    std::optional<QPointF> current() const { return m_current; }
    std::optional<QPointF> loupePoint() const { return m_loupePoint; }
    std::optional<QRectF> committedSelection() const { return m_committed; }
    std::optional<QRectF> pendingRegion() const { return m_pendingRegion; }
    std::optional<QRectF> reselectHoverRect() const { return m_reselectRect; }
    std::optional<uint32_t> reselectHoverWindowId() const { return m_reselectId; }
    std::optional<NebrikAnnotation::RectHandle> hoveredRegionHandle() const { return m_hoveredHandle; }
    std::optional<NebrikAnnotation::RectHandle> activeHandle() const { return m_activeHandle; }
    bool radiusGripHovered() const { return m_gripHovered; }
    bool adjustingRadius() const { return m_radiusDrag.has_value(); }
    bool commandHeld() const { return m_commandHeld; }
    double cornerRadius() const { return m_cornerRadius; }
    bool isDragging() const { return m_start.has_value(); }
    // The cursor the last event asked for; nothing leaves it as it is.
    std::optional<AnnotationCanvasCursor> cursor() const { return m_cursor; }

    // --- Keyboard and element picking. ---
    // Moves the point of a new region's drag by a step, within the view, and
    // stops snapping for the rest of the drag; the new point, for the pointer.
    std::optional<QPointF> nudgeDrawingDrag(double dx, double dy);
    // Moves the point of a handle resize by a step from where it was (else
    // from the pointer); the new point, for the pointer.
    std::optional<QPointF> nudgeHandleDrag(double dx, double dy, QPointF pointer);
    // The committed region moved or scaled from the keyboard or the wheel:
    // kept in the view, on device pixels, and committed.
    bool replaceCommitted(const QRectF& rect);
    // A rectangle without a window chosen from the keyboard (Tab, an element).
    void commitRect(const QRectF& rect);
    // Offers a region from the keyboard at the pointer; false (the caller
    // beeps) when there is none, and nothing while dragging or annotating.
    bool summonCandidate(std::optional<QRectF> rect, QPointF pointer);
    // Return while choosing: the keyboard candidate, else the lit window, else
    // the whole display.
    void commitFromKeyboard();
    // Element picking took over the hover: the point is the loupe's, and with
    // no element the window under it stays pickable whole.
    void setElementHover(QPointF point, std::optional<PickableWindow> window);

private:
    void beginSelectionDrag(QPointF point, Modifiers modifiers);
    // The point a drag moves to: snapped onto the candidates near it unless
    // snapping is off for this drag or a modifier reshapes it.
    QPointF snappedDragPoint(QPointF point, Modifiers modifiers);
    void pressAnnotating(QPointF point, Modifiers modifiers, int clickCount);
    void dragAnnotating(QPointF point, Modifiers modifiers);
    void releaseAnnotating(QPointF point);
    void updateHover(QPointF point);
    void updateReselectHover(QPointF point);
    void setReselectHover(std::optional<QRectF> rect, std::optional<uint32_t> id);
    void setCursorForRegion(QPointF point);
    std::optional<uint32_t> removeBadgeHit(QPointF point) const;
    void invalidate(const std::optional<QRectF>& rect, bool grown = true);
    void invalidateLoupe(QPointF point);
    // Hands a finished choice on now, or once the frozen picture is there.
    void completeWhenFrozen(const QRectF& rect, std::optional<uint32_t> window);
    QRectF clampedToView(const QRectF& rect) const;

    Mode m_mode;
    Phase m_phase = Phase::drawing;
    QSizeF m_bounds;
    double m_scale;
    Hooks m_hooks;
    QList<PickableWindow> m_windows;
    bool m_hasFrozen = false;
    std::function<QList<QRectF>(QPointF)> m_snapSource;

    // A new region's drag.
    std::optional<QPointF> m_start;
    std::optional<QPointF> m_current;
    bool m_constrained = false;
    bool m_fromCenter = false;
    std::optional<QPointF> m_loupePoint;
    QList<QRectF> m_snapCandidates;
    std::optional<QPointF> m_lastSnapQuery;
    bool m_dragSnapSuppressed = false;
    // Where a handle drag put the dragged edge (snapped), for the keyboard's next step.
    std::optional<QPointF> m_resizeGuidePoint;

    std::optional<QRectF> m_keyboardCandidate;
    std::optional<QPointF> m_candidateAnchor;
    std::optional<QRectF> m_hoveredRect;
    std::optional<uint32_t> m_hoveredId;
    std::optional<QRectF> m_pendingCaptureRect;
    std::function<void()> m_pendingCommit;

    // The committed region and its gestures.
    std::optional<QRectF> m_committed;
    std::optional<QRectF> m_pendingRegion;
    std::optional<NebrikAnnotation::RectHandle> m_activeHandle;
    std::optional<QRectF> m_resizeBase;
    std::optional<std::pair<QRectF, QPointF>> m_moveBase;
    std::optional<std::pair<double, QPointF>> m_radiusDrag;
    std::optional<QPointF> m_regionDragOrigin;
    bool m_chromeHideArmed = false;
    double m_cornerRadius = 8.0;
    std::optional<NebrikAnnotation::RectHandle> m_hoveredHandle;
    bool m_gripHovered = false;
    struct ReselectAnchor {
        QPointF point;
        bool constrained;
        bool fromCenter;
    };
    std::optional<ReselectAnchor> m_reselectAnchor;
    std::optional<QRectF> m_reselectRect;
    std::optional<uint32_t> m_reselectId;
    QList<CaptureComposition::Layer> m_removable;
    bool m_commandHeld = false;

    std::optional<AnnotationCanvasCursor> m_cursor;
};

}  // namespace NebrikShared
