// Annotating a still image sticker in place: the session's canvas replaces the
// content view; finishing shows the edited picture on the sticker (which the
// board then keeps) and copies or saves it; cancelling brings the old view back.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageControlsOverlay.h"
#include "NebrikShared/Capture/PinnedContent/Editing/UI/PinnedImageEditSession.h"
#include "NebrikShared/Capture/PinnedContent/Image/PinnedContentSaver.h"
#include "NebrikShared/Capture/PinnedContent/Image/PinnedImageCGConversion.h"
#include "NebrikShared/Capture/PinnedContent/Image/UI/PinnedImageView.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"
#include "NebrikShared/Shared/System/NebrikLog.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

namespace NebrikShared {

bool PinnedImageWindowController::beginEditing(quint32 userTime)
{
    if (m_editSession || m_session->isAnimatingTransform() || !m_payload.allowsAnnotationEditing())
        return false;
    if (handedToPicture(PinnedImageContextMenu::Action::editAnnotation))
        return false;
    auto* panel = dynamic_cast<PinnedImagePanel*>(m_window.get());
    const auto* image = m_payload.get<PinnedImagePayload>();
    if (!panel || !image || image->image.isNull() || !m_defaults || !m_scheduler || !m_screens || !m_pasteboard ||
        !m_pixelBuffers)
        return false;
    // Edited as it shows: turned and mirrored.
    const QImage base = PinnedImageCGConversion::transformed(image->image, m_session->rotationQuarterTurns(),
                                                             m_session->flipHorizontal(), m_session->flipVertical());
    m_session->exitViewportZoomIfNeeded();
    if (m_controlsOverlay)
        m_controlsOverlay->hide();
    if (m_session->isEditingText())
        m_session->finishTextEditing();
    if (m_session->isSelectingImageText())
        m_session->finishImageTextSelection();

    const QPointer<PinnedImageWindowController> self(this);
    PinnedImageEditSession::Callbacks callbacks{
        .onFinished = [self](const QByteArray& png,
                             AnnotationAction action) { return self && self->finishEditing(png, action); },
        .onCancelled =
            [self] {
                if (self)
                    self->cancelEditing();
            },
    };
    // Recognition mode reads the picture with the analyser the sticker's own text selection uses; the pin
    // button shows only where pinning is a choice: for the annotate entry.
    const auto* view = dynamic_cast<PinnedImageView*>(panel->contentView());
    m_editSession = new PinnedImageEditSession(*panel, base, m_annotateOrigin,
                                               {*m_defaults, *m_scheduler, *m_screens, *m_pasteboard, *m_pixelBuffers,
                                                view ? view->imageAnalyzer() : nullptr, m_translation},
                                               std::move(callbacks));
    m_editSession->setParent(this);
    // Keys reach the sticker while it edits.
    panel->allowUserInitiatedKey();
    panel->makeKeyAndOrderFront(userTime);
    return true;
}

bool PinnedImageWindowController::beginAnnotating(std::function<void(const AnnotationResult&)> onResult,
                                                  bool translating, quint32 userTime)
{
    m_annotateOrigin = true;
    m_editOnResult = std::move(onResult);
    if (!beginEditing(userTime))
        return false;
    AnnotationEditorController& editor = m_editSession->editor();
    if (translating && editor.options().supportsTranslation && !editor.recognition().translateMode())
        editor.translateMode().toggleTranslate();
    return true;
}

bool PinnedImageWindowController::allowsTranslation() const
{
    return m_payload.allowsAnnotationEditing() && m_translation && m_translation->isAvailable();
}

void PinnedImageWindowController::translatePinnedImage()
{
    TranslationDiagnostics::write(QStringLiteral("note  sticker translate tapped (editing=%1)")
                                      .arg(m_editSession ? QStringLiteral("true") : QStringLiteral("false")));
    if (!m_payload.allowsAnnotationEditing())
        return;
    if (!m_editSession && handedToPicture(PinnedImageContextMenu::Action::translate))
        return;
    if (!m_editSession)
        beginEditing();
    if (m_editSession && !m_editSession->editor().recognition().translateMode())
        m_editSession->editor().translateMode().toggleTranslate();
}

void PinnedImageWindowController::cancelEditing()
{
    if (!m_editSession)
        return;
    if (m_annotateOrigin) {
        // The caller hears nothing of a cancelled edit.
        m_editOnResult = nullptr;
        if (m_window)
            m_window->close();
        return;
    }
    teardownEditing();
}

bool PinnedImageWindowController::finishEditing(const QByteArray& png, AnnotationAction action)
{
    if (!m_editSession)
        return false;
    if (m_annotateOrigin) {
        // The picture goes to the caller; the sticker is left as it was and closes.
        const auto onResult = std::exchange(m_editOnResult, nullptr);
        const QPointer<PinnedImageWindowController> self(this);
        if (onResult)
            onResult(AnnotationFinished{png, action});
        if (self && self->m_window)
            self->m_window->close();
        return true;
    }
    if (!applyEditedImage(png)) {
        NebrikLog::untagged(QStringLiteral("sticker edit: the edited picture could not be read back"));
        return false;
    }
    teardownEditing();
    if (m_callbacks.onContentChanged)
        m_callbacks.onContentChanged();
    switch (action) {
    case AnnotationAction::copy:
        if (m_pasteboard)
            OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::derived, png, QStringLiteral("public.png"),
                                 *m_pasteboard);
        break;
    case AnnotationAction::save: {
        if (!m_savePanel)
            break;
        // Every sticker is lowered while the save panel is up.
        if (m_callbacks.onWillPresentModal)
            m_callbacks.onWillPresentModal();
        PinnedImagePayload saved;
        saved.data = png;
        saved.pasteboardType = QStringLiteral("public.png");
        PinnedContentSaver::savePNG(saved, *m_savePanel, m_scheduler->now());
        if (m_callbacks.onDidDismissModal)
            m_callbacks.onDidDismissModal();
        break;
    }
    case AnnotationAction::pin: break;
    }
    return true;
}

