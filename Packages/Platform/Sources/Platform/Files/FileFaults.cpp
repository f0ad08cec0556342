#include "Platform/Files/FileFaults.h"

#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <cerrno>

namespace Platform::FileFaults {

namespace {

std::atomic<bool> hooked{false};

QMutex& hookLock()
{
    static QMutex lock;
    return lock;
}

Hook& installed()
{
    static Hook hook;
    return hook;
}

}  // namespace

void setHook(Hook hook)
{
    QMutexLocker locker(&hookLock());
    installed() = std::move(hook);
    hooked.store(bool(installed()), std::memory_order_release);
}

int fault(Step step, const QString& path)
{
    if (!hooked.load(std::memory_order_acquire))
        return 0;
    Hook hook;
    {
        QMutexLocker locker(&hookLock());
        hook = installed();
    }
    // Called unlocked: a hook may hold one thread's step while another's goes on.
    const int error = hook ? hook(step, path) : 0;
    if (error != 0)
        errno = error;
    return error;
}

}  // namespace Platform::FileFaults
