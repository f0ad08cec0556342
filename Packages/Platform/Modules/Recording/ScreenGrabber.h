#pragma once
// Grabs a rectangle of the X screen through shared memory on a connection of
// its own, notices whether anything changed since the last look (XDamage, the
// pointer), and draws the pointer in. Used by one thread only.
#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

struct xcb_connection_t;

class ScreenGrabber {
public:
    ScreenGrabber() = default;
    ~ScreenGrabber();
    ScreenGrabber(const ScreenGrabber&) = delete;
    ScreenGrabber& operator=(const ScreenGrabber&) = delete;

    // Connects for grabs of `size` pixels; the reason on failure.
    bool open(QSize size, QString* error);
    // Whether the screen changed or the pointer moved since the last call.
    bool changedSinceLastLook();
    // Grabs `rect` (root pixels, the size given to open) into `out` (BGRA,
    // width × 4 bytes a row); parts outside the screen are black.
    bool grab(const QRect& rect, bool drawCursor, uint8_t* out);

private:
    void drawCursor(const QRect& rect, uint8_t* out);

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
    int m_pointerY = -1;
};
