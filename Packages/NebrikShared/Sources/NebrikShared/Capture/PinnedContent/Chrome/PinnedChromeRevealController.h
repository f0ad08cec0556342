#pragma once
// When a sticker's chrome shows, how long it stays, when it fades with the
// pointer's distance and when it goes; it keeps the chrome on the sticker while
// the window moves, and runs the fully transparent sticker: one at opacity 0
// lets every click through, follows the pointer through a hover monitor to show
// its chrome, and is revealed in outline (taking clicks again) while Command is
// held or the pointer rests on its chrome.
//
// Its owner, the sticker's window controller, forwards the chrome's, the
// content views' and the session's callbacks here. The 1 s hide runs on the
// injectable scheduler. Screen points, y up. Main thread only.
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <functional>

#include "Platform/Concurrency/Scheduler.h"

namespace NebrikShared {

class PinnedImageControlsOverlay;
class PinnedImageSessionController;

class PinnedChromeRevealController {
public:
    // What the controller needs of the sticker's window and the desktop.
    struct Environment {
        // The sticker has a window, and it is on screen.
        std::function<bool()> hasWindow;
        std::function<bool()> isWindowVisible;
        std::function<QPointF()> pointerLocation;
        // The program's Command key is held now.
        std::function<bool()> isCommandHeld;
        // The annotation editor runs inside the sticker.
        std::function<bool()> isEditing;
        std::function<void()> hideZoomDisplay;
        // Whether the zoom display shows now; none: taken as showing.
        std::function<bool()> isZoomDisplayShown;
        // Let clicks through the window (true) or take them (false).
        std::function<void(bool)> setIgnoresMouseEvents;
        // Start or stop watching the pointer while the window lets clicks
        // through; the watcher calls handleTransparentStickerPointerHover().
        std::function<void(bool)> setPointerHoverMonitor;
    };

    static constexpr double hideDelay = 1.0;

    PinnedChromeRevealController(PinnedImageSessionController& session, PinnedImageControlsOverlay& overlay,
                                 Environment environment, Platform::Scheduler& scheduler);
    ~PinnedChromeRevealController();

    // Shows the chrome now and hides it 1 s later.
    void revealControlsTransiently();
    // Restarts the 1 s hide.
    void scheduleControlsHide();
    // Shows the chrome at the alpha (0...1), or hides it at 0.001 or less.
    void updateChromeReveal(double alpha);
    // Hides chrome and zoom display unless the pointer is over sticker or chrome.
    void hideTransientUIIfPointerOutside();
    void repositionControlsIfNeeded();
    // The window stopped being key: in-place text editing and image-text
    // selection end.
    void windowDidResignKey();

    // The chrome's reports.
    void chromePointerMoved();
    void chromePointerPresenceChanged(bool inside);
    void chromeDragStateChanged(bool active);
    // The session's reports.
    void opacityDidChange(double opacity);
    void transformAnimationWillStart();
    void transformAnimationDidFinish();

    // The transparent sticker.
    void syncTransparentRevealState(double opacity);
    void updateMouseEventPassthrough(double opacity);
    void updateCommandTransparentReveal(bool commandHeld);
    void handleTransparentStickerPointerHover();

    // The hover region: sticker and chrome while the chrome shows, else the
    // sticker alone. The keep region is always sticker and chrome.
    QRectF hoverRegion() const;
    QRectF keepRegion() const;

    bool pointerOnControls() const { return m_pointerOnControls; }
    bool chromeDragActive() const { return m_chromeDragActive; }
    bool pointerInsideTransparentSticker() const { return m_pointerInsideTransparentSticker; }
    bool hasPendingHide() const { return m_hideTask.isValid(); }
    bool isHoverMonitorInstalled() const { return m_hoverMonitorInstalled; }

private:
    bool canAct() const;
    void cancelHide();
    void hideChrome();

    QPointer<PinnedImageSessionController> m_session;
    PinnedImageControlsOverlay& m_overlay;
    Environment m_environment;
    Platform::Scheduler& m_scheduler;
    Platform::ScheduledAction m_hideTask;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_pointerOnControls = false;
    bool m_chromeDragActive = false;
    bool m_pointerInsideTransparentSticker = false;
    bool m_hoverMonitorInstalled = false;
};

}  // namespace NebrikShared
