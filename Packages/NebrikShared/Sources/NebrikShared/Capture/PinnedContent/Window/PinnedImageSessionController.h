#pragma once
// The live state of one sticker and the operations that change it: where its
// window is and whether it is ordered in, its zoom, opacity, quarter turns and
// flips, the text of a text sticker and its interaction modes. The sticker
// window, the content views and the chrome observe it and call its
// operations; none of them keeps sticker state of its own.
//
// Geometry is in global points, origin at the bottom left of the primary screen,
// y up. Main thread only. Continuous values (scale, opacity, font size) are
// published only when they change by more than 0.0001; out-of-range requests
// are clamped, never refused.
#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedContentSession.h"
#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedImageTransformAnimating.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageResizeEdge.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerMode.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerOpacity.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerOrientation.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerRestoreState.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerScaleAnimation.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerSizing.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerScreenPlace.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerTextPart.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerTransformRun.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerViewport.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWindow.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

class PinnedImageZoomHUDWindow;

class PinnedImageSessionController : public PinnedContentSession {
    Q_OBJECT
public:
    // `scheduler` hides the zoom display after a while.
    PinnedImageSessionController(QSizeF initialSize, double initialScale, Platform::Scheduler& scheduler,
                                 QObject* parent = nullptr);

    // Published state.
    QRectF frame() const override { return m_place.frame(); }
    bool isVisible() const override { return m_place.isVisible(); }
    int percent() const { return m_viewport.percent(); }
    double opacity() const override { return m_opacity.value(); }
    double scale() const override { return m_viewport.scale(); }
    double textFontSize() const override { return m_text.fontSize(); }
    QString textContent() const override { return m_text.content(); }
    bool isCodeText() const override { return m_text.isCode(); }
    std::optional<qint64> textCutAtBytes() const override { return m_text.cutAtBytes(); }
    // The interaction mode: at most one of text editing, image-text selection
    // and browsing at a time.
    PinnedStickerMode mode() const { return m_mode; }
    bool isEditingText() const override { return m_mode == PinnedStickerMode::editingText; }
    bool isSelectingImageText() const override { return m_mode == PinnedStickerMode::selectingImageText; }
    int rotationQuarterTurns() const override { return m_orientation.quarterTurns; }
    bool flipHorizontal() const override { return m_orientation.flipHorizontal; }
    bool flipVertical() const override { return m_orientation.flipVertical; }
    bool isCommandRevealingTransparentSticker() const override { return m_opacity.isCommandRevealing(); }
    bool isBrowsingContent() const override { return m_mode == PinnedStickerMode::browsing; }
    std::optional<QRectF> viewportUnitRect() const override { return m_viewport.unitRect(); }

    // Plain state: how the window is sized, set by the window controller for
    // the payload's kind; nothing is published when it changes.
    const PinnedStickerSizing& sizing() const { return m_sizing; }
    PinnedStickerSizing& sizing() { return m_sizing; }
    QSizeF minimumResizeSize() const { return m_sizing.minimumResizeSize; }
    QSizeF initialSize() const { return m_viewport.baseSize(); }

    // The sticker's window, held but not owned: its owner clears it before the
    // window goes. Without one the frame still changes but nothing is resized
    // on screen, and restoring does nothing.
    PinnedStickerWindow* window() const { return m_place.window(); }
    // Where the window stands, for giving it the window (place().setWindow) and
    // the screens and pointer that zooms are anchored to and kept on
    // (place().setScreens; none, the default, means no screen and the pointer
    // at the origin). Its frame and visibility change through setFrame and
    // setVisible here, which publish them.
    PinnedStickerScreenPlace& place() { return m_place; }

    // The content view that shows transforms and the viewport, held weakly;
    // when it is gone, transforms().resolve (when set) is asked for a new one.
    PinnedImageTransformAnimating* animationHost() { return m_transforms.host(); }
    void setAnimationHost(PinnedImageTransformAnimating* host) override { m_transforms.setHost(host); }
    // The host and the turn or flip running on it; only the rotation and
    // flips here start one.
    PinnedStickerTransformRun& transforms() { return m_transforms; }
    bool isAnimatingTransform() const { return m_transforms.isRunning(); }

    // The zoom display, shown whenever a zoom or an image edge resize applies a
    // new scale, until it times out or is hidden (zoomHUD().hide()).
    PinnedImageZoomHUDWindow& zoomHUD() const { return *m_zoomHUD; }

    // Where the window is. The window controller places it; the panel reports
    // where the window manager put it.
    void setFrame(const QRectF& frame) override;
    // Whether the window is ordered in; the panel maps and unmaps it to match.
    void setVisible(bool visible);

    // Assigned from outside by the browse container.
    void setBrowsingContent(bool browsing) override;

    // The text of a text or code sticker, its font size and cut, and the
    // chrome's font size slider; its changes are published as this session's.
    PinnedStickerTextPart& text() { return m_text; }
    const PinnedStickerTextPart& text() const { return m_text; }
    void setTextContent(const QString& text) override { m_text.setContent(text); }
    void beginTextEditing() override;
    void finishTextEditing() override;
    void toggleTextEditing();

