#include "NebrikShared/Capture/PinnedContent/Audio/WaveformAccumulator.h"

#include <algorithm>

namespace NebrikShared {

WaveformAccumulator::WaveformAccumulator(int capacity) : m_capacity(std::max(2, capacity)) {}

void WaveformAccumulator::add(float level)
{
    // Not a number counts as silence.
    const float clamped = level > 0 ? std::min(level, 1.0f) : 0.0f;
    m_pendingPeak = std::max(m_pendingPeak, clamped);
    if (++m_pendingCount < m_reportsPerBucket)
        return;
    m_buckets.append(m_pendingPeak);
    m_pendingPeak = 0;
    m_pendingCount = 0;
    if (m_buckets.size() >= m_capacity)
        fold();
}

void WaveformAccumulator::fold()
{
    QList<float> folded;
    folded.reserve(m_buckets.size() / 2 + 1);
    for (qsizetype i = 0; i + 1 < m_buckets.size(); i += 2)
        folded.append(std::max(m_buckets[i], m_buckets[i + 1]));
    if (m_buckets.size() % 2)
        folded.append(m_buckets.last());
    m_buckets = std::move(folded);
    m_reportsPerBucket *= 2;
}

QList<float> WaveformAccumulator::samples() const
{
    QList<float> result = m_buckets;
    if (m_pendingCount > 0)
        result.append(m_pendingPeak);
    return result;
}

bool WaveformAccumulator::isSilent() const
{
    const QList<float> values = samples();
    return !values.isEmpty() && std::all_of(values.begin(), values.end(), [](float v) { return v <= 0.001f; });
}

}  // namespace NebrikShared
