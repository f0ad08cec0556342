#pragma once
// The pointer half of a region session's overlay, on points: hovering windows,
// dragging out a region, clicking a window or the whole display, and, once a
// region is committed (inline annotation, record arming), resizing it by its
// handles, moving it, dragging its corner-radius grip, removing composed
// windows and starting over with Command. The widget converts events once into
// these y-up points and forwards them; what a gesture leads to leaves through
// the hooks. The handler is the front over its parts: the one gesture under
// way (RegionSelectionGesture), snapping (RegionDragSnapping), the committed
// region's hit tests (RegionCommittedArea), what the pointer is over
// (RegionHover), the wait for the frozen picture (RegionFrozenWait) and the
// keyboard's offered region (RegionKeyboardCandidate). Main thread.
#include "NebrikAnnotation/Handle.h"
#include "NebrikShared/Capture/Annotation/AnnotationCanvasCursor.h"
#include "NebrikShared/Capture/Screenshot/RegionCommittedArea.h"
#include "NebrikShared/Capture/Screenshot/RegionDragSnapping.h"
#include "NebrikShared/Capture/Screenshot/RegionFrozenWait.h"
#include "NebrikShared/Capture/Screenshot/RegionHover.h"
#include "NebrikShared/Capture/Screenshot/RegionKeyboardCandidate.h"
#include "NebrikShared/Capture/Screenshot/RegionSelectionGesture.h"
#include "NebrikShared/Capture/Screenshot/WindowComposite.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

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

    // The display's frozen picture arrived: a finished choice waiting for it
    // is finished now, once.
    void attachFrozen() { m_frozen.attach(); }

    // Snapping a dragged corner onto edges near the pointer (RegionDragSnapping).
    void setSnapCandidateSource(RegionDragSnapping::Source source) { m_snapping.setSource(std::move(source)); }

    // A region offered from the keyboard (RegionKeyboardCandidate); a press in it takes it.
    void setKeyboardCandidate(std::optional<QRectF> rect, std::optional<QPointF> anchor);
    std::optional<QRectF> keyboardCandidate() const { return m_candidate.rect(); }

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
    void setCommittedSelection(const QRectF& committed) { m_committed.setRect(committed); }
    // Back to choosing a region.
    void abandonCommittedRegion();
    // Window layers of a composition, for the remove badges (empty: none shown).
    void setRemovableLayers(QList<CaptureComposition::Layer> layers)
    {
        m_committed.setRemovableLayers(std::move(layers));
    }
    void setCornerRadius(double radius) { m_committed.setCornerRadius(radius); }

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
    std::optional<QRectF> hoveredWindowRect() const { return m_hover.windowRect; }
    std::optional<uint32_t> hoveredWindowId() const { return m_hover.windowId; }
    std::optional<QRectF> pendingCaptureRect() const { return m_frozen.pendingRect(); }
    std::optional<QPointF> current() const;
    std::optional<QPointF> loupePoint() const { return m_hover.loupePoint; }
    std::optional<QRectF> committedSelection() const { return m_committed.rect(); }
    std::optional<QRectF> pendingRegion() const;
    std::optional<QRectF> reselectHoverRect() const { return m_hover.reselectRect; }
    std::optional<uint32_t> reselectHoverWindowId() const { return m_hover.reselectId; }
    std::optional<NebrikAnnotation::RectHandle> hoveredRegionHandle() const { return m_hover.handle; }
    std::optional<NebrikAnnotation::RectHandle> activeHandle() const;
    bool radiusGripHovered() const { return m_hover.gripHovered; }
    bool adjustingRadius() const { return std::holds_alternative<RegionSelectionGesture::Rounding>(m_gesture); }
    double cornerRadius() const { return m_committed.cornerRadius(); }
    bool isDragging() const { return std::holds_alternative<RegionSelectionGesture::Drawing>(m_gesture); }
    // The cursor the last event asked for; nothing leaves it as it is.
    std::optional<AnnotationCanvasCursor> cursor() const { return m_hover.cursor; }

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
    void pressAnnotating(QPointF point, Modifiers modifiers, int clickCount);
    void dragAnnotating(QPointF point, Modifiers modifiers);
    void releaseAnnotating(QPointF point);
    void updateHover(QPointF point);
    // The window offered to Command outside the committed region.
    void updateReselectHover(QPointF point);
    // A remove badge takes a press only with Command while annotating.
    std::optional<uint32_t> removeBadgeHit(QPointF point) const;
    void invalidate(const std::optional<QRectF>& rect, bool grown = true);
    // The loupe's square and the guide strips through its point.
    void invalidateLoupe(QPointF point);
    // Hands a finished choice on now, or once the frozen picture is there.
    void completeWhenFrozen(const QRectF& rect, std::optional<uint32_t> window);
    // The new region's drag under way, if any.
    RegionSelectionGesture::Drawing* drawing() { return std::get_if<RegionSelectionGesture::Drawing>(&m_gesture); }

    Mode m_mode;
    Phase m_phase = Phase::drawing;
    QSizeF m_bounds;
    double m_scale;
    Hooks m_hooks;
    QList<PickableWindow> m_windows;
    RegionSelectionGesture::State m_gesture;
    RegionDragSnapping m_snapping;
    RegionFrozenWait m_frozen;
    RegionKeyboardCandidate m_candidate;
    RegionCommittedArea m_committed;
    RegionHover m_hover;
};

}  // namespace NebrikShared
