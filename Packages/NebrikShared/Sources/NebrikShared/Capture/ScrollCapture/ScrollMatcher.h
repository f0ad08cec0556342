#pragma once
// Pure comparisons of two patches by mean absolute difference and by
// correlation. A displacement delta compares row y of next (the later frame)
// with row y + delta of prev (the earlier one): content that moved up by d rows
// matches at +d. A band is placeable at delta when it and its shifted copy lie
// inside next and prev.
#include "NebrikShared/Capture/ScrollCapture/ScrollPatch.h"

#include <optional>
#include <utility>
#include <vector>

namespace NebrikShared::ScrollMatcher {

bool placeable(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& band, int delta);

// Mean |next − prev| over the band at delta; nothing when not placeable. The
// sum is taken in one pass, so no buffer of differences is needed.
std::optional<double> bandMAD(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& band, int delta);
// bandMAD for each delta of [lowDelta, highDelta].
std::vector<std::optional<double>> bandScores(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& band,
                                              int lowDelta, int highDelta);
// Local minima of scores (index i is delta base + i) at most gate, best first,
// kept at least separation apart, up to limit of them (always one when any).
std::vector<ScrollCandidate> localMinima(const std::vector<std::optional<double>>& scores, int base, double gate,
                                         int limit, int separation);
// The delta of the lowest bandMAD within around ± window inside [lowBound, highBound];
// ties keep the smaller delta.
std::optional<ScrollCandidate> refine(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& band,
                                      int around, int window, int lowBound, int highBound);
// The correlation peak over [lowDelta, highDelta]: nothing below threshold or
// when too many deltas come near the peak; of the near-best deltas the one
// nearest predicted. Its error is (1 − best) × 255.
std::optional<ScrollCandidate> bandNCC(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& band,
                                       int lowDelta, int highDelta, double threshold, int predicted);
// Pearson correlation of the band with its shifted copy; nothing when a side is flat.
std::optional<double> bandPearson(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& band, int delta);
// The band cut so that it and its copy at delta stay inside [regionTop, regionBottom).
std::optional<ScrollBand> adjustedBand(const ScrollBand& band, int delta, int regionTop, int regionBottom, int minRows);
std::optional<double> adjustedMAD(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& nominal,
                                  int delta, int regionTop, int regionBottom, int minRows);
std::optional<double> adjustedNCC(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& nominal,
                                  int delta, int regionTop, int regionBottom, int minRows);

struct Runs {
    int top = 0;
    int bottom = 0;
    bool operator==(const Runs&) const = default;
};
// Rows at the top and bottom that stayed in place although the content moved by delta.
Runs stickyRuns(const ScrollPatch& prev, const ScrollPatch& next, int delta, double staticThreshold);
// Rows at the top and bottom that did not change at all.
Runs identicalRuns(const ScrollPatch& prev, const ScrollPatch& next, double staticThreshold);

}  // namespace NebrikShared::ScrollMatcher
