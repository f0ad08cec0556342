#include "Platform/Media/AudioPeaks.h"

#include "Platform/Files/RegularFile.h"
#include "Platform/Media/VideoFrames.h"
#include "Platform/System/LoadableModule.h"

namespace Platform::AudioPeaks {

Outcome read(const QString& path, double maxSeconds, const std::atomic<bool>& stop,
             const std::function<void(float)>& onLevel)
{
    static const auto function =
        reinterpret_cast<AudioPeaksFunction>(LoadableModule::resolve(VideoFrames::kModuleBaseName, kAudioPeaksSymbol));
    const auto handle = RegularFile::open(path);
    if (!handle || !function)
        return Outcome::unreadable;
    const auto forward = [](void* context, float level) {
        (*static_cast<const std::function<void(float)>*>(context))(level);
    };
    const int outcome = function(handle->procPath().toUtf8().constData(), maxSeconds, &stop, forward,
                                 const_cast<std::function<void(float)>*>(&onLevel));
    if (outcome < int(Outcome::finished) || outcome > int(Outcome::failed))
        return Outcome::failed;
    return Outcome(outcome);
}

}  // namespace Platform::AudioPeaks
