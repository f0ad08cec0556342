#pragma once
// One camera bubble: decides whether it can be shown (a camera that opens, a
// region large enough), shows and removes its window, runs the camera on the
// camera session's worker ("app.nebrik.recording.camera") at the size the
// wanted quality needs, keeps the renderer's parameters in step with the
// bubble, and tells its owner when the bubble appears or disappears. The open
// camera and its renderer are a RecordingCameraSession. The user's commands on a shown bubble (on/off, pause, resize,
// zoom, pan, drag, corners, pinch, the menu) are in RecordingCameraController+Commands.cpp.
//
// Used two ways: as the process-wide armed preview over a region being chosen
// (the static ...ArmedPreview operations), and owned by a recording, which
// takes the armed preview over with takeArmedPreview() or makes its own.
//
// Geometry is in global points with y up. Changes are written through the
// settings store (the settings record's camera fields) and the camera
// preferences. Opening, closing and size switches of the camera run on the
// session worker; the main thread never waits for them, except when the
// application quits, which waits until every camera is closed. Main thread only.
#include "NebrikShared/Capture/Recording/RecordingCameraMenu.h"
#include "NebrikShared/Capture/Recording/RecordingCameraOptions.h"
#include "NebrikShared/Capture/Recording/RecordingCameraSession.h"
#include "NebrikShared/Capture/Recording/RecordingServices.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

class RecordingCameraBubbleView;

// Arming: the bubble floats above the region overlay; recording: at the
// camera level, below the recording's own chrome.
enum class RecordingCameraStage { arming, recording };

class RecordingCameraController final : public QObject {
    Q_OBJECT
public:
    // Takes the cameras, the clock and the pinch router from `services`.
    RecordingCameraController(const RecordingServices& services, RecordingCameraPreferences preferences,
                              QObject* parent = nullptr);
    ~RecordingCameraController() override;

    // Called when a reconfiguration showed or removed the bubble, and after a
    // camera failure; then onOverlayWindowsChanged when the window changed.
    // Its one owner sets each; others listen to the signals of the same names.
    void setOnEnabledChange(std::function<void()> changed) { m_onEnabledChange = std::move(changed); }
    void setOnOverlayWindowsChanged(std::function<void()> changed) { m_onOverlayWindowsChanged = std::move(changed); }

    // reconfigure() in the current stage, then a diagnostic line when the
    // camera is wanted but cannot be shown.
    void prepare(const QRectF& region, const RecordingCameraOptions& options);
    // Takes region, options and stage over and shows, updates or hides the bubble.
    void reconfigure(const QRectF& region, const RecordingCameraOptions& options, RecordingCameraStage stage);
    // Hides the bubble; calls neither callback.
    void close();
    // Moves a shown bubble to its stored place in the new region.
    void followRegion(const QRectF& region);
    void setTemporarilyHidden(bool hidden);
    void bringToFront();

    bool isShowing() const;
    std::optional<QRectF> bubbleFrame() const;
    bool isAvailable() const { return m_isAvailable; }
    const RecordingCameraOptions& options() const { return m_options; }
    RecordingCameraStage stage() const { return m_stage; }
    std::optional<quint32> overlayWindowID() const { return m_overlayWindowID; }
    bool isPaused() const { return m_isPaused; }
    // The bubble's window, for tests and the owner's window lists.
    RecordingCameraBubbleView* bubble() const;

    // Commands (RecordingCameraController+Commands.cpp).
    void toggle();
    void setEnabled(bool enabled);
    void setPaused(bool paused);
    void adjustSize(double delta);
    void adjustZoom(double delta);
    void panBy(QSizeF movement);
    void dragBegan();
    void dragBubble(QSizeF movement);
    void dragEnded();
    void moveToCorner(RecordingCameraCorner corner);
    // A pinch step at the pointer (global points); true when it was used.
    bool handleMagnify(double magnification, QPointF pointer, bool option);
    // Opens the menu beside `near` (global points), else at the pointer; returns when it closed.
    void presentMenu(const std::optional<QRectF>& near = std::nullopt);
    // The menu's command of one item (its tag); unknown tags do nothing.
    void handleMenu(int tag);
    // What choosing a menu item with this command does.
    void chooseFromMenu(const RecordingCameraAction& action);
    bool canPan() const;
    // The menu that presentMenu() would show now.
    QList<RecordingCameraMenuNode> menuNodes() const;

    // Usability: a camera that exists and opens, and a region that holds at
    // least the smallest bubble.
    static bool isUsable(Platform::Camera::System& cameras, const QRectF& region,
                         const RecordingCameraOptions& options);
    // The cameras that can be chosen, by id and name.
    static QList<std::pair<QString, QString>> availableCameras(Platform::Camera::System& cameras);
    // No permission to ask for here: whether a camera exists and opens. Off the
    // main thread; `done` on the main thread.
    static void prepareCamera(Platform::Camera::System& cameras, std::function<void(bool)> done);

    // The armed preview: one shared controller in the arming stage.
    static RecordingCameraController* armedPreview();
    static bool isMenuOpen() { return s_isMenuOpen; }
    // A preview made here takes its services from `services`.
    static void showArmedPreview(const RecordingServices& services, const QRectF& region,
                                 const RecordingCameraOptions& options);
    static void updateArmedPreview(const QRectF& region);
    static void suspendArmedPreview();
    static void resumeArmedPreview(const QRectF& region);
    static void handOffArmedPreview();
    static void endArmedPreview(bool force);
    // Hands the armed preview to its new owner (a starting recording).
    static std::unique_ptr<RecordingCameraController> takeArmedPreview();

    // The toolkit's beep (the system's by default); replaced by hosts that report it.
    static void setBeep(std::function<void()> beep);
    static void playBeep();
    // The worker every camera opens, switches and closes on.
    static Platform::SerialQueue& sessionQueue() { return RecordingCameraSession::queue(); }

Q_SIGNALS:
    // After the owner's callbacks of the same names.
    void enabledChanged();
    void overlayWindowsChanged();

private:
    void enabledChange();
    void overlayWindowsChange();
    std::function<void()> m_onEnabledChange;
    std::function<void()> m_onOverlayWindowsChanged;
    void showBubble();
    void hideBubble();
    void applyGeometry();
    // What the renderer needs for the shown bubble.
    RecordingCameraRenderer::Parameters rendererParameters() const;
    void applyRendererParameters();
    // Opens the chosen camera for a bubble just shown.
    void startCapture();
    void captureFailed();
    void setLevelForStage();
    void writeEnabled(bool enabled);
    void beep();
    QSizeF regionSize() const { return m_regionRect.size(); }

    RecordingServices m_services;
    RecordingCameraOptions m_options;
    RecordingCameraPreferences m_preferences;
    QRectF m_regionRect;
    RecordingCameraStage m_stage = RecordingCameraStage::recording;
    bool m_isAvailable = false;
    bool m_isPaused = false;
    std::optional<quint32> m_overlayWindowID;
    QPointer<RecordingCameraBubbleView> m_bubble;
    RecordingCameraSession m_camera;
    QPointF m_dragStartOrigin;
    QHash<int, RecordingCameraAction> m_menuActions;

    static inline bool s_isMenuOpen = false;
};

}  // namespace NebrikShared
