#pragma once
// The soft shadow around a sticker window while a compositor runs: a
// click-through window of its own kept directly below the sticker (see
// Platform::X11ShadowWindow), moved, raised, hidden and closed with it, and as
// translucent as the sticker. Without a compositor there is none (the sticker
// draws its one-pixel edge alone) and a compositor that starts or stops later
// is followed. The window and its picture are made on a later turn of the
// event loop, a few stickers a turn, so showing a board pays nothing for them.
// Main thread only.
#include <QObject>
#include <QPointer>
#include <QSize>
#include <memory>

class QWidget;

namespace Platform {
class X11ShadowWindow;
}

namespace NebrikShared {

class PinnedStickerShadow final : public QObject {
    Q_OBJECT
public:
    // `window`: the sticker's top-level widget, which has its native window.
    explicit PinnedStickerShadow(QWidget& window);
    ~PinnedStickerShadow() override;

    // Whether the sticker shows its shadow (S, the menu, the preference).
    void setWanted(bool wanted);
    // The sticker was shown or hidden, moved or resized.
    void follow();
    // The sticker's opacity through the compositor.
    void setOpacity(double opacity);
    // The sticker is closing for good.
    void close();

private:
    class Queue;
    bool shouldShow() const;
    void update();
    void make();

    QPointer<QWidget> m_window;
    std::unique_ptr<Platform::X11ShadowWindow> m_shadow;
    // The sticker's native window, followed in the stack.
    quint32 m_followed = 0;
    QSize m_pictureSize;
    double m_opacity = 1;
    bool m_wanted = false;
    bool m_closed = false;
    bool m_queued = false;
    bool m_unavailable = false;
};

}  // namespace NebrikShared
