#include "NebrikShared/Capture/Recording/RecordingsInProgress.h"

#include "NebrikShared/Capture/Recording/MovieRemuxer.h"
#include "NebrikShared/Capture/Recording/RecordingDestination.h"
#include "NebrikShared/Capture/Recording/RecordingError.h"
#include "NebrikShared/Shared/System/LogCategory.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Recording/RecordingModuleLoader.h"
#include "Platform/Recording/RecordingTiming.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace NebrikShared::RecordingsInProgress {

namespace {

QString sidecarOf(const QString& moviePath)
{
    return moviePath.chopped(4) + QStringLiteral(".json");
}

QJsonObject sidecarFor(const QString& moviePath)
{
    QFile file(sidecarOf(moviePath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.read(4096)).object();
}

}  // namespace

bool isHeld(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

QDateTime startOf(const QString& moviePath)
{
    const QDateTime start =
        QDateTime::fromString(sidecarFor(moviePath).value(QStringLiteral("start")).toString(), Qt::ISODateWithMs);
    if (start.isValid())
        return start;
    // No sidecar: the movie's own time is the best guess.
    return QFileInfo(moviePath).lastModified();
}

void markWhole(const QString& moviePath)
{
    QJsonObject sidecar = sidecarFor(moviePath);
    if (!sidecar.contains(QStringLiteral("start")))
        sidecar.insert(QStringLiteral("start"), startOf(moviePath).toUTC().toString(Qt::ISODateWithMs));
    sidecar.insert(QStringLiteral("whole"), true);
    Platform::AtomicFile::write(sidecarOf(moviePath), QJsonDocument(sidecar).toJson(QJsonDocument::Compact));
}

bool isWhole(const QString& moviePath)
{
    return sidecarFor(moviePath).value(QStringLiteral("whole")).toBool();
}

QString folder(const QString& applicationSupport)
{
    if (applicationSupport.isEmpty())
        return {};
    const QString path = applicationSupport + QStringLiteral("/Recordings in progress");
    return Platform::StandardFolders::ensureOwnFolder(path) ? path : QString();
}

QString newMovie(const QString& folder, const QDateTime& start)
{
    const QString path = folder + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".mov");
    QJsonObject sidecar;
    sidecar.insert(QStringLiteral("start"), start.toUTC().toString(Qt::ISODateWithMs));
    Platform::AtomicFile::write(sidecarOf(path), QJsonDocument(sidecar).toJson(QJsonDocument::Compact));
    return path;
}

bool isOutOfRoom(const QString& folder)
{
    struct statvfs fs {};
    if (folder.isEmpty() || ::statvfs(QFile::encodeName(folder).constData(), &fs) != 0 || fs.f_blocks == 0)
        return false;
    return uint64_t(fs.f_bavail) * uint64_t(fs.f_frsize) < Platform::Recording::leastRoom;
}

void remove(const QString& moviePath)
{
    QFile::remove(moviePath);
    QFile::remove(sidecarOf(moviePath));
}

QList<Recovered> recoverLeftovers(const QString& folder, const QString& saveFolder, mode_t mode)
{
    QList<Recovered> recovered;
    if (folder.isEmpty())
        return recovered;
    const QStringList movies = QDir(folder).entryList({QStringLiteral("*.mov")}, QDir::Files, QDir::Name);
    for (const QString& name : movies) {
        const QString path = folder + u'/' + name;
        if (isHeld(path))
            continue;
        Recovered item{path, {}, {}, isWhole(path)};
        const QString fileName =
            item.whole
                ? RecordingDestination::fileName(startOf(path), QStringLiteral("mp4"), QTimeZone::systemTimeZone())
                : RecordingDestination::recoveredFileName(startOf(path), QTimeZone::systemTimeZone());
        try {
            const QString mixed = RecordingAudioMixer::mixIfNeeded(path, folder);
            try {
                item.path = MovieRemuxer::remuxToMP4(mixed, saveFolder, fileName, mode);
            } catch (...) {
                if (mixed != path)
                    QFile::remove(mixed);
                throw;
            }
            if (mixed != path)
                QFile::remove(mixed);
        } catch (const RecordingError& error) {
            item.error = error.description();
        }
        if (item.path.isEmpty()) {
            qCWarning(lcShared).noquote() << "[Nebrik] could not recover recording " + path + ": " + item.error;
            // Nothing in it to play: kept no longer, or it fails at every start.
            const auto* module = Platform::Recording::entryPoints();
            if (module && module->probe(path).streams.isEmpty())
                remove(path);
        } else {
            qCInfo(lcShared).noquote() << "[Nebrik] recovered recording " + path + " as " + item.path;
            remove(path);
        }
        recovered.append(item);
    }
    // The start notes of movies that were never written (a refused start).
    for (const QString& note : QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files)) {
        const QString path = folder + u'/' + note;
        if (!QFileInfo::exists(path.chopped(5) + QStringLiteral(".mov")))
            QFile::remove(path);
    }
    return recovered;
}

}  // namespace NebrikShared::RecordingsInProgress
