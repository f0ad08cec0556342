#pragma once
// The height of a translation pane shown below other content: 80...720 points,
// 220 when automatic, and never so tall that less than 110 points stay for the
// content above it (unless that would take the pane below 80). Pure functions.

namespace NebrikShared::TranslationPaneHeight {

inline constexpr double automatic = 220;
inline constexpr double minimum = 80;
inline constexpr double maximum = 720;
inline constexpr double minimumContentAbove = 110;

double clamped(double height);
// available: the height the pane and the content above it share; 0 or less when
// unknown.
double resolved(double height, double available);

}  // namespace NebrikShared::TranslationPaneHeight
