// The session operations that change an image sticker's geometry other than
// plain zooming (rotation, flips, the viewport of a zoomed image, a new base,
// restoring a recorded transform) and the edge resizes.
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageZoomHUDWindow.h"
#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedImageResizeGeometry.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerGeometry.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace {
constexpr double threshold = 0.0001;
constexpr double minScale = 0.05;
constexpr double maxScale = 5.0;

bool isUsableSize(const std::optional<QSizeF>& size)
{
    return size && std::isfinite(size->width()) && std::isfinite(size->height()) && size->width() >= 1 &&
           size->height() >= 1;
}
}  // namespace

void PinnedImageSessionController::setViewportUnitRect(std::optional<QRectF> rect)
{
    if (rect != m_viewportUnitRect) {
        m_viewportUnitRect = rect;
        Q_EMIT changed();
    }
    if (PinnedImageTransformAnimating* host = animationHost())
        host->applyViewportUnitRect(rect);
}

void PinnedImageSessionController::exitTransientInteractionModes()
{
    finishTextEditing();
    finishImageTextSelection();
}

QSizeF PinnedImageSessionController::viewportWindowSize(int quarterTurns) const
{
    QSizeF size = windowSize(m_scale, quarterTurns);
    if (m_sizing.supportsViewportZoom) {
        const double limit = window() ? m_place.maxWindowLength() : 6000.0;
        size = {std::min(size.width(), limit), std::min(size.height(), limit)};
    }
    return size;
}

void PinnedImageSessionController::applyRotatedViewport(int quarterTurns, QSizeF window)
{
    if (!m_sizing.supportsViewportZoom) {
        m_contentOrigin = QPointF();
        setViewportUnitRect(std::nullopt);
        return;
    }
    const QSizeF virtualSize = windowSize(m_scale, quarterTurns);
    const QPointF offset(std::max((virtualSize.width() - window.width()) / 2, 0.0),
                         std::max((virtualSize.height() - window.height()) / 2, 0.0));
    m_contentOrigin = offset;
    if (window.width() < virtualSize.width() - 0.5 || window.height() < virtualSize.height() - 0.5) {
        setViewportUnitRect(QRectF(offset.x() / virtualSize.width(), offset.y() / virtualSize.height(),
                                   window.width() / virtualSize.width(), window.height() / virtualSize.height()));
        return;
    }
    m_contentOrigin = QPointF();
    setViewportUnitRect(std::nullopt);
}

void PinnedImageSessionController::finishTransformAnimation()
{
    m_transforms.end();
    Q_EMIT changed();
    if (onTransformAnimationDidFinish)
        onTransformAnimationDidFinish();
}

// Marks a spin or a flip as running and tells the chrome; answers the
// generation its callbacks must still find.
quint64 PinnedImageSessionController::beginTransformAnimation(PinnedImageTransformAnimating& host,
                                                              PinnedStickerTransformRun::Running running)
{
    const quint64 generation = m_transforms.begin(host, running, [this] { transformHostWentAway(); });
    Q_EMIT changed();
    if (onTransformAnimationWillStart)
        onTransformAnimationWillStart();
    return generation;
}

// The content view went away mid-animation (it was replaced): its callbacks will
// never come. A spin that had not ended is cancelled and the window goes back to
// the frame it had; one that had ended is completed at its target frame. A flip
// is cancelled. Either way the sticker takes transforms again.
void PinnedImageSessionController::transformHostWentAway()
{
    const auto running = m_transforms.running();
    if (!running)
        return;
    using Phase = PinnedStickerTransformRun::Phase;
    if (running->phase != Phase::flipping)
        setFrame(running->phase == Phase::spun ? running->targetFrame : running->startFrame);
    finishTransformAnimation();
}

void PinnedImageSessionController::rotate90DegreesClockwise()
{
    if (!window() || isAnimatingTransform())
        return;
    exitTransientInteractionModes();
    PinnedImageTransformAnimating* host = animationHost();
    const int next = m_orientation.nextClockwiseTurns();
    const QSizeF size = viewportWindowSize(next);
    const QPointF centre = m_frame.center();
    QRectF target(std::round(centre.x() - size.width() / 2), std::round(centre.y() - size.height() / 2), size.width(),
                  size.height());
    // Turned about its centre, a tall sticker near an edge would reach past
    // it, its controls out of reach: it stays inside the visible screen area,
    // as a moved sticker does.
    if (const auto visible = m_place.visibleFrameAround(centre))
        target = PinnedStickerScaleGeometry::frameShifted(*visible, target);
    if (!host) {
        m_orientation.quarterTurns = next;
        applyRotatedViewport(next, size);
        setFrame(target);
        Q_EMIT changed();
        return;
    }
    const quint64 generation =
        beginTransformAnimation(*host, {PinnedStickerTransformRun::Phase::spinning, m_frame, target});
    const QPointer<PinnedImageSessionController> self(this);
    host->animateRotation90Clockwise(
        target,
        [self, generation, next, size] {
            if (!self || !self->m_transforms.isCurrent(generation))
                return;
            self->m_orientation.quarterTurns = next;
            self->m_transforms.markSpun();
            self->applyRotatedViewport(next, size);
            Q_EMIT self->changed();
            self->commitDisplayedTransform();
        },
        [self, generation] {
            if (self && self->m_transforms.isCurrent(generation))
                self->finishTransformAnimation();
        });
}

