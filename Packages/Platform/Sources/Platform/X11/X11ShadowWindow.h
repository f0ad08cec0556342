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
// It follows the top-level window's place in the stack by itself: it learns
// the window manager's frame around the window from ReparentNotify and
// restacks itself below that frame whenever the frame is configured (moved,
// raised, lowered) or mapped. Place, show and hide follow the caller. Every
// request is one-way: making, placing and stacking one costs no round trip
// (the frame of a window reparented before it was followed is asked once, read
// on a later turn). Without X11 or a 32-bit visual nothing is made.
// Only meaningful while a compositor runs. Main thread only.
#include <QImage>
#include <QMargins>
#include <QRect>
#include <cstdint>
#include <memory>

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

    // A window below `window` (which must have its native window); nullptr
    // without X11 or a 32-bit visual.
    static std::unique_ptr<X11ShadowWindow> create(const QWindow& window);
    ~X11ShadowWindow();
    X11ShadowWindow(const X11ShadowWindow&) = delete;
    X11ShadowWindow& operator=(const X11ShadowWindow&) = delete;

    uint32_t id() const { return m_id; }

    // The picture (premultiplied ARGB, in device pixels) laid out around the
    // followed window's rectangle `around` (root pixels): `margins` on each side.
    void setPicture(const QImage& picture, const QMargins& margins, const QRect& around);
    // The followed window moved or was resized to `around` (root pixels).
    void place(const QRect& around);
    // 0…1 through the compositor.
    void setOpacity(double opacity);
    void show();
    void hide();
    bool isShown() const { return m_shown; }

    // Restacks below the followed window's frame.
    void restack();

private:
    X11ShadowWindow(uint32_t id, uint32_t client);
    void configure(bool stack);

    uint32_t m_id = 0;
    uint32_t m_client = 0;
    uint32_t m_pixmap = 0;
    QRect m_geometry;
    QMargins m_margins;
    bool m_shown = false;
};

}  // namespace Platform
