#pragma once
// The timeline of a recording that cuts paused stretches out. Header only, so
// the recording module carries it without linking the platform library.
#include "Platform/Recording/RecordingTiming.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace Platform::Recording {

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

}  // namespace Platform::Recording
