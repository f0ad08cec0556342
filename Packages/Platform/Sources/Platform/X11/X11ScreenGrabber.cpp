#include "Platform/X11/X11ScreenGrabber.h"

#include "Platform/X11/X11OpaquePixels.h"
#include "Platform/X11/X11Reply.h"

#include <QList>
#include <atomic>
#include <mutex>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace Platform {

namespace {

struct Segment {
    int shmid = -1;
    uchar* address = nullptr;
    xcb_shm_seg_t seg = 0;
    size_t size = 0;
    bool held = false;
    // Made for an earlier size of the screen: freed when let go.
    bool stale = false;
};

}  // namespace

struct X11ScreenGrabber::State {
    explicit State(const char* display) : worker(display) {}
    X11::WorkerConnection worker;
    // Guards segments and the root's size; taken inside worker.mutex() when both are.
    std::mutex segmentsMutex;
    QList<Segment*> segments;
    QSize root;
    bool shm = false;
    uint8_t randrEvent = 0;
    bool randr = false;
    std::atomic<int> made{0};
    bool closed = false;

    xcb_connection_t* c() const { return worker.connection(); }

    // Frees a segment no image holds any more. segmentsMutex held.
    void destroy(Segment* segment)
    {
        if (c() && !closed)
            xcb_shm_detach(c(), segment->seg);
        shmdt(segment->address);
        delete segment;
    }

    // Frees every segment no image holds. segmentsMutex held.
    void destroyFreeSegments()
    {
        for (qsizetype i = segments.size() - 1; i >= 0; --i) {
            Segment* segment = segments[i];
            if (segment->held)
                continue;
            segments.removeAt(i);
            destroy(segment);
        }
    }

    // Reads pending RandR notifications and takes the new size. worker.mutex() held.
    void followScreenChanges()
    {
        if (!randr)
            return;
        while (X11::Event event{xcb_poll_for_event(c())}) {
            if ((event->response_type & 0x7f) != randrEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY)
                continue;
            auto* change = reinterpret_cast<xcb_randr_screen_change_notify_event_t*>(event.get());
            QSize size(change->width, change->height);
            if (change->rotation & (XCB_RANDR_ROTATION_ROTATE_90 | XCB_RANDR_ROTATION_ROTATE_270))
                size.transpose();
            setRoot(size);
        }
    }

    void setRoot(QSize size)
    {
        std::lock_guard lock(segmentsMutex);
        if (size == root)
            return;
        root = size;
        for (qsizetype i = segments.size() - 1; i >= 0; --i) {
            Segment* segment = segments[i];
            if (segment->held) {
                segment->stale = true;
                continue;
            }
            segments.removeAt(i);
            destroy(segment);
        }
    }

    // A free segment of the root's size, made when none is. worker.mutex() held.
    Segment* takeSegment()
    {
        const size_t size = size_t(root.width()) * size_t(root.height()) * 4;
        {
            std::lock_guard lock(segmentsMutex);
            for (Segment* segment : segments)
                if (!segment->held && !segment->stale && segment->size == size) {
                    segment->held = true;
                    return segment;
                }
        }
        Segment* segment = makeSegment(size);
        if (!segment)
            return nullptr;
        std::lock_guard lock(segmentsMutex);
        segment->held = true;
        segments.append(segment);
        return segment;
    }

    Segment* makeSegment(size_t size)
    {
        if (size == 0)
            return nullptr;
        const int shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (shmid < 0)
            return nullptr;
        void* address = shmat(shmid, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {
            shmctl(shmid, IPC_RMID, nullptr);
            return nullptr;
        }
        const xcb_shm_seg_t seg = xcb_generate_id(c());
        const X11::Error error(xcb_request_check(c(), xcb_shm_attach_checked(c(), seg, uint32_t(shmid), 0)));
        // Once the server holds it, the segment goes when both sides let go.
        shmctl(shmid, IPC_RMID, nullptr);
        if (error) {
            shmdt(address);
            return nullptr;
        }
        ++made;
        return new Segment{shmid, static_cast<uchar*>(address), seg, size, false, false};
    }

    // The image that holds the segment lets it go; a spare beyond one is freed.
    void release(Segment* segment)
    {
        std::lock_guard lock(segmentsMutex);
        segment->held = false;
        int spare = 0;
        for (const Segment* other : segments)
            if (!other->held && !other->stale)
                ++spare;
        if (segment->stale || closed || spare > 1) {
            segments.removeOne(segment);
            destroy(segment);
        }
    }
};

namespace {

struct Release {
    std::shared_ptr<X11ScreenGrabber::State> state;
    Segment* segment;
};

void releaseSegment(void* info)
{
    auto* release = static_cast<Release*>(info);
    release->state->release(release->segment);
    delete release;
}

// Whether the server's pixels of this depth are 32-bit words B, G, R, X in
// memory, which QImage reads as RGB32.
bool isRgb32(xcb_connection_t* c, uint8_t depth, xcb_visualid_t visual)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    bool bits32 = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == depth)
            bits32 = it.data->bits_per_pixel == 32;
    if (!bits32)
        return false;
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens))
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem; xcb_depth_next(&depths))
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
                if (visuals.data->visual_id == visual)
                    return visuals.data->red_mask == 0xff0000 && visuals.data->green_mask == 0xff00 &&
                           visuals.data->blue_mask == 0xff;
    return false;
}

}  // namespace

