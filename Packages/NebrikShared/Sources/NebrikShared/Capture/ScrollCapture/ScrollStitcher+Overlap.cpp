// The overlap search: how far the content moved between the reference frame and
// a new one, with a coarse pre-search, a second band that must agree, and a
// correlation fallback when no difference minimum survives.
#include "NebrikShared/Capture/ScrollCapture/ScrollMatcher.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollStitcher.h"

#include <algorithm>
#include <cstdlib>

namespace NebrikShared {

namespace {

// Mean row texture of bands, from prefix sums.
class TextureSums {
public:
    explicit TextureSums(const std::vector<float>& texture) : m_prefix(texture.size() + 1, 0.0)
    {
        for (std::size_t i = 0; i < texture.size(); ++i)
            m_prefix[i + 1] = m_prefix[i] + double(texture[i]);
    }
    double mean(int start, int rows) const
    {
        if (rows <= 0)
            return 0;
        return (m_prefix[std::size_t(start + rows)] - m_prefix[std::size_t(start)]) / rows;
    }

private:
    std::vector<double> m_prefix;
};

// A band moved to displacement delta and cut to the region, by its own rule
// (the end is cut at the region's bottom before the shift is).
ScrollBand cutToRegion(const ScrollBand& band, int rows, int delta, int regionTop, int regionBottom)
{
    const int start = std::max(regionTop - delta, band.start);
    const int end = std::min({regionBottom, start + rows, regionBottom - delta});
    return {start, end - start};
}

}  // namespace

std::optional<int> ScrollStitcher::findDelta(const ScrollPatch& prev, const ScrollPatch& prevCoarse,
                                             const ScrollPatch& next, const ScrollPatch& nextCoarse,
                                             const std::vector<float>& texture, int regionTop, int regionBottom,
                                             int maxOffset, int prefer)
{
    m_lastAmbiguous = false;
    const int span = regionBottom - regionTop;
    const int bandH = span < 32 ? 8 : std::min(span / 4, 240);
    const ScrollBand top{regionTop, std::min(bandH, span)};
    const TextureSums sums(texture);
    const std::optional<ScrollBand> mid = selectMidBand(texture, regionTop, regionBottom, bandH);

    std::vector<ScrollCandidate> candidates;
    const int rs = m_tuning.coarseRowScale;
    if (span / rs >= 24 && maxOffset / rs >= 2) {
        const int cMax = maxOffset / rs;
        const int cTop = regionTop / rs;
        const int cBottom = regionBottom / rs;
        const ScrollBand coarseBand{cTop, std::max(2, top.height / rs)};
        std::vector<std::optional<double>> scores;
        scores.reserve(std::size_t(2 * cMax + 1));
        for (int c = -cMax; c <= cMax; ++c)
            scores.push_back(ScrollMatcher::adjustedMAD(nextCoarse, prevCoarse, coarseBand, c, cTop, cBottom, 2));
        std::vector<int> seeds;
        for (const ScrollCandidate& minimum :
             ScrollMatcher::localMinima(scores, -cMax, m_tuning.matchThreshold + 10, 8, 2))
            seeds.push_back(minimum.delta * rs);
        if (m_lastDelta != 0)
            seeds.push_back(m_lastDelta);
        if (prefer != 0 && prefer != m_lastDelta && std::abs(prefer) <= maxOffset)
            seeds.push_back(prefer);
        // Seed windows overlap (the last displacement is usually one of the
        // minima): each displacement is scored once.
        std::vector<std::optional<double>> fine(std::size_t(2 * maxOffset + 1));
        std::vector<bool> scored(fine.size(), false);
        for (const int s : seeds) {
            std::optional<ScrollCandidate> best;
            const int last = std::min(s + (rs + 2), maxOffset);
            for (int e = std::max(s - (rs + 2), -maxOffset); e <= last; ++e) {
                const std::size_t i = std::size_t(e + maxOffset);
                if (!scored[i]) {
                    fine[i] = ScrollMatcher::adjustedMAD(next, prev, top, e, regionTop, regionBottom, 8);
                    scored[i] = true;
                }
                if (fine[i] && (!best || *fine[i] < best->mad))
                    best = ScrollCandidate{e, *fine[i]};
            }
            if (best)
                candidates.push_back(*best);
        }
    } else {
        std::vector<std::optional<double>> scores;
        for (int d = -maxOffset; d <= maxOffset; ++d)
            scores.push_back(ScrollMatcher::adjustedMAD(next, prev, top, d, regionTop, regionBottom, 4));
        candidates = ScrollMatcher::localMinima(scores, -maxOffset, m_tuning.matchThreshold, 5, 3);
    }

    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const ScrollCandidate& a, const ScrollCandidate& b) { return a.mad < b.mad; });
    std::vector<ScrollCandidate> kept;
    for (const ScrollCandidate& c : candidates) {
        if (std::none_of(kept.begin(), kept.end(),
                         [&](const ScrollCandidate& k) { return std::abs(k.delta - c.delta) <= 2; }))
            kept.push_back(c);
    }

    std::vector<PoolEntry> confirmed;
    std::vector<PoolEntry> single;
    for (const ScrollCandidate& c : kept) {
        if (c.mad > m_tuning.matchThreshold)
            continue;
        const std::optional<ScrollBand> topAdjusted =
            ScrollMatcher::adjustedBand(top, c.delta, regionTop, regionBottom, 8);
        if (!topAdjusted)
            continue;
        const double topTexture = sums.mean(topAdjusted->start, topAdjusted->height);
        if (topTexture < 0.35)
            continue;
        const std::optional<ScrollBand> midAdjusted =
            mid ? std::optional(cutToRegion(*mid, mid->height, c.delta, regionTop, regionBottom)) : std::nullopt;
        if (midAdjusted && midAdjusted->height >= 8) {
            if (sums.mean(midAdjusted->start, midAdjusted->height) < 0.35)
                continue;
            std::optional<ScrollCandidate> best;
            const int last = std::min(c.delta + 2, maxOffset);
            for (int e = std::max(c.delta - 2, -maxOffset); e <= last; ++e) {
                const std::optional<double> mad =
                    ScrollMatcher::adjustedMAD(next, prev, *mid, e, regionTop, regionBottom, 8);
                if (mad && (!best || *mad < best->mad))
                    best = ScrollCandidate{e, *mad};
            }
            if (best && std::abs(best->delta - c.delta) <= 2 && best->mad <= 1.5 * m_tuning.matchThreshold)
                confirmed.push_back({c.delta, c.mad + best->mad});
        } else {
            const auto rival = std::find_if(kept.begin(), kept.end(),
                                            [&](const ScrollCandidate& k) { return std::abs(k.delta - c.delta) > 2; });
            if (topTexture >= 0.55 && c.mad <= 0.5 * m_tuning.matchThreshold &&
                (rival == kept.end() || rival->mad - c.mad >= 3.0))
                single.push_back({c.delta, 2 * c.mad});
        }
    }

    const std::vector<PoolEntry>& pool = confirmed.empty() ? single : confirmed;
    if (pool.empty()) {
        if (sums.mean(regionTop, std::min(top.height, 64)) >= 0.35)
            return nccFallback(prev, next, top, mid, regionTop, regionBottom, maxOffset, prefer);
        return std::nullopt;
    }
    const std::optional<int> chosen = choosePooled(pool, prefer);
    m_lastAmbiguous = chosen && rivalled(pool, *chosen);
    return chosen;
}

