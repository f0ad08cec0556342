#include "NebrikShared/Capture/Recording/AudioTrackFinalizer.h"

#include "NebrikShared/Capture/Recording/RecordingError.h"
#include "NebrikShared/Capture/Recording/RecordingsInProgress.h"
#include "NebrikShared/Shared/System/SecurityScopedFileAccess.h"
#include "Platform/Files/FileMove.h"
#include "Platform/Recording/AudioRecordingModule.h"

#include <QFile>
#include <QUuid>

namespace NebrikShared::AudioTrackFinalizer {

QString finalize(const QString& movie, const QString& folder, const QString& name)
{
    const auto* module = Platform::Recording::audioEntryPoints();
    if (!module)
        throw RecordingError::writerFailed(QStringLiteral("the recording module is missing"));
    const SecurityScopedFileAccess::Handle access = SecurityScopedFileAccess::begin({movie});
    struct Stop {
        const SecurityScopedFileAccess::Handle& access;
        ~Stop() { access.stop(); }
    } stop{access};
    const QList<QUrl> urls = access.urls();
    const QString source = urls.isEmpty() ? movie : urls.first().toLocalFile();

    // Hidden while written; moved under its name only once complete.
    const QString partial = folder + QStringLiteral("/.") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                            QStringLiteral(".m4a.partial");
    QString error;
    int tracks = 0;
    switch (module->finalizeAudio(source, partial, kMixBitRate, &tracks, &error)) {
    case Platform::Recording::AudioFinalizeOutcome::noAudio:
        throw RecordingError(RecordingError::Kind::noAudioCaptured);
    case Platform::Recording::AudioFinalizeOutcome::failed:
        QFile::remove(partial);
        throw RecordingError::writerFailed(error);
    case Platform::Recording::AudioFinalizeOutcome::written: break;
    }
    const auto moved =
        Platform::FileMove::moveWithoutReplacing(partial, folder, name, Platform::FileMove::documentMode());
    if (!moved.ok()) {
        QFile::remove(partial);
        throw RecordingError::writerFailed(moved.error);
    }
    // The movie and the note of its start, when it has one.
    RecordingsInProgress::remove(source);
    SecurityScopedFileAccess::mint(QUrl::fromLocalFile(moved.path));
    return moved.path;
}

}  // namespace NebrikShared::AudioTrackFinalizer
