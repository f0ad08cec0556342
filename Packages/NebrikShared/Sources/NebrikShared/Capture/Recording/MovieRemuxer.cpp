#include "NebrikShared/Capture/Recording/MovieRemuxer.h"

#include "NebrikShared/Capture/Recording/RecordingError.h"
#include "Platform/Files/FileMove.h"
#include "Platform/Recording/RecordingModuleLoader.h"

#include <QFile>
#include <QFileInfo>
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

namespace {

bool sameStreams(const Platform::Recording::MovieProbe& copy, const Platform::Recording::MovieProbe& original)
{
    if (!copy.ok || !original.ok || copy.streams.size() != original.streams.size())
        return false;
    for (qsizetype i = 0; i < copy.streams.size(); ++i) {
        if (copy.streams[i].type != original.streams[i].type || copy.streams[i].codec != original.streams[i].codec)
            return false;
    }
    return true;
}

}  // namespace

bool isFaithfulCopy(const QString& delivered, const QString& source)
{
    const auto* points = Platform::Recording::entryPoints();
    if (!points)
        return false;
    const auto copy = points->probe(delivered);
    const auto original = points->probe(source);
    if (!sameStreams(copy, original) || copy.duration <= 0)
        return false;
    if (std::fabs(copy.duration - original.duration) <= 0.5)
        return true;
    // A movie cut short (a full disk, a crash) announces samples its file
    // never received: the copy is judged by what the movie truly holds.
    const auto copyHolds = points->probeReadable(delivered);
    const auto originalHolds = points->probeReadable(source);
    if (!sameStreams(copyHolds, originalHolds))
        return false;
    for (qsizetype i = 0; i < copyHolds.streams.size(); ++i)
        if (copyHolds.streams[i].packets != originalHolds.streams[i].packets)
            return false;
    return std::fabs(copyHolds.duration - originalHolds.duration) <= 0.5;
}

std::optional<Contents> contents(const QString& movie)
{
    const auto* points = Platform::Recording::entryPoints();
    if (!points)
        return std::nullopt;
    const auto held = points->probeReadable(movie);
    if (!held.ok)
        return std::nullopt;
    Contents found{held.duration, 0};
    for (const auto& stream : held.streams)
        if (stream.type == QLatin1String("video")) {
            found.videoFrames = stream.packets;
            break;
        }
    return found;
}

bool holdsNothing(const QString& movie)
{
    const QFileInfo info(movie);
    if (!info.exists() || info.size() == 0)
        return true;
    const auto* points = Platform::Recording::entryPoints();
    if (!points)
        return false;
    const auto held = points->probeReadable(movie);
    if (!held.ok)
        return false;
    for (const auto& stream : held.streams)
        if (stream.packets > 0)
            return false;
    return true;
}

std::optional<QSize> pictureSize(const QString& movie)
{
    const auto* points = Platform::Recording::entryPoints();
    if (!points)
        return std::nullopt;
    for (const auto& stream : points->probe(movie).streams)
        if (stream.type == QLatin1String("video"))
            return QSize(stream.width, stream.height);
    return std::nullopt;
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
