#include "NebrikShared/Capture/Recording/GIFExporter.h"

#include "NebrikMedia/GIFColorQuantizer.h"
#include "NebrikMedia/MedianCut.h"
#include "Platform/Files/FileMove.h"
#include "Platform/Recording/RecordingModuleLoader.h"

#include <QFile>
#include <QImage>
#include <QUuid>
#include <memory>

namespace NebrikShared::GIFExporter {

namespace R = Platform::Recording;
using NebrikMedia::GIFColorQuantizer;

namespace {

constexpr int kPaletteFrames = 5;
constexpr int kSamplesPerFrame = 12000;
// The shared palette leaves its last index free: the frames after the first
// mark with it what they leave as it was, transparent in the file.
constexpr int kUnchangedIndex = 255;

// The levels by which a still pixel of a recorded movie may differ from one
// frame to the next (the encoder's noise) and still count as unchanged.
constexpr int kStillTolerance = 6;

QImage wrap(const R::AnimationFrame& frame)
{
    return QImage(frame.bgra.data(), frame.width, frame.height, frame.width * 4, QImage::Format_ARGB32_Premultiplied);
}

// The shared palette from the first, the last and up to three evenly spaced kept frames.
std::shared_ptr<const GIFColorQuantizer> sharedQuantizer(const R::ModuleEntryPoints& module, const QString& movie,
                                                         const QList<double>& kept, double maxWidth)
{
    QList<double> times;
    for (int index : paletteFrameIndices(int(kept.size())))
        times.append(kept[index]);
    QList<uint32_t> samples;
    for (const R::AnimationFrame& frame : module.movieFramesAt(movie, times, maxWidth))
        samples += GIFColorQuantizer::samplePixels(wrap(frame), kSamplesPerFrame);
    if (samples.isEmpty())
        return nullptr;
    // Colours that fill areas of the screen exactly (white pages, black text) stay exact.
    auto quantizer = std::make_shared<const GIFColorQuantizer>(
        NebrikMedia::MedianCut::paletteKeepingFrequent(samples, kUnchangedIndex));
    return quantizer->palette().isEmpty() ? nullptr : quantizer;
}

}  // namespace

QList<int> keptIndices(const QList<double>& times, int fps)
{
    QList<int> kept;
    if (times.isEmpty())
        return kept;
    const double interval = 1.0 / double(fps);
    double threshold = times[0] - 0.001;
    for (qsizetype i = 0; i < times.size(); ++i) {
        if (times[i] >= threshold) {
            kept.append(int(i));
            threshold = times[i] + interval - 0.001;
        }
    }
    return kept;
}

QList<int> paletteFrameIndices(int n)
{
    const int picks = std::min(n, kPaletteFrames);
    QList<int> indices;
    for (int i = 0; i < picks; ++i)
        indices.append(picks == 1 ? 0 : i * (n - 1) / (picks - 1));
    return indices;
}

QList<double> frameDelays(const QList<double>& times, double fallback)
{
    QList<double> delays;
    for (qsizetype i = 0; i < times.size(); ++i) {
        const double delay = i + 1 < times.size() ? times[i + 1] - times[i] : fallback;
        delays.append(delay <= 0.02 ? 0.02 : (delay > 10 ? 10 : delay));
    }
    return delays;
}

Exported exportMovie(const QString& movie, const QString& folder, const QString& name, const Settings& settings,
                     const std::function<void(double)>& progress, mode_t mode)
{
    const R::ModuleEntryPoints* module = R::entryPoints();
    if (!module)
        throw ExportError(ExportError::Kind::encodeFailed, QStringLiteral("the recording module is missing"));
    QList<double> times;
    QString error;
    if (!module->movieFrameTimes(movie, &times, &error))
        throw ExportError(ExportError::Kind::unreadableMovie, error);
    const QList<int> kept = keptIndices(times, settings.fps);
    if (kept.isEmpty())
        throw ExportError(ExportError::Kind::unreadableMovie, QStringLiteral("the movie has no frames"));

    R::AnimationSettings animation;
    animation.movie = movie;
    for (int index : kept)
        animation.keptTimes.append(times[index]);
    animation.delays = frameDelays(animation.keptTimes, 1.0 / double(settings.fps));
    animation.maxWidthPixels = settings.maxWidthPixels;
    animation.apng = settings.container == Container::apng;
    animation.progress = progress;
    std::shared_ptr<const GIFColorQuantizer> shared;
    if (!animation.apng) {
        if (settings.highQualityPalette)
            shared = sharedQuantizer(*module, movie, animation.keptTimes, settings.maxWidthPixels);
        if (shared) {
            animation.sharedPalette = shared->palette();
            animation.unchangedIndex = kUnchangedIndex;
            animation.stillTolerance = kStillTolerance;
        }
        // Without a shared palette each frame gets one of its own, from the
        // same quantiser, and is stored whole.
        animation.mapFrame = [shared](const R::AnimationFrame& frame, const R::AnimationFrame* previous,
                                      std::vector<uint8_t>& indices) {
            std::shared_ptr<const GIFColorQuantizer> quantizer = shared;
            if (!quantizer)
                quantizer = std::make_shared<const GIFColorQuantizer>(
                    GIFColorQuantizer::sampling(GIFColorQuantizer::samplePixels(wrap(frame), kSamplesPerFrame), 256));
            const bool comparable = shared && previous && previous->width == frame.width &&
                                    previous->height == frame.height && previous->bgra.size() == frame.bgra.size();
            const size_t pixels = size_t(frame.width) * size_t(frame.height);
            if (frame.bgra.size() < pixels * 4)
                return QList<uint32_t>();
            indices.assign(pixels, 0);
            quantizer->mapFrame(frame.bgra.data(), comparable ? previous->bgra.data() : nullptr, frame.width,
                                frame.height, indices.data(), uint8_t(kUnchangedIndex));
            return quantizer->palette();
        };
    }

    const QString suffix = animation.apng ? QStringLiteral(".png.part") : QStringLiteral(".gif.part");
    animation.target = folder + QStringLiteral("/.") + QUuid::createUuid().toString(QUuid::WithoutBraces) + suffix;
    int frames = 0;
    const R::AnimationOutcome outcome = module->exportAnimation(animation, &frames, &error);
    if (outcome != R::AnimationOutcome::written) {
        QFile::remove(animation.target);
        throw ExportError(outcome == R::AnimationOutcome::unreadableMovie ? ExportError::Kind::unreadableMovie
                                                                          : ExportError::Kind::encodeFailed,
                          error);
    }
    const auto moved = Platform::FileMove::moveWithoutReplacing(animation.target, folder, name, mode);
    if (!moved.ok()) {
        QFile::remove(animation.target);
        throw ExportError(ExportError::Kind::encodeFailed, moved.error);
    }
    return {moved.path, frames};
}

}  // namespace NebrikShared::GIFExporter
