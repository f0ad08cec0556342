// The sticker window controller's chrome: it makes the chrome with the window
// (PinnedStickerChrome keeps it), forwards the content views' reports to it,
// and builds and runs the context menu.
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedChromeRevealController.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageControlsOverlay.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerChrome.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWindow.h"
#include "NebrikShared/Shared/UI/MediaPlayback.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenList.h"

#include <QAction>
#include <QPointer>

namespace NebrikShared {

void PinnedImageWindowController::installChrome(const PinnedStickerEnvironment& environment)
{
    if (!m_window || !environment.makeControlsOverlay)
        return;
    std::unique_ptr<PinnedImageControlsOverlay> overlay = environment.makeControlsOverlay(*this);
    if (!overlay)
        return;
    Q_ASSERT(m_environment.scheduler);
    m_chrome = std::make_unique<PinnedStickerChrome>(std::move(overlay), *m_session, *m_environment.scheduler,
                                                     PinnedStickerChrome::Sticker{
                                                         .hasWindow = [this] { return m_window != nullptr; },
                                                         .pointerLocation =
                                                             [this] {
                                                                 return m_environment.screens
                                                                            ? m_environment.screens->pointerLocation()
                                                                            : QPointF(-1.0e9, -1.0e9);
                                                             },
                                                         .isEditing = [this] { return isEditing(); },
                                                     });
}

PinnedImageControlsOverlay* PinnedImageWindowController::controlsOverlay() const
{
    return m_chrome ? &m_chrome->overlay() : nullptr;
}

PinnedChromeRevealController* PinnedImageWindowController::chromeReveal() const
{
    return m_chrome ? &m_chrome->reveal() : nullptr;
}

void PinnedImageWindowController::hideTransientUIIfPointerOutside()
{
    if (m_chrome)
        m_chrome->reveal().hideTransientUIIfPointerOutside();
}

void PinnedImageWindowController::updateChromeReveal(double alpha)
{
    if (m_chrome)
        m_chrome->reveal().updateChromeReveal(alpha);
}

void PinnedImageWindowController::revealControlsTransiently()
{
    if (m_chrome)
        m_chrome->reveal().revealControlsTransiently();
}

QList<PinnedImageContextMenu::Item> PinnedImageWindowController::contextMenuItems() const
{
    const bool isImage = m_payload.allowsImageTransforms();
    const PinnedImageContextMenu::Context context{
        .imageTextSelectionSupported = isImage && readsImageText(),
        .translationAvailable = m_environment.translation && m_environment.translation->isAvailable(),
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
    if (!m_window || !m_environment.popUpContextMenu)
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
    const PinnedContextMenuChoice chosen = m_environment.popUpContextMenu(items, *extras, globalPosition);
    if (!self)
        return;
    // The menu ran inside the press that opened it, on a content view that the
    // choice may replace (editing, translating, a note shown as code): the
    // choice runs on the next turn of the event loop, once that press is over.
    if (chosen.item || chosen.extra)
        m_environment.scheduler->after(0, [self, chosen, extras] {
            if (chosen.extra)
                chosen.extra->trigger();
            else if (self)
                self->performContextMenuAction(*chosen.item);
        });
    // Command may have been pressed or released while the menu was open.
    if (m_chrome)
        m_chrome->commandMayHaveChanged();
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
