#pragma once
// The arithmetic of a screen recording shared by the recording module and its
// callers: the frame-rate range, the video bit rate, the timeline that cuts
// paused stretches out, and the peak level of a block of sound. Header only, so
// the module carries it without linking the platform library.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace Platform::Recording {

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

// Removes paused stretches from presentation times given in ticks of
// 1/timescale s. Only a marked resume moves the offset: the first frame after
// it lands one frame interval after the last frame before it, while ordinary
// gaps (a still screen) stay in the timeline.
class PauseTimeline {
public:
    PauseTimeline(int fps, int64_t timescale)
        : m_timescale(timescale), m_nominalGap(std::llround(double(timescale) / clampedFps(fps)))
    {}

    int64_t currentOffset() const { return m_offset; }
    int64_t nominalGap() const { return m_nominalGap; }
    int64_t timescale() const { return m_timescale; }
    // The offset in another time base, rounded to the nearest tick.
    int64_t offsetIn(int64_t timescale) const
    {
        return std::llround(double(m_offset) * double(timescale) / double(m_timescale));
    }

    void markResumeBoundary() { m_resumePending = true; }
    // A pause whose ends are known, in ticks: exactly [from, to) is cut, at the
    // first input at or after `to`, so a still picture shown before the pause
    // keeps its time. Inputs before `to` still belong before the pause.
    void markPause(int64_t from, int64_t to)
    {
        if (m_cut)
            m_offset += m_cut->second - m_cut->first;
        m_cut.reset();
        if (to > from)
            m_cut = std::make_pair(from, to);
        m_resumePending = false;
    }
    // A marked resume or pause has not reached an input yet.
    bool awaitsResume() const { return m_resumePending || m_cut.has_value(); }

    int64_t adjusted(int64_t pts)
    {
        if (m_cut) {
            if (pts >= m_cut->second) {
                m_offset += m_cut->second - m_cut->first;
                m_cut.reset();
            }
            m_lastInput = pts;
            return pts - m_offset;
        }
        if (m_resumePending && m_lastInput) {
            const int64_t gap = pts - *m_lastInput;
            if (gap > m_nominalGap)
                m_offset += gap - m_nominalGap;
        }
        m_resumePending = false;
        m_lastInput = pts;
        return pts - m_offset;
    }

private:
    int64_t m_timescale;
    int64_t m_nominalGap;
    int64_t m_offset = 0;
    std::optional<int64_t> m_lastInput;
    bool m_resumePending = false;
    std::optional<std::pair<int64_t, int64_t>> m_cut;
};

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

// Times a sound source by its sample count. Each read says when sample 0 was
// taken at the latest (its arrival less what it and the reads before it
// hold); the source's start is the earliest of these over the last three
// seconds of reads, so a delivery that is merely late changes nothing, while after a
// stretch in which the source sent nothing (an idle monitor, a sound server
// that was gone) the start moves on and the silence keeps its length. Blocks
// never go back: a source that hands over seconds ahead of time (PulseAudio's
// sine source does) or whose clock runs fast has its blocks follow each other,
// so every sample delivered is kept; only a block later than the end of the
// one before by more than kGapFrames starts after a gap, and a source that
// was ahead of the clock may come that much later still without one.
class SoundClock {
public:
    static constexpr int kRate = 48000;
    // Three seconds: a thread held up for a second or two on a loaded
    // machine reads a backlog that is not late.
    static constexpr int64_t kWindowNs = 3'000'000'000;
    // 0.1 s: deliveries late by less are jitter, not silence.
    static constexpr int64_t kGapFrames = kRate / 10;

    // The position (samples since `startNs`) of a block of `frames` whose last
    // sample arrived at `nowNs`.
    int64_t positionOf(int frames, int64_t nowNs, int64_t startNs)
    {
        const int64_t at = m_delivered;
        observe(frames, nowNs);
        return place(at, frames, nowNs, startNs);
    }
    // A block of `frames` arrived at `nowNs`: the source's start is known
    // better. Blocks read together are observed first and placed after, so
    // that the first of a burst handed over late is timed by all of it.
    void observe(int frames, int64_t nowNs)
    {
        const int64_t candidate = nowNs - (m_delivered + frames) * 1'000'000'000 / kRate;
        while (!m_window.empty() && m_window.back().second >= candidate)
            m_window.pop_back();
        m_window.emplace_back(nowNs, candidate);
        while (m_window.front().first < nowNs - kWindowNs)
            m_window.pop_front();
        m_delivered += frames;
    }
    // Samples the source has handed over so far.
    int64_t delivered() const { return m_delivered; }
    // Where the observed block that starts at sample `at` of the source goes.
    int64_t place(int64_t at, int frames, int64_t nowNs, int64_t startNs)
    {
        const int64_t origin = m_window.empty() ? nowNs : m_window.front().second;
        int64_t position = (origin - startNs) * kRate / 1'000'000'000 + at;
        if (m_next && position < *m_next + kGapFrames + m_lead)
            position = *m_next;
        m_next = position + frames;
        m_lead = std::max(m_lead, *m_next - (nowNs - startNs) * kRate / 1'000'000'000);
        return position;
    }
    // Where the next block goes when it follows the last one; nothing before
    // the first.
    std::optional<int64_t> next() const { return m_next; }
    // The recording's start moved `frames` later: positions are counted from it.
    void startMoved(int64_t frames)
    {
        if (m_next)
            *m_next -= frames;
    }
    // Silence was placed up to `position`: the next block follows it.
    void filledTo(int64_t position) { m_next = std::max(m_next.value_or(position), position); }
    // The source was opened again: its timing starts afresh, and its blocks
    // still come after everything placed so far.
    void restart()
    {
        m_delivered = 0;
        m_window.clear();
    }

private:
    int64_t m_delivered = 0;
    std::optional<int64_t> m_next;
    // How far ahead of the clock the source has handed over, at most.
    int64_t m_lead = 0;
    // Arrivals of the window with their candidates, candidates increasing.
    std::deque<std::pair<int64_t, int64_t>> m_window;
};

// The stretches in which a source was lost, for the log: each from the
// position (samples since the start) where it went to where its sound came
// back, and their total.
class SoundGaps {
public:
    struct Gap {
        int64_t from = 0;
        int64_t to = 0;
    };
    // Lost at `position`; a loss while lost changes nothing.
    void lost(int64_t position)
    {
        if (!m_open)
            m_open = position;
    }
    // Back at `position`: the gap it closes, if one was open.
    std::optional<Gap> back(int64_t position)
    {
        if (!m_open)
            return std::nullopt;
        const Gap gap{*m_open, std::max(*m_open, position)};
        m_open.reset();
        m_gaps.push_back(gap);
        return gap;
    }
    bool isLost() const { return m_open.has_value(); }
    const std::vector<Gap>& gaps() const { return m_gaps; }
    int64_t total() const
    {
        int64_t sum = 0;
        for (const Gap& gap : m_gaps)
            sum += gap.to - gap.from;
        return sum;
    }

private:
    std::optional<int64_t> m_open;
    std::vector<Gap> m_gaps;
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
