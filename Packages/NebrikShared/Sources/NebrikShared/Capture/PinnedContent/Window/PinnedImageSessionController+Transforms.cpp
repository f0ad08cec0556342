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
constexpr double threshold = PinnedStickerViewport::threshold;

bool isUsableSize(const std::optional<QSizeF>& size)
{
    return size && std::isfinite(size->width()) && std::isfinite(size->height()) && size->width() >= 1 &&
           size->height() >= 1;
}

void exitTransientInteractionModes(PinnedImageSessionController& session)
{
    session.finishTextEditing();
    session.finishImageTextSelection();
}

void finishTransformAnimation(PinnedImageSessionController& session)
{
    session.transforms().end();
    Q_EMIT session.changed();
    if (session.onTransformAnimationDidFinish)
        session.onTransformAnimationDidFinish();
}

// Marks a spin or a flip as running and tells the chrome; answers the
// generation its callbacks must still find.
quint64 beginTransformAnimation(PinnedImageSessionController& session, PinnedImageTransformAnimating& host,
                                PinnedStickerTransformRun::Running running)
{
    // The content view went away mid-animation (it was replaced): its callbacks
    // will never come. A spin that had not ended is cancelled and the window
    // goes back to the frame it had; one that had ended is completed at its
    // target frame. A flip is cancelled. Either way the sticker takes
    // transforms again.
    const auto hostWentAway = [&session] {
        const auto running = session.transforms().running();
        if (!running)
            return;
        using Phase = PinnedStickerTransformRun::Phase;
        if (running->phase != Phase::flipping)
            session.setFrame(running->phase == Phase::spun ? running->targetFrame : running->startFrame);
        finishTransformAnimation(session);
    };
    const quint64 generation = session.transforms().begin(host, running, hostWentAway);
    Q_EMIT session.changed();
    if (session.onTransformAnimationWillStart)
        session.onTransformAnimationWillStart();
    return generation;
}

// `orientation` is the session's own: it lasts as long as the session, which
// the completion checks for first.
void flip(PinnedImageSessionController& session, PinnedStickerOrientation& orientation, bool horizontal)
{
    if (session.isAnimatingTransform())
        return;
    exitTransientInteractionModes(session);
    PinnedImageTransformAnimating* host = session.animationHost();
    if (!host) {
        orientation.toggleFlip(horizontal);
        Q_EMIT session.changed();
        return;
    }
    const quint64 generation =
        beginTransformAnimation(session, *host,
                                {PinnedStickerTransformRun::Phase::flipping, session.frame(), session.frame()});
    const QPointer<PinnedImageSessionController> self(&session);
    auto completion = [self, &orientation, generation, horizontal] {
        if (!self || !self->transforms().isCurrent(generation))
            return;
        orientation.toggleFlip(horizontal);
        self->transforms().commitDisplayed(orientation);
        finishTransformAnimation(*self);
    };
    if (horizontal)
        host->animateFlipHorizontal(std::move(completion));
    else
        host->animateFlipVertical(std::move(completion));
}
}  // namespace

void PinnedImageSessionController::rotate90DegreesClockwise()
{
    if (!window() || m_transforms.isRunning())
        return;
    exitTransientInteractionModes(*this);
    PinnedImageTransformAnimating* host = animationHost();
    const int next = m_orientation.nextClockwiseTurns();
    const QSizeF size = m_viewport.viewportWindowSize(next, m_sizing.supportsViewportZoom, m_place.maxWindowLength());
    const QPointF centre = frame().center();
    QRectF target(std::round(centre.x() - size.width() / 2), std::round(centre.y() - size.height() / 2), size.width(),
                  size.height());
    // Turned about its centre, a tall sticker near an edge would reach past
    // it, its controls out of reach: it stays inside the visible screen area,
    // as a moved sticker does.
    if (const auto visible = m_place.visibleFrameAround(centre))
        target = PinnedStickerScaleGeometry::frameShifted(*visible, target);
    if (!host) {
        m_orientation.quarterTurns = next;
        const std::optional<QRectF> shown = m_viewport.applyRotatedViewport(next, size, m_sizing.supportsViewportZoom);
        if (m_viewport.setUnitRect(shown))
            Q_EMIT changed();
        m_transforms.applyViewport(shown);
        setFrame(target);
        Q_EMIT changed();
        return;
    }
    const quint64 generation =
        beginTransformAnimation(*this, *host, {PinnedStickerTransformRun::Phase::spinning, frame(), target});
    const QPointer<PinnedImageSessionController> self(this);
    host->animateRotation90Clockwise(
        target,
        [self, generation, next, size] {
            if (!self || !self->m_transforms.isCurrent(generation))
                return;
            self->m_orientation.quarterTurns = next;
            self->m_transforms.markSpun();
            const std::optional<QRectF> shown =
                self->m_viewport.applyRotatedViewport(next, size, self->m_sizing.supportsViewportZoom);
            if (self->m_viewport.setUnitRect(shown))
                Q_EMIT self->changed();
            self->m_transforms.applyViewport(shown);
            Q_EMIT self->changed();
            self->m_transforms.commitDisplayed(self->m_orientation);
        },
        [self, generation] {
            if (self && self->m_transforms.isCurrent(generation))
                finishTransformAnimation(*self);
        });
}

