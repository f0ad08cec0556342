#pragma once
// How a translation is fitted into the box of its source text, and how it is
// measured and broken into lines when drawn. All in image pixels, y down; text
// in the regular annotation face through AnnotationText (pinned line height,
// also on lines that hold fallback glyphs). Pure; any thread.
//
// Lines are broken at word boundaries within the frame width
// max(1, plate width - 2 × 0.25 f); a word wider than the line alone is broken
// inside; a line feed always ends a line. Trailing spaces of a line do not
// count against the width.
//
// The drawing uses these numbers: a plate of n lines needs
//   requiredHeight = ceil(n × lineHeight(f) + (n - 1) × 0.18 f) + 2 × 0.08 f,
// the first baseline sits 0.08 f + ascent below the plate's top, and every
// further line 1 line height + 0.18 f + extraLineSpacing lower.
#include "NebrikAnnotation/AnnotationText.h"

#include <QList>
#include <QRectF>
#include <QString>

namespace NebrikAnnotation::TranslatedTextLayout {

inline constexpr double paddingRatio = 0.25;
inline constexpr double verticalPaddingRatio = 0.08;
inline constexpr double lineGapRatio = 0.18;
inline constexpr double maxExtraLineSpacingRatio = 0.8;
inline constexpr double minimumShrink = 0.55;
inline constexpr double minimumFontSize = 8;

// The limits within which a plate may grow.
struct Space {
    double minTop = 0;
    double maxBottom = 0;
    double minLeft = 0;
    double maxRight = 0;

    // The box itself: no growth.
    static Space none(const QRectF& box);
    // Growth downwards only, to the larger of the box's bottom and maxBottom.
    static Space below(const QRectF& box, double maxBottom);
    bool operator==(const Space&) const = default;
};

struct Fit {
    double fontSize = 0;
    QRectF box;              // the plate, padding included
    bool overflows = false;  // does not fit even at the smallest size in the widest plate
    bool operator==(const Fit&) const = default;
};

// The largest size from `startingFontSize` down to 55 % of it (never below 8),
// in half steps, whose plate fits with the box's top kept, trying every width
// option at each size; then the smallest size with the plate allowed to move up.
// The text is shaped once per call.
Fit fit(const QString& text, const QRectF& box, double startingFontSize, const Space& space);
// 0.82 × line height for CJK text, 0.78 otherwise, at least 8.
double startingFontSize(double lineHeight, bool isCJK);
double requiredHeight(const QString& text, double width, double fontSize);
int lineCount(const QString& text, double width, double fontSize);
// Spreads the lines over a taller plate: at most 0.8 f; 0 for one line or a
// plate at most 1 pixel taller than needed.
double extraLineSpacing(const QString& text, double width, double fontSize, double height);
// The lines as drawn in a plate of that width (ranges of `text`, widths with
// trailing spaces).
QList<AnnotationText::Line> lines(const QString& text, double width, double fontSize);
// The box's own width, then widened to the right limit, then the whole space.
QList<double> widthOptions(const QRectF& box, const Space& space);

}  // namespace NebrikAnnotation::TranslatedTextLayout
