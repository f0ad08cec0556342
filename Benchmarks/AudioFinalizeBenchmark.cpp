// Finishing a ten-minute recording of sound alone into its M4A. Two tracks
// (microphone and system sound) are mixed into stereo AAC at 192 kb/s: the
// goal is at most 1.2 times ffmpeg's `amix` to AAC 192 kb/s of the same movie,
// run beside it. One track is copied as stored: the goal is at most 0.5 s.
#include "NebrikShared/Capture/Recording/AudioTrackFinalizer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace NebrikShared;

namespace {

// A recording-like QuickTime movie of 600 s: `tracks` mono AAC tracks at 64 kb/s.
const QString& tenMinuteMovie(int tracks)
{
    static QTemporaryDir folder;
    static QString made[3];
    QString& path = made[tracks];
    if (!path.isEmpty())
        return path;
    path = folder.filePath(QStringLiteral("ten-%1.mov").arg(tracks));
    QStringList args{"-v", "error", "-y"};
    for (int i = 0; i < tracks; ++i)
        args << "-f"
             << "lavfi"
             << "-i" << QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=600").arg(330 * (i + 1));
    for (int i = 0; i < tracks; ++i)
        args << "-map" << QString::number(i);
    args << "-c:a"
         << "aac"
         << "-ac"
         << "1"
         << "-b:a"
         << "64k"
         << "-f"
         << "mov" << path;
    if (QProcess::execute(QStringLiteral("ffmpeg"), args) != 0)
        path.clear();
    return path;
}

void finalizeCopies(benchmark::State& state, int tracks)
{
    const QString& source = tenMinuteMovie(tracks);
    if (source.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    QTemporaryDir out;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The finalizer removes its movie: each round gets a copy.
        const QString movie = out.filePath(QStringLiteral("rec-%1.mov").arg(round));
        QFile::copy(source, movie);
        const QString name = QStringLiteral("out-%1.m4a").arg(round++);
        state.ResumeTiming();
        try {
            AudioTrackFinalizer::finalize(movie, out.path(), name);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
        state.PauseTiming();
        QFile::remove(out.filePath(name));
        state.ResumeTiming();
    }
}

void BM_AudioFinalizeDownmixTenMinutes(benchmark::State& state)
{
    finalizeCopies(state, 2);
}
BENCHMARK(BM_AudioFinalizeDownmixTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference: ffmpeg mixing the same two tracks into AAC 192 kb/s.
void BM_AudioFinalizeDownmixFfmpegAmix(benchmark::State& state)
{
    const QString& source = tenMinuteMovie(2);
    QTemporaryDir out;
    for (auto _ : state) {
        const int status =
            QProcess::execute(QStringLiteral("ffmpeg"),
                              {"-v", "error", "-y", "-i", source, "-filter_complex", "[0:a:0][0:a:1]amix=inputs=2",
                               "-ac", "2", "-c:a", "aac", "-b:a", "192k", out.filePath(QStringLiteral("amix.m4a"))});
        if (status != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
    }
}
BENCHMARK(BM_AudioFinalizeDownmixFfmpegAmix)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AudioFinalizePassthroughTenMinutes(benchmark::State& state)
{
    finalizeCopies(state, 1);
}
BENCHMARK(BM_AudioFinalizePassthroughTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
