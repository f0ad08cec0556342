#include "Platform/Speech/SpeechModule.h"

#include "Platform/System/LoadableModule.h"

namespace Platform::SpeechModules {

SpeechModule* speech()
{
    // Opened once; a missing module is not looked for again.
    static SpeechModule* const module = [] {
        using InstanceFunction = SpeechModule* (*)();
        const auto function =
            reinterpret_cast<InstanceFunction>(LoadableModule::resolve(kSpeechModule, kInstanceSymbol));
        if (!function)
            LoadableModule::warnUnusable("speech");
        return function ? function() : nullptr;
    }();
    return module;
}

}  // namespace Platform::SpeechModules
