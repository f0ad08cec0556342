#include "NebrikMedia/MedianCut.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace NebrikMedia::MedianCut {

namespace {

uint32_t component(uint32_t colour, int channel)
{
    return (colour >> (16 - 8 * channel)) & 255u;
}

struct Box {
    qsizetype lower = 0;
    qsizetype upper = 0;
    uint32_t extent = 0;
    int channel = 0;
};

Box makeBox(const std::vector<uint32_t>& work, qsizetype lower, qsizetype upper)
{
    std::array<uint32_t, 3> low{255, 255, 255};
    std::array<uint32_t, 3> high{0, 0, 0};
    for (qsizetype i = lower; i < upper; ++i) {
        for (int c = 0; c < 3; ++c) {
            const uint32_t v = component(work[size_t(i)], c);
            low[size_t(c)] = std::min(low[size_t(c)], v);
            high[size_t(c)] = std::max(high[size_t(c)], v);
        }
    }
    const uint32_t red = high[0] - low[0];
    const uint32_t green = high[1] - low[1];
    const uint32_t blue = high[2] - low[2];
    // Ties go to red before green and blue, and to green before blue.
    if (red >= green && red >= blue)
        return {lower, upper, red, 0};
    if (green >= blue)
        return {lower, upper, green, 1};
    return {lower, upper, blue, 2};
}

}  // namespace

QList<uint32_t> palette(const QList<uint32_t>& samples, int maxColors)
{
    if (samples.isEmpty() || maxColors < 1)
        return {};
    std::vector<uint32_t> distinct(samples.cbegin(), samples.cend());
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (qsizetype(maxColors) >= qsizetype(distinct.size()))
        return QList<uint32_t>(distinct.cbegin(), distinct.cend());

    std::vector<uint32_t> work(samples.cbegin(), samples.cend());
    std::vector<Box> boxes{makeBox(work, 0, qsizetype(work.size()))};
    while (maxColors >= 2 && qsizetype(boxes.size()) < maxColors) {
        // The widest box wins; on equal extents the earliest one.
        int chosen = -1;
        uint32_t widest = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].upper - boxes[i].lower >= 2 && boxes[i].extent > widest) {
                widest = boxes[i].extent;
                chosen = int(i);
            }
        }
        if (chosen < 0)
            break;
        const Box box = boxes[size_t(chosen)];
        std::stable_sort(work.begin() + box.lower, work.begin() + box.upper,
                         [channel = box.channel](uint32_t a, uint32_t b) {
                             return component(a, channel) < component(b, channel);
                         });
        const qsizetype mid = box.lower + (box.upper - box.lower) / 2;
        boxes[size_t(chosen)] = makeBox(work, box.lower, mid);
        boxes.push_back(makeBox(work, mid, box.upper));
    }

    QList<uint32_t> entries;
    entries.reserve(qsizetype(boxes.size()));
    for (const Box& box : boxes) {
        std::array<uint64_t, 3> sums{0, 0, 0};
        for (qsizetype i = box.lower; i < box.upper; ++i) {
            for (int c = 0; c < 3; ++c)
                sums[size_t(c)] += component(work[size_t(i)], c);
        }
        const auto count = uint64_t(box.upper - box.lower);
        entries.append(uint32_t(sums[0] / count) << 16 | uint32_t(sums[1] / count) << 8 | uint32_t(sums[2] / count));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

QList<uint32_t> paletteKeepingFrequent(const QList<uint32_t>& samples, int maxColors)
{
    if (samples.isEmpty() || maxColors < 1)
        return {};
    QHash<uint32_t, qsizetype> counts;
    for (uint32_t sample : samples)
        ++counts[sample];
    if (qsizetype(maxColors) >= counts.size())
        return palette(samples, maxColors);
    const qsizetype threshold = std::max<qsizetype>(samples.size() / 1000, 2);
    std::vector<std::pair<qsizetype, uint32_t>> frequent;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.key() == 0x000000u || it.key() == 0xFFFFFFu)
            frequent.emplace_back(std::numeric_limits<qsizetype>::max(), it.key());
        else if (it.value() >= threshold)
            frequent.emplace_back(it.value(), it.key());
    }
    // Black and white first, then the most frequent; equal counts in the order of their value.
    std::sort(frequent.begin(), frequent.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    frequent.resize(std::min(frequent.size(), size_t(std::max(maxColors / 4, 1))));
    QList<uint32_t> kept;
    for (const auto& entry : frequent)
        kept.append(entry.second);
    std::sort(kept.begin(), kept.end());
    QList<uint32_t> rest;
    rest.reserve(samples.size());
    for (uint32_t sample : samples)
        if (!std::binary_search(kept.cbegin(), kept.cend(), sample))
            rest.append(sample);
    QList<uint32_t> entries = kept + palette(rest, maxColors - int(kept.size()));
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace NebrikMedia::MedianCut
