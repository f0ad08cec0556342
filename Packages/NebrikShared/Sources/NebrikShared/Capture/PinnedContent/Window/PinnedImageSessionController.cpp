#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"

#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageZoomHUDWindow.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerGeometry.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerRanges.h"
#include "Platform/Geometry/ScreenList.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace {
constexpr double threshold = 0.0001;
constexpr double minScale = 0.05;
constexpr double maxScale = 5.0;
constexpr double zoomStep = 1.1;

int percentOf(double scale)
{
    return int(std::round(scale * 100));
}

}  // namespace

PinnedImageSessionController::PinnedImageSessionController(QSizeF initialSize, double initialScale,
                                                           Platform::Scheduler& scheduler, QObject* parent)
    : PinnedContentSession(parent), m_scale(initialScale), m_initialSize(initialSize)
{
    // The first scale is the fit of the first frame and is taken as given.
    m_percent = percentOf(initialScale);
    m_zoomHUD = new PinnedImageZoomHUDWindow(scheduler, this);
}

PinnedImageSessionController::~PinnedImageSessionController() = default;

void PinnedImageSessionController::dismissZoomHUD()
{
    m_zoomHUD->hide();
}

QPointF PinnedImageSessionController::defaultAnchor(std::optional<QPointF> anchorScreen) const
{
    if (anchorScreen)
        return *anchorScreen;
    const QPointF pointer = m_place.pointerLocation();
    if (!window() || Platform::rectContains(m_frame, pointer))
        return pointer;
    return m_frame.center();
}

void PinnedImageSessionController::setScale(double scale, QPointF anchorScreen, PinnedStickerScaleAnimation animation)
{
    // Selected text is found on the whole image, so while it is selected the
    // zoom stops where the whole image still shows.
    const bool mayCrop = m_sizing.supportsViewportZoom && !isSelectingImageText();
    const double upper = mayCrop ? maxScale : std::min(textureSafeMaxScale(), maxScale);
    double clamped = scale;
    if (!(clamped > minScale))
        clamped = minScale;
    if (clamped > upper)
        clamped = upper;
    if (std::abs(clamped - m_scale) <= threshold)
        return;
    const double ratio = clamped / m_scale;
    m_scale = clamped;
    m_percent = percentOf(m_scale);
    Q_EMIT changed();
    applyZoomToWindow(anchorScreen, ratio);
    m_zoomHUD->show(m_percent, anchorScreen);
}

void PinnedImageSessionController::applyScroll(double deltaY, bool precise, QPointF anchorScreen)
{
    if (!std::isfinite(deltaY))
        return;
    setScale(m_scale * std::exp(deltaY * (precise ? 0.01 : 0.1)), anchorScreen,
             precise ? PinnedStickerScaleAnimation::immediate : PinnedStickerScaleAnimation::interactive);
}

void PinnedImageSessionController::applyMagnify(double magnification, QPointF anchorScreen)
{
    if (magnification == 0 || !std::isfinite(magnification))
        return;
    setScale(m_scale * std::max(1 + 2 * magnification, 0.01), anchorScreen, PinnedStickerScaleAnimation::immediate);
}

void PinnedImageSessionController::zoomIn(std::optional<QPointF> anchorScreen)
{
    setScale(m_scale * zoomStep, defaultAnchor(anchorScreen), PinnedStickerScaleAnimation::discrete);
}

void PinnedImageSessionController::zoomOut(std::optional<QPointF> anchorScreen)
{
    setScale(m_scale / zoomStep, defaultAnchor(anchorScreen), PinnedStickerScaleAnimation::discrete);
}

void PinnedImageSessionController::resetZoomTo100(std::optional<QPointF> anchorScreen)
{
    setScale(1.0, defaultAnchor(anchorScreen), PinnedStickerScaleAnimation::discrete);
}

void PinnedImageSessionController::applyZoomToWindow(QPointF anchorScreen, double ratio)
{
    const QRectF current = m_frame;
    if (!window() || !(current.width() > 0) || !(current.height() > 0))
        return;
    const QSizeF target = windowSize(m_scale);
    const QPointF virtualOrigin = current.topLeft() - m_contentOrigin;
    const QPointF pivot = Platform::rectContains(current, anchorScreen) ? anchorScreen : current.center();
    const QPointF newVirtualOrigin(std::round(pivot.x() - ratio * (pivot.x() - virtualOrigin.x())),
                                   std::round(pivot.y() - ratio * (pivot.y() - virtualOrigin.y())));
    const QRectF virtualFrame(newVirtualOrigin, target);
    const std::optional<QRectF> screen = m_place.screenFrame(anchorScreen);
    QRectF frame;
    if (!m_sizing.supportsViewportZoom)
        frame = screen ? PinnedStickerScaleGeometry::frameShifted(*screen, virtualFrame) : virtualFrame;
    else
        frame = PinnedStickerViewportGeometry::windowFrame(virtualFrame, screen, m_place.maxWindowLength());
    m_contentOrigin = m_sizing.supportsViewportZoom ? frame.topLeft() - newVirtualOrigin : QPointF();
    applyCropRule(target, frame);
    if (frame == current)
        return;
    // The window takes its new frame at once: X has no window animator.
    setFrame(frame);
}

