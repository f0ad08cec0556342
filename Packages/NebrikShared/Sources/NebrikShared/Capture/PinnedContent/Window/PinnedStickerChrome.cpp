#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerChrome.h"

#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedChromeRevealController.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageControlsOverlay.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageZoomHUDWindow.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Input/KeyCodes.h"
#include "Platform/Input/KeyboardMonitors.h"

#include <QGuiApplication>
#include <QPointer>
#include <utility>

namespace NebrikShared {

namespace {

// How often the pointer is looked at while a sticker lets clicks through and
// so receives no pointer events of its own.
constexpr double pointerPollSeconds = 0.05;

}  // namespace

bool PinnedStickerChrome::isCommandHeldNow()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

PinnedStickerChrome::PinnedStickerChrome(std::unique_ptr<PinnedImageControlsOverlay> overlay,
                                         PinnedImageSessionController& session, Platform::Scheduler& scheduler,
                                         Sticker sticker)
    : m_session(session), m_scheduler(scheduler), m_sticker(std::move(sticker)), m_overlay(std::move(overlay))
{
    Q_ASSERT(m_overlay);
    const QPointer<PinnedStickerChrome> self(this);
    PinnedChromeRevealController::Environment reveal{
        .hasWindow = [self] { return self && self->m_sticker.hasWindow(); },
        .isWindowVisible = [self] { return self && self->m_session.isVisible(); },
        .pointerLocation = [self] { return self ? self->m_sticker.pointerLocation() : QPointF(-1.0e9, -1.0e9); },
        .isCommandHeld = isCommandHeldNow,
        .isEditing = [self] { return self && self->m_sticker.isEditing(); },
        .hideZoomDisplay =
            [self] {
                if (self)
                    self->m_session.zoomHUD().hide();
            },
        .isZoomDisplayShown = [self] { return self && self->m_session.zoomHUD().isVisible(); },
        // The sticker panel lets clicks through by the session's opacity and
        // reveal, which this logic keeps.
        .setIgnoresMouseEvents = nullptr,
        .setPointerHoverMonitor =
            [self](bool installed) {
                if (self)
                    self->setPointerHoverMonitor(installed);
            },
    };
    m_reveal = std::make_unique<PinnedChromeRevealController>(m_session, *m_overlay, reveal, m_scheduler);

    m_overlay->onPointerMoved = [self] {
        if (self && self->m_reveal)
            self->m_reveal->chromePointerMoved();
    };
    m_overlay->onPointerPresenceChanged = [self](bool inside) {
        if (self && self->m_reveal)
            self->m_reveal->chromePointerPresenceChanged(inside);
    };
    m_overlay->onDragStateChanged = [self](bool active) {
        if (self && self->m_reveal)
            self->m_reveal->chromeDragStateChanged(active);
    };
    m_session.onOpacityDidChange = [self](double opacity) {
        if (self && self->m_reveal)
            self->m_reveal->opacityDidChange(opacity);
    };
    m_session.onTransformAnimationWillStart = [self] {
        if (self && self->m_reveal)
            self->m_reveal->transformAnimationWillStart();
    };
    m_session.onTransformAnimationDidFinish = [self] {
        if (self && self->m_reveal)
            self->m_reveal->transformAnimationDidFinish();
    };
    // Every move and resize, ours, the person's or the window manager's, takes
    // a visible chrome along in the same turn.
    connect(&m_session, &PinnedImageSessionController::frameChanged, this, [this] {
        if (m_reveal)
            m_reveal->repositionControlsIfNeeded();
    });
    // A hidden sticker takes its chrome along.
    connect(&m_session, &PinnedImageSessionController::visibleChanged, this, [this](bool visible) {
        if (!visible)
            m_overlay->hide();
    });

    // Command pressed or released, in this program or any other.
    const auto commandChanged = [self](const Platform::KeyboardEvent& event) {
        if (self && self->m_reveal)
            self->m_reveal->updateCommandTransparentReveal((event.modifierFlags & Platform::ModifierFlag::control) !=
                                                           0);
    };
    m_commandRevealMonitors.append(
        Platform::KeyboardMonitors::addLocalMonitor(Platform::KeyboardEventMask::flagsChanged,
                                                    [commandChanged](const Platform::KeyboardEvent& event) {
                                                        commandChanged(event);
                                                        return true;
                                                    }));
    if (const auto global =
            Platform::KeyboardMonitors::addGlobalMonitor(Platform::KeyboardEventMask::flagsChanged, commandChanged))
        m_commandRevealMonitors.append(*global);

    // A sticker created or restored at opacity 0 lets clicks through from the start.
    m_reveal->updateMouseEventPassthrough(m_session.opacity());
    m_reveal->syncTransparentRevealState(m_session.opacity());
}

PinnedStickerChrome::~PinnedStickerChrome()
{
    for (const quint64 token : std::as_const(m_commandRevealMonitors))
        Platform::KeyboardMonitors::removeMonitor(token);
    m_pointerHoverPolling = false;
    m_session.onOpacityDidChange = nullptr;
    m_session.onTransformAnimationWillStart = nullptr;
    m_session.onTransformAnimationDidFinish = nullptr;
    m_reveal.reset();
    m_overlay.release()->discard();
}

void PinnedStickerChrome::commandMayHaveChanged()
{
    m_reveal->updateCommandTransparentReveal(isCommandHeldNow());
}

void PinnedStickerChrome::setPointerHoverMonitor(bool installed)
{
    if (installed == m_pointerHoverPolling)
        return;
    m_pointerHoverPolling = installed;
    if (installed)
        pollPointerHover();
}

void PinnedStickerChrome::pollPointerHover()
{
    if (!m_pointerHoverPolling || !m_reveal)
        return;
    m_reveal->handleTransparentStickerPointerHover();
    const QPointer<PinnedStickerChrome> self(this);
    m_scheduler.after(pointerPollSeconds, [self] {
        if (self)
            self->pollPointerHover();
    });
}

}  // namespace NebrikShared
