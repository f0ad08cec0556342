#pragma once
// The keyboard and pointer of a capture session, grabbed for one of its
// windows. Override-redirect windows never get the focus, so without a grab no
// key reaches them. While another client holds a grab (an open menu, a program
// holding the keyboard) the grab is tried again every 50 ms; after 2 s the
// attempt gives up and says so. Moving the grab to another window of ours takes
// it over at once. Main thread.
#include "Platform/Concurrency/Scheduler.h"

#include <QPointer>
#include <QWindow>
#include <functional>

namespace Platform {

class SessionGrab {
public:
    static constexpr double retrySeconds = 0.05;
    static constexpr double giveUpSeconds = 2.0;

    // How a window is grabbed; the real one asks Qt (QWindow's grabs).
    struct Grabber {
        std::function<bool(QWindow*)> grab;
        std::function<void(QWindow*)> release;
    };
    static Grabber qtGrabber();

    explicit SessionGrab(Scheduler& clock, Grabber grabber = qtGrabber());
    ~SessionGrab();
    SessionGrab(const SessionGrab&) = delete;
    SessionGrab& operator=(const SessionGrab&) = delete;

    // Grabs for the window (releasing a grab another window held); `failed`
    // runs once when 2 s pass without the grab.
    void take(QWindow* window, std::function<void()> failed);
    void release();
    bool isHeld() const { return m_held; }
    QWindow* window() const { return m_window; }

private:
    void attempt(quint64 generation);

    Scheduler& m_clock;
    Grabber m_grabber;
    QPointer<QWindow> m_window;
    bool m_held = false;
    double m_started = 0;
    quint64 m_generation = 0;
    std::function<void()> m_failed;
    ScheduledAction m_retry;
};

}  // namespace Platform
