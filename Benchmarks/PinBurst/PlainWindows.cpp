// The reference the pin pace is measured against: a plain X program that maps
// COUNT top-level windows like stickers (translucent, frameless, above, on
// every workspace, out of the taskbar, not focused, placed where asked, all
// over one spot; no override-redirect, so the window manager takes each on)
// and draws each when it is exposed. It keeps at most IN_FLIGHT windows asked
// for and not yet mapped, as a client that keeps up with the window manager
// does, and prints when each thousand (and the last) is mapped:
//
//     StiktoPlainWindows COUNT [IN_FLIGHT]
//     mapped 1000 at 812.4 ms
//
// With a COUNT of 0 it only waits for the window manager to catch up with
// what came before (see below) and ends, so that a run timed after it does
// not pay for the windows of the one before.
//
// Its pace as the desk fills is what the window manager, the compositor and
// the X server cost for each window beside the ones before.
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(connection, cookie,
                                                                                                     nullptr),
                                                                               &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_visualid_t argbVisual(const xcb_screen_t* screen)
{
    for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(screen); depth.rem; xcb_depth_next(&depth)) {
        if (depth.data->depth != 32)
            continue;
        for (xcb_visualtype_iterator_t visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
             xcb_visualtype_next(&visual))
            if (visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR)
                return visual.data->visual_id;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(0, std::atoi(argv[1])) : 5000;
    const int inFlight = argc > 2 ? std::max(1, std::atoi(argv[2])) : 32;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_visualid_t visual = argbVisual(screen);
    if (!visual) {
        std::fprintf(stderr, "no 32-bit visual\n");
        return 1;
    }
    const xcb_colormap_t colormap = xcb_generate_id(connection);
    xcb_create_colormap(connection, XCB_COLORMAP_ALLOC_NONE, colormap, screen->root, visual);
    const std::array<xcb_atom_t, 3> states = {atom(connection, "_NET_WM_STATE_ABOVE"),
                                              atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                              atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    const xcb_atom_t stateProperty = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t typeProperty = atom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t utility = atom(connection, "_NET_WM_WINDOW_TYPE_UTILITY");
    const xcb_atom_t desktopProperty = atom(connection, "_NET_WM_DESKTOP");
    const xcb_atom_t motifProperty = atom(connection, "_MOTIF_WM_HINTS");
    const uint32_t allDesktops = 0xFFFFFFFFu;
    // flags: decorations; decorations: none.
    const std::array<uint32_t, 5> motif = {2, 0, 0, 0, 0};
    // WM_HINTS: input hint, no input (never focused on mapping).
    const std::array<uint32_t, 9> wmHints = {1, 0, 0, 0, 0, 0, 0, 0, 0};

    xcb_gcontext_t gc = 0;
    // Makes, names and maps the index-th window; its MapNotify tells when it is on the desk.
    const auto makeWindow = [&](int index) {
        const xcb_window_t window = xcb_generate_id(connection);
        const int16_t x = int16_t(300 + (index % 7) * 3);
        const int16_t y = int16_t(200 + (index % 5) * 3);
        // back pixel, border pixel, event mask, colormap: in the order of their bits.
        const std::array<uint32_t, 4> values = {0xF0FFF3A8u, 0,
                                                XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE, colormap};
        xcb_create_window(connection, 32, window, screen->root, x, y, 240, 72, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values.data());
        if (!gc) {
            gc = xcb_generate_id(connection);
            const uint32_t foreground = 0xFF3A3A3Au;
            xcb_create_gc(connection, gc, window, XCB_GC_FOREGROUND, &foreground);
        }
        const std::string name = "Notiz " + std::to_string(index);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            uint32_t(name.size()), name.data());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                            uint32_t(wmHints.size()), wmHints.data());
        // WM_NORMAL_HINTS with USPosition and PPosition: placed where asked,
        // as a sticker is; the window manager does not look for room.
        std::array<uint32_t, 18> sizeHints{};
        sizeHints[0] = 1 | 4;
        sizeHints[1] = uint32_t(x);
        sizeHints[2] = uint32_t(y);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS,
                            32, uint32_t(sizeHints.size()), sizeHints.data());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, typeProperty, XCB_ATOM_ATOM, 32, 1, &utility);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, stateProperty, XCB_ATOM_ATOM, 32,
                            uint32_t(states.size()), states.data());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, desktopProperty, XCB_ATOM_CARDINAL, 32, 1,
                            &allDesktops);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, motifProperty, motifProperty, 32,
                            uint32_t(motif.size()), motif.data());
        xcb_map_window(connection, window);
        return window;
    };
    const auto nextEvent = [connection] {
        return std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>(xcb_wait_for_event(connection), &std::free);
    };
    // The window manager may still be busy with the windows of the program
    // before (thousands let go at its end): one window mapped and gone again
    // first, so the clock starts once it has caught up.
    const xcb_window_t first = makeWindow(count);
    xcb_flush(connection);
    for (auto event = nextEvent(); event; event = nextEvent()) {
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
            reinterpret_cast<const xcb_map_notify_event_t*>(event.get())->window == first)
            break;
    }
    xcb_destroy_window(connection, first);
    if (count == 0) {
        xcb_disconnect(connection);
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    int made = 0;
    int mapped = 0;
    while (mapped < count) {
        while (made < count && made - mapped < inFlight) {
            makeWindow(made);
            ++made;
        }
        xcb_flush(connection);
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_wait_for_event(connection),
                                                                               &std::free);
        if (!event) {
            std::fprintf(stderr, "the X connection ended\n");
            return 1;
        }
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY) {
            ++mapped;
            if (mapped % 1000 == 0 || mapped == count) {
                std::printf("mapped %d at %.1f ms\n", mapped, msSince(start));
                std::fflush(stdout);
            }
        } else if (type == XCB_EXPOSE) {
            const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event.get());
            const xcb_rectangle_t line = {12, 30, 160, 12};
            if (expose->count == 0)
                xcb_poly_fill_rectangle(connection, expose->window, gc, 1, &line);
        }
    }
    xcb_disconnect(connection);
    return 0;
}