std::optional<double> ScrollStitcher::overlapMAD(const ScrollPatch& prev, const ScrollPatch& next, int delta,
                                                 int regionTop, int regionBottom, int minRows, double limit)
{
    const int first = std::max(regionTop, regionTop - delta);
    const int last = std::min(regionBottom, regionBottom - delta);
    if (last - first < minRows || next.width < 1)
        return std::nullopt;
    const double budget = limit * double(last - first);
    double sum = 0;
    for (int y = first; y < last; ++y) {
        sum += next.rowMAD(y, prev, y + delta);
        if (sum > budget)
            return std::nullopt;
    }
    return sum / double(last - first);
}

std::optional<int> ScrollStitcher::exactDelta(const ScrollPatch& prev, const ScrollPatch& next,
                                              const std::vector<float>& texture, int regionTop, int regionBottom,
                                              int maxOffset, int prefer)
{
    const int span = regionBottom - regionTop;
    const int minRows = std::max(span / 4, 8);
    std::vector<int> textured(texture.size() + 1, 0);
    for (std::size_t i = 0; i < texture.size(); ++i)
        textured[i + 1] = textured[i] + (texture[i] > 1.0f ? 1 : 0);
    std::vector<std::pair<int, double>> exact;
    for (int d = -maxOffset; d <= maxOffset; ++d) {
        if (d == 0)
            continue;
        // Blank rows match anywhere: the overlap must hold some detail.
        const int first = std::max(regionTop, regionTop - d);
        const int last = std::min(regionBottom, regionBottom - d);
        if (last - first < minRows || textured[std::size_t(last)] - textured[std::size_t(first)] < 8)
            continue;
        if (const std::optional<double> mad = overlapMAD(prev, next, d, regionTop, regionBottom, minRows, 0.5))
            exact.push_back({d, *mad});
    }
    if (exact.empty())
        return std::nullopt;
    const auto [low, high] =
        std::minmax_element(exact.begin(), exact.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (high->first - low->first <= 2) {
        m_lastAmbiguous = false;
        return std::min_element(exact.begin(), exact.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    }
    // Repeating content: several displacements show the same rows.
    m_lastAmbiguous = true;
    return std::min_element(exact.begin(), exact.end(),
                            [prefer](const auto& a, const auto& b) {
                                return std::abs(a.first - prefer) < std::abs(b.first - prefer);
                            })
        ->first;
}

std::optional<ScrollBand> ScrollStitcher::selectMidBand(const std::vector<float>& texture, int regionTop,
                                                        int regionBottom, int bandH) const
{
    const int span = regionBottom - regionTop;
    const int first = regionTop + std::max(span / 3, bandH + 4);
    const int last = regionBottom - bandH;
    if (first >= last)
        return std::nullopt;
    // Rows that changed against their shifted partner lately weigh less.
    std::vector<double> prefix(texture.size() + 1, 0.0);
    for (std::size_t i = 0; i < texture.size(); ++i) {
        const double dynamic = i < m_dynRows.size() ? double(m_dynRows[i]) : 0.0;
        prefix[i + 1] = prefix[i] + double(texture[i]) - 60.0 * dynamic;
    }
    std::optional<int> bestStart;
    double bestSum = 0;
    for (int s = first; s <= last; s += 4) {
        const double sum = prefix[std::size_t(s + bandH)] - prefix[std::size_t(s)];
        if (!bestStart || sum > bestSum) {
            bestStart = s;
            bestSum = sum;
        }
    }
    if (!bestStart || bestSum / bandH < 0.5)
        return std::nullopt;
    return ScrollBand{*bestStart, bandH};
}

std::optional<int> ScrollStitcher::nccFallback(const ScrollPatch& prev, const ScrollPatch& next,
                                               const ScrollBand& band1, const std::optional<ScrollBand>& band2,
                                               int regionTop, int regionBottom, int maxOffset, int prefer)
{
    const int n = std::min(band1.height, 64);
    std::vector<std::optional<double>> scores;
    std::optional<double> best;
    for (int d = -maxOffset; d <= maxOffset; ++d) {
        const ScrollBand band = cutToRegion(band1, n, d, regionTop, regionBottom);
        std::optional<double> score;
        if (band.height >= 8)
            score = ScrollMatcher::bandPearson(next, prev, band, d);
        scores.push_back(score);
        if (score && (!best || *score > *best))
            best = score;
    }
    if (!best || *best < m_tuning.nccThreshold)
        return std::nullopt;
    const int m = 2 * maxOffset + 1;
    const int close =
        int(std::count_if(scores.begin(), scores.end(), [&](const auto& s) { return s && *s >= *best - 0.05; }));
    if (m < 12 ? close >= 4 : close > m / 4)
        return std::nullopt;

    std::vector<int> near;
    for (int i = 0; i < m; ++i)
        if (scores[std::size_t(i)] && *scores[std::size_t(i)] >= *best - 0.02)
            near.push_back(i - maxOffset);
    // Prefer the direction the content last moved in.
    const int sign = prefer < 0 ? -1 : 1;
    std::vector<int> sameWay;
    std::copy_if(near.begin(), near.end(), std::back_inserter(sameWay),
                 [sign](int d) { return sign > 0 ? d > 0 : d < 0; });
    const std::vector<int>& choices = sameWay.empty() ? near : sameWay;
    int chosen = choices.front();
    for (const int d : choices)
        if (std::abs(d - prefer) < std::abs(chosen - prefer))
            chosen = d;
    // Several displacements correlated about as well.
    m_lastAmbiguous = std::any_of(near.begin(), near.end(), [chosen](int d) { return std::abs(d - chosen) > 4; });

    if (!band2)
        return *best >= 0.9 ? std::optional(chosen) : std::nullopt;
    const ScrollBand second = cutToRegion(*band2, band2->height, chosen, regionTop, regionBottom);
    if (second.height < 8)
        return *best >= 0.9 ? std::optional(chosen) : std::nullopt;
    const std::optional<double> r = ScrollMatcher::bandPearson(next, prev, second, chosen);
    if (r && *r >= m_tuning.nccThreshold - 0.05)
        return chosen;
    return std::nullopt;
}

}  // namespace NebrikShared
