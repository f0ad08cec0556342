#pragma once
// Groups the recognised lines of one image into text blocks in reading order:
// lines are sorted into rows read left to right, each line joins the open block
// it continues (just below it, of a similar height, aligned on the left or
// overlapping its column), blocks are cut at list markers and at the short
// lines of ragged text, and at most `maxBlocks` of the largest blocks come back
// with their indent levels.
//
// Pure functions over values: any thread. Nothing fails; lines that cannot be
// placed (too weak, blank, a box that is empty or not finite) are dropped.
#include "NebrikCore/Translation/RecognizedLine.h"
#include "NebrikCore/Translation/TextBlock.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace NebrikCore::TextBlockGrouping {

struct Tolerances {
    struct ClosedRange {
        double lower = 0;
        double upper = 0;
        friend bool operator==(const ClosedRange&, const ClosedRange&) = default;
    };

    // A line joins only when its top lies less than this many median line
    // heights below the block's bottom...
    double verticalGapRatio = 0.6;
    // ...and overlaps the block's bottom by less than this many.
    double verticalOverlapRatio = 0.35;
    // Its height over the block's median, both ends included.
    ClosedRange lineHeightRatioRange{0.7, 1.4};
    // Left edges align within this many character widths (0.7 line heights).
    double leftEdgeCharWidths = 1.5;
    // Failing that, the overlap over the narrower width must reach this.
    double horizontalOverlapRatio = 0.5;
    float minConfidence = 0.3f;
    qint64 maxBlocks = 64;
    // A line is full when its right edge reaches this fraction of the block's width.
    double lineFullRatio = 0.9;
    // Short lines end blocks only when at least this fraction of them is short.
    double raggedRightRatio = 0.5;
    bool listMarkersStartBlocks = true;

    friend bool operator==(const Tolerances&, const Tolerances&) = default;
};

// A line with its pixel box.
struct Placed {
    RecognizedLine line;
    QRectF box;
};

// The blocks of the lines of an image of `imageSize` pixels, in reading order.
QList<TextBlock> group(const QList<RecognizedLine>& lines, const QSizeF& imageSize,
                       const Tolerances& tolerances = Tolerances());

// A normalised box (0 to 1, origin at the bottom left) in pixels with the
// origin at the top left, standardised.
QRectF pixelBox(const QRectF& normalizedBox, const QSizeF& imageSize);

// Joins line texts: a hyphen before a lowercase continuation is dropped, CJK
// text joins without a space, anything else with one space.
QString join(const QStringList& texts);

// At least one letter or CJK character, and at least half of those CJK.
bool isPredominantlyCJK(QStringView text);
bool isCJK(QStringView character);

// One open block's lines cut into runs: at each list marker, and after each
// short line when enough of the lines are short.
QList<QList<Placed>> hardBreakRuns(const QList<Placed>& members, double blockWidth, const Tolerances& t);

// The blocks with their indent levels: how far each lies right of the leftmost,
// in units of 0.6 of its line height, rounded and clamped to 0 to 6.
QList<TextBlock> withIndentLevels(QList<TextBlock> blocks);

}  // namespace NebrikCore::TextBlockGrouping
