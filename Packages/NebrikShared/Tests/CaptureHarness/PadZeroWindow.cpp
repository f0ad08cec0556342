// A plain Xlib program for the capture scenarios: a depth-24 TrueColor window
// whose pixels are written with PutImage with the pad byte of every pixel 0,
// as some programs do (X leaves that byte undefined). The picture is
// PadZeroPattern.h's.
//
//   stikto-pad-zero-window WxH+X+Y
//
// Prints "ready 0x<id>" (its X window) once the picture is on the server,
// redraws on every Expose, and ends with status 0 on SIGTERM or SIGINT.
// Errors: status 1; wrong arguments: status 2.
#include "PadZeroPattern.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>

namespace {

volatile std::sig_atomic_t stopping = 0;

void onSignal(int)
{
    stopping = 1;
}

}  // namespace

int main(int argc, char** argv)
{
    unsigned width = 0, height = 0;
    int x = 0, y = 0;
    if (argc != 2 || std::sscanf(argv[1], "%ux%u+%d+%d", &width, &height, &x, &y) != 4 || width == 0 || height == 0 ||
        width > 4096 || height > 4096) {
        std::fputs("usage: stikto-pad-zero-window WxH+X+Y\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("cannot open the display\n", stderr);
        return 1;
    }
    const int screen = DefaultScreen(display);
    XVisualInfo visual;
    if (!XMatchVisualInfo(display, screen, 24, TrueColor, &visual) || visual.red_mask != 0xFF0000 ||
        visual.green_mask != 0xFF00 || visual.blue_mask != 0xFF) {
        std::fputs("no depth-24 TrueColor visual with 8-bit channels\n", stderr);
        return 1;
    }
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(display, RootWindow(display, screen), visual.visual, AllocNone);
    attributes.border_pixel = 0;
    attributes.background_pixmap = None;
    attributes.event_mask = ExposureMask | StructureNotifyMask;
    const Window window =
        XCreateWindow(display, RootWindow(display, screen), x, y, width, height, 0, 24, InputOutput, visual.visual,
                      CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
    XSizeHints hints{};
    hints.flags = USPosition | USSize | PMinSize | PMaxSize;
    hints.x = x;
    hints.y = y;
    hints.min_width = hints.max_width = int(width);
    hints.min_height = hints.max_height = int(height);
    XSetWMNormalHints(display, window, &hints);
    XClassHint classHint{const_cast<char*>("stikto-pad-zero-window"), const_cast<char*>("stikto-pad-zero-window")};
    XSetClassHint(display, window, &classHint);
    XStoreName(display, window, "pad zero");

    // 32 bits a pixel, least significant byte first: B, G, R and the pad, 0.
    char* data = static_cast<char*>(std::malloc(size_t(width) * height * 4));
    if (!data)
        return 1;
    for (unsigned row = 0; row < height; ++row)
        for (unsigned column = 0; column < width; ++column) {
            const PadZeroPattern::Rgb c = PadZeroPattern::at(int(column), int(row));
            unsigned char* p = reinterpret_cast<unsigned char*>(data) + (size_t(row) * width + column) * 4;
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
            p[3] = 0;
        }
    XImage* image = XCreateImage(display, visual.visual, 24, ZPixmap, 0, data, width, height, 32, int(width) * 4);
    if (!image || image->bits_per_pixel != 32) {
        std::fputs("the server stores depth 24 otherwise than in 32 bits\n", stderr);
        return 1;
    }
    image->byte_order = LSBFirst;
    const GC gc = XCreateGC(display, window, 0, nullptr);

    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    XMapWindow(display, window);
    XFlush(display);
    bool announced = false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    while (!stopping) {
        while (!stopping && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != Expose || event.xexpose.count != 0)
                continue;
            XPutImage(display, window, gc, image, 0, 0, 0, 0, width, height);
            XSync(display, False);
            if (!announced) {
                announced = true;
                std::printf("ready 0x%lx\n", static_cast<unsigned long>(window));
                std::fflush(stdout);
            }
        }
        if (!stopping)
            poll(&fd, 1, 200);
    }
    XDestroyImage(image);
    XFreeGC(display, gc);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}
