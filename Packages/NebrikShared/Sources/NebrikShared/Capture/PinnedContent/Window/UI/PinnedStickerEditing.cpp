#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedStickerEditing.h"

#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/PinnedContent/Editing/UI/PinnedImageEditSession.h"
#include "NebrikShared/Capture/PinnedContent/Image/PinnedContentSaver.h"
#include "NebrikShared/Capture/PinnedContent/Image/PinnedImageCGConversion.h"
#include "NebrikShared/Capture/PinnedContent/Image/UI/PinnedImageView.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWindow.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"
#include "NebrikShared/Shared/System/NebrikLog.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

namespace NebrikShared {

PinnedStickerEditing::PinnedStickerEditing(PinnedContentPayload& payload, PinnedImageSessionController& session,
                                           QObject& owner, Services services, Sticker sticker)
    : m_payload(payload)
    , m_session(session)
    , m_owner(owner)
    , m_services(std::move(services))
    , m_sticker(std::move(sticker))
{}

bool PinnedStickerEditing::begin(quint32 userTime)
{
    if (m_editSession || m_session.isAnimatingTransform() || !m_payload.allowsAnnotationEditing())
        return false;
    if (m_sticker.handedToPicture(PinnedImageContextMenu::Action::editAnnotation))
        return false;
    auto* panel = dynamic_cast<PinnedImagePanel*>(m_sticker.window());
    const auto* image = m_payload.get<PinnedImagePayload>();
    const Services& s = m_services;
    if (!panel || !image || image->image.isNull() || !s.defaults || !s.scheduler || !s.screens || !s.pasteboard ||
        !s.pixelBuffers)
        return false;
    // Edited as it shows: turned and mirrored.
    const QImage base = PinnedImageCGConversion::transformed(image->image, m_session.rotationQuarterTurns(),
                                                             m_session.flipHorizontal(), m_session.flipVertical());
    m_session.exitViewportZoomIfNeeded();
    m_sticker.hideChrome();
    if (m_session.isEditingText())
        m_session.finishTextEditing();
    if (m_session.isSelectingImageText())
        m_session.finishImageTextSelection();

    // The sticker holds this part as long as it lives.
    const QPointer<QObject> owner(&m_owner);
    PinnedImageEditSession::Callbacks callbacks{
        .onFinished = [owner, this](const QByteArray& png,
                                    AnnotationAction action) { return owner && finish(png, action); },
        .onCancelled =
            [owner, this] {
                if (owner)
                    cancel();
            },
    };
    // Recognition mode reads the picture with the analyser the sticker's own text selection uses; the pin
    // button shows only where pinning is a choice: for the annotate entry.
    const auto* view = dynamic_cast<PinnedImageView*>(panel->contentView());
    m_editSession = new PinnedImageEditSession(*panel, base, m_annotateOrigin,
                                               {*s.defaults, *s.scheduler, *s.screens, *s.pasteboard, *s.pixelBuffers,
                                                view ? view->imageAnalyzer() : nullptr, s.translation},
                                               std::move(callbacks));
    m_editSession->setParent(&m_owner);
    // Keys reach the sticker while it edits.
    panel->allowUserInitiatedKey();
    panel->makeKeyAndOrderFront(userTime);
    return true;
}

bool PinnedStickerEditing::beginAnnotating(std::function<void(const AnnotationResult&)> onResult, bool translating,
                                           quint32 userTime)
{
    m_annotateOrigin = true;
    m_onResult = std::move(onResult);
    if (!begin(userTime))
        return false;
    AnnotationEditorController& editor = m_editSession->editor();
    if (translating && editor.options().supportsTranslation && !editor.recognition().translateMode())
        editor.translateMode().toggleTranslate();
    return true;
}

void PinnedStickerEditing::translate()
{
    TranslationDiagnostics::write(QStringLiteral("note  sticker translate tapped (editing=%1)")
                                      .arg(m_editSession ? QStringLiteral("true") : QStringLiteral("false")));
    if (!m_payload.allowsAnnotationEditing())
        return;
    if (!m_editSession && m_sticker.handedToPicture(PinnedImageContextMenu::Action::translate))
        return;
    if (!m_editSession)
        begin(0);
    if (m_editSession && !m_editSession->editor().recognition().translateMode())
        m_editSession->editor().translateMode().toggleTranslate();
}

void PinnedStickerEditing::cancel()
{
    if (!m_editSession)
        return;
    if (m_annotateOrigin) {
        // The caller hears nothing of a cancelled edit.
        m_onResult = nullptr;
        if (PinnedStickerWindow* window = m_sticker.window())
            window->close();
        return;
    }
    teardown();
}

bool PinnedStickerEditing::finish(const QByteArray& png, AnnotationAction action)
{
    if (!m_editSession)
        return false;
    if (m_annotateOrigin) {
        // The picture goes to the caller; the sticker is left as it was and closes.
        const auto onResult = std::exchange(m_onResult, nullptr);
        const QPointer<QObject> owner(&m_owner);
        if (onResult)
            onResult(AnnotationFinished{png, action});
        if (owner)
            if (PinnedStickerWindow* window = m_sticker.window())
                window->close();
        return true;
    }
    if (!applyEditedImage(png)) {
        NebrikLog::untagged(QStringLiteral("sticker edit: the edited picture could not be read back"));
        return false;
    }
    teardown();
    m_sticker.contentChanged();
    switch (action) {
    case AnnotationAction::copy:
        if (m_services.pasteboard)
            OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::derived, png, QStringLiteral("public.png"),
                                 *m_services.pasteboard);
        break;
    case AnnotationAction::save: {
        if (!m_services.savePanel)
            break;
        // Every sticker is lowered while the save panel is up.
        m_sticker.willPresentModal();
        PinnedImagePayload saved;
        saved.data = png;
        saved.pasteboardType = QStringLiteral("public.png");
        PinnedContentSaver::savePNG(saved, *m_services.savePanel, m_services.scheduler->now());
        m_sticker.didDismissModal();
        break;
    }
    case AnnotationAction::pin: break;
    }
    return true;
}

