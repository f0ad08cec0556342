// Which content view a sticker shows: one per payload kind, each wired back to
// its window controller through callbacks that hold the controller (and the
// panel) weakly, so a late event from a view of a closed sticker does nothing.
#include "NebrikShared/Capture/PinnedContent/Audio/UI/PinnedAudioView.h"
#include "NebrikShared/Capture/PinnedContent/Color/UI/PinnedColorView.h"
#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedDocumentView.h"
#include "NebrikShared/Capture/PinnedContent/File/UI/PinnedFileView.h"
#include "NebrikShared/Capture/PinnedContent/Image/UI/PinnedImageView.h"
#include "NebrikShared/Capture/PinnedContent/Image/UI/PinnedVideoView.h"
#include "NebrikShared/Capture/PinnedContent/Link/UI/PinnedLinkView.h"
#include "NebrikShared/Capture/PinnedContent/PDF/UI/PinnedPDFView.h"
#include "NebrikShared/Capture/PinnedContent/Text/UI/PinnedTextView.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerPixels.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"
#include "NebrikShared/Shared/UI/CardMaterial.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace NebrikShared {

namespace {

// A sticker whose content no view can show (a document the toolkit cannot open) is a plain card with the payload's
// title, with the pointer behaviour every content view shares.
class PinnedTitleCardView final : public QWidget {
public:
    PinnedTitleCardView(QString title, PinnedTextView::Callbacks callbacks, QWidget* parent = nullptr)
        : QWidget(parent), m_title(std::move(title)), m_callbacks(std::move(callbacks))
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(shape, CardMaterial::background(palette()));
        painter.setPen(QPen(QColor(0, 0, 0, 31), 1));
        painter.drawPath(shape);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect().adjusted(12, 8, -12, -8), Qt::AlignCenter | Qt::TextWordWrap, m_title);
    }
    void enterEvent(QEnterEvent*) override
    {
        if (m_callbacks.onHoverChanged)
            m_callbacks.onHoverChanged(true);
    }
    void leaveEvent(QEvent*) override
    {
        if (m_callbacks.onHoverChanged)
            m_callbacks.onHoverChanged(false);
    }
    void mouseMoveEvent(QMouseEvent*) override
    {
        if (m_callbacks.onPointerMoved)
            m_callbacks.onPointerMoved();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        PinnedStickerWindow::allowUserInitiatedKeyIfNeeded(this, quint32(event->timestamp()));
        if (event->button() == Qt::RightButton && m_callbacks.onRightClick)
            m_callbacks.onRightClick(event->globalPosition().toPoint());
    }

private:
    QString m_title;
    PinnedTextView::Callbacks m_callbacks;
};

}  // namespace

bool PinnedImageWindowController::awaitsFirstDraw() const
{
    if (!m_window)
        return false;
    if (m_window->awaitsFirstPaint())
        return true;
    const bool shown = m_session->isVisible();
    if (m_pixels->awaitsReduction(shown))
        return true;
    if (!shown || m_payload.kind() != PinnedContentPayload::Kind::image)
        return false;
    // A video's picture view is inside its own.
    const auto* panel = dynamic_cast<const PinnedImagePanel*>(m_window.get());
    QWidget* content = panel ? panel->contentView() : nullptr;
    const auto* view = qobject_cast<const PinnedImageView*>(content);
    if (!view && content)
        view = content->findChild<const PinnedImageView*>();
    return view && view->drawsSample();
}

QWidget* PinnedImageWindowController::contentView(const PinnedContentPayload& payload, PinnedImagePanel& panel)
{
    const QPointer<PinnedImageWindowController> controller(this);
    const QPointer<PinnedImagePanel> weakPanel(&panel);
    const auto onHoverChanged = [controller](bool hovering) {
        if (!hovering && controller)
            controller->hideTransientUIIfPointerOutside();
    };
    const auto onRightClick = [controller](const QPoint& position) {
        if (controller)
            controller->showContextMenu(position);
    };
    const auto revealTransiently = [controller] {
        if (controller)
            controller->revealControlsTransiently();
    };

    if (payload.kind() == PinnedContentPayload::Kind::image) {
        const auto& image = *payload.get<PinnedImagePayload>();
        PinnedImageView::Callbacks callbacks{[weakPanel] {
                                                 if (weakPanel)
                                                     weakPanel->close();
                                             },
                                             onHoverChanged,
                                             [controller](double alpha) {
                                                 if (controller)
                                                     controller->updateChromeReveal(alpha);
                                             },
                                             onRightClick,
                                             [controller] {
                                                 if (controller)
                                                     controller->keepOnlyShowablePixels();
                                             }};
        // A video shows its first frame until playback arrives.
        auto* view = new PinnedImageView(image.image, image.videoPath ? QByteArray() : image.data, showsShadow(),
                                         sessionController(), *m_environment.scheduler, std::move(callbacks));
        view->setImageAnalyzer(m_environment.analyzer);
        view->setPasteboard(m_environment.pasteboard);
        connect(this, &PinnedImageWindowController::imageReduced, view, [this, view] {
            if (const auto* reduced = m_payload.get<PinnedImagePayload>())
                view->replaceImage(reduced->image);
        });
        connect(this, &PinnedImageWindowController::imageSharpened, view, [this, view] {
            if (const auto* sharper = m_payload.get<PinnedImagePayload>())
                view->showSharperImage(sharper->image);
        });
        // The window manager draws no window shadow: the view's own edge is the
        // sticker's shadow, and follows it both ways.
        connect(this, &PinnedImageWindowController::showsShadowChanged, view,
                [view](bool shows) { view->setShadowVisible(shows); });
        if (image.videoPath) {
            auto* video = new PinnedVideoView(view, *image.videoPath, sessionController(), *m_environment.scheduler);
            m_videoPlayback = &video->playback();
            return video;
        }
        return view;
    }
    const PinnedTextView::Callbacks callbacks{onHoverChanged, revealTransiently, onRightClick};
    if (payload.kind() == PinnedContentPayload::Kind::text)
        return new PinnedTextView(sessionController(), *m_environment.scheduler, callbacks);
    if (const auto* audio = payload.get<PinnedAudioPayload>())
        return new PinnedAudioView(*audio, sessionController(), *m_environment.scheduler, callbacks);
    if (const auto* link = payload.get<PinnedLinkPayload>())
        return new PinnedLinkView(*link, sessionController(), *m_environment.scheduler, callbacks);
    if (const auto* pdf = payload.get<PinnedPDFPayload>())
        return new PinnedPDFView(*pdf, sessionController(), *m_environment.scheduler, callbacks);
    // A document that cannot be shown itself gets the card below.
    if (const auto* document = payload.get<PinnedDocumentPayload>())
        if (QWidget* content = PinnedDocumentView::makeContent(document->path))
            return new PinnedDocumentView(document->path, content, sessionController(), *m_environment.scheduler,
                                          callbacks);
    const PinnedCardView::Callbacks cardCallbacks{onHoverChanged, revealTransiently, onRightClick};
    if (const auto* colors = payload.get<PinnedColorPayload>())
        return new PinnedColorView(colors->colors, sessionController(), *m_environment.scheduler,
                                   m_environment.pasteboard, cardCallbacks);
    if (payload.kind() == PinnedContentPayload::Kind::file)
        return new PinnedFileView(payload.get<PinnedFilePayload>()->path, sessionController(), cardCallbacks);
    return new PinnedTitleCardView(payload.title(), callbacks);
}

}  // namespace NebrikShared
