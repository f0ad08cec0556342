#include "NebrikShared/Capture/Recording/RecordingDelivery.h"

#include "NebrikShared/Capture/Kit/CaptureSaveFolder.h"
#include "NebrikShared/Capture/Recording/GIFExporter.h"
#include "NebrikShared/Capture/Recording/MovieRemuxer.h"
#include "NebrikShared/Capture/Recording/RecordingDestination.h"
#include "NebrikShared/Capture/Recording/RecordingError.h"
#include "NebrikShared/Capture/Recording/RecordingsInProgress.h"
#include "NebrikShared/Shared/System/LogCategory.h"
#include "Platform/Files/FileMove.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace NebrikShared::RecordingDelivery {

QString deliverMP4(const QString& moviePath, const QDateTime& start, const QString& workFolder,
                   Platform::UserDefaults& defaults)
{
    // A failed mix delivers the movie with its tracks unmixed.
    QString mixed = moviePath;
    try {
        mixed = RecordingAudioMixer::mixIfNeeded(moviePath, workFolder);
    } catch (const RecordingError&) {}
    struct RemoveMix {
        QString mixed, movie;
        ~RemoveMix()
        {
            if (mixed != movie)
                QFile::remove(mixed);
        }
    } removeMix{mixed, moviePath};
    const QString name = RecordingDestination::fileName(start, QStringLiteral("mp4"), QTimeZone::systemTimeZone());
    const QString delivered = CaptureSaveFolder::captures().withFolder(defaults, [&](const QString& folder) {
        return MovieRemuxer::remuxToMP4(mixed, folder, name, Platform::FileMove::documentMode());
    });
    if (MovieRemuxer::isFaithfulCopy(delivered, mixed))
        RecordingsInProgress::remove(moviePath);
    else
        qCWarning(lcShared).noquote() << "[Nebrik] recording kept at " + moviePath + ": " + delivered +
                                             " does not match it";
    return delivered;
}

namespace {

using Kind = RecordingDeliveryOutcome::Kind;

void logFailure(const QString& what, const QString& why)
{
    qCWarning(lcShared).noquote() << "[Nebrik] " + what + ": " + why;
}

// The movie itself, as .mov, into the save folder; empty when that failed,
// with why in `error`.
QString keepAsMovie(const QString& moviePath, const QDateTime& start, Platform::UserDefaults& defaults, QString& error)
{
    const QString name = RecordingDestination::fileName(start, QStringLiteral("mov"), QTimeZone::systemTimeZone());
    try {
        const Platform::FileMove::Result moved =
            CaptureSaveFolder::captures().withFolder(defaults, [&](const QString& folder) {
                return Platform::FileMove::moveWithoutReplacing(moviePath, folder, name,
                                                                Platform::FileMove::documentMode());
            });
        if (moved.ok())
            return moved.path;
        error = moved.error;
    } catch (const CaptureFolderError& thrown) {
        error = QString::fromUtf8(thrown.what());
    }
    logFailure(QStringLiteral("recording delivery failed"),
               error + "; the movie stays at " + moviePath + " and is recovered at the next start");
    return {};
}

// Nothing delivered: the movie stays where it was recorded, when it is there,
// for the person to be told where. One that was finished is marked whole, so
// that the next start delivers it as the recording it is, not as one cut short.
RecordingDeliveryOutcome failedKeeping(const QString& moviePath, const QString& error, bool finished)
{
    RecordingDeliveryOutcome outcome{Kind::failed, {}};
    outcome.error = error;
    if (QFileInfo::exists(moviePath)) {
        outcome.file = moviePath;
        if (finished)
            RecordingsInProgress::markWhole(moviePath);
    }
    return outcome;
}

// What a delivered movie holds: its size, and for one cut short what it truly
// holds, since the writer's own counts went with its failure.
RecordingDeliveryOutcome described(RecordingDeliveryOutcome outcome, bool finished)
{
    outcome.pixelSize = MovieRemuxer::pictureSize(outcome.file).value_or(QSize());
    if (finished)
        return outcome;
    if (const auto held = MovieRemuxer::contents(outcome.file)) {
        outcome.duration = held->duration;
        outcome.frames = held->videoFrames;
    } else {
        logFailure(QStringLiteral("recording cut short"), "could not read what " + outcome.file + " holds");
    }
    return outcome;
}

RecordingDeliveryOutcome deliverMovie(const RecordingDeliveryRequest& request, const QString& workFolder,
                                      Platform::UserDefaults& defaults)
{
    try {
        return described({Kind::delivered, deliverMP4(request.moviePath, request.start, workFolder, defaults)},
                         request.finished);
    } catch (const CaptureFolderError& error) {
        logFailure(QStringLiteral("recording delivery failed"), QString::fromUtf8(error.what()) +
                                                                    "; the movie stays at " + request.moviePath +
                                                                    " and is recovered at the next start");
        return failedKeeping(request.moviePath, QString::fromUtf8(error.what()), request.finished);
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("MP4 remux failed, delivering .mov"), QString::fromUtf8(error.what()));
    }
    QString error;
    const QString mov = keepAsMovie(request.moviePath, request.start, defaults, error);
    return mov.isEmpty() ? failedKeeping(request.moviePath, error, request.finished)
                         : described({Kind::delivered, mov}, request.finished);
}

}  // namespace

RecordingDeliveryOutcome deliver(const RecordingDeliveryRequest& request, const QString& workFolder,
                                 Platform::UserDefaults& defaults, const std::function<void(double)>& progress)
{
    // Cut short before anything reached the disk: an empty file is no recording.
    if (!request.finished && MovieRemuxer::holdsNothing(request.moviePath)) {
        logFailure(QStringLiteral("recording cut short"),
                   request.writeError + "; nothing of it reached " + request.moviePath + ", which is removed");
        RecordingsInProgress::remove(request.moviePath);
        RecordingDeliveryOutcome outcome{Kind::nothingKept, {}};
        outcome.error = request.writeError;
        return outcome;
    }
    if (!QFileInfo::exists(request.moviePath)) {
        logFailure(QStringLiteral("recording finish failed"), "no movie at " + request.moviePath);
        return failedKeeping(request.moviePath, QStringLiteral("no movie was written"), false);
    }
    if (request.format == RecordingFormat::mp4)
        return deliverMovie(request, workFolder, defaults);

    const QString name =
        RecordingDestination::fileName(request.start, QStringLiteral("gif"), QTimeZone::systemTimeZone());
    try {
        const GIFExporter::Exported exported =
            CaptureSaveFolder::captures().withFolder(defaults, [&](const QString& folder) {
                return GIFExporter::exportMovie(request.moviePath, folder, name, request.gif, progress,
                                                Platform::FileMove::documentMode());
            });
        RecordingsInProgress::remove(request.moviePath);
        RecordingDeliveryOutcome outcome{Kind::delivered, exported.path};
        outcome.pixelSize = QImageReader(exported.path).size();
        outcome.frames = exported.frames;
        return outcome;
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("GIF export failed"), QString::fromUtf8(error.what()));
    }
    QString error;
    const QString mov = keepAsMovie(request.moviePath, request.start, defaults, error);
    return mov.isEmpty() ? failedKeeping(request.moviePath, error, request.finished)
                         : RecordingDeliveryOutcome{Kind::keptAsMovie, mov};
}

}  // namespace NebrikShared::RecordingDelivery
