#pragma once
// The vector routines of scroll matching: single-precision sums over float
// spans. Each sum runs in groups of eight partial sums, which GCC turns into
// vector lanes (a single accumulator is never vectorised, since that would
// reorder its additions); the partial sums are added in one fixed order at the
// end, so a result does not depend on the machine.
#include <cstdint>

namespace NebrikShared::ScrollKernels {

// The sum of |a − b|.
float absDiffSum(const float* a, const float* b, int count);
// The five sums of a correlation of a with b.
struct Moments {
    float sumA = 0;
    float sumB = 0;
    float squaresA = 0;
    float squaresB = 0;
    float dot = 0;
};
Moments moments(const float* a, const float* b, int count);
// The sum and the sum of squares of a.
void sumAndSquares(const float* a, int count, float& sum, float& squares);
// out += in.
void add(float* out, const float* in, int count);
// Grey values 0 … 255 of BGRA pixels (the bytes of a 32-bit QImage): integer
// luma of the pixel at columns[i] of the row, for each i.
// Copies 32-bit pixels, making each opaque: an RGB32 grab's unused byte may be
// anything, and premultiplied ARGB32 reads it as alpha.
void opaqueCopy(std::uint32_t* out, const std::uint32_t* in, int count);
void lumaRow(float* out, const std::uint32_t* row, const int* columns, int count);

}  // namespace NebrikShared::ScrollKernels
