#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedBrowseStickerView.h"

#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedContentSession.h"
#include "NebrikShared/Capture/PinnedContent/Interaction/UI/PinnedInteractiveContainerView.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerAppearance.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerTransparentRevealPolicy.h"

#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

PinnedBrowseStickerView::PinnedBrowseStickerView(QWidget* content, const QString& toolTip,
                                                 PinnedContentSession& session, Platform::Scheduler& scheduler,
                                                 Callbacks callbacks, QWidget* parent)
    : QWidget(parent), m_session(&session)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setToolTip(toolTip);
    m_container = new PinnedInteractiveContainerView(content, &session, scheduler, this);
    m_container->onHoverChanged = callbacks.onHoverChanged;
    m_container->onPointerMoved = callbacks.onPointerMoved;
    m_container->onRightClick = callbacks.onRightClick;
    const QPointer<PinnedContentSession> weakSession(&session);
    m_container->onBrowsingChanged = [weakSession](bool browsing) {
        if (weakSession && weakSession->isBrowsingContent() != browsing)
            weakSession->setBrowsingContent(browsing);
    };
    // Alt with the wheel zooms the sticker about the pointer, as over a picture.
    m_container->onZoomScroll = [weakSession](double delta, bool precise, QPointF anchor) {
        if (weakSession)
            weakSession->applyScroll(delta, precise, anchor);
    };
    connect(&session, &PinnedContentSession::changed, this, &PinnedBrowseStickerView::sessionChanged);
    sessionChanged();
}

QWidget* PinnedBrowseStickerView::content() const
{
    return m_container->content();
}

void PinnedBrowseStickerView::replaceContent(QWidget* content)
{
    m_container->setContent(content);
    sessionChanged();
}

bool PinnedBrowseStickerView::isRevealed() const
{
    return m_session &&
           PinnedStickerTransparentRevealPolicy::hidesContent(m_session->opacity(),
                                                              m_session->isCommandRevealingTransparentSticker());
}

void PinnedBrowseStickerView::sessionChanged()
{
    if (!m_session)
        return;
    m_container->setBrowsing(m_session->isBrowsingContent());
    const bool revealed = isRevealed();
    m_container->setContentHidden(revealed);
    m_container->setVisible(!revealed);
    update();
}

void PinnedBrowseStickerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_container->setGeometry(rect());
}

void PinnedBrowseStickerView::paintEvent(QPaintEvent*)
{
    if (!isRevealed())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor accent = palette().color(QPalette::Highlight);
    accent.setAlphaF(float(PinnedStickerTransparentRevealAppearance::borderOpacity));
    painter.setPen(QPen(accent, PinnedStickerTransparentRevealAppearance::borderWidth));
    const double inset = PinnedStickerTransparentRevealAppearance::borderWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                            PinnedStickerTransparentRevealAppearance::cornerRadius,
                            PinnedStickerTransparentRevealAppearance::cornerRadius);
}

}  // namespace NebrikShared
