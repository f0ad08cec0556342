// The waveform of a ten-minute audio file, the longest an audio sticker reads:
// decoding, resampling to 8000 Hz mono and reducing to peak levels through the
// FFmpeg module. The goal is at most 2 s on 2 cores, for a CD-quality WAV and for
// an MP3 (when the ffmpeg command is there to make one).
#include "NebrikShared/Capture/PinnedContent/Audio/AudioWaveformLoader.h"

#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace NebrikShared;

namespace {

// 600 s of a 440 Hz tone, 44.1 kHz stereo 16-bit.
QString tenMinuteWav(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("ten.wav"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    constexpr quint32 rate = 44100, seconds = 600, channels = 2;
    const quint32 bytes = rate * seconds * channels * 2;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(channels) << rate << quint32(rate * channels * 2)
        << quint16(channels * 2) << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    QByteArray second(int(rate * channels * 2), Qt::Uninitialized);
    auto* samples = reinterpret_cast<qint16*>(second.data());
    for (quint32 i = 0; i < rate; ++i)
        samples[2 * i] = samples[2 * i + 1] = qint16(12000 * std::sin(2 * M_PI * 440 * i / rate));
    for (quint32 s = 0; s < seconds; ++s)
        file.write(second);
    return path;
}

void measure(benchmark::State& state, const QString& path)
{
    if (path.isEmpty()) {
        state.SkipWithError("no file");
        return;
    }
    for (auto _ : state) {
        const std::atomic<bool> go{false};
        const auto result = AudioWaveformLoader::waveform(path, go);
        if (!result.levels || result.levels->isEmpty())
            state.SkipWithError("no waveform");
        benchmark::DoNotOptimize(result);
    }
}

void BM_WaveformTenMinuteWav(benchmark::State& state)
{
    QTemporaryDir folder;
    measure(state, tenMinuteWav(folder));
}

void BM_WaveformTenMinuteMp3(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ten.mp3"));
    const int made = QProcess::execute(QStringLiteral("ffmpeg"),
                                       {"-y", "-loglevel", "error", "-f", "lavfi", "-i",
                                        "sine=frequency=440:duration=600", "-ac", "2", "-b:a", "192k", path});
    measure(state, made == 0 ? path : QString());
}

}  // namespace

BENCHMARK(BM_WaveformTenMinuteWav)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WaveformTenMinuteMp3)->Unit(benchmark::kMillisecond)->Iterations(3);
