#pragma once
// One display's overlay of a region session: a frameless capture window over
// the whole display that shows its frozen picture dimmed, lights the window
// under the pointer, cuts the dragged region out with its size in pixels, and
// hands the choice on by the session's mode. Made once per display and shown
// again for every session.
//
// The widget is thin: it turns Qt's y-down events into the handler's y-up
// points once (RegionSelectionHandler), and the handler's rectangles back for
// drawing. Keys and the pointer come through the session's grab. How the
// session's parts reach each other is RegionOverlayHooks'. Main thread.
#include "NebrikShared/Capture/Screenshot/RegionOverlayHooks.h"
#include "NebrikShared/Capture/Screenshot/RegionScreenshotController.h"
#include "NebrikShared/Capture/Screenshot/RegionSelectionCompletion.h"
#include "NebrikShared/Capture/Screenshot/RegionSelectionHandler.h"
#include "NebrikShared/Capture/Screenshot/RegionSessionKeys.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotHintPlacement.h"
#include "Platform/X11/SessionGrab.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace Platform {
class FloatingWindow;
class WindowStack;
class Pasteboard;
class Scheduler;
}  // namespace Platform

namespace NebrikShared {

class AccessibilityTree;
class AnnotationCanvasCursors;
class ImageAnalyzing;
class RegionInlineStage;
class RegionRecordArming;
class RegionSnapCandidates;
class ScreenshotHintPresenter;
class RegionOverlayPreferences;

// What an overlay's text capture uses: the analyzer reads the region's text and
// the pasteboard receives it; without either no text is captured.
struct RegionInlineStageServices;

struct RegionOverlayServices {
    ImageAnalyzing* analyzer = nullptr;
    // Receives the captured text and a copied colour; none: nothing is copied.
    Platform::Pasteboard* pasteboard = nullptr;
    // What a region's inline editor is made with, read when it opens; none: no editor opens.
    const RegionInlineStageServices* stage = nullptr;
    // Other programs' elements for picking one; none: no element is picked.
    AccessibilityTree* accessibility = nullptr;
    // The recording work's bar for an armed region, read when it arms; none:
    // armed with Return and a double click only.
    RecordingHandOff* recording = nullptr;
    // The stored loupe zoom, last region, "Snap to Elements" switch and hint
    // panel switch; none: dragged corners never snap, nothing is kept and the
    // hints show.
    RegionOverlayPreferences* preferences = nullptr;
};

class RegionOverlayWindow final : public QWidget, public RegionOverlay {
public:
    // `primaryHeight`: the primary display's height in points, to place the
    // display's y-up frame among Qt's y-down windows. The clock times the
    // session's grab. The overlay and its stage's windows join `stack`.
    RegionOverlayWindow(Platform::ScreenInfo screen, int displayId, double primaryHeight, Platform::Scheduler& clock,
                        Platform::WindowStack& stack, RegionOverlayServices services = {});
    ~RegionOverlayWindow() override;

    // Told when an overlay is mapped for a session (the capture harness times it).
    static void setPresentedObserver(std::function<void(RegionOverlayWindow&)> observer);

    // RegionOverlay
    const Platform::ScreenInfo& screen() const override { return m_screen; }
    int displayId() const override { return m_displayId; }
    void begin(RegionOverlaySetup setup) override;
    bool hasFrozen() const override { return !m_frozen.image.isNull(); }
    std::optional<CapturedDisplay> frozen() const override;
    void attachFrozen(const CapturedDisplay& display) override;
    void mergePreCaptured(const QHash<uint32_t, QImage>& images, const QHash<uint32_t, TrimmedWindowImage>& trims,
                          bool replaceImages) override;
    void setWindowList(const QList<Platform::X11WindowInfo>& list) override;
    void seedInitialHover() override;
    void present() override;
    void dismiss() override;
    bool isKey() const override { return m_grab.isHeld(); }
    void makeKey() override;
    void routeCursor(QPointF global, bool commandHeld) override;

    const RegionSelectionHandler* handler() const { return m_handler.get(); }
    // The session's keys and element picking.
    RegionSessionKeys* keys() { return m_keys.get(); }
    const RegionElementMode* elementMode() const { return m_elements.get(); }
    // The inline annotation stage while a region is annotated.
    RegionInlineStage* inlineStage() const;
    // The armed recording while one is armed.
    RegionRecordArming* recordArming() const;
    // Ends the inline annotation with the action (Return, a double click, the toolbar).
    void finish(AnnotationAction action);

    // Merged into one update per turn of the event loop.
    void scheduleHintRefresh();
    // Hides the hints in this and every later session, or shows them again.
    void toggleHints();
    const ScreenshotHintPresenter* hints() const { return m_hints.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // y-up points of the handler against Qt's y-down widget points.
    QPointF toView(QPointF widget) const;
    QRectF toWidget(const QRectF& view) const;
    // The grab may send an event here while the pointer is over another
    // display's overlay (before the routing moved the grab): that one takes it.
    bool forwardToOverlayUnderPointer(QMouseEvent* event);
    void applyCursor();
    void tighten();
    // The inline stage's press routing.
    bool overlayTakesPress(QPointF view, Qt::KeyboardModifiers modifiers) const;
    // The widget's side of the session's parts (RegionOverlayHooks).
    class Parts;
    // Painting.
    void punchThrough(QPainter& painter, const QRectF& view, double cornerRadius) const;
    void drawHighlight(QPainter& painter, const QRectF& view, bool tinted) const;
    void drawSizeLabel(QPainter& painter, const QRectF& view) const;
    // Keys, element picking and the loupe.
    void setUpKeys();
    // The handler's snap candidates for this session.
    void setUpSnapping();
    // A pointer move while choosing, with Command's state: element picking or window hover.
    void choosingPointerMoved(QPointF view, bool commandHeld);
    void modifiersChanged(Qt::KeyboardModifiers modifiers);
    void drawLoupe(QPainter& painter, QPointF at, const std::optional<QRectF>& avoiding, bool showColor) const;
    void drawElementNotice(QPainter& painter) const;
    // The hint panel.
    void makeHints();
    ScreenshotHintPlacement::Inputs hintInputs() const;
    // The hint follows every change of a new inline stage's editor.
    void watchStageForHints();
    // This overlay now has the keyboard: the others drop their hints.
    void noteKeyForHints();

    Platform::ScreenInfo m_screen;
    int m_displayId;
    double m_primaryHeight;
    RegionOverlayServices m_services;
    Platform::FloatingWindow* m_floating = nullptr;
    RegionOverlaySetup m_setup;
    CapturedDisplay m_frozen;
    std::unique_ptr<RegionSelectionHandler> m_handler;
    std::unique_ptr<RegionSelectionCompletion> m_completion;
    std::unique_ptr<AnnotationCanvasCursors> m_cursors;
    std::unique_ptr<RegionElementMode> m_elements;
    std::unique_ptr<RegionSnapCandidates> m_snap;
    std::unique_ptr<RegionSessionKeys> m_keys;
    // Where the keyboard last moved the pointer (global pixels).
    std::optional<QPoint> m_warpedTo;
    Platform::SessionGrab m_grab;
    Platform::Scheduler& m_clock;
    Platform::WindowStack& m_stack;
    QPointer<RegionInlineStage> m_stage;
    QPointer<RegionRecordArming> m_arming;
    bool m_active = false;
    std::unique_ptr<Parts> m_parts;
    std::unique_ptr<RegionOverlayHooks> m_hooks;
    std::unique_ptr<ScreenshotHintPresenter> m_hints;
};

}  // namespace NebrikShared
