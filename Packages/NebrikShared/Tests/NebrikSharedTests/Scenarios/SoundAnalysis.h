#pragma once
// What a recording's sound holds, as a listener would check it: the first
// sound track decoded by ffmpeg to 48 kHz mono, its loudness per 100 ms and
// the frequency of a tone in it.
#include "TestSupport/TestSupport.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace CaptureScenario {

struct DecodedSound {
    static constexpr int kRate = 48000;
    std::vector<float> samples;
    double seconds() const { return double(samples.size()) / kRate; }

    // The root mean square of each 100 ms, from the start.
    std::vector<double> rmsPerTenth() const
    {
        std::vector<double> rms;
        const size_t block = kRate / 10;
        for (size_t at = 0; at + block <= samples.size(); at += block) {
            double sum = 0;
            for (size_t i = at; i < at + block; ++i)
                sum += double(samples[i]) * samples[i];
            rms.push_back(std::sqrt(sum / double(block)));
        }
        return rms;
    }
    // The frequency of the tone in the longest run of 100 ms blocks louder
    // than `rms` within two times (s), by its rising zero crossings from the
    // first to the last: quiet stretches of coded silence cross zero at random.
    double frequency(double from, double to, double rms) const
    {
        const std::vector<double> blocks = rmsPerTenth();
        const size_t first = size_t(std::max(0.0, from) * 10);
        const size_t last = std::min(blocks.size(), size_t(std::max(0.0, to) * 10));
        size_t bestStart = 0;
        size_t bestLength = 0;
        size_t length = 0;
        for (size_t i = first; i < last; ++i) {
            length = blocks[i] > rms ? length + 1 : 0;
            if (length > bestLength) {
                bestLength = length;
                bestStart = i + 1 - length;
            }
        }
        // The run's first and last blocks may hold its onset and its end.
        if (bestLength < 3)
            return 0;
        const size_t begin = (bestStart + 1) * (kRate / 10);
        const size_t end = (bestStart + bestLength - 1) * (kRate / 10);
        long firstCrossing = -1;
        long lastCrossing = -1;
        int crossings = 0;
        for (size_t i = begin + 1; i < end; ++i) {
            if (samples[i - 1] < 0 && samples[i] >= 0) {
                if (firstCrossing < 0)
                    firstCrossing = long(i);
                lastCrossing = long(i);
                ++crossings;
            }
        }
        if (crossings < 2)
            return 0;
        return double(crossings - 1) * kRate / double(lastCrossing - firstCrossing);
    }
};

// The first sound track of `path`; empty when it has none.
inline DecodedSound decodeSound(const QString& path)
{
    const auto r =
        TestSupport::run("ffmpeg",
                         {"-v", "error", "-i", path, "-map", "0:a:0", "-ac", "1", "-ar", "48000", "-f", "f32le", "-"},
                         120000);
    DecodedSound sound;
    if (!r.finished || r.exitCode != 0)
        return sound;
    sound.samples.resize(size_t(r.out.size()) / sizeof(float));
    std::memcpy(sound.samples.data(), r.out.constData(), sound.samples.size() * sizeof(float));
    return sound;
}

}  // namespace CaptureScenario