    // Clamped to 0...1. A value above 0.0001 ends the Command reveal of a fully
    // transparent sticker; onOpacityDidChange follows every accepted change.
    void setOpacity(double opacity);
    void setCommandRevealingTransparentSticker(bool revealing);

    // Zoom. Every change goes through setScale: the scale is clamped to
    // 0.05...5 (and to the texture-safe limit unless the sticker may zoom into a
    // part of its image), a change of 0.0001 or less does nothing, the window
    // follows keeping the image point under the anchor still (the frame's centre
    // when the anchor is outside it) and stays on the anchor's screen, and the
    // zoom display shows the new percentage above the anchor. The window takes
    // its new frame at once whatever the animation (X has no window animator).
    void setScale(double scale, QPointF anchorScreen, PinnedStickerScaleAnimation animation);
    // Positive deltas zoom in: × e^(delta × 0.01) for precise deltas, 0.1 otherwise.
    void applyScroll(double deltaY, bool precise, QPointF anchorScreen) override;
    // × max(1 + 2m, 0.01); nothing for a magnification of 0.
    void applyMagnify(double magnification, QPointF anchorScreen);
    // One step of 1.1 in or out, or back to 100 %. Without an anchor: the
    // pointer when it is over the window, else the window's centre.
    void zoomIn(std::optional<QPointF> anchorScreen = std::nullopt);
    void zoomOut(std::optional<QPointF> anchorScreen = std::nullopt);
    void resetZoomTo100(std::optional<QPointF> anchorScreen = std::nullopt);

    // Rotation and flips of an image. With a host they animate (ignored while
    // one runs); without one they apply at once. Both end text editing and
    // image-text selection first. A rotation keeps the window's centre.
    void rotate90DegreesClockwise();
    void flipHorizontally();
    void flipVertically();
    // Pans a viewport-zoomed image; a positive delta moves the image right and up.
    void dragViewport(QPointF screenDelta) override;
    // Zooms back far enough that the whole image shows again.
    void exitViewportZoomIfNeeded();
    // A new base image (after editing): turns and flips are in its pixels now.
    void adoptBaseSize(QSizeF size);

    // Image-text selection of a still image; it cannot begin during a transform
    // animation and first leaves viewport zoom.
    void beginImageTextSelection();
    void finishImageTextSelection();
    void toggleImageTextSelection();

    // Opacity: + delta × 0.015 for precise deltas, 0.005 otherwise.
    void applyOpacityScroll(double deltaY, bool precise);

    // Resizing from an edge during a drag: the frame and pointer at the press
    // and the pointer now. resizeFromEdge is an image's: it keeps its aspect and
    // only its scale changes (nothing while viewport-zoomed); resizeFrameFromEdge
    // is every other sticker's: it takes the dragged frame, at least
    // minimumResizeSize. Both keep the window within the size a sticker's
    // texture may have.
    void resizeFromEdge(const QRectF& startFrame, PinnedImageResizeEdge edge, QPointF startScreenLocation,
                        QPointF currentScreenLocation) override;
    void resizeFrameFromEdge(const QRectF& startFrame, PinnedImageResizeEdge edge, QPointF startScreenLocation,
                             QPointF currentScreenLocation) override;

    // The window size at a scale, for the given quarter turns (the current ones
    // when absent): sides exchanged for odd turns, each at least 1 pt.
    QSizeF windowSize(double scale, std::optional<int> quarterTurns = std::nullopt) const
    {
        return m_viewport.windowSize(scale, quarterTurns.value_or(m_orientation.quarterTurns));
    }
    // The largest scale that keeps the unrotated sticker's longest side within
    // 12000 device pixels (5.0 for an empty size).
    double textureSafeMaxScale() const { return m_viewport.textureSafeMaxScale(m_place.backingScale()); }

    // The transform as it is now, for a snapshot: base size, zoom, turns, flips,
    // a text sticker's font size and code flag, and the frame's size (absent
    // without a window).
    PinnedStickerRestoreState restoreState() const;
    // Gives a newly created sticker a recorded transform, keeping its top-left
    // corner where it is. A restored sticker never starts zoomed into a part of
    // its image; its opacity and text are not touched. Nothing without a window.
    // A stored base or frame size is taken only within the sizes a sticker's
    // texture may have (a damaged record keeps the sticker's own).
    void restore(const PinnedStickerRestoreState& state);

    std::function<void(double)> onOpacityDidChange;
    std::function<void()> onTransformAnimationWillStart;
    std::function<void()> onTransformAnimationDidFinish;

Q_SIGNALS:
    // Any published field changed.
    // changed() and visibleChanged() come from PinnedContentSession.
    void frameChanged(const QRectF& frame);

private:
    PinnedStickerMode m_mode = PinnedStickerMode::none;
    PinnedStickerOpacity m_opacity;
    PinnedStickerTextPart m_text{[this] { Q_EMIT changed(); }};
    PinnedStickerOrientation m_orientation;
    PinnedStickerSizing m_sizing;
    PinnedStickerViewport m_viewport;
    PinnedStickerScreenPlace m_place;
    PinnedImageZoomHUDWindow* m_zoomHUD = nullptr;
    PinnedStickerTransformRun m_transforms;
};

}  // namespace NebrikShared
