#include "Platform/Concurrency/InFlightWork.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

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

bool waitUntilDone(std::chrono::milliseconds bound)
{
    const QDeadlineTimer deadline(bound);
    if (QCoreApplication::instance()) {
        // Looked at every few milliseconds: the last hold may go on any
        // thread, and the main loop may have nothing else to wake it.
        QEventLoop loop;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            if (pending().isEmpty() || deadline.hasExpired())
                loop.quit();
        });
        look.start(5);
        if (!pending().isEmpty())
            loop.exec();
    }
    const QStringList left = pending();
    if (left.isEmpty())
        return true;
    std::fprintf(stderr, "quitting with work unfinished after %lld ms: %s\n", qlonglong(bound.count()),
                 qPrintable(left.join(QStringLiteral(", "))));
    return false;
}

}  // namespace Platform::InFlightWork
