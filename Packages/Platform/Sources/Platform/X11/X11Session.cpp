#include "Platform/X11/X11Session.h"

#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>

namespace Platform::X11Session {

bool isAvailable()
{
    return connection() != nullptr;
}

xcb_connection_t* connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

uint32_t rootWindow()
{
    xcb_connection_t* c = connection();
    if (!c)
        return XCB_WINDOW_NONE;
    // The connection keeps its screen number to itself; Qt opened the display
    // that DISPLAY names, whose screen part this is.
    int screenNumber = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screenNumber))
        std::free(host);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem > 1; ++i)
        xcb_screen_next(&it);
    return it.rem ? it.data->root : uint32_t(XCB_WINDOW_NONE);
}

void flush()
{
    if (xcb_connection_t* c = connection())
        xcb_flush(c);
}

}  // namespace Platform::X11Session
