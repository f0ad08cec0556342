#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedChromeRevealController.h"

#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageControlsOverlay.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerRanges.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerTransparentRevealPolicy.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "Platform/Geometry/ScreenList.h"

namespace NebrikShared {

namespace {

constexpr double hiddenAlpha = 0.001;

bool isTransparent(double opacity)
{
    return PinnedStickerOpacityRange::isFullyTransparent(opacity);
}

}  // namespace

PinnedChromeRevealController::PinnedChromeRevealController(PinnedImageSessionController& session,
                                                           PinnedImageControlsOverlay& overlay, Environment environment,
                                                           Platform::Scheduler& scheduler)
    : m_session(&session), m_overlay(overlay), m_environment(std::move(environment)), m_scheduler(scheduler)
{}

PinnedChromeRevealController::~PinnedChromeRevealController()
{
    *m_alive = false;
    m_hideTask.cancel();
    if (m_hoverMonitorInstalled && m_environment.setPointerHoverMonitor)
        m_environment.setPointerHoverMonitor(false);
}

bool PinnedChromeRevealController::canAct() const
{
    return m_session && m_environment.hasWindow && m_environment.hasWindow();
}

void PinnedChromeRevealController::cancelHide()
{
    m_hideTask.cancel();
    m_hideTask = {};
}

void PinnedChromeRevealController::hideChrome()
{
    m_overlay.hide();
}

void PinnedChromeRevealController::revealControlsTransiently()
{
    if (!canAct())
        return;
    if (m_session->isAnimatingTransform()) {
        cancelHide();
        hideChrome();
        return;
    }
    cancelHide();
    m_overlay.show(m_session->frame());
    scheduleControlsHide();
}

void PinnedChromeRevealController::scheduleControlsHide()
{
    m_hideTask.cancel();
    std::weak_ptr<bool> alive = m_alive;
    m_hideTask = m_scheduler.after(hideDelay, [this, alive] {
        if (alive.expired() || !*alive.lock())
            return;
        m_hideTask = {};
        if (!m_pointerOnControls && !m_chromeDragActive)
            hideChrome();
    });
}

void PinnedChromeRevealController::updateChromeReveal(double alpha)
{
    if ((m_environment.isEditing && m_environment.isEditing()) || !canAct())
        return;
    cancelHide();
    if (m_session->isAnimatingTransform()) {
        hideChrome();
        return;
    }
    if (alpha <= hiddenAlpha) {
        if (!m_pointerOnControls)
            hideChrome();
        return;
    }
    m_overlay.reveal(std::min(alpha, 1.0), m_session->frame());
}

QRectF PinnedChromeRevealController::hoverRegion() const
{
    const QRectF frame = m_session ? m_session->frame() : QRectF();
    return m_overlay.isVisible() ? m_overlay.interactionFrame(frame) : frame;
}

QRectF PinnedChromeRevealController::keepRegion() const
{
    return m_overlay.interactionFrame(m_session ? m_session->frame() : QRectF());
}

void PinnedChromeRevealController::hideTransientUIIfPointerOutside()
{
    if (m_chromeDragActive || !canAct())
        return;
    // With nothing shown there is nothing to hide, and the pointer is not
    // asked for: that is a round trip to the X server, and every sticker pinned
    // over another makes the one below report that the pointer left it.
    const bool zoomShown = !m_environment.isZoomDisplayShown || m_environment.isZoomDisplayShown();
    if (!m_overlay.isVisible() && !zoomShown && !m_pointerInsideTransparentSticker && !hasPendingHide())
        return;
    if (Platform::pointerInRect(m_environment.pointerLocation(), keepRegion()))
        return;
    cancelHide();
    hideChrome();
    if (m_environment.hideZoomDisplay)
        m_environment.hideZoomDisplay();
    m_pointerInsideTransparentSticker = false;
}

void PinnedChromeRevealController::repositionControlsIfNeeded()
{
    if (canAct() && !m_session->isAnimatingTransform())
        m_overlay.reposition(m_session->frame());
}

void PinnedChromeRevealController::windowDidResignKey()
{
    if (!m_session)
        return;
    if (m_session->isEditingText())
        m_session->finishTextEditing();
    if (m_session->isSelectingImageText())
        m_session->finishImageTextSelection();
}

void PinnedChromeRevealController::chromePointerMoved()
{
    updateChromeReveal(1.0);
}

void PinnedChromeRevealController::chromePointerPresenceChanged(bool inside)
{
    m_pointerOnControls = inside;
    updateCommandTransparentReveal(m_environment.isCommandHeld && m_environment.isCommandHeld());
    if (inside)
        updateChromeReveal(1.0);
    else
        hideTransientUIIfPointerOutside();
}

void PinnedChromeRevealController::chromeDragStateChanged(bool active)
{
    m_chromeDragActive = active;
    if (!active)
        hideTransientUIIfPointerOutside();
}

void PinnedChromeRevealController::opacityDidChange(double opacity)
{
    syncTransparentRevealState(opacity);
    updateMouseEventPassthrough(opacity);
}

void PinnedChromeRevealController::transformAnimationWillStart()
{
    cancelHide();
    if (m_environment.hideZoomDisplay)
        m_environment.hideZoomDisplay();
    hideChrome();
}

void PinnedChromeRevealController::transformAnimationDidFinish()
{
    scheduleControlsHide();
}

void PinnedChromeRevealController::syncTransparentRevealState(double opacity)
{
    if (!m_session)
        return;
    if (isTransparent(opacity))
        updateCommandTransparentReveal(m_environment.isCommandHeld && m_environment.isCommandHeld());
    else if (m_session->isCommandRevealingTransparentSticker())
        m_session->setCommandRevealingTransparentSticker(false);
}

void PinnedChromeRevealController::updateCommandTransparentReveal(bool commandHeld)
{
    if (!m_session)
        return;
    if (!isTransparent(m_session->opacity())) {
        if (m_session->isCommandRevealingTransparentSticker())
            m_session->setCommandRevealingTransparentSticker(false);
        return;
    }
    const bool wanted = commandHeld || m_pointerOnControls;
    if (wanted == m_session->isCommandRevealingTransparentSticker())
        return;
    m_session->setCommandRevealingTransparentSticker(wanted);
    updateMouseEventPassthrough(m_session->opacity());
    if (wanted)
        revealControlsTransiently();
    else
        hideTransientUIIfPointerOutside();
}

void PinnedChromeRevealController::updateMouseEventPassthrough(double opacity)
{
    if (!m_session)
        return;
    if (m_environment.isEditing && m_environment.isEditing()) {
        if (m_environment.setIgnoresMouseEvents)
            m_environment.setIgnoresMouseEvents(false);
        return;
    }
    const bool passthrough =
        PinnedStickerMousePassthroughPolicy::shouldIgnoreMouseEvents(opacity,
                                                                     m_session->isCommandRevealingTransparentSticker());
    if (m_environment.setIgnoresMouseEvents)
        m_environment.setIgnoresMouseEvents(passthrough);
    if (passthrough) {
        if (!m_hoverMonitorInstalled) {
            m_hoverMonitorInstalled = true;
            if (m_environment.setPointerHoverMonitor)
                m_environment.setPointerHoverMonitor(true);
        }
    } else {
        if (m_hoverMonitorInstalled) {
            m_hoverMonitorInstalled = false;
            if (m_environment.setPointerHoverMonitor)
                m_environment.setPointerHoverMonitor(false);
        }
        m_pointerInsideTransparentSticker = false;
    }
}

void PinnedChromeRevealController::handleTransparentStickerPointerHover()
{
    if ((m_environment.isEditing && m_environment.isEditing()) || !canAct())
        return;
    if (!m_environment.isWindowVisible || !m_environment.isWindowVisible() || !isTransparent(m_session->opacity()))
        return;
    if (Platform::pointerInRect(m_environment.pointerLocation(), hoverRegion())) {
        m_pointerInsideTransparentSticker = true;
        revealControlsTransiently();
    } else if (m_pointerInsideTransparentSticker) {
        m_pointerInsideTransparentSticker = false;
        hideTransientUIIfPointerOutside();
    }
}

}  // namespace NebrikShared
