#include "NebrikShared/Capture/ScrollCapture/ScrollCanvas.h"

#include "NebrikShared/Capture/ScrollCapture/ScrollKernels.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace NebrikShared {

ScrollCanvas::ScrollCanvas(int width, int rowScale)
    : m_rowScale(std::max(rowScale, 1)), m_width(std::max(width, 1)), m_pending(std::size_t(m_width), 0.0f)
{}

void ScrollCanvas::push(const ScrollPatch& patch, int rowBegin, int rowEnd)
{
    if (patch.width < m_width || rowEnd <= rowBegin)
        return;
    const int step = std::max(patch.width / m_width, 1);
    for (int y = rowBegin; y < rowEnd; ++y) {
        if (y < 0 || y >= patch.height)
            continue;
        const float* row = patch.row(y);
        for (int j = 0; j < m_width; ++j) {
            const int first = j * step;
            const int last = std::min((j + 1) * step, patch.width);
            float sum = 0;
            for (int x = first; x < last; ++x)
                sum += row[x];
            m_pending[std::size_t(j)] += sum / float(std::max(last - first, 1));
        }
        ++m_pendingCount;
        ++m_docRows;
        if (m_pendingCount == m_rowScale) {
            for (float value : m_pending)
                m_rows.push_back(value / float(m_pendingCount));
            std::fill(m_pending.begin(), m_pending.end(), 0.0f);
            m_pendingCount = 0;
        }
    }
}

std::optional<int> ScrollCanvas::locate(const ScrollBand& band, const ScrollPatch& patch, double madGate,
                                        double dominance) const
{
    const int total = height();
    const int bandRows = band.height / m_rowScale;
    if (bandRows > 0 ? total <= bandRows : total < 2)
        return std::nullopt;
    if (patch.width < m_width)
        return std::nullopt;
    ScrollCanvas probe(m_width, m_rowScale);
    probe.push(patch, band.start, band.end());
    const int length = probe.height();
    if (length < 1)
        return std::nullopt;

    const int count = length * m_width;
    const double best0 = std::numeric_limits<double>::max();
    double best = best0;
    double second = best0;
    std::optional<int> bestOffset;
    for (int o = 0; o + length <= total; ++o) {
        const float sum = ScrollKernels::absDiffSum(m_rows.data() + std::size_t(o) * std::size_t(m_width),
                                                    probe.m_rows.data(), count);
        const double mad = double(sum) / double(count);
        if (mad < best) {
            if (bestOffset && std::abs(*bestOffset - o) > 2)
                second = best;
            best = mad;
            bestOffset = o;
        } else if (mad < second && bestOffset && std::abs(o - *bestOffset) > 2) {
            second = mad;
        }
    }
    if (!bestOffset || best > madGate || second - best < dominance)
        return std::nullopt;
    return *bestOffset * m_rowScale;
}

}  // namespace NebrikShared
