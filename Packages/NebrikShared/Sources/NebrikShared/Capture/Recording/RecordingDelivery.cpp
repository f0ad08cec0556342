#include "NebrikShared/Capture/Recording/RecordingDelivery.h"

#include "NebrikShared/Capture/Recording/CaptureSaveFolder.h"
#include "NebrikShared/Capture/Recording/MovieRemuxer.h"
#include "NebrikShared/Capture/Recording/RecordingDestination.h"
#include "NebrikShared/Capture/Recording/RecordingsInProgress.h"
#include "NebrikShared/Shared/System/LogCategory.h"
#include "Platform/Files/FileMove.h"

#include <QDebug>
#include <QFile>

namespace NebrikShared::RecordingDelivery {

QString deliverMP4(const QString& moviePath, const QDateTime& start, const QString& workFolder,
                   Platform::UserDefaults& defaults)
{
    const QString mixed = RecordingAudioMixer::mixIfNeeded(moviePath, workFolder);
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

}  // namespace NebrikShared::RecordingDelivery
