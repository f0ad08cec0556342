#include "Platform/X11/SessionGrab.h"

#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11Session.h"

#include <xcb/xcb.h>

namespace Platform {

namespace {

// The pointer grabbed with owner events: presses over our own windows above
// the session's (a camera bubble floating over the region overlay) still go
// to them; everywhere else they come to the grabbing window. Qt's own grab
// sends every press to the grabbing window.
bool grabPointer(QWindow* window)
{
    xcb_connection_t* connection = X11Session::connection();
    if (!connection)
        return window->setMouseGrabEnabled(true);
    const uint16_t mask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                          XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
    const X11::Reply<xcb_grab_pointer_reply_t> reply(
        xcb_grab_pointer_reply(connection,
                               xcb_grab_pointer(connection, 1, xcb_window_t(window->winId()), mask, XCB_GRAB_MODE_ASYNC,
                                                XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                               nullptr));
    return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

void ungrabPointer(QWindow* window)
{
    xcb_connection_t* connection = X11Session::connection();
    if (!connection) {
        window->setMouseGrabEnabled(false);
        return;
    }
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    xcb_flush(connection);
}

}  // namespace

SessionGrab::Grabber SessionGrab::qtGrabber()
{
    return {[](QWindow* window) {
                if (!window || !window->isVisible())
                    return false;
                if (!window->setKeyboardGrabEnabled(true))
                    return false;
                if (!grabPointer(window)) {
                    window->setKeyboardGrabEnabled(false);
                    return false;
                }
                return true;
            },
            [](QWindow* window) {
                if (!window)
                    return;
                ungrabPointer(window);
                window->setKeyboardGrabEnabled(false);
            }};
}

SessionGrab::SessionGrab(Scheduler& clock, Grabber grabber) : m_clock(clock), m_grabber(std::move(grabber)) {}

SessionGrab::~SessionGrab()
{
    release();
}

void SessionGrab::take(QWindow* window, std::function<void()> failed)
{
    if (m_held && m_window == window)
        return;
    const bool retrying = !m_held && m_retry.isValid() && m_window;
    // Another window of ours takes the grab over; a pending attempt keeps its deadline.
    if (m_held && m_window && m_window != window)
        m_grabber.release(m_window);
    m_held = false;
    m_window = window;
    m_failed = std::move(failed);
    if (!retrying)
        m_started = m_clock.uptime();
    m_retry.cancel();
    attempt(++m_generation);
}

void SessionGrab::attempt(quint64 generation)
{
    if (generation != m_generation || !m_window)
        return;
    if (m_grabber.grab(m_window)) {
        m_held = true;
        m_retry = {};
        return;
    }
    if (m_clock.uptime() - m_started >= giveUpSeconds) {
        m_retry = {};
        if (auto failed = std::exchange(m_failed, nullptr))
            failed();
        return;
    }
    m_retry = m_clock.after(retrySeconds, [this, generation] { attempt(generation); });
}

void SessionGrab::release()
{
    m_retry.cancel();
    m_retry = {};
    ++m_generation;
    if (m_held && m_window)
        m_grabber.release(m_window);
    m_held = false;
    m_window = nullptr;
    m_failed = nullptr;
}

}  // namespace Platform
