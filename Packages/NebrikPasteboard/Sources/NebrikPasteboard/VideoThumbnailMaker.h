#pragma once
// PNG thumbnails of the first frame of a video file.
#include <QByteArray>
#include <QString>
#include <optional>

namespace NebrikPasteboard {

namespace VideoThumbnailMaker {

// The frame at the start of the video at the local path, upright as the stream's
// rotation asks, scaled down to fit inside maxPixel × maxPixel (never enlarged).
// Nothing for a missing file, no regular file, a file without video or an
// unreadable format. Synchronous: the caller waits while the frame is decoded.
std::optional<QByteArray> firstFramePNG(const QString& path, int maxPixel);

}  // namespace VideoThumbnailMaker

}  // namespace NebrikPasteboard
