#pragma once
// A picture kept directly below one of our top-level windows and a little
// larger than it, such as the soft shadow a compositor blends around it. X
// window managers draw no shadow around a frameless window and no protocol
// asks them for one, so it is a window of its own: override-redirect (never
// managed, so never in a taskbar, pager or window list, never focused), with
// a 32-bit visual for its alpha, an empty input region (clicks reach whatever
// lies below), no WM_CLASS (it is none of the program's windows to anyone who
// lists them), and its picture as the window's background, so the server
// repaints it without us.
//
// It is made of up to four windows, the parts of the picture around a clear
// middle. It follows the top-level window's place in the stack by itself: it learns
// the window manager's frame around the window from ReparentNotify and
// restacks itself below that frame whenever the frame is configured (moved,
// raised, lowered) or mapped. Place, show and hide follow the caller. Every
// request is one-way: making, placing and stacking one costs no round trip
// (the frame of a window reparented before it was followed is asked once, read
// on a later turn). Without X11 or a 32-bit visual nothing is made.
// Only meaningful while a compositor runs. Main thread only.
#include <QImage>
#include <QList>
#include <QMargins>
#include <QRect>
#include <cstdint>
#include <memory>
#include <vector>

class QWindow;

namespace Platform {

class X11ShadowWindow {
public:
    // Starts following `window`'s frame (cheap, no request): call it before the
    // window is first shown, so its reparenting is seen. Answers its native
    // window (0 when there is none or no X11).
    static uint32_t follow(const QWindow& window);
    // Stops following that native window (it is going away).
    static void unfollow(uint32_t nativeWindow);

    // A shadow below `window` (which must have its native window); nullptr
    // without X11 or a 32-bit visual.
    static std::unique_ptr<X11ShadowWindow> create(const QWindow& window);
    ~X11ShadowWindow();
    X11ShadowWindow(const X11ShadowWindow&) = delete;
    X11ShadowWindow& operator=(const X11ShadowWindow&) = delete;

    // Whether `window` is one of the shadow's windows.
    bool contains(uint32_t window) const;

    // The picture (premultiplied ARGB, in device pixels) laid out around the
    // followed window's rectangle `around` (root pixels): `margins` on each
    // side. `clear` (in the picture) holds nothing: the windows cover only
    // what lies around it, so the server and the compositor keep a frame of
    // pixels, not a second copy of the window's whole area.
    void setPicture(const QImage& picture, const QMargins& margins, const QRect& clear, const QRect& around);
    // The followed window moved or was resized to `around` (root pixels).
    void place(const QRect& around);
    // 0…1 through the compositor.
    void setOpacity(double opacity);
    void show();
    void hide();
    bool isShown() const { return m_shown; }

    // Restacks below the followed window's frame.
    void restack();

    // The rectangles of a picture of `size` around `clear` that its windows
    // show: above, below, left and right of it (the whole picture without one).
    static QList<QRect> pieces(const QSize& size, const QRect& clear);

private:
    struct Piece {
        uint32_t id = 0;
        // Its part of the picture.
        QRect rect;
    };
    explicit X11ShadowWindow(uint32_t client);
    uint32_t makeWindow();
    void configure(bool stack);

    uint32_t m_client = 0;
    std::vector<Piece> m_pieces;
    QRect m_geometry;
    QMargins m_margins;
    double m_opacity = 1;
    bool m_shown = false;
};

}  // namespace Platform
