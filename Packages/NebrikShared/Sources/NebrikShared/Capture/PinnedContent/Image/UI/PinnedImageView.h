#pragma once
// The content of an image sticker: the picture (an animated GIF plays), with
// rounded corners, turned and mirrored as the session says, and the few marks
// drawn over it: the frame of text selection and the outline of a fully
// transparent sticker revealed with Command.
//
// While its text is selected (the session's image-text selection), the
// recognised words lie over the picture as Live Text: a press on a word and a
// drag select text, and the sticker neither moves nor resizes nor closes on a
// double click. The recognition runs when the selection begins, on the picture
// as it is shown (turned and mirrored).
//
// Everything it shows comes from the session controller and the image it was
// given; it keeps only caches of its own. Pointer input: a press opens the
// sticker's key-focus gate and makes it key, a drag moves the sticker (pans the
// image while zoomed into a part of it), a drag within 8 pt of an edge or 12 pt
// of a corner resizes it keeping its aspect (not while zoomed into a part), the
// wheel zooms about the pointer, a double click closes it, a right click goes
// to onRightClick; hovering reports the chrome's reveal strength, 1 at the top
// edge falling to 0 at 90 pt below it, and shows the resize pointer at edges.
//
// It is the session's transform host: it spins a snapshot of the sticker a
// quarter turn (0.22 s, the window grown to the turning picture's bounds) and
// turns the picture over for a flip (0.187 s), on the shared scheduler.
#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedImageTransformAnimating.h"
#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedImagePointer.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageResizeEdge.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QMovie;
class QBuffer;
class QThreadPool;

namespace Platform {
class Pasteboard;
}

namespace NebrikShared {

class ImageAnalyzing;
class LiveTextImageAnalyzer;
class LiveTextOverlayView;
class PinnedContentSession;

class PinnedImageView final : public QWidget, public PinnedImageTransformAnimating {
    Q_OBJECT
public:
    static constexpr double spinDuration = 0.22;
    static constexpr double flipDuration = 0.187;

    struct Callbacks {
        std::function<void()> onClose;
        std::function<void(bool)> onHoverChanged;
        std::function<void(double)> onPointerMoved;
        std::function<void(const QPoint& globalPosition)> onRightClick;
        // The picture has been drawn for the first time (called once, afterwards).
        std::function<void()> onShown;
    };

    // `encoded` is the data the image was decoded from: an animation plays from it.
    PinnedImageView(const QImage& image, const QByteArray& encoded, bool showsShadow, PinnedContentSession& session,
                    Platform::Scheduler& scheduler, Callbacks callbacks, QWidget* parent = nullptr);
    ~PinnedImageView() override;

    // The same picture, reduced by its sticker after it was first shown.
    void replaceImage(const QImage& image);
    // The same picture with more pixels: drawn again from it at once.
    void showSharperImage(const QImage& image);

    bool showsShadow() const { return m_showsShadow; }
    // Whether it draws a quick sample while the picture is reduced for the
    // screen on a worker (reductionWorkers()).
    bool drawsSample() const { return m_displayIsSample || m_reducing; }
    void setShadowVisible(bool visible);
    bool isAnimating() const;

    // The chrome's reveal strength for a pointer `yFromTop` points below the top
    // of a view of this height.
    static double revealAlpha(double yFromTop, double height);
    // The edge under a point of the view (top-left origin); none while zoomed
    // into a part of the image.
    std::optional<PinnedImageResizeEdge> resizeEdge(QPointF point) const;
    // The window size while a w × h sticker spins: the bounds of it turned 45°.
    static QSizeF spinBounds(QSizeF size);

    // A picture of more pixels than this, shown plainly at fewer pixels than
    // it has, is reduced for the screen on a worker thread (a 2000 × 2000 one
    // takes the main thread a good part of a frame budget many times over);
    // until then the view draws it from a quick sample, corners cut round, and
    // anything smaller is reduced as it is drawn.
    static constexpr qint64 reducedOffThreadPixels = 2'000'000;
    // The workers those reductions run on: their own, so that they never hold
    // up the painter's, which draws large pictures on the shared pool and
    // waits for it (tests keep them busy).
    static QThreadPool& reductionWorkers();