void PinnedImageSessionController::commitDisplayedTransform()
{
    if (PinnedImageTransformAnimating* host = animationHost())
        host->commitDisplayedTransform(m_orientation.quarterTurns, m_orientation.flipHorizontal,
                                       m_orientation.flipVertical);
}

void PinnedImageSessionController::flipHorizontally()
{
    performFlip(true);
}

void PinnedImageSessionController::flipVertically()
{
    performFlip(false);
}

void PinnedImageSessionController::performFlip(bool horizontal)
{
    if (isAnimatingTransform())
        return;
    exitTransientInteractionModes();
    PinnedImageTransformAnimating* host = animationHost();
    if (!host) {
        m_orientation.toggleFlip(horizontal);
        Q_EMIT changed();
        return;
    }
    const quint64 generation =
        beginTransformAnimation(*host, {PinnedStickerTransformRun::Phase::flipping, m_frame, m_frame});
    const QPointer<PinnedImageSessionController> self(this);
    auto completion = [self, generation, horizontal] {
        if (!self || !self->m_transforms.isCurrent(generation))
            return;
        self->m_orientation.toggleFlip(horizontal);
        self->commitDisplayedTransform();
        self->finishTransformAnimation();
    };
    if (horizontal)
        host->animateFlipHorizontal(std::move(completion));
    else
        host->animateFlipVertical(std::move(completion));
}

void PinnedImageSessionController::dragViewport(QPointF delta)
{
    if (!m_viewportUnitRect || !window())
        return;
    const QSizeF target = windowSize(m_scale);
    const QPointF virtualOrigin = m_frame.topLeft() - m_contentOrigin + delta;
    const QRectF virtualFrame(virtualOrigin, target);
    const QRectF frame =
        PinnedStickerViewportGeometry::windowFrame(virtualFrame, m_place.screenFrame(m_place.pointerLocation()),
                                                   m_place.maxWindowLength());
    m_contentOrigin = frame.topLeft() - virtualOrigin;
    applyCropRule(target, frame);
    if (frame != m_frame) {
        setFrame(frame);
    }
}

void PinnedImageSessionController::exitViewportZoomIfNeeded()
{
    if (!m_viewportUnitRect)
        return;
    setScale(std::min(textureSafeMaxScale(), m_scale), defaultAnchor(), PinnedStickerScaleAnimation::discrete);
}

void PinnedImageSessionController::adoptBaseSize(QSizeF size)
{
    m_initialSize = size;
    m_orientation = {};
    m_contentOrigin = QPointF();
    Q_EMIT changed();
    setViewportUnitRect(std::nullopt);
}

void PinnedImageSessionController::beginImageTextSelection()
{
    if (isSelectingImageText() || isAnimatingTransform())
        return;
    exitViewportZoomIfNeeded();
    setMode(PinnedStickerMode::selectingImageText);
}

void PinnedImageSessionController::finishImageTextSelection()
{
    if (isSelectingImageText())
        setMode(PinnedStickerMode::none);
}

void PinnedImageSessionController::toggleImageTextSelection()
{
    if (isSelectingImageText())
        finishImageTextSelection();
    else
        beginImageTextSelection();
}

void PinnedImageSessionController::resizeFrameFromEdge(const QRectF& startFrame, PinnedImageResizeEdge edge,
                                                       QPointF startScreenLocation, QPointF currentScreenLocation)
{
    if (!window())
        return;
    QRectF frame = PinnedImageFreeResizeGeometry::frame(startFrame, edge, currentScreenLocation - startScreenLocation,
                                                        m_sizing.minimumResizeSize);
    // No side beyond what a window's texture may hold, as zooming keeps it; the
    // side opposite the dragged one stays.
    const double limit = std::floor(m_place.maxWindowLength());
    const bool movesLeft = edge == PinnedImageResizeEdge::left || edge == PinnedImageResizeEdge::topLeft ||
                           edge == PinnedImageResizeEdge::bottomLeft;
    const bool movesBottom = edge == PinnedImageResizeEdge::bottom || edge == PinnedImageResizeEdge::bottomLeft ||
                             edge == PinnedImageResizeEdge::bottomRight;
    if (frame.width() > limit) {
        frame.setWidth(limit);
        if (movesLeft)
            frame.moveLeft(startFrame.right() - limit);
    }
    if (frame.height() > limit) {
        frame.setHeight(limit);
        if (movesBottom)
            frame.moveTop(startFrame.bottom() - limit);
    }
    if (frame == m_frame)
        return;
    setFrame(frame);
    if (m_text.isTextSticker() && std::abs(m_scale - 1.0) > threshold)
        setTextFontSize(m_text.fontSize() * m_scale);
    m_initialSize = frame.size();
    m_scale = 1.0;
    m_percent = 100;
    Q_EMIT changed();
}

