#include "NebrikShared/Capture/CaptureOutputPolicy.h"

#include "NebrikShared/Capture/Kit/CaptureSaveFolder.h"
#include "NebrikShared/Shared/System/LogCategory.h"
#include "Platform/Files/FileMove.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NebrikShared::CaptureOutputPolicy {

namespace {

void logFailure(const QString& path, const QString& reason)
{
    qCWarning(lcShared).noquote()
        << QStringLiteral("stikto: the screenshot %1 could not be saved: %2").arg(path, reason);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes the bytes to a new hidden file in the folder, flushed; its path, or
// nothing with the reason.
std::optional<QString> writeStaged(const QByteArray& png, const QString& folder, const QString& name, QString* reason)
{
    QByteArray staged = QFile::encodeName(folder + QStringLiteral("/.") + name) + ".XXXXXX";
    const int fd = ::mkostemp(staged.data(), O_CLOEXEC);
    if (fd < 0) {
        *reason = systemError(errno);
        return std::nullopt;
    }
    // Written in parts, each handed to the disk at once, so that the disk
    // works while the next part is copied and the flush before the move has
    // little left to wait for.
    constexpr qsizetype part = qsizetype(4) << 20;
    qsizetype done = 0;
    while (done < png.size()) {
        const ssize_t put = ::write(fd, png.constData() + done, size_t(std::min(part, png.size() - done)));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            *reason = systemError(put < 0 ? errno : ENOSPC);
            ::close(fd);
            ::unlink(staged.constData());
            return std::nullopt;
        }
        ::sync_file_range(fd, done, put, SYNC_FILE_RANGE_WRITE);
        done += put;
    }
    ::close(fd);
    return QFile::decodeName(staged);
}

}  // namespace

QString screenshotFilename(const QDateTime& at, const BuildTarget& target, const QString& ext)
{
    const QString stamp = QLocale::c().toString(at.toLocalTime(), QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss"));
    return target.displayName() + QStringLiteral(" Screenshot ") + stamp + u'.' + ext;
}

std::optional<QString> picturesFolder(const BuildTarget& target)
{
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        pictures = QDir::homePath() + QStringLiteral("/Pictures");
    const QString folder = pictures + u'/' + target.captureFolderName();
    if (!QDir().mkpath(folder)) {
        logFailure(folder, QStringLiteral("the folder cannot be made"));
        return std::nullopt;
    }
    return folder;
}

std::optional<QString> writePNGToDisk(const QByteArray& png, const QDateTime& at, const BuildTarget& target,
                                      Platform::UserDefaults& defaults)
{
    return writePNGToDisk(png, at, target, defaults, CaptureSaveFolder::captures());
}

std::optional<QString> writePNGToDisk(const QByteArray& png, const QDateTime& at, const BuildTarget& target,
                                      Platform::UserDefaults& defaults, const CaptureSaveFolder& saveFolder)
{
    const QString name = screenshotFilename(at, target, QStringLiteral("png"));
    try {
        return saveFolder.withFolder(defaults, [&](const QString& folder) -> std::optional<QString> {
            const QString intended = folder + u'/' + name;
            QString reason;
            const std::optional<QString> staged = writeStaged(png, folder, name, &reason);
            if (!staged) {
                logFailure(intended, reason);
                return std::nullopt;
            }
            const Platform::FileMove::Result moved =
                Platform::FileMove::moveWithoutReplacing(*staged, folder, name, Platform::FileMove::documentMode());
            if (!moved.ok()) {
                QFile::remove(*staged);
                logFailure(intended, moved.error);
                return std::nullopt;
            }
            return moved.path;
        });
    } catch (const CaptureFolderError& error) {
        logFailure(name, QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

}  // namespace NebrikShared::CaptureOutputPolicy