bool PinnedStickerEditing::applyEditedImage(const QByteArray& png)
{
    const auto* old = m_payload.get<PinnedImagePayload>();
    PinnedStickerWindow* window = m_sticker.window();
    if (!window || !old)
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

    const double backing = std::max(window->backingScaleFactor(), 0.01);
    const QSizeF base(image.width() / backing, image.height() / backing);
    const double scale = m_session.scale();
    const double width = std::max(std::round(base.width() * scale), 1.0);
    const double height = std::max(std::round(base.height() * scale), 1.0);
    const QRectF old_frame = m_session.frame();
    // The top-left corner stays (y up: the top is the frame's maximum y).
    const QRectF frame(old_frame.left(), old_frame.bottom() - height, width, height);
    m_session.adoptBaseSize(base);
    m_session.setFrame(frame);
    return true;
}

void PinnedStickerEditing::teardown(bool showContent)
{
    if (!m_editSession)
        return;
    PinnedImageEditSession* session = m_editSession;
    m_editSession = nullptr;
    session->hideWindows();
    if (auto* panel = dynamic_cast<PinnedImagePanel*>(m_sticker.window()); panel && showContent) {
        // The canvas may be handling the key that ended the edit: it goes later,
        // before the session it draws through.
        if (QWidget* canvas = panel->takeContentView()) {
            canvas->hide();
            canvas->deleteLater();
        }
        panel->setContentView(m_sticker.contentView(*panel));
    }
    // A toolbar button may be what asked: the session goes after this turn.
    session->deleteLater();
}

void PinnedStickerEditing::followSticker()
{
    if (m_editSession)
        m_editSession->followSticker();
}

std::optional<bool> PinnedStickerEditing::key(const PinnedStickerKeyPress& press)
{
    if (!m_editSession)
        return std::nullopt;
    return m_editSession->handleKey(press);
}

}  // namespace NebrikShared
