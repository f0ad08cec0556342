// Ingestion: a frame's patch, the overlap search against the reference frame,
// seeding the document and storing the rows a frame adds.
#include "NebrikShared/Capture/ScrollCapture/ScrollStitcher.h"

#include "NebrikShared/Capture/ScrollCapture/ScrollMatcher.h"

#include <algorithm>
#include <cstdlib>

namespace NebrikShared {

using Kind = ScrollStitcher::Result::Kind;

ScrollStitcher::ScrollStitcher(int sampleColumns, double matchThreshold, double staticThreshold, int minOverlap)
{
    m_tuning.sampleColumns = sampleColumns;
    m_tuning.matchThreshold = matchThreshold;
    m_tuning.staticThreshold = staticThreshold;
    m_tuning.minOverlap = minOverlap;
}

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
    return ScrollPatch::fromImage(image, m_tuning.sampleColumns, trailingInset(image.width()), into);
}

std::optional<ScrollStitcher::Overlap> ScrollStitcher::overlapRule(int span) const
{
    const int minOv = m_tuning.minOverlap > 0 ? m_tuning.minOverlap : span > 15 ? span / 4 : 4;
    if (span <= std::max(minOv, 8))
        return std::nullopt;
    return Overlap{minOv, span - minOv};
}

ScrollStitcher::Result ScrollStitcher::ingest(const QImage& frame, std::optional<Motion> motion)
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
    const bool blankReference = flat(*m_lastPatch, movingTop(), movingBottom());
    const auto still = [&] {
        renew(std::nullopt);
        Result result{Kind::noChange, 0, m_totalHeight, 0};
        result.blank = blankReference;
        return result;
    };

    const ScrollMatcher::Runs same = ScrollMatcher::identicalRuns(*m_lastPatch, patch, m_tuning.staticThreshold);
    if (same.top + same.bottom >= patch.height) {
        // The same picture after wheel steps: in a blank stretch, or where the
        // scroll bar says the content moved, it moved by what the steps make.
        if (motion && motion->expected >= 3 && (blankReference || motion->certain))
            return placeBlind(frame, patch, motion->expected, blankReference);
        return still();
    }
    if (blankReference) {
        if (const std::optional<int> d = afterBlank(patch, motion))
            return placeBlind(frame, patch, *d, false);
        return refuse();
    }
    if (flat(patch, movingTop(), movingBottom())) {
        // Into a blank stretch: by the wheel's displacement, else just far
        // enough that the reference's last content has left the view.
        const int below = flatRows(*m_lastPatch, movingTop(), movingBottom(), true);
        const int least = movingBottom() - below - movingTop();
        const bool told = motion && motion->expected >= least;
        return placeBlind(frame, patch, told ? motion->expected : least, true);
    }
    // Blank rows stay the same as the content moves under them: a third of
    // the view and more of them is a blank stretch, no fixed header or footer
    // (those are bars of a plain colour too), and the search keeps them.
    const auto blankRun = [&](int from, int rows) { return rows >= h / 3 && flat(*m_lastPatch, from, from + rows); };
    const int sameTop = blankRun(0, same.top) ? 0 : same.top;
    const int sameBottom = blankRun(h - same.bottom, same.bottom) ? 0 : same.bottom;
    const int regionTop = std::max(0, std::max(m_staticTop, sameTop));
    const int regionBottom = std::min(h - std::max(m_staticBottom, 0), h - sameBottom);
    const int span = regionBottom - regionTop;
    // Where the wheel's displacement shows the same rows over all the moving
    // rows, it is the answer, even where most rows look alike.
    std::optional<int> told;
    if (motion && motion->expected != 0) {
        const int moving = movingBottom() - movingTop();
        if (std::abs(motion->expected) < moving && overlapMAD(*m_lastPatch, patch, motion->expected, movingTop(),
                                                              movingBottom(), std::max(moving / 8, 8), 0.5))
            told = motion->expected;
    }
    const int minSpan = h < 128 ? 16 : h / 8;
    if (!told && span < minSpan && same.top + same.bottom >= h - 2 * minSpan)
        return still();

    const std::optional<Overlap> overlap =
        told ? overlapRule(std::max(span, movingBottom() - movingTop())) : overlapRule(span);
    if (!overlap)
        return refuse();

    ScrollPatch nextCoarse = patch.coarsened(m_tuning.coarseRowScale, m_tuning.coarseColScale);
    // The reference frame's coarse patch was made when it came in, unless it
    // only renewed a still frame.
    std::optional<ScrollPatch> madeCoarse;
    if (!m_lastCoarse)
        madeCoarse = m_lastPatch->coarsened(m_tuning.coarseRowScale, m_tuning.coarseColScale);
    const ScrollPatch& prevCoarse = m_lastCoarse ? *m_lastCoarse : *madeCoarse;
    m_texture = patch.rowTexture();
    // What the wheel steps should have made, else the last displacement,
    // decides between displacements that fit as well.
    const int prefer = motion && motion->expected != 0 ? motion->expected : m_lastDelta;
    const int minRows = std::max(span / 4, 8);
    const auto isExact = [&](int d) {
        return d != 0 && overlapMAD(*m_lastPatch, patch, d, regionTop, regionBottom, minRows, 0.5).has_value();
    };
    std::optional<int> found;
    bool exact = false;
    m_lastAmbiguous = false;
    if (told) {
        found = told;
        exact = true;
    } else {
        found = findDelta(*m_lastPatch, prevCoarse, patch, nextCoarse, m_texture, regionTop, regionBottom,
                          overlap->maxOffset, prefer);
        exact = found && isExact(*found);
        // A page drawn the same way at every position matches exactly
        // somewhere: lines that differ only in a few characters fool the
        // band search, and it finds nothing on them or a wrong place.
        if (!exact) {
            const bool ambiguousBefore = m_lastAmbiguous;
            std::optional<int> same =
                exactDelta(*m_lastPatch, patch, m_texture, regionTop, regionBottom, overlap->maxOffset, prefer);
            // Rows that stayed the same may be repeats that moved, not a
            // fixed footer: all the moving rows are searched as well.
            const std::optional<Overlap> whole = overlapRule(movingBottom() - movingTop());
            if (!same && whole && (regionTop != movingTop() || regionBottom != movingBottom()))
                same =
                    exactDelta(*m_lastPatch, patch, m_texture, movingTop(), movingBottom(), whole->maxOffset, prefer);
            if (same) {
                found = same;
                exact = true;
            } else {
                m_lastAmbiguous = ambiguousBefore;
            }
        }
    }
    if (!found)
        return lost(frame, patch, nextCoarse, regionTop, regionBottom);
    const int d = *found;
    const bool ambiguous = m_lastAmbiguous;

    int applied = d;
    if (d != 0 && m_seeded && !exact) {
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
    if (ambiguous && applied != 0)
        result.join = Result::Join::ambiguous;
    return result;
}

