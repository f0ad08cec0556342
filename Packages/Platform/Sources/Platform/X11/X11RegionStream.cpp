#include "Platform/X11/X11RegionStream.h"

#include "Platform/X11/X11OpaquePixels.h"
#include "Platform/X11/X11Reply.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <thread>
#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace Platform {

struct X11RegionStream::State {
    xcb_connection_t* connection = nullptr;
    uint32_t root = 0;
    Options options;
    Receiver receiver;
    int shmId = -1;
    uint8_t* shm = nullptr;
    uint32_t segment = 0;
    uint32_t damage = 0;
    uint8_t damageEvent = 0;
    std::atomic<bool> stopping{false};
    std::thread thread;

    ~State() { close(); }

    void close()
    {
        if (connection) {
            if (segment)
                xcb_shm_detach(connection, segment);
            if (damage)
                xcb_damage_destroy(connection, damage);
            xcb_flush(connection);
            xcb_disconnect(connection);
            connection = nullptr;
        }
        if (shm)
            shmdt(shm);
        shm = nullptr;
        segment = 0;
        damage = 0;
    }

    bool open(QString* error)
    {
        const auto fail = [&](const char* why) {
            if (error)
                *error = QString::fromLatin1(why);
            close();
            return false;
        };
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection))
            return fail("no X display");
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const xcb_query_extension_reply_t* shmData = xcb_get_extension_data(connection, &xcb_shm_id);
        if (!shmData || !shmData->present)
            return fail("the X server offers no shared memory");
        const QSize size = options.rect.size();
        if (size.isEmpty())
            return fail("empty rectangle");
        shmId = shmget(IPC_PRIVATE, size_t(size.width()) * size_t(size.height()) * 4, IPC_CREAT | 0600);
        if (shmId < 0)
            return fail("no shared memory segment");
        shm = static_cast<uint8_t*>(shmat(shmId, nullptr, 0));
        if (shm == reinterpret_cast<uint8_t*>(-1)) {
            shm = nullptr;
            shmctl(shmId, IPC_RMID, nullptr);
            return fail("shared memory cannot be mapped");
        }
        segment = xcb_generate_id(connection);
        const X11::Error attachError(
            xcb_request_check(connection, xcb_shm_attach_checked(connection, segment, uint32_t(shmId), 0)));
        // Marked for removal at once: it goes when both sides have let go.
        shmctl(shmId, IPC_RMID, nullptr);
        if (attachError) {
            segment = 0;
            return fail("the X server cannot attach shared memory");
        }
        const xcb_query_extension_reply_t* damageData = xcb_get_extension_data(connection, &xcb_damage_id);
        if (damageData && damageData->present) {
            const X11::Reply<xcb_damage_query_version_reply_t> version(
                xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr));
            if (version) {
                damage = xcb_generate_id(connection);
                xcb_damage_create(connection, damage, options.window.value_or(root), XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                damageEvent = damageData->first_event + XCB_DAMAGE_NOTIFY;
            }
        }
        if (options.window) {
            const X11::Reply<xcb_composite_query_version_reply_t> composite(
                xcb_composite_query_version_reply(connection, xcb_composite_query_version(connection, 0, 4), nullptr));
            const X11::Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
                connection, xcb_translate_coordinates(connection, *options.window, root, 0, 0), nullptr));
            if (!composite || !origin)
                return fail("the window's own picture cannot be read");
            options.rect.translate(-origin->dst_x, -origin->dst_y);
        }
        xcb_flush(connection);
        return true;
    }

    // One picture, or a null image when the read failed.
    QImage grab()
    {
        const QRect& r = options.rect;
        uint32_t drawable = root;
        uint32_t pixmap = 0;
        if (options.window) {
            pixmap = xcb_generate_id(connection);
            const X11::Error named(
                xcb_request_check(connection,
                                  xcb_composite_name_window_pixmap_checked(connection, *options.window, pixmap)));
            if (named)
                return {};
            drawable = pixmap;
        }
        const X11::Reply<xcb_shm_get_image_reply_t> reply(
            xcb_shm_get_image_reply(connection,
                                    xcb_shm_get_image(connection, drawable, int16_t(r.x()), int16_t(r.y()),
                                                      uint16_t(r.width()), uint16_t(r.height()), ~0u,
                                                      XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0),
                                    nullptr));
        if (pixmap)
            xcb_free_pixmap(connection, pixmap);
        if (!reply)
            return {};
        QImage picture(r.size(), QImage::Format_RGB32);
        const qsizetype rowBytes = qsizetype(r.width()) * 4;
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(picture.scanLine(y), shm + y * rowBytes, size_t(rowBytes));
        X11OpaquePixels::fill(picture);
        return picture;
    }

    // Whether a damage report came before the deadline (milliseconds).
    bool waitForDamage(int timeoutMs)
    {
        bool damaged = false;
        const auto drain = [&] {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                if (damage && (event->response_type & 0x7F) == damageEvent)
                    damaged = true;
                std::free(event);
            }
        };
        drain();
        if (!damaged && timeoutMs > 0) {
            pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
            if (poll(&fd, 1, timeoutMs) > 0)
                drain();
        }
        if (damaged) {
            xcb_damage_subtract(connection, damage, XCB_NONE, XCB_NONE);
            xcb_flush(connection);
        }
        return damaged;
    }

    void run()
    {
        using Clock = std::chrono::steady_clock;
        const auto minGap = std::chrono::duration<double>(1.0 / std::max(1.0, options.maxRate));
        const auto idle = std::chrono::duration<double>(std::max(options.idleInterval, 1.0 / options.maxRate));
        Clock::time_point lastGrab = Clock::now() - std::chrono::seconds(1);
        bool pending = true;
        while (!stopping.load()) {
            const auto now = Clock::now();
            const auto sinceGrab = now - lastGrab;
            if ((pending && sinceGrab >= minGap) || sinceGrab >= idle) {
                pending = false;
                lastGrab = now;
                const QImage picture = grab();
                if (xcb_connection_has_error(connection))
                    return;
                if (!picture.isNull())
                    receiver(picture);
                continue;
            }
            const auto wait = pending ? minGap - sinceGrab : idle - sinceGrab;
            const int ms = std::max(1, int(std::chrono::duration<double, std::milli>(wait).count()));
            // Short slices, so that stop() is seen soon.
            if (waitForDamage(std::min(ms, 50)))
                pending = true;
            if (xcb_connection_has_error(connection))
                return;
        }
    }
};

X11RegionStream::X11RegionStream() = default;

X11RegionStream::~X11RegionStream()
{
    stop();
}

bool X11RegionStream::start(const Options& options, Receiver receiver, QString* error)
{
    stop();
    auto state = std::make_shared<State>();
    state->options = options;
    state->receiver = std::move(receiver);
    if (!state->open(error))
        return false;
    m_state = state;
    state->thread = std::thread([state] { state->run(); });
    return true;
}

void X11RegionStream::stop()
{
    if (!m_state)
        return;
    m_state->stopping.store(true);
    if (m_state->thread.joinable())
        m_state->thread.join();
    m_state->close();
    m_state.reset();
}

bool X11RegionStream::isRunning() const
{
    return bool(m_state);
}

}  // namespace Platform
