#pragma once
// Image and video payloads from a file path or from a pasteboard's image
// representations. Runs synchronously on the caller's thread and answers nothing
// for anything it cannot read or decode.
//
// A sticker's bitmap never holds more than ImageDownsampler::pixelBudget pixels:
// a larger image is decoded straight to that size (the decoders of PNG and JPEG
// never hold the full bitmap; a PNG of 16 bits a sample, which Qt's reader
// would decode whole first, past its allocation limit, is read row by row
// into that size), and every copy of the payload shares the one bitmap. The
// payload's data keeps the original bytes, read once.
#include "NebrikCore/Models/ClipItem.h"
#include "NebrikCore/Models/ClipKind.h"
#include "NebrikCore/Models/Representation.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <climits>
#include <optional>

namespace NebrikShared::PinnedImagePayloadResolver {

// The longer side of a video's first frame, in pixels.
inline constexpr int videoFrameMaxPixel = 4096;
// Image files larger than this are not read as images.
inline constexpr qint64 maxImageFileBytes = qint64(256) * 1024 * 1024;

// The bitmap a sticker shows for encoded image bytes: upright, reduced to the
// pixel budget when larger, and to maxLongerSide pixels on its longer side
// (decoded at that size, its natural size kept as its device-independent size).
// Nothing when the bytes are no image.
std::optional<QImage> image(const QByteArray& data, int maxLongerSide = INT_MAX);

// A video file (by its extension, in any case) becomes its first frame as PNG
// with the video's path; an image file (png, jpg, jpeg, gif, tiff, tif, bmp, webp,
// heic, heif, ico) its bytes with their type. Any other file is not opened.
std::optional<PinnedImagePayload> payloadForFilePath(const QString& path);
// For an image clip, the best image representation: the first of the types png,
// tiff, jpeg, gif, image in this order, else the first other "public." image
// type. For a file clip of one path, that file. Nothing for other kinds.
std::optional<PinnedImagePayload> payload(NebrikCore::ClipKind kind, const QString& title,
                                          const NebrikCore::Representations& representations);
std::optional<PinnedImagePayload> payload(const NebrikCore::ClipItem& item,
                                          const NebrikCore::Representations& representations);
bool isPinnableMediaPath(const QString& path);

}  // namespace NebrikShared::PinnedImagePayloadResolver
