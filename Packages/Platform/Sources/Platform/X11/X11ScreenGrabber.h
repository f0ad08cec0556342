#pragma once
// The whole X screen in one request: every monitor is frozen at the same
// instant, and a monitor's picture is a crop of that grab.
//
// The fast path reads the root window into a MIT-SHM segment the size of the
// screen. Making and attaching a segment is what a cold grab pays (tens of ms
// for a 1080p screen); a warm one costs well under a millisecond, so a spare
// segment is kept attached (`warm()`), and made anew when the screen's size
// changes (RandR). A grab hands out an image over the segment itself: it never
// changes while any copy of it is held, because later grabs then take another
// segment. Copying a whole screen costs ~20 ms at 1080p: crop only what is
// needed (QImage::copy of a rectangle).
//
// `grabPlain()` reads the root with a plain GetImage, for servers without
// MIT-SHM (a remote display) or when the segment cannot be made.
//
// Works on a connection of its own; any thread, grabs run one at a time.
// Without a display every grab gives a null image.
#include "Platform/X11/X11WorkerConnection.h"

#include <QImage>
#include <QSize>
#include <memory>

namespace Platform {

class X11ScreenGrabber {
public:
    explicit X11ScreenGrabber(const char* display = nullptr);
    ~X11ScreenGrabber();
    X11ScreenGrabber(const X11ScreenGrabber&) = delete;
    X11ScreenGrabber& operator=(const X11ScreenGrabber&) = delete;

    // The process's grabber, made on first use.
    static X11ScreenGrabber& shared();

    // Connected, and the server offers shared memory.
    bool hasSharedMemory() const;
    // The root's size in pixels as last seen (RandR changes included).
    QSize rootSize();

    // The root through shared memory: RGB32 over a segment that goes back to
    // the grabber when the last copy of the image is gone. Null on failure.
    QImage grabShared();
    // The root through a plain GetImage: an RGB32 copy. Null on failure.
    QImage grabPlain();

    // Makes sure a free segment of the root's size is attached, so that the
    // next grab is warm.
    void warm();
    // Lets go of every free segment: the next grab is cold.
    void dropSpareSegments();
    // How many segments were made so far (a warm grab makes none).
    int segmentsMade() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace Platform
