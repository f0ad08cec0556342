#pragma once
// The arithmetic of a screen recording shared by the recording module and its
// callers: the clock it is timed by, the frame-rate range, the video bit rate,
// the peak level of a block of sound, the encoder's pace and the frame slots.
// The timeline that cuts paused stretches out is PauseTimeline.h; the timing
// of sound sources, SoundClock.h. Header only, so the module carries it
// without linking the platform library.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

namespace Platform::Recording {

// Less room than one buffer of a movie's writes: the disk is full. A running
// recording stops below it, and a start is refused below it.
inline constexpr uint64_t leastRoom = 64 * 1024;

// Nanoseconds of the monotonic clock: a recording's start, its frame slots and
// the arrival of its sound are all times on it.
inline int64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A stored rate of 0 would make a zero time base; every consumer works with the
// rate clamped into 1…120 while the stored value stays as the user left it.
inline int clampedFps(int fps)
{
    return std::clamp(fps, 1, 120);
}

// Average video bit rate in bits per second: 0.2 bit per pixel and frame, kept
// within 3 and 60 Mbit/s.
inline int64_t bitrate(int width, int height, int fps)
{
    const double b = double(width) * double(height) * double(fps) * 0.2;
    if (!(b > 3'000'000.0))
        return 3'000'000;
    if (b > 60'000'000.0)
        return 60'000'000;
    return int64_t(b);
}

// How many of a block's `frames`, starting at sample `position`, come before
// sample `end` (the recording's end; the largest value while it has none).
// Blocks may start before sample 0, so `end - position` is never formed when
// it could overflow.
inline int framesBefore(int64_t end, int64_t position, int frames)
{
    if (frames <= 0 || position >= end)
        return 0;
    return position > end - frames ? int(end - position) : frames;
}

enum class SampleFormat { float32, signed16, other };

// The peak of a block of interleaved samples, 0…1, looking at every fourth
// sample only; nothing for a format it does not read.
inline std::optional<float> peakLevel(const void* data, int64_t length, SampleFormat format)
{
    if (!data || length < 1)
        return std::nullopt;
    const auto* bytes = static_cast<const unsigned char*>(data);
    float peak = 0;
    switch (format) {
    case SampleFormat::float32: {
        const int64_t count = length / 4;
        for (int64_t i = 0; i < count; i += 4) {
            float sample;
            std::memcpy(&sample, bytes + i * 4, 4);
            if (std::isfinite(sample))
                peak = std::max(peak, std::fabs(sample));
        }
        break;
    }
    case SampleFormat::signed16: {
        const int64_t count = length / 2;
        for (int64_t i = 0; i < count; i += 4) {
            int16_t sample;
            std::memcpy(&sample, bytes + i * 2, 2);
            peak = std::max(peak, std::fabs(float(sample)) / 32768.0f);
        }
        break;
    }
    case SampleFormat::other: return std::nullopt;
    }
    return std::min(peak, 1.0f);
}

// Level reports at most every 0.05 s, each carrying the highest peak since the
// previous one.
class AudioLevelThrottle {
public:
    // `now` in seconds of a monotonic clock; the level to report, if it is time.
    std::optional<float> offer(float peak, double now)
    {
        m_pending = std::max(m_pending, peak);
        if (now - m_lastReport < 0.05)
            return std::nullopt;
        m_lastReport = now;
        const float level = m_pending;
        m_pending = 0;
        return level;
    }

private:
    float m_pending = 0;
    double m_lastReport = 0;
};

// Whether the encoder should run at its fastest: once the frames waiting for
// it stay at `kBusy` or more on two looks in a row, until the queue has been
// close to empty (at most one waiting) for two seconds of frames.
class EncoderPace {
public:
    static constexpr int kBusy = 4;

    explicit EncoderPace(int fps) : m_calmLooks(2 * std::max(1, fps)) {}

    // Told how many frames wait each time one is taken; answers the choice.
    bool offer(int waiting)
    {
        if (!m_fast) {
            m_busyLooks = waiting >= kBusy ? m_busyLooks + 1 : 0;
            if (m_busyLooks >= 2) {
                m_fast = true;
                m_calm = 0;
            }
        } else {
            m_calm = waiting <= 1 ? m_calm + 1 : 0;
            if (m_calm >= m_calmLooks) {
                m_fast = false;
                m_busyLooks = 0;
            }
        }
        return m_fast;
    }
    bool fast() const { return m_fast; }

private:
    int m_calmLooks;
    int m_busyLooks = 0;
    int m_calm = 0;
    bool m_fast = false;
};

// The frame slots of a recording, one every 1/fps s from the start, and the
// ones lost. A slot the grabbing thread reaches too late (a loaded machine) is
// dropped, not idle: something may have been drawn in it. A slot that wanted a
// frame and got none (no free frame, a failed grab) is dropped too, and the
// change it could not carry is owed to the next slot, still or not.
class FrameSlots {
public:
    explicit FrameSlots(int fps) : m_period(1'000'000'000 / clampedFps(fps)) {}

    int64_t period() const { return m_period; }
    // Woken for `slot` at `nowNs` (since slot 0): the slot to take now, the
    // ones passed by counted as dropped unless the recording is paused.
    int64_t catchUp(int64_t slot, int64_t nowNs, bool paused)
    {
        if (nowNs - slot * m_period <= m_period)
            return slot;
        const int64_t current = nowNs / m_period;
        if (!paused)
            m_dropped += current - slot;
        return current;
    }
    // A frame is owed regardless of changes: the start, a resume.
    void owe() { m_owed = true; }
    // Whether this slot takes a frame: something changed in it, or one is owed.
    bool wants(bool changed)
    {
        const bool take = changed || m_owed;
        m_owed = false;
        return take;
    }
    // The slot wanted a frame and none was written.
    void dropped()
    {
        ++m_dropped;
        m_owed = true;
    }
    int64_t droppedCount() const { return m_dropped; }

private:
    int64_t m_period;
    int64_t m_dropped = 0;
    bool m_owed = true;
};

}  // namespace Platform::Recording
