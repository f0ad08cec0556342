#pragma once
// Drawing on a running recording. A transparent window named "drawing layer"
// covers the recorded region at the camera level and holds a live canvas, so
// the ink is in the recorded picture. While drawing is off the window lets
// every click through; it draws while the draw key is held (transient) or
// while the control bar's draw button has switched drawing on (locked), and
// then shows the drawing toolbar beside the control bar.
//
// Keys come from a local monitor (our windows) and, in direct builds, a global
// one that only observes; a key or modifier change seen by both is handled
// once, told by its time stamp. The canvas's right-click menu is answered
// here. Main thread only.
#include "NebrikAnnotation/PixelBufferPool.h"
#include "NebrikShared/Capture/Annotation/Live/LiveContextMenu.h"
#include "NebrikShared/Capture/Kit/RecordingDrawingKeys.h"
#include "NebrikShared/Capture/Recording/RecordingControllerPorts.h"

#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Input/KeyboardMonitors.h"

#include <QPointer>
#include <memory>

namespace Platform {
class Pasteboard;
class ScreenList;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

class AnnotationTooltip;
class KeyableOverlayPanel;
class LiveAnnotationCanvasView;
class RecordingAnnotationToolbar;

class RecordingAnnotationController final : public RecordingDrawingLayerPort, public LiveContextMenuHost {
public:
    using Mode = RecordingDrawingMode;
    static constexpr double toolMemoryDelay = 0.3;

    // Its windows join `stack`.
    RecordingAnnotationController(Platform::Scheduler& clock, Platform::ScreenList& screens,
                                  Platform::Pasteboard& pasteboard, NebrikAnnotation::PixelBufferPool& pixelBuffers,
                                  Platform::WindowStack& stack);
    ~RecordingAnnotationController() override;

    // The drawing layer's part of a recording.
    void setDrawModifier(std::optional<quint64> flags) override { m_drawModifier = flags; }
    // Makes the window and the canvas over the region and starts the key
    // monitors; nothing when they exist.
    void prepare(const QRectF& region) override;
    bool isDrawing() const override { return m_mode != Mode::off; }
    bool isSuspended() const override { return m_suspended; }
    void setSuspended(bool suspended) override;
    void toggleLocked() override;
    void showBackdrop(LiveAnnotationBackdrop backdrop) override;
    std::optional<uint32_t> overlayWindowID() const override { return m_overlayWindowID; }
    void follow(const QRectF& region) override;
    void close() override;

    Mode mode() const { return m_mode; }
    bool hasStrokes() const;
    void selectTool(LiveAnnotationTool tool);
    void selectColor(const NebrikAnnotation::RGBAColor& color);
    void cycleColor(bool backward);
    // Clears the ink and picks the last drawing tool kept for 0.3 s (the one
    // before the eraser when that was the eraser).
    void clearAll();

    // The monitors' handlers; true when the key was the drawing's.
    void flagsChanged(const Platform::KeyboardEvent& event);
    bool keyDown(const Platform::KeyboardEvent& event, const QString& characters);

    // LiveContextMenuHost.
    std::optional<LiveContextMenuEnvironment> contextMenuEnvironment(LiveAnnotationCanvasView& canvas) override;
    void perform(const LiveContextMenuAction& action, LiveAnnotationCanvasView& canvas) override;
    void contextMenuDidClose(LiveAnnotationCanvasView& canvas) override;

    // What shows, for tests and the harness.
    KeyableOverlayPanel* overlay() const;
    LiveAnnotationCanvasView* canvas() const { return m_canvas; }
    RecordingAnnotationToolbar* toolbar() const { return m_toolbar.get(); }
    LiveAnnotationToolbarModel& toolbarModel() { return m_toolbarModel; }
    LiveAnnotationTool savedTool() const { return m_savedTool; }
    // Only where the keys are read from elsewhere (tests): no monitors.
    void setInstallsMonitors(bool installs) { m_installsMonitors = installs; }
    // The modifiers held now, as keyboard-event flags (tests replace it).
    std::function<quint64()> currentFlags;

private:
    void setMode(Mode mode);
    void applyInteractivity();
    void updateToolbar();
    void startMonitors();
    void stopMonitors();
    void setDrawKeyHeld(bool held);
    void applyHoldRule(quint64 flags, bool checkMenu);
    void setCursorShape(Qt::CursorShape shape);

    Platform::Scheduler& m_clock;
    Platform::ScreenList& m_screens;
    Platform::Pasteboard& m_pasteboard;
    NebrikAnnotation::PixelBufferPool& m_pixelBuffers;
    Platform::WindowStack& m_stack;
    std::unique_ptr<AnnotationTooltip> m_tooltip;
    QPointer<KeyableOverlayPanel> m_overlay;
    LiveAnnotationCanvasView* m_canvas = nullptr;
    std::unique_ptr<RecordingAnnotationToolbar> m_toolbar;
    LiveAnnotationToolbarModel m_toolbarModel;
    Mode m_mode = Mode::off;
    bool m_suspended = false;
    std::optional<quint64> m_drawModifier;
    bool m_installsMonitors = true;
    std::optional<Platform::KeyboardMonitorToken> m_flagsLocal, m_flagsGlobal, m_keyLocal, m_keyGlobal;
    double m_lastFlagsTimestamp = -1;
    // The last key press handled, so its twin from the other monitor is not.
    struct LastKey {
        double timestamp = -1;
        quint32 keyCode = 0;
        bool handled = false;
    } m_lastKey;
    bool m_drawKeyHeld = false;
    std::optional<uint32_t> m_overlayWindowID;
    LiveAnnotationTool m_savedTool = LiveAnnotationTool::pen;
    LiveAnnotationTool m_previousSavedTool = LiveAnnotationTool::pen;
    Platform::ScheduledAction m_saveToolTimer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace NebrikShared
