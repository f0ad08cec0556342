// What ingestion learns besides the displacement: fixed headers and footers
// (voted on), side bars, rows that keep changing, whether a placement agrees
// with the stored document, and where a lost frame lies in it.
#include "NebrikShared/Capture/ScrollCapture/ScrollMatcher.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollStitcher.h"

#include <algorithm>
#include <cstdlib>

namespace NebrikShared {

namespace {

// Keeps the latest seven votes, so one odd measurement moves nothing.
void castVote(std::vector<int>& votes, int vote)
{
    votes.push_back(vote);
    if (votes.size() >= 8)
        votes.erase(votes.begin());
}

}  // namespace

int ScrollStitcher::median(std::vector<int> votes)
{
    if (votes.empty())
        return -1;
    std::sort(votes.begin(), votes.end());
    return votes[votes.size() / 2];
}

void ScrollStitcher::updateSticky(const ScrollPatch& prev, const ScrollPatch& next, int delta, bool force)
{
    if (std::abs(delta) < 8 && !(force && delta != 0))
        return;
    const ScrollMatcher::Runs runs = ScrollMatcher::stickyRuns(prev, next, delta, m_tuning.staticThreshold);
    const int cap = next.height / 3;
    castVote(m_topVotes, std::min(runs.top, cap));
    castVote(m_bottomVotes, std::min(runs.bottom, cap));
    m_staticTop = median(m_topVotes);
    m_staticBottom = median(m_bottomVotes);
    ++m_confidentScrolls;
    if (std::abs(delta) >= 8 && m_confidentScrolls % 12 == 1)
        detectSidebar(prev, next);
}

void ScrollStitcher::detectSidebar(const ScrollPatch& prev, const ScrollPatch& next)
{
    const int top = std::max(m_staticTop, 0);
    const int end = next.height - std::max(m_staticBottom, 0);
    const int width = next.width;
    if (end - top < 33 || prev.width != width || width < 17)
        return;
    const auto fixed = [&](int c) { return next.columnMAD(c, prev, c, top, end) <= m_tuning.staticThreshold; };
    int left = 0;
    while (left < width && fixed(left))
        ++left;
    int right = 0;
    if (left < width)
        while (right < width - left && fixed(width - 1 - right))
            ++right;
    const int minBand = width >= 96 ? width / 8 : 12;
    // A fixed band of columns counts when enough of its columns carry detail:
    // an empty margin is no side bar.
    const auto textured = [&](int first, int count) {
        int columns = 0;
        for (int c = first; c < first + count; ++c)
            if (next.columnTexture(c, top, end) > 1.0)
                ++columns;
        return count < 16 ? columns > 3 : columns >= count / 4;
    };
    if (left >= minBand && textured(0, left))
        m_sidebarDetected = true;
    if (right >= minBand && textured(width - right, right))
        m_sidebarDetected = true;
}

void ScrollStitcher::updateDynamics(const ScrollPatch& prev, const ScrollPatch& next, int delta)
{
    if (m_dynRows.size() != std::size_t(next.height))
        m_dynRows.assign(std::size_t(next.height), 0.0f);
    const float gate = float(m_tuning.staticThreshold * 3 + 6);
    for (int r = 0; r < next.height; ++r) {
        float v = m_dynRows[std::size_t(r)] * 0.6f;
        const int partner = r + delta;
        if (partner >= 0 && partner<prev.height&& float(next.rowMAD(r, prev, partner))> gate)
            v = 1.0f;
        m_dynRows[std::size_t(r)] = v;
    }
}

std::optional<ScrollPatch> ScrollStitcher::windowPatch(int lo, int hi, int patchWidth) const
{
    if (!drawDocWindow(lo, hi, m_window))
        return std::nullopt;
    std::optional<ScrollPatch> patch =
        ScrollPatch::fromImage(m_window, m_tuning.sampleColumns, trailingInset(m_frameWidth));
    if (!patch || patch->width != patchWidth)
        return std::nullopt;
    return patch;
}

ScrollStitcher::Placement ScrollStitcher::verifyPlacement(const ScrollPatch& patch, const std::vector<float>& texture,
                                                          int cand, int regionTop, int regionBottom) const
{
    const Placement unverified{Verdict::unverified, 0};
    const int span = regionBottom - regionTop;
    const int p = span < 72 ? 12 : std::min(span / 6, 48);
    std::optional<int> start;
    double bestSum = 0;
    for (int s = regionTop; s + p <= regionBottom; s += 8) {
        if (cand + s < 0 || cand + s + p > m_capturedDocBottom)
            continue;
        double sum = 0;
        for (int r = s; r < s + p; ++r)
            sum += texture[std::size_t(r)];
        if (!start || sum > bestSum) {
            start = s;
            bestSum = sum;
        }
    }
    if (!start || bestSum / p < 0.35)
        return unverified;
    const int docRow = cand + *start;
    const int lo = std::max(docRow - 26, 0);
    const int hi = std::min(docRow + p + 26, m_capturedDocBottom);
    if (hi - lo < p)
        return unverified;
    const std::optional<ScrollPatch> window = windowPatch(lo, hi, patch.width);
    if (!window)
        return unverified;
    std::optional<int> bestOffset;
    double best = 0;
    for (int o = 0; o + p <= window->height; ++o) {
        const std::optional<double> r = ScrollMatcher::bandPearson(patch, *window, {*start, p}, o - *start);
        if (r && (!bestOffset || *r > best)) {
            best = *r;
            bestOffset = o;
        }
    }
    if (!bestOffset)
        return unverified;
    const int shift = lo + *bestOffset - docRow;
    if (best < 0.8)
        return best < 0.6 ? Placement{Verdict::rejected, 0} : unverified;
    if (std::abs(shift) > 20)
        return unverified;
    return {Verdict::aligned, cand + shift};
}

namespace {

// The offset of the window rows with the lowest difference to the band of the
// patch, within the gate.
std::optional<int> bestOffsetIn(const ScrollPatch& window, const ScrollPatch& patch, const ScrollBand& band,
                                double gate)
{
    std::optional<int> bestOffset;
    double best = 0;
    for (int o = 0; o + band.height <= window.height; ++o) {
        const std::optional<double> mad = ScrollMatcher::bandMAD(patch, window, band, o - band.start);
        if (mad && (!bestOffset || *mad < best)) {
            best = *mad;
            bestOffset = o;
        }
    }
    if (!bestOffset || best > gate)
        return std::nullopt;
    return bestOffset;
}

}  // namespace

std::optional<int> ScrollStitcher::relocalize(const ScrollPatch& patch, const std::vector<float>& texture,
                                              int regionTop, int regionBottom) const
{
    if (!m_canvas || m_canvas->height() < 9)
        return std::nullopt;
    const int span = regionBottom - regionTop;
    const int p = span < 48 ? 16 : std::min(span / 3, 240);
    if (span < p + 8)
        return std::nullopt;
    const ScrollBand probe =
        selectMidBand(texture, regionTop, regionBottom, p).value_or(ScrollBand{regionTop + (span - p) / 2, p});
    double probeTexture = 0;
    for (int r = probe.start; r < probe.end(); ++r)
        probeTexture += texture[std::size_t(r)];
    if (probeTexture / probe.height < 0.55)
        return std::nullopt;
    const std::optional<int> doc = m_canvas->locate(probe, patch, m_tuning.matchThreshold, 4.0);
    if (!doc)
        return std::nullopt;

    // The coarse place, made exact on full rows.
    const int scale = m_canvas->rowScale();
    const int lo = std::max(*doc - 3 * scale, 0);
    const int hi = std::min(*doc + p + 3 * scale, m_capturedDocBottom);
    if (hi - lo < p)
        return std::nullopt;
    const std::optional<ScrollPatch> window = windowPatch(lo, hi, patch.width);
    if (!window)
        return std::nullopt;
    const std::optional<int> offset = bestOffsetIn(*window, patch, probe, m_tuning.matchThreshold);
    if (!offset)
        return std::nullopt;
    const int docTop = lo + *offset - probe.start;

    // A second band of the frame must sit where that place puts it.
    const std::optional<ScrollBand> witness = relocWitnessBand(texture, probe, regionTop, regionBottom);
    if (!witness)
        return std::nullopt;
    const int q = witness->height;
    const int wdoc = docTop + witness->start;
    if (wdoc < 0 || wdoc + q > m_capturedDocBottom)
        return std::nullopt;
    const int lo2 = std::max(wdoc - 6, 0);
    const int hi2 = std::min(wdoc + q + 6, m_capturedDocBottom);
    if (hi2 - lo2 < q)
        return std::nullopt;
    const std::optional<ScrollPatch> window2 = windowPatch(lo2, hi2, patch.width);
    if (!window2)
        return std::nullopt;
    const std::optional<int> offset2 = bestOffsetIn(*window2, patch, *witness, m_tuning.matchThreshold);
    if (!offset2 || std::abs(lo2 + *offset2 - wdoc) > 2)
        return std::nullopt;
    return docTop;
}

std::optional<ScrollBand> ScrollStitcher::relocWitnessBand(const std::vector<float>& texture, const ScrollBand& probe,
                                                           int regionTop, int regionBottom)
{
    const int q = probe.height < 24 ? 12 : std::min(probe.height / 2, 96);
    const auto best = [&](int a, int b) -> std::optional<ScrollBand> {
        if (b - a < q)
            return std::nullopt;
        double sum = 0;
        for (int r = a; r < a + q; ++r)
            sum += texture[std::size_t(r)];
        int bestStart = a;
        double bestSum = sum;
        for (int s = a + 1; s + q <= b; ++s) {
            sum += double(texture[std::size_t(s + q - 1)]) - double(texture[std::size_t(s - 1)]);
            if (sum > bestSum) {
                bestSum = sum;
                bestStart = s;
            }
        }
        if (bestSum / q < 0.35)
            return std::nullopt;
        return ScrollBand{bestStart, q};
    };
    if (const auto above = best(regionTop, std::max(probe.start - 8, regionTop)))
        return above;
    return best(std::min(probe.end() + 8, regionBottom), regionBottom);
}

}  // namespace NebrikShared
