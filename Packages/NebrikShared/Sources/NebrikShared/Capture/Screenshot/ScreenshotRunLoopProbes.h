#pragma once
// Watching the main thread while a capture is set up.
//
// RunLoopStallProbe follows the main event loop for a while after a capture
// starts: each time the loop is about to wait, or wakes up, it notes the time,
// and a gap of more than 100 ms since the previous stage is logged as
//   runloop stall: <gap>ms in <stage before> → <stage after> (+<ms since start>ms)
// The stages are "beforeWaiting" (the dispatcher's aboutToBlock) and
// "afterWaiting" (its awake), each with "@0"; the first after arming is "armed".
//
// MainRunLoopWakeupPump wakes the main event loop again and again from a worker
// thread for a while, so that it does not sleep while a capture is set up.
//
// Both on the main thread; the pump's loop runs on a thread of its own.
#include "Platform/Concurrency/Scheduler.h"

#include <QMetaObject>
#include <QString>

namespace NebrikShared {

class RunLoopStallProbe {
public:
    // Logs through ScreenshotDiagnostics unless another sink is given.
    explicit RunLoopStallProbe(Platform::Scheduler& clock);
    ~RunLoopStallProbe();
    RunLoopStallProbe(const RunLoopStallProbe&) = delete;
    RunLoopStallProbe& operator=(const RunLoopStallProbe&) = delete;

    // The process's probe.
    static RunLoopStallProbe& shared();

    // Starts watching for `seconds` (disarming first); `start` is the capture's
    // start on the clock's uptime.
    void arm(double start, double seconds);
    void disarm();
    bool isArmed() const { return m_armed; }

    // One stage of the event loop, at the clock's time now. The dispatcher's
    // signals call it; tests call it directly.
    void observe(const QString& stage);

    // Where lines go (ScreenshotDiagnostics::log by default).
    void setSink(std::function<void(const QString&)> sink) { m_sink = std::move(sink); }

private:
    Platform::Scheduler& m_clock;
    std::function<void(const QString&)> m_sink;
    bool m_armed = false;
    double m_start = 0;
    double m_last = 0;
    QString m_lastStage = QStringLiteral("armed");
    QMetaObject::Connection m_aboutToBlock;
    QMetaObject::Connection m_awake;
    Platform::ScheduledAction m_disarm;
};

namespace MainRunLoopWakeupPump {
// Wakes the main event loop every `interval` seconds for `seconds`; returns at
// once. A duration of 0 or less wakes nothing.
void pump(double seconds, double interval);
}  // namespace MainRunLoopWakeupPump

}  // namespace NebrikShared
