#include "Platform/X11/X11RectGrabber.h"

#include "Platform/X11/X11OpaquePixels.h"
#include "Platform/X11/X11Reply.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/render.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace Platform {

X11RectGrabber::~X11RectGrabber()
{
    if (m_connection) {
        if (m_canvasPicture)
            xcb_render_free_picture(m_connection, m_canvasPicture);
        if (m_gc)
            xcb_free_gc(m_connection, m_gc);
        if (m_canvas)
            xcb_free_pixmap(m_connection, m_canvas);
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

bool X11RectGrabber::open(QSize size, QString* error)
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

bool X11RectGrabber::changedSinceLastLook()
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

bool X11RectGrabber::grab(const QRect& rect, bool withCursor, uint8_t* out,
                          const std::vector<std::pair<uint32_t, QRect>>& leftOut)
{
    const QRect area(rect.topLeft(), m_size);
    // A composed grab starts from the last plain one (the desktop behind the
    // windows): until there is one, grab plainly, or the desktop shows black.
    const bool hasPlate = m_plateRect == area && !m_plate.empty();
    for (const auto& [window, bounds] : leftOut) {
        if (hasPlate && bounds.intersects(area)) {
            if (!compose(area, leftOut, out))
                return false;
            if (withCursor)
                drawCursor(area, out);
            return true;
        }
    }
    if (!grabPlain(area, out))
        return false;
    // Kept now and then (and at once when the rectangle moved) for composed grabs.
    if (area != m_plateRect || ++m_plainGrabs % 30 == 0)
        keepPlate(area, out, leftOut);
    if (withCursor)
        drawCursor(area, out);
    return true;
}

bool X11RectGrabber::takePlate(const QRect& rect, const std::vector<std::pair<uint32_t, QRect>>& leftOut)
{
    const QRect area(rect.topLeft(), m_size);
    std::vector<uint8_t> pixels(size_t(m_size.width()) * size_t(m_size.height()) * 4);
    if (!grabPlain(area, pixels.data()))
        return false;
    keepPlate(area, pixels.data(), leftOut);
    return true;
}

void X11RectGrabber::keepPlate(const QRect& wanted, const uint8_t* pixels,
                               const std::vector<std::pair<uint32_t, QRect>>& leftOut)
{
    m_plate.assign(pixels, pixels + size_t(m_size.width()) * size_t(m_size.height()) * 4);
    m_plateRect = wanted;
    m_plateStains.clear();
    for (const auto& [window, bounds] : leftOut)
        if (bounds.intersects(wanted))
            m_plateStains.push_back(bounds & wanted);
}

bool X11RectGrabber::grabPlain(const QRect& wanted, uint8_t* out)
{
    const int width = m_size.width();
    const int height = m_size.height();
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
    X11OpaquePixels::fill(out, width, height, std::ptrdiff_t(width) * 4);
    return true;
}

std::optional<QPoint> X11RectGrabber::bareDesktopPoint(const QRect& area, const std::vector<QRect>& covering,
                                                       const std::vector<QRect>& stains, int step)
{
    const auto meets = [](const std::vector<QRect>& rects, QPoint p) {
        return std::any_of(rects.cbegin(), rects.cend(), [p](const QRect& r) { return r.contains(p); });
    };
    step = std::max(step, 1);
    for (int y = area.top() + step / 2; y <= area.bottom(); y += step)
        for (int x = area.left() + step / 2; x <= area.right(); x += step)
            if (!meets(covering, {x, y}) && !meets(stains, {x, y}))
                return QPoint(x, y);
    return std::nullopt;
}

void X11RectGrabber::drawCursor(const QRect& rect, uint8_t* out)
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

uint32_t X11RectGrabber::formatOf(uint32_t visual)
{
    for (const auto& [v, format] : m_visualFormats)
        if (v == visual)
            return format;
    return 0;
}

bool X11RectGrabber::prepareComposition()
{
    if (m_compositionReady)
        return true;
    auto* render = xcb_render_query_version_reply(m_connection, xcb_render_query_version(m_connection, 0, 11), nullptr);
    auto* composite =
        xcb_composite_query_version_reply(m_connection, xcb_composite_query_version(m_connection, 0, 4), nullptr);
    const bool available = render && composite;
    std::free(render);
    std::free(composite);
    if (!available)
        return false;
    auto* formats =
        xcb_render_query_pict_formats_reply(m_connection, xcb_render_query_pict_formats(m_connection), nullptr);
    if (!formats)
        return false;
    for (auto screens = xcb_render_query_pict_formats_screens_iterator(formats); screens.rem;
         xcb_render_pictscreen_next(&screens)) {
        for (auto depths = xcb_render_pictscreen_depths_iterator(screens.data); depths.rem;
             xcb_render_pictdepth_next(&depths)) {
            for (auto visuals = xcb_render_pictdepth_visuals_iterator(depths.data); visuals.rem;
                 xcb_render_pictvisual_next(&visuals))
                m_visualFormats.emplace_back(visuals.data->visual, visuals.data->format);
        }
    }
    std::free(formats);
    // Windows keep their own pictures while the server still draws the
    // screen: the redirection a compositor would make, harmless beside one.
    xcb_composite_redirect_subwindows(m_connection, m_root, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_canvas = xcb_generate_id(m_connection);
    xcb_create_pixmap(m_connection, screen->root_depth, m_canvas, m_root, uint16_t(m_size.width()),
                      uint16_t(m_size.height()));
    m_gc = xcb_generate_id(m_connection);
    xcb_create_gc(m_connection, m_gc, m_canvas, 0, nullptr);
    m_canvasPicture = xcb_generate_id(m_connection);
    xcb_render_create_picture(m_connection, m_canvasPicture, m_canvas, formatOf(screen->root_visual), 0, nullptr);
    m_compositionReady = true;
    return true;
}

bool X11RectGrabber::grabWindows(const QRect& rect, bool drawCursor, uint8_t* out, const std::vector<uint32_t>& only)
{
    const QRect area(rect.topLeft(), m_size);
    if (!compose(area, {}, out, only))
        return false;
    if (drawCursor)
        this->drawCursor(area, out);
    return true;
}

bool X11RectGrabber::compose(const QRect& rect, const std::vector<std::pair<uint32_t, QRect>>& leftOut, uint8_t* out,
                             const std::vector<uint32_t>& only)
{
    if (!prepareComposition())
        return false;
    const size_t bytes = size_t(m_size.width()) * size_t(m_size.height()) * 4;
    if (only.empty() && m_plateRect == rect && m_plate.size() == bytes) {
        std::memcpy(m_shm, m_plate.data(), bytes);
        xcb_shm_put_image(m_connection, m_canvas, m_gc, uint16_t(m_size.width()), uint16_t(m_size.height()), 0, 0,
                          uint16_t(m_size.width()), uint16_t(m_size.height()), 0, 0,
                          xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root_depth,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, m_segment, 0);
    } else {
        const xcb_rectangle_t whole{0, 0, uint16_t(m_size.width()), uint16_t(m_size.height())};
        xcb_render_fill_rectangles(m_connection, XCB_RENDER_PICT_OP_SRC, m_canvasPicture,
                                   xcb_render_color_t{0, 0, 0, 0xFFFF}, 1, &whole);
    }
    auto* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
    if (!tree)
        return false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    std::vector<xcb_get_window_attributes_cookie_t> attributes(static_cast<size_t>(count));
    std::vector<xcb_get_geometry_cookie_t> geometries(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        attributes[size_t(i)] = xcb_get_window_attributes(m_connection, children[i]);
        geometries[size_t(i)] = xcb_get_geometry(m_connection, children[i]);
    }
    // The viewable windows drawn into the picture, bottom to top as the server stacks them.
    struct Drawn {
        xcb_window_t window;
        QRect bounds;
        uint32_t format;
    };
    std::vector<Drawn> drawn;
    for (int i = 0; i < count; ++i) {
        const X11::Reply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(m_connection, attributes[size_t(i)], nullptr));
        const X11::Reply<xcb_get_geometry_reply_t> g(
            xcb_get_geometry_reply(m_connection, geometries[size_t(i)], nullptr));
        const xcb_window_t window = children[i];
        bool leftOutWindow = !only.empty() && std::find(only.begin(), only.end(), window) == only.end();
        for (const auto& entry : leftOut)
            leftOutWindow = leftOutWindow || entry.first == window;
        if (a && g && !leftOutWindow && a->map_state == XCB_MAP_STATE_VIEWABLE &&
            a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            drawn.push_back({window, QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width),
                             formatOf(a->visual)});
    }
    std::free(tree);
    if (only.empty() && m_plateRect == rect && m_plate.size() == bytes && !m_plateStains.empty()) {
        std::vector<QRect> covering;
        for (const Drawn& each : drawn)
            covering.push_back(each.bounds);
        cleanStains(rect, covering);
    }
    for (const Drawn& each : drawn) {
        if (!each.format || !each.bounds.intersects(rect))
            continue;
        const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
        const X11::Error failed(
            xcb_request_check(m_connection,
                              xcb_composite_name_window_pixmap_checked(m_connection, each.window, pixmap)));
        if (failed)
            continue;
        const xcb_render_picture_t picture = xcb_generate_id(m_connection);
        const uint32_t mode = XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS;
        xcb_render_create_picture(m_connection, picture, pixmap, each.format, XCB_RENDER_CP_SUBWINDOW_MODE, &mode);
        xcb_render_composite(m_connection, XCB_RENDER_PICT_OP_OVER, picture, XCB_NONE, m_canvasPicture, 0, 0, 0, 0,
                             int16_t(each.bounds.x() - rect.x()), int16_t(each.bounds.y() - rect.y()),
                             uint16_t(each.bounds.width()), uint16_t(each.bounds.height()));
        xcb_render_free_picture(m_connection, picture);
        xcb_free_pixmap(m_connection, pixmap);
    }
    auto* reply = xcb_shm_get_image_reply(m_connection,
                                          xcb_shm_get_image(m_connection, m_canvas, 0, 0, uint16_t(m_size.width()),
                                                            uint16_t(m_size.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                                            m_segment, 0),
                                          nullptr);
    if (!reply)
        return false;
    std::free(reply);
    std::memcpy(out, m_shm, size_t(m_size.width()) * size_t(m_size.height()) * 4);
    X11OpaquePixels::fill(out, m_size.width(), m_size.height(), std::ptrdiff_t(m_size.width()) * 4);
    return true;
}

namespace {

// The wallpaper a compositor draws behind the windows, where a setter left one
// on the root; none otherwise.
std::optional<xcb_pixmap_t> rootPixmap(xcb_connection_t* c, xcb_window_t root, uint8_t depth)
{
    for (const char* name : {"_XROOTPMAP_ID", "_XSETROOT_ID"}) {
        const X11::Reply<xcb_intern_atom_reply_t> atom(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr));
        if (!atom || atom->atom == XCB_ATOM_NONE)
            continue;
        const X11::Reply<xcb_get_property_reply_t> property(
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_PIXMAP, 0, 1), nullptr));
        if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) != 4)
            continue;
        const xcb_pixmap_t pixmap = *static_cast<const xcb_pixmap_t*>(xcb_get_property_value(property.get()));
        const X11::Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, pixmap), nullptr));
        if (geometry && geometry->depth == depth)
            return pixmap;
    }
    return std::nullopt;
}

}  // namespace

