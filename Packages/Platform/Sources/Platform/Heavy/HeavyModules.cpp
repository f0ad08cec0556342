#include "Platform/Heavy/HeavyModules.h"

#include "Platform/Concurrency/MainThread.h"
#include "Platform/System/LoadableModule.h"

#include <QPointer>
#include <QThreadPool>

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

void whenLoaded(const char* baseName, QObject* context, std::function<void()> ready)
{
    const QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([baseName, guard, ready = std::move(ready)]() mutable {
        // Only mapped here: the module's instance is made on the main thread.
        LoadableModule::resolve(baseName, kInstanceSymbol);
        MainThread::post([guard, ready = std::move(ready)] {
            if (guard)
                ready();
        });
    });
}

}  // namespace Platform::HeavyModules