void PinnedImageSessionController::flipHorizontally()
{
    flip(*this, m_orientation, true);
}

void PinnedImageSessionController::flipVertically()
{
    flip(*this, m_orientation, false);
}

void PinnedImageSessionController::dragViewport(QPointF delta)
{
    if (!viewportUnitRect() || !window())
        return;
    const PinnedStickerViewport::Framing framing =
        m_viewport.dragged(frame(), delta, m_orientation.quarterTurns, m_place.screenFrame(m_place.pointerLocation()),
                           m_place.maxWindowLength());
    if (m_viewport.setUnitRect(framing.unitRect))
        Q_EMIT changed();
    m_transforms.applyViewport(framing.unitRect);
    setFrame(framing.frame);
}

void PinnedImageSessionController::exitViewportZoomIfNeeded()
{
    if (!viewportUnitRect())
        return;
    setScale(std::min(textureSafeMaxScale(), scale()), m_place.zoomAnchor(std::nullopt),
             PinnedStickerScaleAnimation::discrete);
}

void PinnedImageSessionController::adoptBaseSize(QSizeF size)
{
    m_viewport.adoptBase(size);
    m_orientation = {};
    Q_EMIT changed();
    if (m_viewport.setUnitRect(std::nullopt))
        Q_EMIT changed();
    m_transforms.applyViewport(std::nullopt);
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
    if (frame == this->frame())
        return;
    setFrame(frame);
    if (m_text.isTextSticker() && std::abs(scale() - 1.0) > threshold)
        m_text.setFontSize(m_text.fontSize() * scale());
    m_viewport.rebase(frame.size());
    Q_EMIT changed();
}

void PinnedImageSessionController::resizeFromEdge(const QRectF& startFrame, PinnedImageResizeEdge edge,
                                                  QPointF startScreenLocation, QPointF currentScreenLocation)
{
    if (viewportUnitRect() || !window())
        return;
    const QSizeF base = PinnedStickerOrientation::turned(initialSize(), m_orientation.quarterTurns);
    // The same upper bound as zooming without a viewport: the window never
    // outgrows the texture a sticker may have.
    constexpr double minScale = PinnedStickerViewport::minScale;
    const double upper = std::min(textureSafeMaxScale(), PinnedStickerViewport::maxScale);
    const QPointF delta = currentScreenLocation - startScreenLocation;
    const double scale = PinnedImageEdgeResizeGeometry::scale(startFrame, edge, base, delta, minScale, upper);
    const QRectF frame = PinnedImageEdgeResizeGeometry::frame(startFrame, edge, base, delta, minScale, upper);
    if (frame == this->frame() && std::abs(scale - this->scale()) <= threshold)
        return;
    m_viewport.takeScale(scale);
    setFrame(frame);
    Q_EMIT changed();
    m_zoomHUD->show(percent(), frame.center());
}

PinnedStickerRestoreState PinnedImageSessionController::restoreState() const
{
    PinnedStickerRestoreState state;
    state.baseSize = initialSize();
    state.scale = scale();
    state.rotationQuarterTurns = m_orientation.quarterTurns;
    state.flipHorizontal = m_orientation.flipHorizontal;
    state.flipVertical = m_orientation.flipVertical;
    if (m_text.isTextSticker()) {
        state.textFontSize = m_text.fontSize();
        state.textIsCode = m_text.isCode();
    }
    if (window())
        state.frameSize = frame().size();
    return state;
}

void PinnedImageSessionController::restore(const PinnedStickerRestoreState& state)
{
    if (!window())
        return;
    const double longestWindowSide = m_place.maxWindowLength();
    // A base is taken only when the sticker can show it within its texture at
    // the smallest scale; a larger one comes from a damaged record.
    m_viewport.takeStoredBase(state.baseSize, longestWindowSide);
    m_orientation = {PinnedStickerOrientation::normalizedTurns(state.rotationQuarterTurns), state.flipHorizontal,
                     state.flipVertical};
    if (m_text.isTextSticker() && state.textFontSize)
        m_text.setFontSize(*state.textFontSize);
    // The code flag is published with the rest, below.
    m_text.restoreCode(state.textIsCode);
    // A restored sticker shows its whole image.
    m_viewport.restoreScale(state.scale, m_sizing.supportsViewportZoom, m_place.backingScale());
    if (m_viewport.setUnitRect(std::nullopt))
        Q_EMIT changed();
    m_transforms.applyViewport(std::nullopt);

    const bool usesFrameSize = !m_sizing.supportsViewportZoom && isUsableSize(state.frameSize) &&
                               !m_sizing.isImageGeometry && state.frameSize->width() <= longestWindowSide &&
                               state.frameSize->height() <= longestWindowSide;
    const QSizeF size = usesFrameSize ? *state.frameSize : windowSize(scale());
    // The top-left corner stays: y grows upwards, so the origin moves by the
    // change in height.
    const QRectF current = frame();
    setFrame(QRectF(current.x(), current.y() + current.height() - size.height(), size.width(), size.height()));
    Q_EMIT changed();
}

}  // namespace NebrikShared