void X11RectGrabber::cleanStains(const QRect& rect, const std::vector<QRect>& covering)
{
    std::vector<QRect> stains;
    std::vector<xcb_rectangle_t> boxes;
    for (const QRect& stain : m_plateStains) {
        const QRect part = stain & rect;
        if (part.isEmpty())
            continue;
        stains.push_back(part);
        boxes.push_back({int16_t(part.x() - rect.x()), int16_t(part.y() - rect.y()), uint16_t(part.width()),
                         uint16_t(part.height())});
    }
    if (boxes.empty())
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    if (const std::optional<xcb_pixmap_t> wallpaper = rootPixmap(m_connection, m_root, screen->root_depth)) {
        const xcb_render_picture_t picture = xcb_generate_id(m_connection);
        const uint32_t repeat = XCB_RENDER_REPEAT_NORMAL;
        xcb_render_create_picture(m_connection, picture, *wallpaper, formatOf(screen->root_visual),
                                  XCB_RENDER_CP_REPEAT, &repeat);
        for (const xcb_rectangle_t& box : boxes)
            xcb_render_composite(m_connection, XCB_RENDER_PICT_OP_SRC, picture, XCB_NONE, m_canvasPicture,
                                 int16_t(box.x + rect.x()), int16_t(box.y + rect.y()), 0, 0, box.x, box.y, box.width,
                                 box.height);
        xcb_render_free_picture(m_connection, picture);
        return;
    }
    // No wallpaper: the compositor fills the bare desktop with one colour,
    // which the plate shows wherever no window lies. Where windows cover all
    // of it (a presented screen's overlay does), the grey that compositors of
    // xcompmgr's line fill with.
    xcb_render_color_t colour{0x8080, 0x8080, 0x8080, 0xFFFF};
    if (const std::optional<QPoint> bare = bareDesktopPoint(rect, covering, stains)) {
        const uint8_t* pixel =
            m_plate.data() + (size_t(bare->y() - rect.y()) * size_t(m_size.width()) + size_t(bare->x() - rect.x())) * 4;
        colour = {uint16_t(pixel[2] * 257), uint16_t(pixel[1] * 257), uint16_t(pixel[0] * 257), 0xFFFF};
    }
    xcb_render_fill_rectangles(m_connection, XCB_RENDER_PICT_OP_SRC, m_canvasPicture, colour, uint32_t(boxes.size()),
                               boxes.data());
}

}  // namespace Platform
