#pragma once
// Keeps the screen grab warm, so that a capture the person asks for finds its
// shared-memory segment made and attached: once at start, every 240 s, when
// the screens change (RandR) and after the machine resumes from sleep (logind's
// PrepareForSleep(false)). Each warm-up runs only while the session lets us read
// the screen (Platform::SessionAccess); one that took over 200 ms is logged as
//   capture warm-up (<reason>) took <ms>ms
// Reasons: "launch", "periodic", "screens", "wake".
//
// Started once for the process; never stopped. Main thread.
#include "Platform/Concurrency/Scheduler.h"

#include <QObject>
#include <QString>
#include <functional>

namespace NebrikShared {

class CaptureWarmer final : public QObject {
    Q_OBJECT
public:
    // Does one warm-up and calls back on the main thread with the milliseconds
    // it took.
    using Warm = std::function<void(std::function<void(double)>)>;

    CaptureWarmer(Platform::Scheduler& scheduler, std::function<bool()> reachable, Warm warm,
                  QObject* parent = nullptr);

    // The process's warmer: the shared grabber, the session's access, the
    // shared scheduler.
    static CaptureWarmer& shared();

    // Warms now, starts the periodic timer and follows screen changes and
    // resumes (the shared warmer only). Later calls do nothing.
    void start();
    bool isStarted() const { return m_started; }

    // What the screens' and the system's notifications call.
    void screensChanged();
    void resumed();

    static constexpr double interval = 240;
    static constexpr double loggedAboveMs = 200;

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    void schedule();
    void warmUp(const QString& reason);
    void followSystem();

    Platform::Scheduler& m_scheduler;
    std::function<bool()> m_reachable;
    Warm m_warm;
    bool m_started = false;
};

}  // namespace NebrikShared
