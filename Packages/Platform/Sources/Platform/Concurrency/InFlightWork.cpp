#include "Platform/Concurrency/InFlightWork.h"

#include "Platform/Concurrency/Scheduler.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace Platform::InFlightWork {

namespace {

struct Registry {
    std::mutex mutex;
    QStringList names;
};

Registry& registry()
{
    // Never destroyed: a hold may go after main returns, on another thread.
    static auto* made = new Registry;
    return *made;
}

}  // namespace

Hold begin(const QString& what)
{
    Registry& r = registry();
    {
        const std::lock_guard lock(r.mutex);
        r.names.append(what);
    }
    static const char held = 0;
    return Hold(&held, [what](const void*) {
        Registry& r = registry();
        const std::lock_guard lock(r.mutex);
        r.names.removeOne(what);
    });
}

QStringList pending()
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    return r.names;
}

bool waitUntilDone(std::chrono::milliseconds bound, const Scheduler& clock)
{
    const double began = clock.uptime();
    const auto waited = [&] {
        return std::chrono::milliseconds(std::llround(std::max(clock.uptime() - began, 0.0) * 1000));
    };
    if (QCoreApplication::instance()) {
        // Turns of the loop, not an event loop of its own: a second quit
        // (another signal, the tray's Quit, a script's) calls
        // QCoreApplication::exit, which ends every event loop running and
        // would cut the wait short. A timer wakes each turn every few
        // milliseconds to look: the last hold may go on any thread, and the
        // loop may have nothing else to wake it.
        QTimer look;
        look.start(5);
        while (!pending().isEmpty() && waited() < bound)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const QStringList left = pending();
    if (left.isEmpty())
        return true;
    std::fprintf(stderr, "quitting with work unfinished after %lld ms: %s\n", qlonglong(waited().count()),
                 qPrintable(left.join(QStringLiteral(", "))));
    return false;
}

}  // namespace Platform::InFlightWork
