#include "ScreenGrabber.h"

#include <cstdlib>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/damage.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

ScreenGrabber::~ScreenGrabber()
{
    if (m_connection) {
        if (m_segment)
            xcb_shm_detach(m_connection, m_segment);
        if (m_damage)
            xcb_damage_destroy(m_connection, m_damage);
        xcb_flush(m_connection);
        xcb_disconnect(m_connection);
    }
    if (m_shm)
        shmdt(m_shm);
}

bool ScreenGrabber::open(QSize size, QString* error)
{
    m_size = size;
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        *error = QStringLiteral("cannot connect to the X server");
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_root = screen->root;
    m_screenSize = QSize(screen->width_in_pixels, screen->height_in_pixels);

    auto* shmVersion = xcb_shm_query_version_reply(m_connection, xcb_shm_query_version(m_connection), nullptr);
    const bool hasShm = shmVersion != nullptr;
    std::free(shmVersion);
    if (!hasShm) {
        *error = QStringLiteral("the X server has no shared-memory images");
        return false;
    }
    m_shmId = shmget(IPC_PRIVATE, size_t(size.width()) * size_t(size.height()) * 4, IPC_CREAT | 0600);
    if (m_shmId < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_shm = static_cast<uint8_t*>(shmat(m_shmId, nullptr, 0));
    m_segment = xcb_generate_id(m_connection);
    auto* attached =
        xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, m_segment, uint32_t(m_shmId), 0));
    shmctl(m_shmId, IPC_RMID, nullptr);
    if (m_shm == reinterpret_cast<uint8_t*>(-1) || attached) {
        std::free(attached);
        m_shm = nullptr;
        m_segment = 0;
        *error = QStringLiteral("cannot share memory with the X server");
        return false;
    }

    // Damage on the root tells that something was drawn; without the extension
    // every slot counts as changed.
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (damage && damage->present) {
        auto* version =
            xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr);
        if (version) {
            std::free(version);
            m_damage = xcb_generate_id(m_connection);
            xcb_damage_create(m_connection, m_damage, m_root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
            m_hasDamage = true;
        }
    }
    auto* fixes = xcb_xfixes_query_version_reply(m_connection, xcb_xfixes_query_version(m_connection, 4, 0), nullptr);
    std::free(fixes);
    xcb_flush(m_connection);
    return true;
}

bool ScreenGrabber::changedSinceLastLook()
{
    bool changed = !m_hasDamage;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7F) == m_damageEvent)
            changed = true;
        std::free(event);
    }
    if (changed && m_hasDamage)
        xcb_damage_subtract(m_connection, m_damage, XCB_NONE, XCB_NONE);
    auto* pointer = xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr);
    if (pointer) {
        if (pointer->root_x != m_pointerX || pointer->root_y != m_pointerY)
            changed = true;
        m_pointerX = pointer->root_x;
        m_pointerY = pointer->root_y;
        std::free(pointer);
    }
    xcb_flush(m_connection);
    return changed;
}

bool ScreenGrabber::grab(const QRect& rect, bool withCursor, uint8_t* out)
{
    const int width = m_size.width();
    const int height = m_size.height();
    const QRect wanted(rect.topLeft(), m_size);
    const QRect clipped = wanted & QRect(QPoint(0, 0), m_screenSize);
    if (clipped != wanted)
        std::memset(out, 0, size_t(width) * size_t(height) * 4);
    if (!clipped.isEmpty()) {
        auto* reply =
            xcb_shm_get_image_reply(m_connection,
                                    xcb_shm_get_image(m_connection, m_root, int16_t(clipped.x()), int16_t(clipped.y()),
                                                      uint16_t(clipped.width()), uint16_t(clipped.height()), ~0u,
                                                      XCB_IMAGE_FORMAT_Z_PIXMAP, m_segment, 0),
                                    nullptr);
        if (!reply)
            return false;
        std::free(reply);
        const size_t rowBytes = size_t(clipped.width()) * 4;
        const int dx = clipped.x() - wanted.x();
        const int dy = clipped.y() - wanted.y();
        for (int y = 0; y < clipped.height(); ++y)
            std::memcpy(out + (size_t(y + dy) * size_t(width) + size_t(dx)) * 4, m_shm + size_t(y) * rowBytes,
                        rowBytes);
    }
    if (withCursor)
        drawCursor(wanted, out);
    return true;
}

void ScreenGrabber::drawCursor(const QRect& rect, uint8_t* out)
{
    auto* cursor = xcb_xfixes_get_cursor_image_reply(m_connection, xcb_xfixes_get_cursor_image(m_connection), nullptr);
    if (!cursor)
        return;
    const uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(cursor);
    const int left = cursor->x - cursor->xhot - rect.x();
    const int top = cursor->y - cursor->yhot - rect.y();
    for (int y = 0; y < cursor->height; ++y) {
        const int ty = top + y;
        if (ty < 0 || ty >= rect.height())
            continue;
        for (int x = 0; x < cursor->width; ++x) {
            const int tx = left + x;
            if (tx < 0 || tx >= rect.width())
                continue;
            // Premultiplied ARGB over the frame.
            const uint32_t p = pixels[y * cursor->width + x];
            const uint32_t alpha = p >> 24;
            if (alpha == 0)
                continue;
            uint8_t* d = out + (size_t(ty) * size_t(rect.width()) + size_t(tx)) * 4;
            const uint32_t inverse = 255 - alpha;
            d[0] = uint8_t((p & 0xFF) + d[0] * inverse / 255);
            d[1] = uint8_t(((p >> 8) & 0xFF) + d[1] * inverse / 255);
            d[2] = uint8_t(((p >> 16) & 0xFF) + d[2] * inverse / 255);
        }
    }
    std::free(cursor);
}
