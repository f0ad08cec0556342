#pragma once
// The card's text size: whole points within 9...30, one step per key press, one
// step per 6 points of Ctrl/Alt scrolling (the rest carried to the next event),
// and pinching scales the size. Pure functions.
#include <utility>

namespace NebrikShared::TranslationCardTextSize {

inline constexpr double defaultSize = 13;
inline constexpr double minimum = 9;
inline constexpr double maximum = 30;
inline constexpr int keyStep = 1;
inline constexpr double scrollStep = 6;

// Rounded (halves away from zero) into minimum...maximum; not finite → default.
double clamped(double size);
double stepped(double size, int steps);
double magnified(double size, double magnification);
// The size a stored value reads as: 13 when it is absent or not above 0.
double fromStored(double stored);
// Whole steps in accumulated + delta (toward zero) and what is left over.
std::pair<int, double> scrollSteps(double accumulated, double delta);

}  // namespace NebrikShared::TranslationCardTextSize
