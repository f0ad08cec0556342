#pragma once
// Runs of text blocks that stand stacked in one column with similar line
// heights, so that one translated overlay can be laid over each run's box.
// Only neighbours in the given order are compared: a block joins the run of the
// block before it or starts a new one. Pure functions: any thread.
#include "NebrikCore/Translation/TextBlock.h"

#include <QList>
#include <QRectF>

namespace NebrikCore::TextBlockRuns {

// h below is the smaller line height of two neighbours.
struct Tolerances {
    // The gap from the upper block's bottom to the lower one's top, at most this times h.
    double verticalGapRatio = 0.9;
    // The horizontal overlap, at least this times the narrower width.
    double columnOverlapRatio = 0.6;
    // The larger line height over h, at most this.
    double lineHeightRatio = 1.35;
    // The left edges differ by at most this times h.
    double leftEdgeRatio = 0.75;

    friend bool operator==(const Tolerances&, const Tolerances&) = default;
};

// The runs as lists of block indices, consecutive and ascending, covering every
// block in order.
QList<QList<qsizetype>> group(const QList<TextBlock>& blocks, const Tolerances& tolerances = Tolerances());

// The union of the indexed blocks' standardised pixel boxes; the null rectangle
// (QRectF()) for no indices. Every index must be a position in the blocks.
QRectF box(const QList<qsizetype>& indices, const QList<TextBlock>& blocks);

}  // namespace NebrikCore::TextBlockRuns