void PinnedImageSessionController::resizeFromEdge(const QRectF& startFrame, PinnedImageResizeEdge edge,
                                                  QPointF startScreenLocation, QPointF currentScreenLocation)
{
    if (m_viewportUnitRect || !window())
        return;
    const QSizeF base = PinnedStickerOrientation::turned(m_initialSize, m_orientation.quarterTurns);
    // The same upper bound as zooming without a viewport: the window never
    // outgrows the texture a sticker may have.
    const double upper = std::min(textureSafeMaxScale(), maxScale);
    const QPointF delta = currentScreenLocation - startScreenLocation;
    const double scale = PinnedImageEdgeResizeGeometry::scale(startFrame, edge, base, delta, minScale, upper);
    const QRectF frame = PinnedImageEdgeResizeGeometry::frame(startFrame, edge, base, delta, minScale, upper);
    if (frame == m_frame && std::abs(scale - m_scale) <= threshold)
        return;
    m_scale = scale;
    m_percent = int(std::round(scale * 100));
    setFrame(frame);
    Q_EMIT changed();
    m_zoomHUD->show(m_percent, frame.center());
}

PinnedStickerRestoreState PinnedImageSessionController::restoreState() const
{
    PinnedStickerRestoreState state;
    state.baseSize = m_initialSize;
    state.scale = m_scale;
    state.rotationQuarterTurns = m_orientation.quarterTurns;
    state.flipHorizontal = m_orientation.flipHorizontal;
    state.flipVertical = m_orientation.flipVertical;
    if (m_text.isTextSticker()) {
        state.textFontSize = m_text.fontSize();
        state.textIsCode = m_text.isCode();
    }
    if (window())
        state.frameSize = m_frame.size();
    return state;
}

void PinnedImageSessionController::restore(const PinnedStickerRestoreState& state)
{
    if (!window())
        return;
    const double longestWindowSide = m_place.maxWindowLength();
    // A base is taken only when the sticker can show it within its texture at
    // the smallest scale; a larger one comes from a damaged record.
    if (isUsableSize(state.baseSize) &&
        std::max(state.baseSize->width(), state.baseSize->height()) * minScale <= longestWindowSide)
        m_initialSize = *state.baseSize;
    m_orientation = {PinnedStickerOrientation::normalizedTurns(state.rotationQuarterTurns), state.flipHorizontal,
                     state.flipVertical};
    if (m_text.isTextSticker() && state.textFontSize)
        setTextFontSize(*state.textFontSize);
    // The code flag is published with the rest, below.
    m_text.restore(std::nullopt, state.textIsCode);
    // Without viewport zoom the texture limit holds; with it, the window side
    // limit, so that a restored sticker shows its whole image.
    const double limit = m_sizing.supportsViewportZoom
                             ? longestWindowSide / std::max({m_initialSize.width(), m_initialSize.height(), 1.0})
                             : textureSafeMaxScale();
    // A damaged record (NaN) keeps the plain size.
    const double stored = std::isnan(state.scale) ? 1.0 : state.scale;
    m_scale = std::min(std::max(stored, minScale), std::min(limit, maxScale));
    m_percent = int(std::round(m_scale * 100));
    m_contentOrigin = QPointF();
    setViewportUnitRect(std::nullopt);

    const bool usesFrameSize = !m_sizing.supportsViewportZoom && isUsableSize(state.frameSize) &&
                               !m_sizing.isImageGeometry && state.frameSize->width() <= longestWindowSide &&
                               state.frameSize->height() <= longestWindowSide;
    const QSizeF size = usesFrameSize ? *state.frameSize : windowSize(m_scale);
    // The top-left corner stays: y grows upwards, so the origin moves by the
    // change in height.
    setFrame(QRectF(m_frame.x(), m_frame.y() + m_frame.height() - size.height(), size.width(), size.height()));
    Q_EMIT changed();
}

}  // namespace NebrikShared
