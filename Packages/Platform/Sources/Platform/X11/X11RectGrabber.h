#pragma once
// Grabs a rectangle of the X screen through shared memory on a connection of
// its own, notices whether anything changed since the last look (XDamage, the
// pointer), and draws the pointer in. It can leave some of the program's own
// windows out of the picture by composing it from the other windows' own
// pictures. The recording module and the magnifier lens grab through it. Used
// by one thread only.
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

struct xcb_connection_t;

namespace Platform {

class X11RectGrabber {
public:
    X11RectGrabber() = default;
    ~X11RectGrabber();
    X11RectGrabber(const X11RectGrabber&) = delete;
    X11RectGrabber& operator=(const X11RectGrabber&) = delete;

    // Connects for grabs of `size` pixels; the reason on failure.
    bool open(QSize size, QString* error);
    // Whether the screen changed or the pointer moved since the last call.
    bool changedSinceLastLook();
    // Grabs `rect` (root pixels, the size given to open) into `out` (BGRA,
    // width × 4 bytes a row); parts outside the screen are black. When one of
    // the `left out` top-level windows (with their frames in root pixels)
    // meets the rectangle, the picture is composed of every other viewable
    // top-level window's own picture instead, in stacking order.
    bool grab(const QRect& rect, bool drawCursor, uint8_t* out,
              const std::vector<std::pair<uint32_t, QRect>>& leftOut = {});
    // A plain grab of `rect` kept at once as the desktop behind the composed
    // grabs that follow. Where the `left out` windows lay on it, a composed
    // grab shows the desktop's background instead: the root's wallpaper
    // pixmap, else the colour of the bare desktop elsewhere in the picture,
    // else the compositor's usual grey.
    bool takePlate(const QRect& rect, const std::vector<std::pair<uint32_t, QRect>>& leftOut);
    // Only these top-level windows' own pictures, on black: a window's
    // recording, whole even where other windows cover it.
    bool grabWindows(const QRect& rect, bool drawCursor, uint8_t* out, const std::vector<uint32_t>& only);

    // A point of `area` (root pixels) on the bare desktop, in no `covering`
    // window and none of the `stains`, looked for on a grid of `step` pixels;
    // none when every grid point is covered.
    static std::optional<QPoint> bareDesktopPoint(const QRect& area, const std::vector<QRect>& covering,
                                                  const std::vector<QRect>& stains, int step = 8);

private:
    bool grabPlain(const QRect& wanted, uint8_t* out);
    void keepPlate(const QRect& wanted, const uint8_t* pixels, const std::vector<std::pair<uint32_t, QRect>>& leftOut);
    // Paints the desktop's background over the plate's stains on the canvas.
    void cleanStains(const QRect& rect, const std::vector<QRect>& covering);
    void drawCursor(const QRect& rect, uint8_t* out);
    bool compose(const QRect& rect, const std::vector<std::pair<uint32_t, QRect>>& leftOut, uint8_t* out,
                 const std::vector<uint32_t>& only = {});
    bool prepareComposition();
    uint32_t formatOf(uint32_t visual);

    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
    QSize m_screenSize;
    QSize m_size;
    int m_shmId = -1;
    uint8_t* m_shm = nullptr;
    uint32_t m_segment = 0;
    uint32_t m_damage = 0;
    uint8_t m_damageEvent = 0;
    bool m_hasDamage = false;
    int m_pointerX = -1;
    // Composition: the windows' pictures are drawn into a pixmap of the
    // grab's size, then read back like the screen.
    bool m_compositionReady = false;
    uint32_t m_canvas = 0;
    uint32_t m_canvasPicture = 0;
    std::vector<std::pair<uint32_t, uint32_t>> m_visualFormats;
    uint32_t m_gc = 0;
    // The bare desktop under the windows has no picture of its own: the last
    // plain grab of the rectangle stands in for it.
    std::vector<uint8_t> m_plate;
    QRect m_plateRect;
    // Where left-out windows lay when the plate was grabbed (root pixels).
    std::vector<QRect> m_plateStains;
    int m_plainGrabs = 0;
    int m_pointerY = -1;
};

}  // namespace Platform
