#include "Platform/Recording/AudioRecordingModule.h"
#include "Platform/Recording/RecordingModule.h"
#include "Platform/System/LoadableModule.h"

namespace Platform::Recording {

const AudioModuleEntryPoints* audioEntryPoints()
{
    static const AudioModuleEntryPoints* const points =
        LoadableModule::entryPointTable<AudioModuleEntryPoints>(kModuleBaseName, kAudioEntryPointsSymbol,
                                                                kAudioModuleVersion, "sound recording");
    return points;
}

}  // namespace Platform::Recording
