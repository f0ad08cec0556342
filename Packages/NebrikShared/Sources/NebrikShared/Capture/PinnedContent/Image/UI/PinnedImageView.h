#pragma once
// The content of an image sticker: the picture (an animated GIF plays), with
// rounded corners, turned and mirrored as the session says, and the few marks
// drawn over it: the frame of text selection and the outline of a fully
// transparent sticker revealed with Command.
//
// Everything it shows comes from the session controller and the image it was
// given; it keeps only caches of its own. Pointer input: a press opens the
// sticker's key-focus gate and makes it key, a drag moves the sticker, a double
// click closes it, a right click goes to onRightClick; hovering reports the
// chrome's reveal strength, 1 at the top edge falling to 0 at 90 pt below it.
#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QMovie;
class QBuffer;

namespace NebrikShared {

class PinnedImageSessionController;

class PinnedImageView final : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onClose;
        std::function<void(bool)> onHoverChanged;
        std::function<void(double)> onPointerMoved;
        std::function<void(const QPoint& globalPosition)> onRightClick;
        // The picture has been drawn for the first time (called once, afterwards).
        std::function<void()> onShown;
    };

    // `encoded` is the data the image was decoded from: an animation plays from it.
    PinnedImageView(const QImage& image, const QByteArray& encoded, bool showsShadow,
                    PinnedImageSessionController& session, Callbacks callbacks, QWidget* parent = nullptr);
    ~PinnedImageView() override;

    // The same picture, reduced by its sticker after it was first shown.
    void replaceImage(const QImage& image);

    bool showsShadow() const { return m_showsShadow; }
    void setShadowVisible(bool visible);
    bool isAnimating() const;

    // The chrome's reveal strength for a pointer `yFromTop` points below the top
    // of a view of this height.
    static double revealAlpha(double yFromTop, double height);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool isPlainMode() const;
    bool isRevealed() const;
    void sessionChanged();
    void updateAnimation();
    QImage currentFrame() const;
    const QImage& displayImage();

    QPointer<PinnedImageSessionController> m_session;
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

    std::optional<QPointF> m_dragStartGlobal;
    QPointF m_dragStartOrigin;
    bool m_dragged = false;
    bool m_reportedShown = false;
};

}  // namespace NebrikShared
