#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"

#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageZoomHUDWindow.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerRanges.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace {
constexpr double zoomStep = 1.1;

// Answers whether the mode changed, so that only a real change is published.
bool takeMode(PinnedStickerMode& held, PinnedStickerMode mode)
{
    if (mode == held)
        return false;
    held = mode;
    return true;
}
}  // namespace

PinnedImageSessionController::PinnedImageSessionController(QSizeF initialSize, double initialScale,
                                                           Platform::Scheduler& scheduler, QObject* parent)
    : PinnedContentSession(parent), m_viewport(initialSize, initialScale)
{
    m_zoomHUD = new PinnedImageZoomHUDWindow(scheduler, this);
}

void PinnedImageSessionController::setScale(double scale, QPointF anchorScreen, PinnedStickerScaleAnimation animation)
{
    // Selected text is found on the whole image, so while it is selected the
    // zoom stops where the whole image still shows.
    const bool mayCrop = m_sizing.supportsViewportZoom && !isSelectingImageText();
    const double upper =
        mayCrop ? PinnedStickerViewport::maxScale : std::min(textureSafeMaxScale(), PinnedStickerViewport::maxScale);
    const std::optional<double> ratio = m_viewport.zoom(scale, upper);
    if (!ratio)
        return;
    Q_EMIT changed();
    // The window follows the zoom; without a window, or before it has a size,
    // only the scale changes.
    const QRectF current = frame();
    if (window() && current.width() > 0 && current.height() > 0) {
        const PinnedStickerViewport::Framing framing =
            m_viewport.zoomed(current, anchorScreen, *ratio, m_orientation.quarterTurns,
                              m_place.screenFrame(anchorScreen), m_place.maxWindowLength(),
                              m_sizing.supportsViewportZoom);
        if (m_viewport.setUnitRect(framing.unitRect))
            Q_EMIT changed();
        m_transforms.applyViewport(framing.unitRect);
        // The window takes its new frame at once: X has no window animator.
        if (framing.frame != current)
            setFrame(framing.frame);
    }
    m_zoomHUD->show(percent(), anchorScreen);
}

void PinnedImageSessionController::applyScroll(double deltaY, bool precise, QPointF anchorScreen)
{
    if (!std::isfinite(deltaY))
        return;
    setScale(scale() * std::exp(deltaY * (precise ? 0.01 : 0.1)), anchorScreen,
             precise ? PinnedStickerScaleAnimation::immediate : PinnedStickerScaleAnimation::interactive);
}

void PinnedImageSessionController::applyMagnify(double magnification, QPointF anchorScreen)
{
    if (magnification == 0 || !std::isfinite(magnification))
        return;
    setScale(scale() * std::max(1 + 2 * magnification, 0.01), anchorScreen, PinnedStickerScaleAnimation::immediate);
}

void PinnedImageSessionController::zoomIn(std::optional<QPointF> anchorScreen)
{
    setScale(scale() * zoomStep, m_place.zoomAnchor(anchorScreen), PinnedStickerScaleAnimation::discrete);
}

void PinnedImageSessionController::zoomOut(std::optional<QPointF> anchorScreen)
{
    setScale(scale() / zoomStep, m_place.zoomAnchor(anchorScreen), PinnedStickerScaleAnimation::discrete);
}

void PinnedImageSessionController::resetZoomTo100(std::optional<QPointF> anchorScreen)
{
    setScale(1.0, m_place.zoomAnchor(anchorScreen), PinnedStickerScaleAnimation::discrete);
}

void PinnedImageSessionController::setFrame(const QRectF& frame)
{
    if (!m_place.setFrame(frame))
        return;
    Q_EMIT frameChanged(frame);
    Q_EMIT changed();
}

void PinnedImageSessionController::setVisible(bool visible)
{
    if (!m_place.setVisible(visible))
        return;
    Q_EMIT visibleChanged(visible);
    Q_EMIT changed();
}

void PinnedImageSessionController::setBrowsingContent(bool browsing)
{
    if (!browsing && !isBrowsingContent())
        return;
    if (takeMode(m_mode, browsing ? PinnedStickerMode::browsing : PinnedStickerMode::none))
        Q_EMIT changed();
}

void PinnedImageSessionController::beginTextEditing()
{
    if (takeMode(m_mode, PinnedStickerMode::editingText))
        Q_EMIT changed();
}

void PinnedImageSessionController::finishTextEditing()
{
    if (isEditingText() && takeMode(m_mode, PinnedStickerMode::none))
        Q_EMIT changed();
}

void PinnedImageSessionController::toggleTextEditing()
{
    if (isEditingText())
        finishTextEditing();
    else
        beginTextEditing();
}

void PinnedImageSessionController::beginImageTextSelection()
{
    if (isSelectingImageText() || m_transforms.isRunning())
        return;
    exitViewportZoomIfNeeded();
    if (takeMode(m_mode, PinnedStickerMode::selectingImageText))
        Q_EMIT changed();
}

void PinnedImageSessionController::finishImageTextSelection()
{
    if (isSelectingImageText() && takeMode(m_mode, PinnedStickerMode::none))
        Q_EMIT changed();
}

void PinnedImageSessionController::toggleImageTextSelection()
{
    if (isSelectingImageText())
        finishImageTextSelection();
    else
        beginImageTextSelection();
}

void PinnedImageSessionController::applyOpacityScroll(double deltaY, bool precise)
{
    setOpacity(PinnedStickerOpacityScroll::adjustedOpacity(opacity(), deltaY, precise));
}

void PinnedImageSessionController::setOpacity(double opacity)
{
    if (!m_opacity.set(opacity))
        return;
    Q_EMIT changed();
    if (onOpacityDidChange)
        onOpacityDidChange(m_opacity.value());
}

void PinnedImageSessionController::setCommandRevealingTransparentSticker(bool revealing)
{
    if (m_opacity.setCommandRevealing(revealing))
        Q_EMIT changed();
}

}  // namespace NebrikShared
