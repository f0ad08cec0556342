#include "Platform/X11/SessionGrab.h"

namespace Platform {

SessionGrab::Grabber SessionGrab::qtGrabber()
{
    return {[](QWindow* window) {
                if (!window || !window->isVisible())
                    return false;
                if (!window->setKeyboardGrabEnabled(true))
                    return false;
                if (!window->setMouseGrabEnabled(true)) {
                    window->setKeyboardGrabEnabled(false);
                    return false;
                }
                return true;
            },
            [](QWindow* window) {
                if (!window)
                    return;
                window->setMouseGrabEnabled(false);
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
