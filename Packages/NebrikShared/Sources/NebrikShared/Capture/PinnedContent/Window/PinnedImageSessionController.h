#pragma once
// The live state of one sticker and the operations that change it: where its
// window is and whether it is ordered in, its zoom, opacity, quarter turns and
// flips, the text of a text sticker and its interaction modes. The sticker
// window, the content views and (later) the chrome observe it and call its
// operations; none of them keeps sticker state of its own.
//
// Geometry is in global points, origin at the bottom left of the primary screen,
// y up. Main thread only. Continuous values (scale, opacity, font size) are
// published only when they change by more than 0.0001; out-of-range requests
// are clamped, never refused.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerRestoreState.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWindow.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

namespace NebrikShared {

class PinnedImageSessionController : public QObject {
    Q_OBJECT
public:
    PinnedImageSessionController(QSizeF initialSize, double initialScale, QObject* parent = nullptr);

    // Published state.
    QRectF frame() const { return m_frame; }
    bool isVisible() const { return m_isVisible; }
    int percent() const { return m_percent; }
    double opacity() const { return m_opacity; }
    double scale() const { return m_scale; }
    double textFontSize() const { return m_textFontSize; }
    QString textContent() const { return m_textContent; }
    bool isCodeText() const { return m_isCodeText; }
    bool isEditingText() const { return m_isEditingText; }
    bool isSelectingImageText() const { return m_isSelectingImageText; }
    int rotationQuarterTurns() const { return m_rotationQuarterTurns; }
    bool flipHorizontal() const { return m_flipHorizontal; }
    bool flipVertical() const { return m_flipVertical; }
    bool isCommandRevealingTransparentSticker() const { return m_isCommandRevealing; }
    bool showsFontSizeSlider() const { return m_showsFontSizeSlider; }
    bool isBrowsingContent() const { return m_isBrowsingContent; }
    std::optional<QRectF> viewportUnitRect() const { return m_viewportUnitRect; }

    // Plain state.
    QSizeF minimumResizeSize() const { return m_minimumResizeSize; }
    void setMinimumResizeSize(QSizeF size) { m_minimumResizeSize = size; }
    bool supportsViewportZoom() const { return m_supportsViewportZoom; }
    void setSupportsViewportZoom(bool supports) { m_supportsViewportZoom = supports; }
    bool isImageGeometry() const { return m_isImageGeometry; }
    void setImageGeometry(bool isImage) { m_isImageGeometry = isImage; }
    bool isTextSticker() const { return m_isTextSticker; }
    QSizeF initialSize() const { return m_initialSize; }
    bool isAnimatingTransform() const { return m_isAnimatingTransform; }

    // The sticker's window, held but not owned: its owner clears it before the
    // window goes. Without one the frame still changes but nothing is resized
    // on screen, and restoring does nothing.
    PinnedStickerWindow* window() const { return m_window; }
    void setWindow(PinnedStickerWindow* window) { m_window = window; }

    // Where the window is. The window controller places it; the panel reports
    // where the window manager put it.
    void setFrame(const QRectF& frame);
    // Whether the window is ordered in; the panel maps and unmaps it to match.
    void setVisible(bool visible);

    // Assigned from outside by the chrome and the browse container.
    void setShowsFontSizeSlider(bool shows);
    void setBrowsingContent(bool browsing);

    // Text. The first call marks the sticker as a text sticker; the content is
    // taken only while still empty, and code starts at 13 pt instead of 15.
    void setInitialText(const QString& text, bool isCode);
    // Text stickers only.
    void setCodeText(bool isCode);
    void setTextContent(const QString& text);
    void beginTextEditing();
    void finishTextEditing();
    void toggleTextEditing();
    // Clamped to 10...100 pt.
    void setTextFontSize(double size);

    // Clamped to 0...1. A value above 0.0001 ends the Command reveal of a fully
    // transparent sticker; onOpacityDidChange follows every accepted change.
    void setOpacity(double opacity);
    void setCommandRevealingTransparentSticker(bool revealing);

    // The window size at a scale, for the given quarter turns (the current ones
    // when absent): sides exchanged for odd turns, each at least 1 pt.
    QSizeF windowSize(double scale, std::optional<int> quarterTurns = std::nullopt) const;
    // The largest scale that keeps the unrotated sticker's longest side within
    // 12000 device pixels (5.0 for an empty size).
    double textureSafeMaxScale() const;

    // The transform as it is now, for a snapshot: base size, zoom, turns, flips,
    // a text sticker's font size and code flag, and the frame's size (absent
    // without a window).
    PinnedStickerRestoreState restoreState() const;
    // Gives a newly created sticker a recorded transform, keeping its top-left
    // corner where it is. A restored sticker never starts zoomed into a part of
    // its image; its opacity and text are not touched. Nothing without a window.
    void restore(const PinnedStickerRestoreState& state);

    std::function<void(double)> onOpacityDidChange;
    std::function<void()> onFrameDidChange;
    std::function<void()> onTransformAnimationWillStart;
    std::function<void()> onTransformAnimationDidFinish;

Q_SIGNALS:
    // Any published field changed.
    void changed();
    void frameChanged(const QRectF& frame);
    void visibleChanged(bool visible);
    void opacityChanged(double opacity);

private:
    double backingScale() const;
    void setViewportUnitRect(std::optional<QRectF> rect);

    QRectF m_frame;
    bool m_isVisible = false;
    int m_percent = 100;
    double m_opacity = 1.0;
    double m_scale = 1.0;
    double m_textFontSize = 15.0;
    QString m_textContent;
    bool m_isCodeText = false;
    bool m_isEditingText = false;
    bool m_isSelectingImageText = false;
    int m_rotationQuarterTurns = 0;
    bool m_flipHorizontal = false;
    bool m_flipVertical = false;
    bool m_isCommandRevealing = false;
    bool m_showsFontSizeSlider = false;
    bool m_isBrowsingContent = false;
    std::optional<QRectF> m_viewportUnitRect;

    QSizeF m_minimumResizeSize{160, 90};
    bool m_supportsViewportZoom = false;
    QPointF m_contentOrigin;
    PinnedStickerWindow* m_window = nullptr;
    QSizeF m_initialSize;
    bool m_isAnimatingTransform = false;
    bool m_isTextSticker = false;
    bool m_isImageGeometry = false;
};

}  // namespace NebrikShared
