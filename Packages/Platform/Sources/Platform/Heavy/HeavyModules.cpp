#include "Platform/Heavy/HeavyModules.h"

#include "Platform/Concurrency/MainThread.h"
#include "Platform/System/LoadableModule.h"

#include <QList>
#include <QPointer>
#include <QThreadPool>
#include <utility>

namespace Platform::HeavyModules {

namespace {

// Opened once; a module that is missing is not looked for again.
template <typename Interface>
Interface* instance(const char* baseName)
{
    using InstanceFunction = Interface* (*)();
    const auto function = reinterpret_cast<InstanceFunction>(LoadableModule::resolve(baseName, kInstanceSymbol));
    return function ? function() : nullptr;
}

}  // namespace

PdfModule* pdf()
{
    static PdfModule* const module = instance<PdfModule>(kPdfModule);
    return module;
}

MediaModule* media()
{
    static MediaModule* const module = instance<MediaModule>(kMediaModule);
    return module;
}

WebModule* web()
{
    static WebModule* const module = instance<WebModule>(kWebModule);
    return module;
}

namespace {

struct Pending {
    const char* baseName;
    QPointer<QObject> context;
    std::function<void()> ready;
};

struct Gate {
    int holds = 0;
    QList<Pending> pending;
};

Gate& gate()
{
    static Gate g;
    return g;
}

void load(const char* baseName, const QPointer<QObject>& guard, std::function<void()> ready)
{
    QThreadPool::globalInstance()->start([baseName, guard, ready = std::move(ready)]() mutable {
        // Only mapped here: the module's instance is made on the main thread.
        LoadableModule::resolve(baseName, kInstanceSymbol);
        MainThread::post([guard, ready = std::move(ready)] {
            if (guard)
                ready();
        });
    });
}

}  // namespace

void whenLoaded(const char* baseName, QObject* context, std::function<void()> ready)
{
    Q_ASSERT(MainThread::isCurrent());
    if (gate().holds > 0) {
        gate().pending.append({baseName, context, std::move(ready)});
        return;
    }
    load(baseName, context, std::move(ready));
}

void holdLoading()
{
    Q_ASSERT(MainThread::isCurrent());
    ++gate().holds;
}

void releaseLoading()
{
    Q_ASSERT(MainThread::isCurrent());
    if (gate().holds == 0 || --gate().holds > 0)
        return;
    const QList<Pending> pending = std::exchange(gate().pending, {});
    for (const Pending& request : pending)
        if (request.context)
            load(request.baseName, request.context, request.ready);
}

}  // namespace Platform::HeavyModules
