#include "Platform/Recording/RecordingModuleLoader.h"

#include "Platform/System/LoadableModule.h"

namespace Platform::Recording {

const ModuleEntryPoints* entryPoints()
{
    static const ModuleEntryPoints* const points =
        LoadableModule::entryPointTable<ModuleEntryPoints>(kModuleBaseName, kEntryPointsSymbol, kModuleVersion,
                                                           "screen recording");
    return points;
}

}  // namespace Platform::Recording
