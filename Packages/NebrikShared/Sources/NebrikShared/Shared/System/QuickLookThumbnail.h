#pragma once
// Preview pictures of files for file cards and lists. In order of preference: the
// desktop's shared thumbnail cache (~/.cache/thumbnails, when its entry is fresh
// for the file's URI and modification time), a picture of our own (an image
// scaled down, a video's first frame, a PDF's first page), else the file's
// icon: the name of the theme icon of its MIME type, which the caller draws.
//
// Files are read only through RegularFile: a FIFO, socket or device is never
// opened and gets its icon at once. A recent results cache of 48 entries is keyed
// by path, modification time, size and scale; sizes or scales that are not
// finite (or beyond a 64-bit integer) bypass it.
//
// Threads: generateDetailed and cachedDetailed block while they decode; run them
// off the main thread (generateInBackground does). They touch no widgets.
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace NebrikShared::QuickLookThumbnail {

struct Result {
    // The picture; null when only an icon is known (then draw `iconName`).
    QImage image;
    bool isFileIcon = true;
    // The theme icon of the file's MIME type, e.g. "image-png" or "folder".
    QString iconName;
    // A generic icon to try when the theme lacks `iconName`.
    QString genericIconName;
};

// The pixel size asked of a generator: maxPixel × max(scale, 1), within 1 to
// 4096; sizes that are not finite or not positive give 512 pixels.
int pixelSize(double maxPixel, double scale);

Result generateDetailed(const QString& path, double maxPixel, double scale);
// Nothing when the file's modification time cannot be read.
std::optional<Result> cachedDetailed(const QString& path, double maxPixel, double scale);

// The key of the cache, "<path>|<mtime seconds, shortest form>|<size>|<scale>";
// nothing when the size or scale is not finite or out of a 64-bit integer's range.
std::optional<QString> cacheKey(const QString& path, double modificationSeconds, double maxPixel, double scale);

// The freedesktop cache file for a file URI at a pixel size (the smallest of
// normal 128, large 256, x-large 512 and xx-large 1024 that holds it), and the
// folder name that goes with it.
QString sharedCachePath(const QString& cacheHome, const QString& fileUri, int pixels);

// Runs generateDetailed on the thread pool and delivers on the main thread while
// context lives.
void generateInBackground(const QString& path, double maxPixel, double scale, QObject* context,
                          std::function<void(Result)> done);

}  // namespace NebrikShared::QuickLookThumbnail
