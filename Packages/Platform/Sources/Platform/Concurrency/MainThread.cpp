#include "Platform/Concurrency/MainThread.h"

#include <QCoreApplication>
#include <QThread>

namespace Platform::MainThread {

bool isCurrent()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void post(std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void post(QObject* context, std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !context)
        return;
    QPointer<QObject> guard(context);
    QMetaObject::invokeMethod(
        app,
        [guard, work = std::move(work)] {
            if (guard)
                work();
        },
        Qt::QueuedConnection);
}

}  // namespace Platform::MainThread
