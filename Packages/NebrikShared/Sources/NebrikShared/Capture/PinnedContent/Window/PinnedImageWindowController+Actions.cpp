// A sticker's named actions and the modifier-wheel and pinch input aimed at it.
#include "NebrikShared/Capture/PinnedContent/Image/PinnedContentSaver.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerRanges.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerTransparentRevealPolicy.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"

#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedChromeRevealController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerMagnifyEventRouter.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWindow.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "NebrikShared/Shared/TextRecognition/ImageAnalyzer.h"
#include "NebrikShared/Shared/TextRecognition/RecognizedTextCopy.h"
#include "NebrikShared/Shared/TextRecognition/VisionTextRecognizer.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Input/CommandKey.h"
#include "Platform/Input/GlobalWheelMonitor.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QPointer>
#include <utility>

namespace NebrikShared {

namespace {

bool contains(const QRectF& rect, QPointF point)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom();
}

}  // namespace

bool PinnedImageWindowController::isStillImage() const
{
    const auto* image = m_payload.get<PinnedImagePayload>();
    return image && !image->videoPath;
}

bool PinnedImageWindowController::readsImageText() const
{
    return m_analyzer && m_analyzer->isSupported();
}

QPointF PinnedImageWindowController::pointerLocation() const
{
    return m_screens ? m_screens->pointerLocation() : QPointF();
}

QRectF PinnedImageWindowController::pointerRegion() const
{
    // The sticker with its chrome while the chrome shows.
    const PinnedChromeRevealController* reveal = chromeReveal();
    return reveal ? reveal->hoverRegion() : m_session->frame();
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
    if (m_pasteboard)
        copy(m_payload, m_session->textContent(), *m_pasteboard);
}

void PinnedImageWindowController::copyAllPinnedImageText()
{
    if (handedToPicture(PinnedImageContextMenu::Action::copyAllImageText))
        return;
    const auto* image = m_payload.get<PinnedImagePayload>();
    if (!image || image->image.isNull() || !m_pasteboard)
        return;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(image->image))
        return;
    // The recognition outlives a sticker closed meanwhile: it only writes the
    // clipboard, and not when the person copied something else since.
    static const VisionTextRecognizer recognizer;
    RecognizedTextCopy::copyAllText(recognizer, data, *m_pasteboard, QCoreApplication::instance());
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
    if (!image || !m_savePanel || handedToPicture(PinnedImageContextMenu::Action::saveToFile))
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
        PinnedContentSaver::saveVideo(QString(*image->videoPath), *m_savePanel);
    else
        PinnedContentSaver::savePNG(PinnedImagePayload(*image), *m_savePanel, m_scheduler->now());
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
    // While editing, fading and zooming the sticker stay quiet.
    if (m_editSession)
        return false;
    return handleCommandScrollWheel(step) || handleOptionZoomScrollWheel(step);
}

bool PinnedImageWindowController::handleCommandScrollWheel(const PinnedStickerWheelStep& step)
{
    if (!Platform::CommandKey::isCommandHeld(step.modifiers))
        return false;
    if (step.deltaY == 0 || !m_window || !m_session->isVisible() || !contains(pointerRegion(), step.pointer))
        return false;
    m_session->applyOpacityScroll(step.deltaY, step.precise);
    revealControlsTransiently();
    return true;
}

bool PinnedImageWindowController::handleOptionZoomScrollWheel(const PinnedStickerWheelStep& step)
{
    if (m_payload.kind() != PinnedContentPayload::Kind::text || !Platform::CommandKey::isOptionHeld(step.modifiers))
        return false;
    if (step.deltaY == 0 || !m_window || !m_session->isVisible() || !contains(pointerRegion(), step.pointer))
        return false;
    m_session->applyScroll(step.deltaY, step.precise, step.pointer);
    revealControlsTransiently();
    return true;
}

bool PinnedImageWindowController::handleMagnify(double magnification, QPointF pointer)
{
    if (m_editSession)
        return false;
    if (!m_window || !m_session->isVisible() || PinnedStickerOpacityRange::isFullyTransparent(m_session->opacity()) ||
        !contains(m_session->frame(), pointer))
        return false;
    if (!m_window->isFrontmostAt(pointer) || magnification == 0)
        return false;
    m_session->applyMagnify(magnification, pointer);
    return true;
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

void PinnedImageWindowController::installInputMonitors()
{
    if (!m_monitorsInstalled) {
        m_monitorsInstalled = true;
        const QPointer<PinnedImageWindowController> self(this);
        if (m_pinches)
            m_pinches->registerOwner(this, [self](double magnification, QPointF pointer) {
                return self && self->handleMagnify(magnification, pointer);
            });
        connect(m_session, &PinnedImageSessionController::changed, this,
                &PinnedImageWindowController::updateGlobalWheelMonitor);
    }
    updateGlobalWheelMonitor();
}

void PinnedImageWindowController::removeInputMonitors()
{
    if (m_pinches)
        m_pinches->unregisterOwner(this);
    if (m_globalWheelToken)
        Platform::GlobalWheelMonitor::remove(*std::exchange(m_globalWheelToken, std::nullopt));
}

// A sticker that lets clicks through gets no wheel events of its own: they go
// to the window below. While it is that transparent, it watches the wheel
// desktop-wide, so that Command-wheel can bring it back; also while Command
// reveals it, since the wheel may still reach a window that covers it, or
// come before the reveal has taken the pointer back.
void PinnedImageWindowController::updateGlobalWheelMonitor()
{
    const bool watches =
        m_window && m_session->isVisible() && PinnedStickerOpacityRange::isFullyTransparent(m_session->opacity());
    if (watches == m_globalWheelToken.has_value())
        return;
    if (!watches) {
        Platform::GlobalWheelMonitor::remove(*std::exchange(m_globalWheelToken, std::nullopt));
        return;
    }
    const QPointer<PinnedImageWindowController> self(this);
    m_globalWheelToken = Platform::GlobalWheelMonitor::add([self](const Platform::GlobalWheelEvent& event) {
        if (self && event.deltaY != 0)
            self->handleWheel({event.deltaY, false, event.modifiers, Platform::ScreenGeometry::fromQt(event.position)});
    });
}

}  // namespace NebrikShared