bool PinnedImageWindowController::applyEditedImage(const QByteArray& png)
{
    const auto* old = m_payload.get<PinnedImagePayload>();
    if (!m_window || !old)
        return false;
    QImage image;
    if (!image.loadFromData(png, "PNG") || image.isNull())
        return false;
    PinnedImagePayload edited;
    edited.image = image;
    edited.data = png;
    edited.pasteboardType = QStringLiteral("public.png");
    edited.title = old->title;
    // The sticker's file, if any, stays as it was: the picture is its own now.
    edited.source = PinnedImagePayload::ImageData{};
    m_payload = edited;

    const double backing = std::max(m_window->backingScaleFactor(), 0.01);
    const QSizeF base(image.width() / backing, image.height() / backing);
    const double scale = m_session->scale();
    const double width = std::max(std::round(base.width() * scale), 1.0);
    const double height = std::max(std::round(base.height() * scale), 1.0);
    const QRectF old_frame = m_session->frame();
    // The top-left corner stays (y up: the top is the frame's maximum y).
    const QRectF frame(old_frame.left(), old_frame.bottom() - height, width, height);
    m_session->adoptBaseSize(base);
    m_session->setFrame(frame);
    return true;
}

void PinnedImageWindowController::teardownEditing(bool showContent)
{
    if (!m_editSession)
        return;
    PinnedImageEditSession* session = m_editSession;
    m_editSession = nullptr;
    session->hideWindows();
    if (auto* panel = dynamic_cast<PinnedImagePanel*>(m_window.get()); panel && showContent) {
        // The canvas may be handling the key that ended the edit: it goes later,
        // before the session it draws through.
        if (QWidget* canvas = panel->takeContentView()) {
            canvas->hide();
            canvas->deleteLater();
        }
        panel->setContentView(contentView(m_payload, *panel));
    }
    // A toolbar button may be what asked: the session goes after this turn.
    session->deleteLater();
}

void PinnedImageWindowController::followStickerWhileEditing()
{
    if (m_editSession)
        m_editSession->followSticker();
}

bool PinnedImageWindowController::routeEditingKey(const PinnedStickerKeyPress& press)
{
    return m_editSession && m_editSession->handleKey(press);
}

}  // namespace NebrikShared
