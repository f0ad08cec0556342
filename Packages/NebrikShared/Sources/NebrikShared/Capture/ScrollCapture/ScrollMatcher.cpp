#include "NebrikShared/Capture/ScrollCapture/ScrollMatcher.h"

#include "NebrikShared/Capture/ScrollCapture/ScrollKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace NebrikShared::ScrollMatcher {

bool placeable(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& band, int delta)
{
    return band.start >= 0 && band.end() <= next.height && band.start + delta >= 0 &&
           band.start + delta + band.height <= prev.height;
}

std::optional<double> bandMAD(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& band, int delta)
{
    if (!placeable(next, prev, band, delta))
        return std::nullopt;
    const std::size_t n = std::size_t(band.height) * std::size_t(next.width);
    if (n == 0)
        return std::nullopt;
    const float sum = ScrollKernels::absDiffSum(next.row(band.start), prev.row(band.start + delta), int(n));
    return double(sum) / double(n);
}

std::vector<std::optional<double>> bandScores(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& band,
                                              int lowDelta, int highDelta)
{
    std::vector<std::optional<double>> scores;
    for (int delta = lowDelta; delta <= highDelta; ++delta)
        scores.push_back(bandMAD(next, prev, band, delta));
    return scores;
}

std::vector<ScrollCandidate> localMinima(const std::vector<std::optional<double>>& scores, int base, double gate,
                                         int limit, int separation)
{
    std::vector<ScrollCandidate> found;
    const int count = int(scores.size());
    for (int i = 0; i < count; ++i) {
        const auto& s = scores[std::size_t(i)];
        if (!s || *s > gate)
            continue;
        const bool leftOk = i == 0 || !scores[std::size_t(i - 1)] || !(*scores[std::size_t(i - 1)] < *s);
        const bool rightOk = i == count - 1 || !scores[std::size_t(i + 1)] || !(*scores[std::size_t(i + 1)] < *s);
        if (leftOk && rightOk)
            found.push_back({base + i, *s});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const ScrollCandidate& a, const ScrollCandidate& b) { return a.mad < b.mad; });
    std::vector<ScrollCandidate> kept;
    for (const ScrollCandidate& c : found) {
        const bool apart = std::all_of(kept.begin(), kept.end(), [&](const ScrollCandidate& k) {
            return std::abs(k.delta - c.delta) >= separation;
        });
        if (!apart)
            continue;
        kept.push_back(c);
        if (int(kept.size()) >= limit)
            break;
    }
    return kept;
}

std::optional<ScrollCandidate> refine(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& band,
                                      int around, int window, int lowBound, int highBound)
{
    std::optional<ScrollCandidate> best;
    const int last = std::min(around + window, highBound);
    for (int delta = std::max(around - window, lowBound); delta <= last; ++delta) {
        const std::optional<double> mad = bandMAD(next, prev, band, delta);
        if (mad && (!best || *mad < best->mad))
            best = ScrollCandidate{delta, *mad};
    }
    return best;
}

namespace {

double pearson(double n, const ScrollKernels::Moments& m, double& varB)
{
    const double varA = n * double(m.squaresA) - double(m.sumA) * double(m.sumA);
    varB = n * double(m.squaresB) - double(m.sumB) * double(m.sumB);
    if (!(varA > 0) || !(varB > 0))
        return std::nan("");
    return (n * double(m.dot) - double(m.sumA) * double(m.sumB)) / (std::sqrt(varA) * std::sqrt(varB));
}

}  // namespace

std::optional<double> bandPearson(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& band, int delta)
{
    if (next.width != prev.width || !placeable(next, prev, band, delta))
        return std::nullopt;
    const int n = band.height * next.width;
    if (n < 1)
        return std::nullopt;
    const ScrollKernels::Moments m = ScrollKernels::moments(next.row(band.start), prev.row(band.start + delta), n);
    double varB = 0;
    const double r = pearson(double(n), m, varB);
    if (std::isnan(r))
        return std::nullopt;
    return r;
}

