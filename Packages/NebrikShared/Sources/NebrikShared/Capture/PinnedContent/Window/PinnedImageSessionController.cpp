#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"

#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerRanges.h"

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
    const double clamped = PinnedTextFontSizeRange::clamp(size);
    if (std::abs(clamped - m_textFontSize) <= threshold)
        return;
    m_textFontSize = clamped;
    Q_EMIT changed();
}

void PinnedImageSessionController::setOpacity(double opacity)
{
    const double clamped = PinnedStickerOpacityRange::clamp(opacity);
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

PinnedStickerRestoreState PinnedImageSessionController::restoreState() const
{
    PinnedStickerRestoreState state;
    state.baseSize = m_initialSize;
    state.scale = m_scale;
    state.rotationQuarterTurns = m_rotationQuarterTurns;
    state.flipHorizontal = m_flipHorizontal;
    state.flipVertical = m_flipVertical;
    if (m_isTextSticker) {
        state.textFontSize = m_textFontSize;
        state.textIsCode = m_isCodeText;
    }
    if (m_window)
        state.frameSize = m_frame.size();
    return state;
}

void PinnedImageSessionController::restore(const PinnedStickerRestoreState& state)
{
    if (!m_window)
        return;
    if (state.baseSize && state.baseSize->width() >= 1 && state.baseSize->height() >= 1)
        m_initialSize = *state.baseSize;
    m_rotationQuarterTurns = ((state.rotationQuarterTurns % 4) + 4) % 4;
    m_flipHorizontal = state.flipHorizontal;
    m_flipVertical = state.flipVertical;
    if (m_isTextSticker) {
        if (state.textFontSize)
            setTextFontSize(*state.textFontSize);
        if (state.textIsCode && *state.textIsCode != m_isCodeText)
            m_isCodeText = *state.textIsCode;
    }
    // Without viewport zoom the texture limit holds; with it, the window side
    // limit, so that a restored sticker shows its whole image.
    const double limit = m_supportsViewportZoom ? (maxDevicePixels / backingScale()) /
                                                      std::max({m_initialSize.width(), m_initialSize.height(), 1.0})
                                                : textureSafeMaxScale();
    // A damaged record (NaN) keeps the plain size.
    const double stored = std::isnan(state.scale) ? 1.0 : state.scale;
    m_scale = std::min(std::max(stored, 0.05), std::min(limit, 5.0));
    m_percent = int(std::round(m_scale * 100));
    m_contentOrigin = QPointF();
    setViewportUnitRect(std::nullopt);

    const bool usesFrameSize = !m_supportsViewportZoom && state.frameSize && state.frameSize->width() >= 1 &&
                               state.frameSize->height() >= 1 && !m_isImageGeometry;
    const QSizeF size = usesFrameSize ? *state.frameSize : windowSize(m_scale);
    // The top-left corner stays: y grows upwards, so the origin moves by the
    // change in height.
    setFrame(QRectF(m_frame.x(), m_frame.y() + m_frame.height() - size.height(), size.width(), size.height()));
    Q_EMIT changed();
    if (onFrameDidChange)
        onFrameDidChange();
}

void PinnedImageSessionController::setViewportUnitRect(std::optional<QRectF> rect)
{
    if (rect != m_viewportUnitRect) {
        m_viewportUnitRect = rect;
        Q_EMIT changed();
    }
}

}  // namespace NebrikShared
