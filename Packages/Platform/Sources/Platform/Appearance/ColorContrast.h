#pragma once
// Contrast between two colours as the accessibility guidelines define it: the
// ratio of their relative luminances (each plus 0.05), from 1 (same) to 21
// (black on white). Text wants 4.5, large marks and controls 3. Opacity is
// ignored: blend over the background first.
#include <QColor>

namespace Platform::ColorContrast {

double relativeLuminance(const QColor& color);
double ratio(const QColor& a, const QColor& b);

}  // namespace Platform::ColorContrast