ScrollStitcher::Result ScrollStitcher::placeBlind(const QImage& frame, ScrollPatch& patch, int d, bool blank)
{
    // A jump beyond the moving rows would leave rows that no strip holds.
    d = std::clamp(d, 1, std::max(movingBottom() - movingTop(), 1));
    m_lostStreak = 0;
    if (!m_seeded)
        seed(*m_lastPatch);
    m_lastFrame = frame;
    m_spare = std::move(*m_lastPatch);
    m_lastPatch = std::move(patch);
    m_lastCoarse.reset();
    m_viewDocTop += d;
    m_lastDelta = d;
    Result result = appendNewRows(frame, *m_lastPatch);
    result.delta = d;
    result.join = Result::Join::blind;
    result.blank = blank;
    return result;
}

std::optional<int> ScrollStitcher::afterBlank(const ScrollPatch& patch, const std::optional<Motion>& motion) const
{
    const int top = movingTop();
    const int bottom = movingBottom();
    const int content = top + flatRows(patch, top, bottom);
    // Content from the very top did not scroll in from below.
    if (content >= bottom || content < top + 8)
        return std::nullopt;
    // The wheel's displacement, when the rows it brings back over the blank
    // are as blank, in the blank's own colour.
    if (motion && motion->expected >= 3 && content >= bottom - motion->expected &&
        std::abs(patch.at(top, 0) - m_lastPatch->at(top, 0)) <= 6)
        return motion->expected;
    // The stored bottom is where the view's bottom was; the new content goes below it.
    const int storedBelowView = m_seeded ? m_capturedDocBottom - m_viewDocTop : bottom;
    const int d = storedBelowView - content;
    return d >= 1 ? std::optional(d) : std::nullopt;
}

int ScrollStitcher::flatRows(const ScrollPatch& patch, int top, int bottom, bool upwards)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, patch.height);
    if (bottom <= top || patch.width < 1)
        return 0;
    float low = patch.at(upwards ? bottom - 1 : top, 0);
    float high = low;
    for (int i = 0; i < bottom - top; ++i) {
        const float* row = patch.row(upwards ? bottom - 1 - i : top + i);
        for (int x = 0; x < patch.width; ++x) {
            low = std::min(low, row[x]);
            high = std::max(high, row[x]);
        }
        // Anti-aliasing and dithering stay within a few levels.
        if (high - low > 6)
            return i;
    }
    return bottom - top;
}

bool ScrollStitcher::flat(const ScrollPatch& patch, int top, int bottom)
{
    const int rows = std::min(bottom, patch.height) - std::max(top, 0);
    return rows > 0 && flatRows(patch, top, bottom) == rows;
}

ScrollStitcher::Result ScrollStitcher::lost(const QImage& frame, ScrollPatch& patch, ScrollPatch& nextCoarse,
                                            int regionTop, int regionBottom)
{
    ++m_lostStreak;
    if (m_seeded && m_lostStreak % m_tuning.relocEvery == 0) {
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

bool ScrollStitcher::rivalled(const std::vector<PoolEntry>& pool, int chosen, double margin)
{
    const auto at = std::find_if(pool.begin(), pool.end(), [&](const PoolEntry& e) { return e.delta == chosen; });
    if (at == pool.end())
        return false;
    return std::any_of(pool.begin(), pool.end(), [&](const PoolEntry& e) {
        return std::abs(e.delta - chosen) > 4 && e.combined - at->combined < margin;
    });
}

}  // namespace NebrikShared
