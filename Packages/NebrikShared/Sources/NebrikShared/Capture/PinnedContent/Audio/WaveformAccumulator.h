#pragma once
// Levels gathered into at most `capacity` peak buckets: when the buckets fill
// up, neighbouring pairs are folded into one (the larger of the two) and each
// bucket stands for twice as many levels from then on, so any length of input
// ends in a bounded list. Takes levels one at a time, so it serves a live
// source as well as a file. A plain value; one owner at a time.
#include <QList>

namespace NebrikShared {

class WaveformAccumulator {
public:
    static constexpr int defaultCapacity = 240;

    // A capacity below 2 is raised to 2.
    explicit WaveformAccumulator(int capacity = defaultCapacity);

    // One level, clamped to 0...1.
    void add(float level);
    // The finished buckets, then the unfinished one's peak when it has a level.
    QList<float> samples() const;
    bool isEmpty() const { return m_buckets.isEmpty() && m_pendingCount == 0; }
    // Not empty, and no value above 0.001.
    bool isSilent() const;
    int capacity() const { return m_capacity; }

    bool operator==(const WaveformAccumulator&) const = default;

private:
    void fold();

    int m_capacity;
    QList<float> m_buckets;
    int m_reportsPerBucket = 1;
    float m_pendingPeak = 0;
    int m_pendingCount = 0;
};

}  // namespace NebrikShared