X11ScreenGrabber::X11ScreenGrabber(const char* display) : m_state(std::make_shared<State>(display))
{
    xcb_connection_t* c = m_state->c();
    if (!c)
        return;
    const uint32_t root = m_state->worker.root();
    const X11::Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, root), nullptr));
    if (geometry)
        m_state->root = QSize(geometry->width, geometry->height);
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    m_state->shm = shm && shm->present;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (randr && randr->present) {
        m_state->randr = true;
        m_state->randrEvent = randr->first_event;
        xcb_randr_select_input(c, root, XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
        xcb_flush(c);
    }
}

X11ScreenGrabber::~X11ScreenGrabber()
{
    std::lock_guard connectionLock(m_state->worker.mutex());
    std::lock_guard lock(m_state->segmentsMutex);
    m_state->destroyFreeSegments();
    // Held images keep the state; their segments are freed when let go.
    m_state->closed = true;
}

X11ScreenGrabber& X11ScreenGrabber::shared()
{
    // Never destroyed: images may outlive everything else at exit.
    static X11ScreenGrabber* grabber = new X11ScreenGrabber;
    return *grabber;
}

bool X11ScreenGrabber::hasSharedMemory() const
{
    return m_state->c() && m_state->shm;
}

QSize X11ScreenGrabber::rootSize()
{
    std::lock_guard connectionLock(m_state->worker.mutex());
    if (m_state->c())
        m_state->followScreenChanges();
    std::lock_guard lock(m_state->segmentsMutex);
    return m_state->root;
}

QImage X11ScreenGrabber::grabShared()
{
    if (!hasSharedMemory())
        return {};
    std::lock_guard connectionLock(m_state->worker.mutex());
    xcb_connection_t* c = m_state->c();
    m_state->followScreenChanges();
    QSize root;
    {
        std::lock_guard lock(m_state->segmentsMutex);
        root = m_state->root;
    }
    if (root.isEmpty())
        return {};
    Segment* segment = m_state->takeSegment();
    if (!segment)
        return {};
    const X11::Reply<xcb_shm_get_image_reply_t> reply(
        xcb_shm_get_image_reply(c,
                                xcb_shm_get_image(c, m_state->worker.root(), 0, 0, uint16_t(root.width()),
                                                  uint16_t(root.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment->seg,
                                                  0),
                                nullptr));
    if (!reply || !isRgb32(c, reply->depth, reply->visual) || reply->size < segment->size) {
        m_state->release(segment);
        return {};
    }
    X11OpaquePixels::fill(segment->address, root.width(), root.height(), root.width() * 4);
    return QImage(segment->address, root.width(), root.height(), root.width() * 4, QImage::Format_RGB32, releaseSegment,
                  new Release{m_state, segment});
}

QImage X11ScreenGrabber::grabPlain()
{
    std::lock_guard connectionLock(m_state->worker.mutex());
    xcb_connection_t* c = m_state->c();
    if (!c)
        return {};
    m_state->followScreenChanges();
    QSize root;
    {
        std::lock_guard lock(m_state->segmentsMutex);
        root = m_state->root;
    }
    if (root.isEmpty())
        return {};
    const X11::Reply<xcb_get_image_reply_t> reply(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_state->worker.root(), 0, 0,
                                          uint16_t(root.width()), uint16_t(root.height()), ~0u),
                            nullptr));
    if (!reply || !isRgb32(c, reply->depth, reply->visual))
        return {};
    const int length = xcb_get_image_data_length(reply.get());
    if (qsizetype(length) < qsizetype(root.width()) * root.height() * 4)
        return {};
    QImage image =
        QImage(xcb_get_image_data(reply.get()), root.width(), root.height(), root.width() * 4, QImage::Format_RGB32)
            .copy();
    X11OpaquePixels::fill(image);
    return image;
}

void X11ScreenGrabber::warm()
{
    if (!hasSharedMemory())
        return;
    std::lock_guard connectionLock(m_state->worker.mutex());
    m_state->followScreenChanges();
    if (Segment* segment = m_state->takeSegment())
        m_state->release(segment);
}

void X11ScreenGrabber::dropSpareSegments()
{
    std::lock_guard connectionLock(m_state->worker.mutex());
    std::lock_guard lock(m_state->segmentsMutex);
    m_state->destroyFreeSegments();
    if (m_state->c())
        xcb_flush(m_state->c());
}

int X11ScreenGrabber::segmentsMade() const
{
    return m_state->made;
}

}  // namespace Platform