void PinnedImageSessionController::applyCropRule(QSizeF target, const QRectF& windowFrame)
{
    if (target.width() > 0 && target.height() > 0 &&
        (windowFrame.width() < target.width() - 0.5 || windowFrame.height() < target.height() - 0.5)) {
        setViewportUnitRect(QRectF(m_contentOrigin.x() / target.width(), m_contentOrigin.y() / target.height(),
                                   windowFrame.width() / target.width(), windowFrame.height() / target.height()));
        return;
    }
    m_contentOrigin = QPointF();
    setViewportUnitRect(std::nullopt);
}

void PinnedImageSessionController::setFrame(const QRectF& frame)
{
    if (frame == m_frame)
        return;
    m_frame = frame;
    Q_EMIT frameChanged(m_frame);
    Q_EMIT changed();
}

void PinnedImageSessionController::setVisible(bool visible)
{
    if (visible == m_isVisible)
        return;
    m_isVisible = visible;
    Q_EMIT visibleChanged(visible);
    Q_EMIT changed();
}

void PinnedImageSessionController::setShowsFontSizeSlider(bool shows)
{
    if (shows == m_showsFontSizeSlider)
        return;
    m_showsFontSizeSlider = shows;
    Q_EMIT changed();
}

bool PinnedImageSessionController::setMode(PinnedStickerMode mode)
{
    if (mode == m_mode)
        return false;
    m_mode = mode;
    Q_EMIT changed();
    return true;
}

void PinnedImageSessionController::setBrowsingContent(bool browsing)
{
    if (browsing)
        setMode(PinnedStickerMode::browsing);
    else if (isBrowsingContent())
        setMode(PinnedStickerMode::none);
}

void PinnedImageSessionController::setInitialText(const QString& text, bool isCode)
{
    if (m_text.setInitial(text, isCode))
        Q_EMIT changed();
}

void PinnedImageSessionController::setCodeText(bool isCode)
{
    if (m_text.setCode(isCode))
        Q_EMIT changed();
}

void PinnedImageSessionController::setTextContent(const QString& text)
{
    if (m_text.setContent(text))
        Q_EMIT changed();
}

void PinnedImageSessionController::beginTextEditing()
{
    setMode(PinnedStickerMode::editingText);
}

void PinnedImageSessionController::finishTextEditing()
{
    if (isEditingText())
        setMode(PinnedStickerMode::none);
}

void PinnedImageSessionController::toggleTextEditing()
{
    if (isEditingText())
        finishTextEditing();
    else
        beginTextEditing();
}

void PinnedImageSessionController::setTextFontSize(double size)
{
    if (m_text.setFontSize(size))
        Q_EMIT changed();
}

void PinnedImageSessionController::applyFontSizeScroll(double deltaY, bool precise)
{
    setTextFontSize(PinnedTextFontSizeScroll::adjustedFontSize(m_text.fontSize(), deltaY, precise));
}

void PinnedImageSessionController::applyOpacityScroll(double deltaY, bool precise)
{
    setOpacity(PinnedStickerOpacityScroll::adjustedOpacity(m_opacity, deltaY, precise));
}

void PinnedImageSessionController::setOpacity(double opacity)
{
    const double clamped = PinnedStickerOpacityRange::clamp(opacity);
    if (std::abs(clamped - m_opacity) <= threshold)
        return;
    m_opacity = clamped;
    if (clamped > threshold && m_isCommandRevealing)
        m_isCommandRevealing = false;
    Q_EMIT changed();
    if (onOpacityDidChange)
        onOpacityDidChange(m_opacity);
}

void PinnedImageSessionController::setCommandRevealingTransparentSticker(bool revealing)
{
    if (revealing == m_isCommandRevealing)
        return;
    m_isCommandRevealing = revealing;
    Q_EMIT changed();
}

QSizeF PinnedImageSessionController::windowSize(double scale, std::optional<int> quarterTurns) const
{
    const QSizeF unscaled =
        PinnedStickerOrientation::turned(m_initialSize, quarterTurns.value_or(m_orientation.quarterTurns));
    return {std::max(std::round(scale * unscaled.width()), 1.0), std::max(std::round(scale * unscaled.height()), 1.0)};
}

double PinnedImageSessionController::textureSafeMaxScale() const
{
    const double longest = std::max(m_initialSize.width(), m_initialSize.height()) * m_place.backingScale();
    if (!(longest > 0))
        return 5.0;
    return std::max(PinnedStickerScreenPlace::maxDevicePixels / longest, 0.05);
}

}  // namespace NebrikShared
