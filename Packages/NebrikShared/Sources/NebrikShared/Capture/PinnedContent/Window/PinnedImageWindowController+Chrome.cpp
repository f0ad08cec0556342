// The sticker window controller's chrome: it makes the chrome with the window,
// forwards the chrome's, the content views' and the session's reports to the
// reveal logic, watches the Command key and, while the sticker lets clicks
// through, the pointer; and it builds and runs the context menu.
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedChromeRevealController.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageControlsOverlay.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWindow.h"
#include "NebrikShared/Shared/UI/MediaPlayback.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Input/KeyCodes.h"
#include "Platform/Input/KeyboardMonitors.h"

#include <QAction>
#include <QGuiApplication>
#include <QPointer>

namespace NebrikShared {

namespace {

// How often the pointer is looked at while a sticker lets clicks through and
// so receives no pointer events of its own.
constexpr double pointerPollSeconds = 0.05;

// The program's Command key is Ctrl.
bool isCommandHeldNow()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

}  // namespace

void PinnedImageWindowController::installChrome(const PinnedStickerEnvironment& environment)
{
    m_popUpContextMenu = environment.popUpContextMenu;
    if (!m_window || !environment.makeControlsOverlay)
        return;
    m_controlsOverlay = environment.makeControlsOverlay(*this);
    if (!m_controlsOverlay)
        return;

    const QPointer<PinnedImageWindowController> self(this);
    PinnedChromeRevealController::Environment reveal{
        .hasWindow = [self] { return self && self->m_window; },
        .isWindowVisible = [self] { return self && self->m_session->isVisible(); },
        .pointerLocation =
            [self] { return self && self->m_screens ? self->m_screens->pointerLocation() : QPointF(-1.0e9, -1.0e9); },
        .isCommandHeld = isCommandHeldNow,
        .isEditing = [self] { return self && self->isEditing(); },
        .hideZoomDisplay =
            [self] {
                if (self)
                    self->m_session->dismissZoomHUD();
            },
        // The sticker panel lets clicks through by the session's opacity and
        // reveal, which this logic keeps.
        .setIgnoresMouseEvents = nullptr,
        .setPointerHoverMonitor =
            [self](bool installed) {
                if (self)
                    self->setPointerHoverMonitor(installed);
            },
    };
    Q_ASSERT(m_scheduler);
    m_chromeReveal =
        std::make_unique<PinnedChromeRevealController>(*m_session, *m_controlsOverlay, reveal, *m_scheduler);

    m_controlsOverlay->onPointerMoved = [self] {
        if (self && self->m_chromeReveal)
            self->m_chromeReveal->chromePointerMoved();
    };
    m_controlsOverlay->onPointerPresenceChanged = [self](bool inside) {
        if (self && self->m_chromeReveal)
            self->m_chromeReveal->chromePointerPresenceChanged(inside);
    };
    m_controlsOverlay->onDragStateChanged = [self](bool active) {
        if (self && self->m_chromeReveal)
            self->m_chromeReveal->chromeDragStateChanged(active);
    };
    m_session->onOpacityDidChange = [self](double opacity) {
        if (self && self->m_chromeReveal)
            self->m_chromeReveal->opacityDidChange(opacity);
    };
    m_session->onTransformAnimationWillStart = [self] {
        if (self && self->m_chromeReveal)
            self->m_chromeReveal->transformAnimationWillStart();
    };
    m_session->onTransformAnimationDidFinish = [self] {
        if (self && self->m_chromeReveal)
            self->m_chromeReveal->transformAnimationDidFinish();
    };
    // Every move and resize, ours, the person's or the window manager's, takes
    // a visible chrome along in the same turn.
    connect(m_session, &PinnedImageSessionController::frameChanged, this, [this] {
        if (m_chromeReveal)
            m_chromeReveal->repositionControlsIfNeeded();
    });
    // A hidden sticker takes its chrome along.
    connect(m_session, &PinnedImageSessionController::visibleChanged, this, [this](bool visible) {
        if (!visible && m_controlsOverlay)
            m_controlsOverlay->hide();
    });

    // Command pressed or released, in this program or any other.
    const auto commandChanged = [self](const Platform::KeyboardEvent& event) {
        if (self && self->m_chromeReveal)
            self->m_chromeReveal->updateCommandTransparentReveal(
                (event.modifierFlags & Platform::ModifierFlag::control) != 0);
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
    m_chromeReveal->updateMouseEventPassthrough(m_session->opacity());
    m_chromeReveal->syncTransparentRevealState(m_session->opacity());
}

void PinnedImageWindowController::removeChrome()
{
    for (const quint64 token : std::as_const(m_commandRevealMonitors))
        Platform::KeyboardMonitors::removeMonitor(token);
    m_commandRevealMonitors.clear();
    m_pointerHoverPolling = false;
    if (m_session) {
        m_session->onOpacityDidChange = nullptr;
        m_session->onTransformAnimationWillStart = nullptr;
        m_session->onTransformAnimationDidFinish = nullptr;
    }
    m_chromeReveal.reset();
    if (m_controlsOverlay)
        m_controlsOverlay.release()->discard();
}

void PinnedImageWindowController::setPointerHoverMonitor(bool installed)
{
    if (installed == m_pointerHoverPolling)
        return;
    m_pointerHoverPolling = installed;
    if (installed)
        pollPointerHover();
}

void PinnedImageWindowController::pollPointerHover()
{
    if (!m_pointerHoverPolling || !m_chromeReveal)
        return;
    m_chromeReveal->handleTransparentStickerPointerHover();
    const QPointer<PinnedImageWindowController> self(this);
    m_scheduler->after(pointerPollSeconds, [self] {
        if (self)
            self->pollPointerHover();
    });
}

void PinnedImageWindowController::hideTransientUIIfPointerOutside()
{
    if (m_chromeReveal)
        m_chromeReveal->hideTransientUIIfPointerOutside();
}

void PinnedImageWindowController::updateChromeReveal(double alpha)
{
    if (m_chromeReveal)
        m_chromeReveal->updateChromeReveal(alpha);
}

void PinnedImageWindowController::revealControlsTransiently()
{
    if (m_chromeReveal)
        m_chromeReveal->revealControlsTransiently();
}

QList<PinnedImageContextMenu::Item> PinnedImageWindowController::contextMenuItems() const
{
    const bool isImage = m_payload.allowsImageTransforms();
    const PinnedImageContextMenu::Context context{
        .imageTextSelectionSupported = isImage && readsImageText(),
        .translationAvailable = m_translation && m_translation->isAvailable(),
        .annotationEditorAvailable = true,
        .isEditingText = m_session->isEditingText(),
        .isSelectingImageText = m_session->isSelectingImageText(),
        .showsShadow = m_showsShadow,
        .isVideoPlaying = m_videoPlayback ? std::optional<bool>(m_videoPlayback->isPlaying()) : std::nullopt,
    };
    return PinnedImageContextMenu::items(PinnedImageContextMenu::abilities(m_payload, context));
}

void PinnedImageWindowController::showContextMenu(const QPoint& globalPosition)
{
    if (!m_window || !m_popUpContextMenu)
        return;
    // The menu always offers to start editing or selecting, never to finish.
    if (m_session->isEditingText())
        m_session->finishTextEditing();
    if (m_session->isSelectingImageText())
        m_session->finishImageTextSelection();
    const QList<PinnedImageContextMenu::Item> items = contextMenuItems();
    // The program's items are made for this menu and go with it, once the one
    // chosen has run.
    const std::shared_ptr<QList<QAction*>> extras(new QList<QAction*>(m_callbacks.contextMenuExtras
                                                                          ? m_callbacks.contextMenuExtras()
                                                                          : QList<QAction*>()),
                                                  [](QList<QAction*>* actions) {
                                                      qDeleteAll(*actions);
                                                      delete actions;
                                                  });
    const QPointer<PinnedImageWindowController> self(this);
    const PinnedContextMenuChoice chosen = m_popUpContextMenu(items, *extras, globalPosition);
    if (!self)
        return;
    // The menu ran inside the press that opened it, on a content view that the
    // choice may replace (editing, translating, a note shown as code): the
    // choice runs on the next turn of the event loop, once that press is over.
    if (chosen.item || chosen.extra)
        m_scheduler->after(0, [self, chosen, extras] {
            if (chosen.extra)
                chosen.extra->trigger();
            else if (self)
                self->performContextMenuAction(*chosen.item);
        });
    // Command may have been pressed or released while the menu was open.
    if (m_chromeReveal)
        m_chromeReveal->updateCommandTransparentReveal(isCommandHeldNow());
}

void PinnedImageWindowController::performContextMenuAction(PinnedImageContextMenu::Action action)
{
    using A = PinnedImageContextMenu::Action;
    switch (action) {
    case A::saveToFile: savePinnedContentToFile(); break;
    case A::toggleTextEditing: togglePinnedTextEditing(); break;
    case A::toggleImageTextSelection: togglePinnedImageTextSelection(); break;
    case A::copyAllImageText: copyAllPinnedImageText(); break;
    case A::copy: copyPinnedContent(); break;
    case A::close: closePinnedContent(); break;
    case A::hideAll: hideAllPinnedContent(); break;
    case A::toggleShadow: togglePinnedShadow(); break;
    case A::zoomIn: zoomPinnedContentIn(); break;
    case A::zoomOut: zoomPinnedContentOut(); break;
    case A::resetZoom: resetPinnedContentZoom(); break;
    case A::rotate90DegreesClockwise: rotatePinnedImageClockwise(); break;
    case A::flipHorizontally: flipPinnedImageHorizontally(); break;
    case A::flipVertically: flipPinnedImageVertically(); break;
    case A::toggleVideoPlayback:
        if (m_videoPlayback)
            m_videoPlayback->togglePlayPause();
        break;
    case A::editAnnotation: beginEditing(); break;
    case A::translate: translatePinnedImage(); break;
    }
}

}  // namespace NebrikShared
