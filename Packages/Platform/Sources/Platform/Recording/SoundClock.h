#pragma once
// The timing of a sound source by its sample count, and the stretches in
// which one was lost. Header only, so the recording module carries it without
// linking the platform library.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace Platform::Recording {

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

}  // namespace Platform::Recording
