// Compiled with -ftree-vectorize (see the package's CMakeLists.txt) and cloned
// for AVX2, so the eight-lane loops run as one vector register each.
#include "NebrikShared/Capture/ScrollCapture/ScrollKernels.h"

#include <cmath>

namespace NebrikShared::ScrollKernels {

namespace {

inline float total(const float* s)
{
    return ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
}

}  // namespace

__attribute__((target_clones("avx2", "default"))) float absDiffSum(const float* __restrict a, const float* __restrict b,
                                                                   int count)
{
    // Four vector registers of partial sums: one alone would wait on its own
    // additions' latency.
    float s[8] = {}, t[8] = {}, u[8] = {}, v[8] = {};
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        for (int j = 0; j < 8; ++j)
            s[j] += std::fabs(a[i + j] - b[i + j]);
        for (int j = 0; j < 8; ++j)
            t[j] += std::fabs(a[i + 8 + j] - b[i + 8 + j]);
        for (int j = 0; j < 8; ++j)
            u[j] += std::fabs(a[i + 16 + j] - b[i + 16 + j]);
        for (int j = 0; j < 8; ++j)
            v[j] += std::fabs(a[i + 24 + j] - b[i + 24 + j]);
    }
    for (int j = 0; j < 8; ++j)
        s[j] = (s[j] + t[j]) + (u[j] + v[j]);
    float tail = 0;
    for (; i < count; ++i)
        tail += std::fabs(a[i] - b[i]);
    return total(s) + tail;
}

__attribute__((target_clones("avx2", "default"))) Moments moments(const float* __restrict a, const float* __restrict b,
                                                                  int count)
{
    float sa[8] = {}, sb[8] = {}, qa[8] = {}, qb[8] = {}, d[8] = {};
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        for (int j = 0; j < 8; ++j) {
            const float x = a[i + j];
            const float y = b[i + j];
            sa[j] += x;
            sb[j] += y;
            qa[j] += x * x;
            qb[j] += y * y;
            d[j] += x * y;
        }
    }
    Moments m;
    for (; i < count; ++i) {
        m.sumA += a[i];
        m.sumB += b[i];
        m.squaresA += a[i] * a[i];
        m.squaresB += b[i] * b[i];
        m.dot += a[i] * b[i];
    }
    m.sumA += total(sa);
    m.sumB += total(sb);
    m.squaresA += total(qa);
    m.squaresB += total(qb);
    m.dot += total(d);
    return m;
}

__attribute__((target_clones("avx2", "default"))) void sumAndSquares(const float* __restrict a, int count, float& sum,
                                                                     float& squares)
{
    float s[8] = {}, q[8] = {};
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        for (int j = 0; j < 8; ++j) {
            s[j] += a[i + j];
            q[j] += a[i + j] * a[i + j];
        }
    }
    float ts = 0, tq = 0;
    for (; i < count; ++i) {
        ts += a[i];
        tq += a[i] * a[i];
    }
    sum = total(s) + ts;
    squares = total(q) + tq;
}

__attribute__((target_clones("avx2", "default"))) void add(float* __restrict out, const float* __restrict in, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] += in[i];
}

__attribute__((target_clones("avx2", "default"))) void opaqueCopy(std::uint32_t* __restrict out,
                                                                  const std::uint32_t* __restrict in, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = in[i] | 0xff000000u;
}

__attribute__((target_clones("avx2", "default"))) void
lumaRow(float* __restrict out, const std::uint32_t* __restrict row, const int* __restrict columns, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::uint32_t pixel = row[columns[i]];
        const std::uint32_t red = (pixel >> 16) & 0xff;
        const std::uint32_t green = (pixel >> 8) & 0xff;
        const std::uint32_t blue = pixel & 0xff;
        // Rec. 601 weights out of 256 (77 + 150 + 29).
        out[i] = float((77 * red + 150 * green + 29 * blue) >> 8);
    }
}

}  // namespace NebrikShared::ScrollKernels
