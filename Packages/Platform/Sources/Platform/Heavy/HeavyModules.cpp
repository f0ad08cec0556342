#include "Platform/Heavy/HeavyModules.h"

#include "Platform/System/LoadableModule.h"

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

}  // namespace Platform::HeavyModules
