#pragma once
// The label sequence of step badges (1, 2 … or a, b … z, aa …) and the font size
// that fits a label inside a badge. Pure; callable from any thread.
#include <QString>

namespace NebrikAnnotation::StepBadgeLabel {

// The label after `label`: digits count on as a signed 64-bit number, letters
// like an odometer keeping each wheel's case; anything else, and a number with
// no 64-bit successor, comes back unchanged. An empty label is followed by "1".
QString next(const QString& label);

// The size (never below 6) at which every line of the label, set bold, fits
// within 1.5 × radius in both directions. 6 for a non-finite radius.
double fittedFontSize(const QString& label, double radius);

}  // namespace NebrikAnnotation::StepBadgeLabel
