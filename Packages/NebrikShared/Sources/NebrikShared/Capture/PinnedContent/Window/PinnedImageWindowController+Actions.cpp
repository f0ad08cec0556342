// A sticker's named actions; the modifier wheel and pinches go to its wheel part.
#include "NebrikShared/Capture/PinnedContent/Image/PinnedContentSaver.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWheel.h"

#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWindow.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "NebrikShared/Shared/TextRecognition/ImageAnalyzer.h"
#include "NebrikShared/Shared/TextRecognition/RecognizedTextCopy.h"
#include "NebrikShared/Shared/TextRecognition/VisionTextRecognizer.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QPointer>
#include <utility>

namespace NebrikShared {

bool PinnedImageWindowController::isStillImage() const
{
    const auto* image = m_payload.get<PinnedImagePayload>();
    return image && !image->videoPath;
}

bool PinnedImageWindowController::readsImageText() const
{
    return m_environment.analyzer && m_environment.analyzer->isSupported();
}

void PinnedImageWindowController::copy(const PinnedContentPayload& payload, const QString& currentText,
                                       Platform::Pasteboard& pasteboard)
{
    if (payload.kind() == PinnedContentPayload::Kind::text)
        OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::derived, currentText, pasteboard);
    else
        payload.copyToPasteboard(pasteboard);
}

bool PinnedImageWindowController::handedToPicture(PinnedImageContextMenu::Action action)
{
    if (!m_wantsPicture)
        return false;
    // A copy: the receiver may close this sticker.
    const auto wantsPicture = m_wantsPicture;
    wantsPicture(action);
    return true;
}

void PinnedImageWindowController::copyPinnedContent()
{
    if (handedToPicture(PinnedImageContextMenu::Action::copy))
        return;
    if (m_environment.pasteboard)
        copy(m_payload, m_session->textContent(), *m_environment.pasteboard);
}

void PinnedImageWindowController::copyAllPinnedImageText()
{
    if (handedToPicture(PinnedImageContextMenu::Action::copyAllImageText))
        return;
    const auto* image = m_payload.get<PinnedImagePayload>();
    if (!image || image->image.isNull() || !m_environment.pasteboard)
        return;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(image->image))
        return;
    // The recognition outlives a sticker closed meanwhile: it only writes the
    // clipboard, and not when the person copied something else since.
    static const VisionTextRecognizer recognizer;
    RecognizedTextCopy::copyAllText(recognizer, data, *m_environment.pasteboard, QCoreApplication::instance());
}

void PinnedImageWindowController::closePinnedContent()
{
    if (m_window)
        m_window->close();
}

void PinnedImageWindowController::hideAllPinnedContent()
{
    if (m_callbacks.onHideAllRequested)
        m_callbacks.onHideAllRequested();
}

void PinnedImageWindowController::togglePinnedTextEditing()
{
    if (m_payload.kind() == PinnedContentPayload::Kind::text)
        m_session->toggleTextEditing();
}

void PinnedImageWindowController::togglePinnedImageTextSelection()
{
    if (!m_session->isSelectingImageText() && handedToPicture(PinnedImageContextMenu::Action::toggleImageTextSelection))
        return;
    if (isStillImage() && readsImageText())
        m_session->toggleImageTextSelection();
}

void PinnedImageWindowController::zoomPinnedContentIn()
{
    m_session->zoomIn();
}

void PinnedImageWindowController::zoomPinnedContentOut()
{
    m_session->zoomOut();
}

void PinnedImageWindowController::resetPinnedContentZoom()
{
    m_session->resetZoomTo100();
}

void PinnedImageWindowController::rotatePinnedImageClockwise()
{
    if (isStillImage())
        m_session->rotate90DegreesClockwise();
}

void PinnedImageWindowController::flipPinnedImageHorizontally()
{
    if (isStillImage())
        m_session->flipHorizontally();
}

void PinnedImageWindowController::flipPinnedImageVertically()
{
    if (isStillImage())
        m_session->flipVertically();
}

void PinnedImageWindowController::savePinnedContentToFile()
{
    const auto* image = m_payload.get<PinnedImagePayload>();
    if (!image || !m_environment.savePanel || handedToPicture(PinnedImageContextMenu::Action::saveToFile))
        return;
    // Every sticker drops to the normal level while the panel is up, and comes
    // back however the panel ends.
    struct Modal {
        const Callbacks& callbacks;
        explicit Modal(const Callbacks& c) : callbacks(c)
        {
            if (callbacks.onWillPresentModal)
                callbacks.onWillPresentModal();
        }
        ~Modal()
        {
            if (callbacks.onDidDismissModal)
                callbacks.onDidDismissModal();
        }
    } modal(m_callbacks);
    // The panel runs its own event loop: work on copies in case the sticker
    // closes meanwhile.
    if (image->videoPath)
        PinnedContentSaver::saveVideo(QString(*image->videoPath), *m_environment.savePanel);
    else
        PinnedContentSaver::savePNG(PinnedImagePayload(*image), *m_environment.savePanel,
                                    m_environment.scheduler->now());
}

void PinnedImageWindowController::togglePinnedShadow()
{
    m_showsShadow = !m_showsShadow;
    if (m_window)
        m_window->setHasShadow(m_showsShadow);
    Q_EMIT showsShadowChanged(m_showsShadow);
}

bool PinnedImageWindowController::handleWheel(const PinnedStickerWheelStep& step)
{
    return m_wheel->wheel(step);
}

bool PinnedImageWindowController::handleMagnify(double magnification, QPointF pointer)
{
    return m_wheel->magnify(magnification, pointer);
}

void PinnedImageWindowController::windowDidResignKey()
{
    if (PinnedContentFocusRouter::windowDidResignKeyAction(m_session->isEditingText(),
                                                           m_session->isSelectingImageText()) ==
        PinnedContentFocusRouter::WindowDidResignKeyAction::finishTransientMode) {
        m_session->finishTextEditing();
        m_session->finishImageTextSelection();
    }
}

}  // namespace NebrikShared
