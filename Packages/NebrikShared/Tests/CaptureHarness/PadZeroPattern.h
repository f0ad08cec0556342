#pragma once
// The picture stikto-pad-zero-window shows, pixel by pixel, so that a scenario
// can check a copy of it without reading the window back: diagonal colour
// ramps, no two neighbours alike, every channel away from 0 and 255.
#include <cstdint>

namespace PadZeroPattern {

struct Rgb {
    uint8_t r, g, b;
};

inline Rgb at(int x, int y)
{
    return {uint8_t(16 + (x * 7 + y) % 224), uint8_t(16 + (y * 5 + x * 2) % 224), uint8_t(16 + (x * 3 + y * 3) % 224)};
}

}  // namespace PadZeroPattern
