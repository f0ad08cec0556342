#include "NebrikShared/Shared/System/QuickLookThumbnail.h"

#include "NebrikShared/Shared/System/SecurityScopedFileAccess.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Media/PdfPages.h"
#include "Platform/Media/VideoFrames.h"

#include <QCache>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>
#include <charconv>
#include <cmath>
#include <sys/stat.h>

namespace NebrikShared::QuickLookThumbnail {

namespace {

// A thumbnail in the shared cache is small; anything larger is not one.
constexpr qint64 kMaxSharedThumbnailBytes = 8 * 1024 * 1024;
constexpr int kDefaultPixels = 512;
constexpr int kMaxPixels = 4096;

std::optional<double> modificationSeconds(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9;
}

QImage fitted(QImage image, int pixels)
{
    if (image.isNull())
        return image;
    if (image.width() > pixels || image.height() > pixels)
        image = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

// A fresh entry of the desktop's shared thumbnail cache for the file.
QImage sharedThumbnail(const QString& path, int pixels)
{
    const QString cacheHome = Platform::StandardFolders::cacheHome();
    const auto mtime = modificationSeconds(path);
    if (cacheHome.isEmpty() || !mtime)
        return QImage();
    const QString uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    // Preferably the smallest size that is large enough, else the largest one.
    QList<int> sizes;
    for (int size : {128, 256, 512, 1024})
        if (size >= pixels)
            sizes.append(size);
    for (int size : {1024, 512, 256, 128})
        if (size < pixels)
            sizes.append(size);
    for (int size : sizes) {
        const QString file = sharedCachePath(cacheHome, uri, size);
        const auto bytes = Platform::RegularFile::readPrefix(file, kMaxSharedThumbnailBytes + 1);
        if (!bytes || bytes->size() > kMaxSharedThumbnailBytes)
            continue;
        // The keys may follow the pixels in the file: read the whole (small) picture.
        const QImage image = QImage::fromData(*bytes, "png");
        if (image.isNull() || image.text(QStringLiteral("Thumb::URI")) != uri)
            continue;
        bool ok = false;
        const qint64 stamp = image.text(QStringLiteral("Thumb::MTime")).toLongLong(&ok);
        if (ok && stamp == qint64(std::floor(*mtime)))
            return fitted(image, pixels);
    }
    return QImage();
}

QImage ownImageThumbnail(const Platform::RegularFile::Handle& handle, int pixels)
{
    QFile file;
    if (!file.open(handle.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return QImage();
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > pixels || size.height() > pixels))
        reader.setScaledSize(size.scaled(pixels, pixels, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return fitted(reader.read(), pixels);
}

QMimeType mimeTypeOf(const QString& path, const QFileInfo& info, bool regular)
{
    QMimeDatabase database;
    if (info.isDir())
        return database.mimeTypeForName(QStringLiteral("inode/directory"));
    if (regular) {
        // The name and the first bytes: the file is read only through RegularFile.
        const auto prefix = Platform::RegularFile::readPrefix(path, 4096);
        return database.mimeTypeForFileNameAndData(info.fileName(), prefix.value_or(QByteArray()));
    }
    // Special files by their kind alone, never opened.
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0) {
        const char* special = S_ISFIFO(status.st_mode)   ? "inode/fifo"
                              : S_ISSOCK(status.st_mode) ? "inode/socket"
                              : S_ISCHR(status.st_mode)  ? "inode/chardevice"
                              : S_ISBLK(status.st_mode)  ? "inode/blockdevice"
                                                         : nullptr;
        if (special)
            return database.mimeTypeForName(QString::fromLatin1(special));
    }
    return database.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

struct Cache {
    QMutex mutex;
    QCache<QString, Result> entries{48};
};

Cache& cache()
{
    static Cache c;
    return c;
}

}  // namespace

int pixelSize(double maxPixel, double scale)
{
    const double effectiveScale = std::isfinite(scale) ? std::max(scale, 1.0) : 1.0;
    const double pixels = maxPixel * effectiveScale;
    if (!std::isfinite(pixels) || !(pixels > 0))
        return kDefaultPixels;
    return int(std::clamp(std::round(pixels), 1.0, double(kMaxPixels)));
}

QString sharedCachePath(const QString& cacheHome, const QString& fileUri, int pixels)
{
    const char* folder = pixels <= 128 ? "normal" : pixels <= 256 ? "large" : pixels <= 512 ? "x-large" : "xx-large";
    const QByteArray md5 = QCryptographicHash::hash(fileUri.toUtf8(), QCryptographicHash::Md5).toHex();
    return cacheHome + QStringLiteral("/thumbnails/") + QLatin1String(folder) + u'/' + QString::fromLatin1(md5) +
           QStringLiteral(".png");
}

Result generateDetailed(const QString& path, double maxPixel, double scale)
{
    const int pixels = pixelSize(maxPixel, scale);
    const auto access = SecurityScopedFileAccess::begin({path});
    const QList<QUrl> urls = access.urls();
    const QString file = urls.isEmpty() ? path : urls.first().toLocalFile();
    const QFileInfo info(file);
    const bool regular = Platform::RegularFile::isRegularFile(file);
    const QMimeType mime = mimeTypeOf(file, info, regular);
    Result result;
    result.iconName = mime.isValid() ? mime.iconName() : QString();
    result.genericIconName = mime.isValid() ? mime.genericIconName() : QString();
    if (regular) {
        QImage image = sharedThumbnail(file, pixels);
        if (image.isNull()) {
            if (mime.name().startsWith(u"image/")) {
                if (const auto handle = Platform::RegularFile::open(file))
                    image = ownImageThumbnail(*handle, pixels);
            } else if (mime.name().startsWith(u"video/")) {
                image = Platform::VideoFrames::firstFrame(file, pixels);
            } else if (mime.inherits(QStringLiteral("application/pdf"))) {
                image = Platform::PdfPages::firstPage(file, pixels);
            }
        }
        if (!image.isNull()) {
            result.image = image;
            result.isFileIcon = false;
        }
    }
    access.stop();
    return result;
}

std::optional<QString> cacheKey(const QString& path, double modificationSeconds, double maxPixel, double scale)
{
    // Integers of 64 bits hold values below 2^63; beyond, or not finite, there is
    // no key.
    constexpr double limit = 9223372036854775808.0;
    for (double value : {maxPixel, scale})
        if (!std::isfinite(value) || value >= limit || value < -limit)
            return std::nullopt;
    if (!std::isfinite(modificationSeconds))
        return std::nullopt;
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, modificationSeconds);
    const QString seconds = QString::fromLatin1(buffer, written.ptr - buffer);
    return path + u'|' + seconds + u'|' + QString::number(qint64(maxPixel)) + u'|' + QString::number(qint64(scale));
}

std::optional<Result> cachedDetailed(const QString& path, double maxPixel, double scale)
{
    const auto mtime = modificationSeconds(path);
    if (!mtime)
        return std::nullopt;
    const auto key = cacheKey(path, *mtime, maxPixel, scale);
    if (!key)
        return generateDetailed(path, maxPixel, scale);
    {
        QMutexLocker lock(&cache().mutex);
        if (const Result* hit = cache().entries.object(*key))
            return *hit;
    }
    const Result result = generateDetailed(path, maxPixel, scale);
    QMutexLocker lock(&cache().mutex);
    cache().entries.insert(*key, new Result(result));
    return result;
}

void generateInBackground(const QString& path, double maxPixel, double scale, QObject* context,
                          std::function<void(Result)> done)
{
    const QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([path, maxPixel, scale, guard, done = std::move(done)] {
        Result result = generateDetailed(path, maxPixel, scale);
        // Whether the asker lives is checked on the main thread, where it dies.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, result = std::move(result)] {
                if (guard && done)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace NebrikShared::QuickLookThumbnail
