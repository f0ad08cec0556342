#include "NebrikShared/Capture/Screenshot/ScreenshotRunLoopProbes.h"

#include "NebrikShared/Capture/Kit/ScreenshotDiagnostics.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>
#include <cmath>

namespace NebrikShared {

RunLoopStallProbe::RunLoopStallProbe(Platform::Scheduler& clock)
    : m_clock(clock), m_sink([](const QString& line) { ScreenshotDiagnostics::log(line); }), m_last(clock.uptime())
{}

RunLoopStallProbe::~RunLoopStallProbe()
{
    disarm();
}

RunLoopStallProbe& RunLoopStallProbe::shared()
{
    static RunLoopStallProbe probe(Platform::Scheduler::shared());
    return probe;
}

void RunLoopStallProbe::arm(double start, double seconds)
{
    disarm();
    m_start = start;
    m_last = m_clock.uptime();
    m_lastStage = QStringLiteral("armed");
    m_armed = true;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread())) {
            m_aboutToBlock = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                                              [this] { observe(QStringLiteral("beforeWaiting@0")); });
            m_awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher,
                                       [this] { observe(QStringLiteral("afterWaiting@0")); });
        }
    }
    // Like every arming, this one ends after its own duration, even when a later
    // arming is still running by then.
    m_disarm = m_clock.after(seconds, [this] { disarm(); });
}

void RunLoopStallProbe::disarm()
{
    QObject::disconnect(m_aboutToBlock);
    QObject::disconnect(m_awake);
    m_armed = false;
}

void RunLoopStallProbe::observe(const QString& stage)
{
    if (!m_armed)
        return;
    const double now = m_clock.uptime();
    // To the microsecond, so that a gap of exactly 100 ms is not over it by a
    // rounding error of the clock's seconds.
    const double gap = std::round((now - m_last) * 1e6) / 1e3;
    if (gap > 100 && m_sink)
        m_sink(QStringLiteral("runloop stall: %1ms in %2 → %3 (+%4ms)")
                   .arg(QString::number(std::round(gap), 'f', 0), m_lastStage, stage,
                        QString::number(std::round((now - m_start) * 1000), 'f', 0)));
    m_last = now;
    m_lastStage = stage;
}

namespace MainRunLoopWakeupPump {

void pump(double seconds, double interval)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || seconds <= 0)
        return;
    QPointer<QAbstractEventDispatcher> dispatcher = QAbstractEventDispatcher::instance(app->thread());
    if (!dispatcher)
        return;
    const auto deadline = QDeadlineTimer(qint64(seconds * 1000));
    const auto pause = std::max<qint64>(1, qint64(interval * 1000));
    QThread* thread = QThread::create([dispatcher, deadline, pause] {
        while (!deadline.hasExpired() && dispatcher) {
            // wakeUp() is the dispatcher's one call meant for other threads.
            dispatcher->wakeUp();
            QThread::msleep(pause);
        }
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

}  // namespace MainRunLoopWakeupPump

}  // namespace NebrikShared
