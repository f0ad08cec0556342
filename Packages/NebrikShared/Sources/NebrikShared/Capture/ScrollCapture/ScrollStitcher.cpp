// Ingestion: a frame's patch, the overlap search against the reference frame,
// seeding the document and storing the rows a frame adds.
#include "NebrikShared/Capture/ScrollCapture/ScrollStitcher.h"

#include "NebrikShared/Capture/ScrollCapture/ScrollMatcher.h"

#include <algorithm>
#include <cstdlib>

namespace NebrikShared {

using Kind = ScrollStitcher::Result::Kind;

ScrollStitcher::ScrollStitcher(int sampleColumns, double matchThreshold, double staticThreshold, int minOverlap)
    : m_sampleColumns(sampleColumns)
    , m_matchThreshold(matchThreshold)
    , m_staticThreshold(staticThreshold)
    , m_minOverlap(minOverlap)
{}

std::optional<QImage> ScrollStitcher::firstStrip() const
{
    if (m_strips.isEmpty())
        return std::nullopt;
    return m_strips.front();
}

int ScrollStitcher::trailingInset(int frameWidth)
{
    return frameWidth >= 800 ? 32 : frameWidth >= 240 ? 12 : 0;
}

bool ScrollStitcher::makePatch(const QImage& image, ScrollPatch& into) const
{
    return ScrollPatch::fromImage(image, m_sampleColumns, trailingInset(image.width()), into);
}

std::optional<ScrollStitcher::Overlap> ScrollStitcher::overlapRule(int span) const
{
    const int minOv = m_minOverlap > 0 ? m_minOverlap : span > 15 ? span / 4 : 4;
    if (span <= std::max(minOv, 8))
        return std::nullopt;
    return Overlap{minOv, span - minOv};
}

ScrollStitcher::Result ScrollStitcher::ingest(const QImage& frame)
{
    const int w = frame.width();
    const int h = frame.height();
    ScrollPatch patch = std::move(m_spare);
    const auto refuse = [&] {
        m_spare = std::move(patch);
        return Result{Kind::lowConfidence, 0, m_totalHeight, std::nullopt};
    };
    if (!makePatch(frame, patch))
        return refuse();

    if (m_strips.isEmpty()) {
        m_frameWidth = w;
        m_frameHeight = h;
        m_strips = {frame};
        m_stripDocStarts = {0};
        m_totalHeight = h;
        m_dynRows.assign(std::size_t(patch.height), 0.0f);
        m_lastFrame = frame;
        m_lastPatch = std::move(patch);
        m_lastCoarse.reset();
        return {Kind::first, 0, h, std::nullopt};
    }
    if (w != m_frameWidth || h != m_frameHeight || !m_lastPatch)
        return refuse();

    const auto renew = [&](std::optional<ScrollPatch> coarse) {
        m_lastFrame = frame;
        m_spare = std::move(*m_lastPatch);
        m_lastPatch = std::move(patch);
        m_lastCoarse = std::move(coarse);
    };
    const auto still = [&] {
        renew(std::nullopt);
        return Result{Kind::noChange, 0, m_totalHeight, 0};
    };

    const ScrollMatcher::Runs same = ScrollMatcher::identicalRuns(*m_lastPatch, patch, m_staticThreshold);
    if (same.top + same.bottom >= patch.height)
        return still();
    const int regionTop = std::max(0, std::max(m_staticTop, same.top));
    const int regionBottom = std::min(h - std::max(m_staticBottom, 0), h - same.bottom);
    const int span = regionBottom - regionTop;
    const int minSpan = h < 128 ? 16 : h / 8;
    if (span < minSpan && same.top + same.bottom >= h - 2 * minSpan)
        return still();

    const std::optional<Overlap> overlap = overlapRule(span);
    if (!overlap)
        return refuse();

    ScrollPatch nextCoarse = patch.coarsened(m_coarseRowScale, m_coarseColScale);
    // The reference frame's coarse patch was made when it came in, unless it
    // only renewed a still frame.
    std::optional<ScrollPatch> madeCoarse;
    if (!m_lastCoarse)
        madeCoarse = m_lastPatch->coarsened(m_coarseRowScale, m_coarseColScale);
    const ScrollPatch& prevCoarse = m_lastCoarse ? *m_lastCoarse : *madeCoarse;
    m_texture = patch.rowTexture();
    const std::optional<int> found =
        findDelta(*m_lastPatch, prevCoarse, patch, nextCoarse, m_texture, regionTop, regionBottom, overlap->maxOffset);
    if (!found)
        return lost(frame, patch, nextCoarse, regionTop, regionBottom);
    const int d = *found;

    int applied = d;
    if (d != 0 && m_seeded) {
        const Placement placement = verifyPlacement(patch, m_texture, m_viewDocTop + d, regionTop, regionBottom);
        if (placement.verdict == Verdict::rejected)
            return lost(frame, patch, nextCoarse, regionTop, regionBottom);
        if (placement.verdict == Verdict::aligned)
            applied = placement.docTop - m_viewDocTop;
    }
    m_lostStreak = 0;
    const bool force = d != 0 && !m_seeded;
    updateSticky(*m_lastPatch, patch, d, force);
    updateDynamics(*m_lastPatch, patch, d);
    if (!m_seeded && d != 0)
        seed(*m_lastPatch);
    renew(std::move(nextCoarse));
    if (!m_seeded)
        return {Kind::noChange, 0, m_totalHeight, 0};
    m_viewDocTop += applied;
    if (applied != 0)
        m_lastDelta = applied;
    Result result = appendNewRows(frame, *m_lastPatch);
    result.delta = applied;
    return result;
}

ScrollStitcher::Result ScrollStitcher::lost(const QImage& frame, ScrollPatch& patch, ScrollPatch& nextCoarse,
                                            int regionTop, int regionBottom)
{
    ++m_lostStreak;
    if (m_seeded && m_lostStreak % m_relocEvery == 0) {
        if (const std::optional<int> row = relocalize(patch, m_texture, regionTop, regionBottom)) {
            m_lostStreak = 0;
            const int applied = *row - m_viewDocTop;
            m_viewDocTop = *row;
            m_lastFrame = frame;
            m_spare = std::move(*m_lastPatch);
            m_lastPatch = std::move(patch);
            m_lastCoarse = std::move(nextCoarse);
            Result result = appendNewRows(frame, *m_lastPatch);
            result.delta = applied;
            return result;
        }
    }
    m_spare = std::move(patch);
    return {Kind::lowConfidence, 0, m_totalHeight, std::nullopt};
}

void ScrollStitcher::seed(const ScrollPatch& reference)
{
    m_seeded = true;
    m_firstBottom = std::max(m_staticBottom, 0);
    m_viewDocTop = 0;
    m_capturedDocBottom = m_frameHeight - m_firstBottom;
    m_canvas = std::make_shared<ScrollCanvas>(std::max(std::min(reference.width, 192), 1), 4);
    m_canvas->push(reference, 0, m_capturedDocBottom);
}

ScrollStitcher::Result ScrollStitcher::appendNewRows(const QImage& frame, const ScrollPatch& patch)
{
    const int visible = m_frameHeight - std::max(m_staticBottom, 0);
    const int fresh = m_viewDocTop + visible - m_capturedDocBottom;
    const int usable = visible - std::max(m_staticTop, 0);
    const int rows = std::min(usable, fresh);
    if (rows < 1)
        return {Kind::noChange, 0, m_totalHeight, std::nullopt};
    const QImage cropped = frame.copy(0, visible - rows, m_frameWidth, rows);
    if (cropped.isNull())
        return {Kind::noChange, 0, m_totalHeight, std::nullopt};
    // copy() of a rectangle is already a deep copy of those rows.
    m_strips.append(cropped);
    m_stripDocStarts.append(m_capturedDocBottom);
    m_lastAppendedStrip = cropped;
    m_capturedDocBottom += rows;
    m_totalHeight += rows;
    if (m_canvas)
        m_canvas->push(patch, visible - rows, visible);
    return {Kind::appended, rows, m_totalHeight, std::nullopt};
}

std::optional<int> ScrollStitcher::choosePooled(std::vector<PoolEntry> pool, int lastDelta)
{
    if (pool.empty())
        return std::nullopt;
    // The comparison is not transitive (values less than 0.5 apart chain), so
    // a library sort, which needs a strict weak order, must not see it. An
    // insertion sort moves an entry only past entries it strictly precedes:
    // stable for any comparison.
    const auto before = [lastDelta](const PoolEntry& a, const PoolEntry& b) {
        if (std::abs(a.combined - b.combined) > 0.5)
            return a.combined < b.combined;
        const int nearA = std::abs(a.delta - lastDelta);
        const int nearB = std::abs(b.delta - lastDelta);
        if (nearA != nearB)
            return nearA < nearB;
        return a.delta > b.delta;
    };
    for (std::size_t i = 1; i < pool.size(); ++i) {
        const PoolEntry entry = pool[i];
        std::size_t j = i;
        while (j > 0 && before(entry, pool[j - 1])) {
            pool[j] = pool[j - 1];
            --j;
        }
        pool[j] = entry;
    }
    const PoolEntry& best = pool.front();
    const auto rival =
        std::find_if(pool.begin(), pool.end(), [&](const PoolEntry& e) { return std::abs(e.delta - best.delta) > 4; });
    if (rival != pool.end() && rival->combined - best.combined < 2.0 && std::abs(best.delta - lastDelta) > 2)
        return std::nullopt;
    return best.delta;
}

}  // namespace NebrikShared
