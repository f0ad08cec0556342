// Annotating a still image sticker in place goes to the editing part
// (UI/PinnedStickerEditing); the sticker says whether it can be translated.
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageControlsOverlay.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedStickerEditing.h"

namespace NebrikShared {

bool PinnedImageWindowController::beginEditing(quint32 userTime)
{
    return m_editing->begin(userTime);
}

bool PinnedImageWindowController::beginAnnotating(std::function<void(const AnnotationResult&)> onResult,
                                                  bool translating, quint32 userTime)
{
    return m_editing->beginAnnotating(std::move(onResult), translating, userTime);
}

bool PinnedImageWindowController::allowsTranslation() const
{
    return m_payload.allowsAnnotationEditing() && m_environment.translation && m_environment.translation->isAvailable();
}

void PinnedImageWindowController::translatePinnedImage()
{
    m_editing->translate();
}

void PinnedImageWindowController::cancelEditing()
{
    m_editing->cancel();
}

bool PinnedImageWindowController::isEditing() const
{
    return m_editing->editSession() != nullptr;
}

PinnedImageEditSession* PinnedImageWindowController::editSession() const
{
    return m_editing->editSession();
}

void PinnedImageWindowController::makeEditing(const PinnedStickerEnvironment& environment)
{
    m_editing = std::make_unique<PinnedStickerEditing>(
        m_payload, *m_session, *this,
        PinnedStickerEditing::Services{
            .defaults = environment.defaults,
            .scheduler = environment.scheduler,
            .screens = environment.screens,
            .pasteboard = environment.pasteboard,
            .savePanel = environment.savePanel,
            .pixelBuffers = environment.pixelBuffers,
            .translation = environment.translation,
        },
        PinnedStickerEditing::Sticker{
            .window = [this] { return m_window.get(); },
            .handedToPicture = [this](PinnedImageContextMenu::Action action) { return handedToPicture(action); },
            .hideChrome =
                [this] {
                    if (PinnedImageControlsOverlay* overlay = controlsOverlay())
                        overlay->hide();
                },
            .contentView = [this](PinnedImagePanel& panel) { return contentView(m_payload, panel); },
            .contentChanged =
                [this] {
                    if (m_callbacks.onContentChanged)
                        m_callbacks.onContentChanged();
                },
            .willPresentModal =
                [this] {
                    if (m_callbacks.onWillPresentModal)
                        m_callbacks.onWillPresentModal();
                },
            .didDismissModal =
                [this] {
                    if (m_callbacks.onDidDismissModal)
                        m_callbacks.onDidDismissModal();
                },
        });
}

}  // namespace NebrikShared