std::optional<ScrollCandidate> bandNCC(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& band,
                                       int lowDelta, int highDelta, double threshold, int predicted)
{
    if (next.width != prev.width || band.start < 0 || band.end() > next.height || band.height * next.width < 1)
        return std::nullopt;
    const int m = std::max(highDelta - lowDelta + 1, 0);
    std::vector<double> scores(std::size_t(m), -2.0);
    double best = -2.0;
    const int n = band.height * next.width;
    float sumA = 0, squaresA = 0;
    ScrollKernels::sumAndSquares(next.row(band.start), n, sumA, squaresA);
    const double varA = double(n) * double(squaresA) - double(sumA) * double(sumA);
    if (varA > 0) {
        for (int i = 0; i < m; ++i) {
            const int delta = lowDelta + i;
            if (!placeable(next, prev, band, delta))
                continue;
            const auto moments = ScrollKernels::moments(next.row(band.start), prev.row(band.start + delta), n);
            double varB = 0;
            const double r = pearson(double(n), moments, varB);
            if (!(varB > 0) || std::isnan(r))
                continue;
            scores[std::size_t(i)] = r;
            best = std::max(best, r);
        }
    }
    if (best < threshold)
        return std::nullopt;
    const int near = int(std::count_if(scores.begin(), scores.end(), [&](double s) { return s >= best - 0.05; }));
    if (m <= 11 ? near >= 4 : near > m / 4)
        return std::nullopt;
    std::optional<int> chosen;
    for (int i = 0; i < m; ++i) {
        if (scores[std::size_t(i)] < best - 0.02)
            continue;
        const int delta = lowDelta + i;
        if (!chosen || std::abs(delta - predicted) < std::abs(*chosen - predicted))
            chosen = delta;
    }
    return ScrollCandidate{*chosen, (1.0 - best) * 255.0};
}

std::optional<ScrollBand> adjustedBand(const ScrollBand& band, int delta, int regionTop, int regionBottom, int minRows)
{
    const int start = std::max(regionTop - delta, band.start);
    const int end = std::min({regionBottom - delta, regionBottom, start + band.height});
    if (end - start < minRows)
        return std::nullopt;
    return ScrollBand{start, end - start};
}

std::optional<double> adjustedMAD(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& nominal,
                                  int delta, int regionTop, int regionBottom, int minRows)
{
    const std::optional<ScrollBand> band = adjustedBand(nominal, delta, regionTop, regionBottom, minRows);
    if (!band || band->height < 1)
        return std::nullopt;
    return bandMAD(next, prev, *band, delta);
}

std::optional<double> adjustedNCC(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& nominal,
                                  int delta, int regionTop, int regionBottom, int minRows)
{
    const std::optional<ScrollBand> band = adjustedBand(nominal, delta, regionTop, regionBottom, minRows);
    if (!band)
        return std::nullopt;
    return bandPearson(next, prev, *band, delta);
}

Runs stickyRuns(const ScrollPatch& prev, const ScrollPatch& next, int delta, double thr)
{
    const int h = next.height;
    const auto inside = [h](int r) { return r >= 0 && r < h; };
    const auto staysInPlace = [&](int r) { return next.rowMAD(r, prev, r) <= thr; };
    const auto sticky = [&](int r) {
        if (inside(r + delta) && next.rowMAD(r, prev, r + delta) <= thr)
            return false;
        if (inside(r - delta))
            return prev.rowMAD(r, next, r - delta) > thr;
        return inside(r + delta);
    };
    Runs runs;
    for (int r = 0; r < h && staysInPlace(r); ++r)
        if (sticky(r))
            runs.top = r + 1;
    for (int r = h - 1; r >= 0 && staysInPlace(r); --r)
        if (sticky(r))
            runs.bottom = h - r;
    runs.top = std::min(runs.top, h);
    runs.bottom = std::min(runs.bottom, h);
    return runs;
}

Runs identicalRuns(const ScrollPatch& prev, const ScrollPatch& next, double thr)
{
    const int h = next.height;
    Runs runs;
    while (runs.top < h && next.rowMAD(runs.top, prev, runs.top) <= thr)
        ++runs.top;
    while (runs.bottom < h - runs.top && next.rowMAD(h - 1 - runs.bottom, prev, h - 1 - runs.bottom) <= thr)
        ++runs.bottom;
    return runs;
}

}  // namespace NebrikShared::ScrollMatcher
