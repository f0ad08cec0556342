#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace {
constexpr double threshold = 0.0001;
constexpr double maxDevicePixels = 12000;
}  // namespace

PinnedImageSessionController::PinnedImageSessionController(QSizeF initialSize, double initialScale, QObject* parent)
    : QObject(parent), m_scale(initialScale), m_initialSize(initialSize)
{
    // The first scale is the fit of the first frame and is taken as given.
    m_percent = int(std::round(initialScale * 100));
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

void PinnedImageSessionController::setBrowsingContent(bool browsing)
{
    if (browsing == m_isBrowsingContent)
        return;
    m_isBrowsingContent = browsing;
    Q_EMIT changed();
}

void PinnedImageSessionController::setInitialText(const QString& text, bool isCode)
{
    m_isTextSticker = true;
    if (!m_textContent.isEmpty())
        return;
    m_textContent = text;
    if (isCode) {
        m_isCodeText = true;
        m_textFontSize = 13.0;
    }
    Q_EMIT changed();
}

void PinnedImageSessionController::setCodeText(bool isCode)
{
    if (!m_isTextSticker || isCode == m_isCodeText)
        return;
    m_isCodeText = isCode;
    Q_EMIT changed();
}

void PinnedImageSessionController::setTextContent(const QString& text)
{
    if (text == m_textContent)
        return;
    m_textContent = text;
    Q_EMIT changed();
}

void PinnedImageSessionController::beginTextEditing()
{
    if (m_isEditingText)
        return;
    m_isEditingText = true;
    Q_EMIT changed();
}

void PinnedImageSessionController::finishTextEditing()
{
    if (!m_isEditingText)
        return;
    m_isEditingText = false;
    Q_EMIT changed();
}

void PinnedImageSessionController::toggleTextEditing()
{
    if (m_isEditingText)
        finishTextEditing();
    else
        beginTextEditing();
}

void PinnedImageSessionController::setTextFontSize(double size)
{
    const double clamped = std::clamp(size, 10.0, 100.0);
    if (std::abs(clamped - m_textFontSize) <= threshold)
        return;
    m_textFontSize = clamped;
    Q_EMIT changed();
}

void PinnedImageSessionController::setOpacity(double opacity)
{
    const double clamped = opacity <= 0 ? 0.0 : std::min(opacity, 1.0);
    if (std::abs(clamped - m_opacity) <= threshold)
        return;
    m_opacity = clamped;
    if (clamped > threshold && m_isCommandRevealing)
        m_isCommandRevealing = false;
    Q_EMIT opacityChanged(m_opacity);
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

double PinnedImageSessionController::backingScale() const
{
    return m_window ? m_window->backingScaleFactor() : 2.0;
}

QSizeF PinnedImageSessionController::windowSize(double scale, std::optional<int> quarterTurns) const
{
    const int turns = quarterTurns.value_or(m_rotationQuarterTurns);
    const QSizeF unscaled = turns % 2 == 0 ? m_initialSize : m_initialSize.transposed();
    return {std::max(std::round(scale * unscaled.width()), 1.0), std::max(std::round(scale * unscaled.height()), 1.0)};
}

double PinnedImageSessionController::textureSafeMaxScale() const
{
    const double longest = std::max(m_initialSize.width(), m_initialSize.height()) * backingScale();
    if (!(longest > 0))
        return 5.0;
    return std::max(maxDevicePixels / longest, 0.05);
}

void PinnedImageSessionController::setViewportUnitRect(std::optional<QRectF> rect)
{
    if (rect != m_viewportUnitRect) {
        m_viewportUnitRect = rect;
        Q_EMIT changed();
    }
}

}  // namespace NebrikShared
