#include "NebrikPasteboard/VideoThumbnailMaker.h"

#include "NebrikPasteboard/ThumbnailMaker.h"
#include "Platform/Media/VideoFrames.h"

namespace NebrikPasteboard {

namespace VideoThumbnailMaker {

std::optional<QByteArray> firstFramePNG(const QString& path, int maxPixel)
{
    const QImage frame = Platform::VideoFrames::firstFrame(path, maxPixel);
    if (frame.isNull())
        return std::nullopt;
    return ThumbnailMaker::encodePNG(frame);
}

}  // namespace VideoThumbnailMaker

}  // namespace NebrikPasteboard
