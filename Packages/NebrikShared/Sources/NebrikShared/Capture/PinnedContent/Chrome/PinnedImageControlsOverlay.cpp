#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageControlsOverlay.h"

#include <QList>

namespace NebrikShared {

namespace {

constexpr double hiddenAlpha = 0.001;

}  // namespace

void PinnedImageControlsOverlay::layoutChrome(const QRectF& stickerFrame)
{
    const auto size = [this](Panel panel) { return hasPanel(panel) ? panelSize(panel) : QSizeF(0, 0); };
    m_frames = PinnedImageChromeLayout::frames(stickerFrame, size(Panel::leading), size(Panel::middle),
                                               size(Panel::trailing), true);
    m_hasLayout = true;
    applyLayout(m_frames, stripFrame());
}

QRectF PinnedImageControlsOverlay::stripFrame() const
{
    QList<QRectF> frames;
    if (hasPanel(Panel::leading))
        frames.append(m_frames.leading);
    if (hasPanel(Panel::middle))
        frames.append(m_frames.center);
    frames.append(m_frames.trailing);
    return PinnedImageHoverRegion::interactionFrame(frames.takeFirst(), frames);
}

void PinnedImageControlsOverlay::show(const QRectF& stickerFrame)
{
    layoutChrome(stickerFrame);
    fadeIn();
    m_isVisible = true;
}

void PinnedImageControlsOverlay::reveal(double alpha, const QRectF& stickerFrame)
{
    layoutChrome(stickerFrame);
    setAlpha(alpha > hiddenAlpha ? alpha : 0);
    m_isVisible = alpha > hiddenAlpha;
}

void PinnedImageControlsOverlay::reposition(const QRectF& stickerFrame)
{
    if (m_isVisible)
        layoutChrome(stickerFrame);
}

void PinnedImageControlsOverlay::hide()
{
    fadeOut();
    m_isVisible = false;
    m_hovered.reset();
}

QRectF PinnedImageControlsOverlay::interactionFrame(const QRectF& stickerFrame) const
{
    if (!m_hasLayout)
        return stickerFrame;
    QList<QRectF> frames;
    if (hasPanel(Panel::leading))
        frames.append(m_frames.leading);
    if (hasPanel(Panel::middle))
        frames.append(m_frames.center);
    frames.append(m_frames.trailing);
    return PinnedImageHoverRegion::interactionFrame(stickerFrame, frames);
}

bool PinnedImageControlsOverlay::isHovered(Panel panel) const
{
    return m_hovered.test(std::size_t(panel));
}

void PinnedImageControlsOverlay::setHovered(Panel panel, bool hovered)
{
    m_hovered.set(std::size_t(panel), hovered);
    notifyPresence();
}

void PinnedImageControlsOverlay::notifyPresence()
{
    const bool present = m_hovered.any();
    if (onPointerPresenceChanged)
        onPointerPresenceChanged(present);
    if (present && onPointerMoved)
        onPointerMoved();
}

void PinnedImageControlsOverlay::pointerMoved()
{
    if (onPointerMoved)
        onPointerMoved();
}

void PinnedImageControlsOverlay::dragStateChanged(bool active)
{
    if (onDragStateChanged)
        onDragStateChanged(active);
}

}  // namespace NebrikShared