    // The picture as the view shows it at `pixels` device pixels (`ratio` per
    // point): turned `quarterTurns` clockwise, then mirrored, cut to the
    // visible part (a unit rectangle of the turned picture with its origin at
    // the bottom left; none: all of it) and stretched over the pixels on each
    // axis, its corners cut round. Null when there is nothing to draw: no
    // picture, no room, or a visible part without width or height.
    static QImage displayedPicture(QImage source, QSize pixels, double ratio, int quarterTurns, bool flipHorizontal,
                                   bool flipVertical, std::optional<QRectF> unitRect);

    void applyViewportUnitRect(const std::optional<QRectF>& unitRect) override;
    void animateRotation90Clockwise(const QRectF& targetWindowFrame, std::function<void()> onSpinFinished,
                                    std::function<void()> completion) override;
    void animateFlipHorizontal(std::function<void()> completion) override;
    void animateFlipVertical(std::function<void()> completion) override;
    void commitDisplayedTransform(int rotationQuarterTurns, bool flipHorizontal, bool flipVertical) override;
    bool isAnimatingTransform() const { return m_animation.has_value(); }

    // The Live Text over the picture; none until text is first selected, and
    // none where text cannot be recognised.
    LiveTextOverlayView* liveTextOverlay() const { return m_liveText; }
    // What recognises the picture's text; set before text is first selected.
    // None: the picture has no text to select.
    void setImageAnalyzer(ImageAnalyzing* analyzer) { m_imageAnalyzer = analyzer; }
    ImageAnalyzing* imageAnalyzer() const { return m_imageAnalyzer; }
    // Where the selected text is copied; set before text is first selected.
    void setPasteboard(Platform::Pasteboard* pasteboard) { m_pasteboard = pasteboard; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool isPlainMode() const;
    bool isZoomedIntoPart() const;
    bool isRevealed() const;
    void sessionChanged();
    void applyLiveTextMode();
    void updateAnimation();
    QImage currentFrame() const;
    const QImage& displayImage();
    void animateFlip(bool horizontal, std::function<void()> completion);
    void tick();
    void paintAnimation(QPainter& painter);

    QPointer<PinnedContentSession> m_session;
    // The animation's frame clock.
    Platform::Scheduler& m_scheduler;
    Callbacks m_callbacks;
    QImage m_image;
    QByteArray m_encoded;
    bool m_isMultiFrame = false;
    bool m_showsShadow = true;
    QBuffer* m_movieBuffer = nullptr;
    QMovie* m_movie = nullptr;

    // The image scaled, turned and cut for the current size and state.
    struct DisplayKey {
        QSize pixels;
        int turns = 0;
        bool flipH = false;
        bool flipV = false;
        std::optional<QRectF> viewport;
        qint64 frame = -1;
        bool operator==(const DisplayKey&) const = default;
    };
    QImage m_display;
    std::optional<DisplayKey> m_displayKey;
    // m_display is the quick sample drawn while its reduction runs.
    bool m_displayIsSample = false;
    // The reduction running on a worker (one at a time: its end asks again for
    // whatever the view shows then), and the picture it was made from.
    std::optional<DisplayKey> m_reducing;
    quint64 m_imageGeneration = 0;
    void reduceOffThread(const QImage& source, const DisplayKey& key, double ratio);

    PinnedImagePointer m_pointer;
    bool m_reportedShown = false;

    // The spin or flip that runs: what it shows and what it calls at its end.
    struct Animation {
        enum class Kind { spin, flipHorizontal, flipVertical } kind;
        double start = 0;
        double duration = 0;
        QImage snapshot;
        QSizeF snapshotSize;
        QRectF targetFrame;
        std::function<void()> onSpinFinished;
        std::function<void()> completion;
    };
    std::optional<Animation> m_animation;
    double m_progress = 0;
    Platform::ScheduledAction m_tick;

    ImageAnalyzing* m_imageAnalyzer = nullptr;
    Platform::Pasteboard* m_pasteboard = nullptr;
    LiveTextImageAnalyzer* m_liveTextAnalyzer = nullptr;
    LiveTextOverlayView* m_liveText = nullptr;
    bool m_liveTextSelecting = false;
};

}  // namespace NebrikShared
