#pragma once
// A coarse grey copy of the whole stitched document: every document row the
// stitcher appends is pushed here, averaged over rowScale rows and a few patch
// columns per coarse column, so that a lost frame can be searched for in the
// whole document cheaply. It only grows. Not synchronised: one stitcher's
// ingest at a time.
#include "NebrikShared/Capture/ScrollCapture/ScrollPatch.h"

#include <optional>
#include <vector>

namespace NebrikShared {

class ScrollCanvas {
public:
    // Both values are raised to at least 1.
    ScrollCanvas(int width, int rowScale);

    int rowScale() const { return m_rowScale; }
    int width() const { return m_width; }
    // The completed coarse rows, row-major.
    const std::vector<float>& rows() const { return m_rows; }
    // Completed coarse rows.
    int height() const { return int(m_rows.size()) / m_width; }
    // Document rows pushed, completed or pending.
    int docRows() const { return m_docRows; }

    // Adds the patch rows [rowBegin, rowEnd) that exist; a patch narrower than
    // the canvas adds nothing.
    void push(const ScrollPatch& patch, int rowBegin, int rowEnd);
    // The document row at which the band of the patch fits, when the best place
    // is within madGate and better than any place more than 2 coarse rows away
    // by at least dominance. Always a multiple of rowScale.
    std::optional<int> locate(const ScrollBand& band, const ScrollPatch& patch, double madGate, double dominance) const;

private:
    int m_rowScale;
    int m_width;
    std::vector<float> m_rows;
    std::vector<float> m_pending;
    int m_pendingCount = 0;
    int m_docRows = 0;
};

}  // namespace NebrikShared
