#include "NebrikShared/Capture/Recording/MovieRemuxer.h"

#include "NebrikShared/Capture/Recording/RecordingError.h"
#include "Platform/Files/FileMove.h"
#include "Platform/Recording/RecordingModuleLoader.h"

#include <QFile>
#include <QUuid>
#include <cmath>

namespace NebrikShared {

namespace {

const Platform::Recording::ModuleEntryPoints& module()
{
    const auto* points = Platform::Recording::entryPoints();
    if (!points)
        throw RecordingError(RecordingError::Kind::writerSetupFailed);
    return *points;
}

QString freshName(const QString& folder, const QString& suffix)
{
    return folder + QStringLiteral("/.") + QUuid::createUuid().toString(QUuid::WithoutBraces) + suffix;
}

}  // namespace

namespace MovieRemuxer {

QString remuxToMP4(const QString& source, const QString& folder, const QString& name, mode_t mode)
{
    const auto& m = module();
    const QString temporary = freshName(folder, QStringLiteral(".mp4.part"));
    QString error;
    if (!m.remuxToMP4(source, temporary, &error))
        throw RecordingError::writerFailed(error);
    const auto moved = Platform::FileMove::moveWithoutReplacing(temporary, folder, name, mode);
    if (!moved.ok()) {
        QFile::remove(temporary);
        throw RecordingError::writerFailed(moved.error);
    }
    return moved.path;
}

bool isFaithfulCopy(const QString& delivered, const QString& source)
{
    const auto* points = Platform::Recording::entryPoints();
    if (!points)
        return false;
    const auto copy = points->probe(delivered);
    const auto original = points->probe(source);
    if (!copy.ok || !original.ok || copy.streams.size() != original.streams.size())
        return false;
    for (qsizetype i = 0; i < copy.streams.size(); ++i) {
        if (copy.streams[i].type != original.streams[i].type || copy.streams[i].codec != original.streams[i].codec)
            return false;
    }
    return copy.duration > 0 && std::fabs(copy.duration - original.duration) <= 0.5;
}

}  // namespace MovieRemuxer

namespace RecordingAudioMixer {

QString mixIfNeeded(const QString& source, const QString& workFolder)
{
    const auto& m = module();
    const QString output = workFolder + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".mov";
    QString error;
    switch (m.mixIfNeeded(source, output, &error)) {
    case Platform::Recording::MixOutcome::unchanged: return source;
    case Platform::Recording::MixOutcome::mixed: return output;
    case Platform::Recording::MixOutcome::failed: break;
    }
    throw RecordingError::writerFailed(error);
}

}  // namespace RecordingAudioMixer

}  // namespace NebrikShared
