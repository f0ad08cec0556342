#include "NebrikShared/Capture/PinnedContent/Audio/AudioWaveformLoader.h"

#include "Platform/Concurrency/MainThread.h"
#include "Platform/Media/AudioPeaks.h"

#include <QThreadPool>

namespace NebrikShared::AudioWaveformLoader {

Result waveform(const QString& path, const std::atomic<bool>& stop)
{
    WaveformAccumulator accumulator(barCount);
    const auto outcome =
        Platform::AudioPeaks::read(path, maximumDuration, stop, [&](float level) { accumulator.add(level); });
    switch (outcome) {
    case Platform::AudioPeaks::Outcome::finished: return {accumulator.samples(), std::nullopt};
    case Platform::AudioPeaks::Outcome::stopped: return {std::nullopt, Failure::cancelled};
    case Platform::AudioPeaks::Outcome::unreadable: return {std::nullopt, Failure::unreadable};
    case Platform::AudioPeaks::Outcome::noAudioTrack:
    case Platform::AudioPeaks::Outcome::failed: break;
    }
    return {};
}

Task::~Task()
{
    cancel();
}

void Task::cancel()
{
    m_stop->store(true);
}

std::unique_ptr<Task> load(const QString& path, std::function<void(const Result&)> done)
{
    auto task = std::make_unique<Task>();
    const auto stop = task->m_stop;
    // The owner holds the task: once it is gone the stop flag is set, so the
    // answer is dropped on the main thread without touching the owner.
    QThreadPool::globalInstance()->start([path, stop, done = std::move(done)] {
        Result result = waveform(path, *stop);
        if (stop->load())
            return;
        Platform::MainThread::post([stop, done, result = std::move(result)] {
            if (!stop->load())
                done(result);
        });
    });
    return task;
}

}  // namespace NebrikShared::AudioWaveformLoader
