#pragma once
// The soft shadow around a sticker window while a compositor runs:
// click-through windows of its own kept directly below the sticker (see
// Platform::X11ShadowWindow), moved, raised, hidden and closed with it, and as
// translucent as the sticker. Without a compositor there is none (the sticker
// draws its one-pixel edge alone) and a compositor that starts or stops later
// is followed. Its windows and their picture are made on a later turn of the
// event loop, a few a turn, and while a board comes up only once it is shown,
// so showing a board pays nothing for them.
// Main thread only.
#include <QObject>
#include <QPointer>
#include <QSize>
#include <memory>

class QWidget;

namespace Platform {
class X11CompositorWatch;
class X11ShadowWindow;
}  // namespace Platform

namespace NebrikShared {

class PinnedStickerShadow final : public QObject {
    Q_OBJECT
public:
    // `window`: the sticker's top-level widget, which has its native window.
    // `compositor` says whether a compositor runs; it must outlive the shadow.
    PinnedStickerShadow(QWidget& window, Platform::X11CompositorWatch& compositor);
    ~PinnedStickerShadow() override;

    // Whether the sticker shows its shadow (S, the menu, the preference).
    void setWanted(bool wanted);
    // The sticker was shown or hidden, moved or resized.
    void follow();
    // The sticker's opacity through the compositor.
    void setOpacity(double opacity);
    // The sticker is closing for good.
    void close();

    // While held (a board being restored), no shadow is made; once let go,
    // the ones asked for meanwhile are. Holds count: each hold(true) needs
    // its hold(false) (PinnedStickerShadowHold pairs them).
    static void holdNewShadows(bool held);

private:
    class Queue;
    Platform::X11CompositorWatch& m_compositor;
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

// Holds new shadows back while it lives.
class PinnedStickerShadowHold {
public:
    PinnedStickerShadowHold() { PinnedStickerShadow::holdNewShadows(true); }
    ~PinnedStickerShadowHold() { PinnedStickerShadow::holdNewShadows(false); }
    PinnedStickerShadowHold(const PinnedStickerShadowHold&) = delete;
    PinnedStickerShadowHold& operator=(const PinnedStickerShadowHold&) = delete;
};

}  // namespace NebrikShared
