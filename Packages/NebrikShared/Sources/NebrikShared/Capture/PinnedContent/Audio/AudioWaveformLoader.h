#pragma once
// The waveform of an audio file: the peak levels of its first ten minutes
// (at most 240 values, each 0...1), decoded by the FFmpeg module off the main
// thread and handed back on it.
#include "NebrikShared/Capture/PinnedContent/Audio/WaveformAccumulator.h"

#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

namespace AudioWaveformLoader {

inline constexpr int barCount = 240;
inline constexpr double maximumDuration = 600;

enum class Failure { unreadable, cancelled };
// Levels; none when the file has no audio track or reading broke off; or the
// failure: the file could not be opened, or the load was cancelled.
struct Result {
    std::optional<QList<float>> levels;
    std::optional<Failure> failure;
};

// Blocking: reads the file on the calling thread, checking `stop` before every
// packet.
Result waveform(const QString& path, const std::atomic<bool>& stop);

// A load in the background. Destroying (or cancelling) it sets the stop flag;
// `done` then never runs.
class Task {
public:
    ~Task();
    void cancel();

private:
    friend std::unique_ptr<Task> load(const QString&, std::function<void(const Result&)>);
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
};

// Starts reading on the thread pool; `done` runs on the main thread unless the
// task has been cancelled or destroyed by then.
std::unique_ptr<Task> load(const QString& path, std::function<void(const Result&)> done);

}  // namespace AudioWaveformLoader

}  // namespace NebrikShared
