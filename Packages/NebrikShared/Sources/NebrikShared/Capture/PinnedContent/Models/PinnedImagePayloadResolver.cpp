#include "NebrikShared/Capture/PinnedContent/Models/PinnedImagePayloadResolver.h"

#include "NebrikAnnotation/PngScaledDecoder.h"
#include "NebrikCore/FileURL/FileURLPathDecoder.h"
#include "NebrikCore/Models/UTI.h"
#include "NebrikPasteboard/ThumbnailMaker.h"
#include "NebrikPasteboard/VideoThumbnailMaker.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPath.h"
#include "NebrikShared/Shared/System/ImageDownsampler.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "NebrikShared/Shared/System/SecurityScopedFileAccess.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/System/AlternateSignalStack.h"
#include "Platform/Text/UnicodeText.h"

#include <QStringList>
#include <algorithm>
#include <climits>
#include <cmath>

namespace NebrikShared::PinnedImagePayloadResolver {

using namespace NebrikCore;
using namespace NebrikPasteboard;

namespace {

bool isImageFileExtension(const QString& lowered)
{
    static const QStringList extensions{"png", "jpg",  "jpeg", "gif",  "tiff", "tif",
                                        "bmp", "webp", "heic", "heif", "ico"};
    return extensions.contains(lowered);
}

QString pasteboardType(const QString& lowered)
{
    if (lowered == u"jpg" || lowered == u"jpeg")
        return UTI::jpeg;
    if (lowered == u"tiff" || lowered == u"tif")
        return UTI::tiff;
    if (lowered == u"gif")
        return UTI::gif;
    return UTI::png;
}

const Representation* bestImageRepresentation(const Representations& representations)
{
    for (const QString& type : {UTI::png, UTI::tiff, UTI::jpeg, UTI::gif, UTI::image})
        if (const Representation* found = firstOfType(representations, type))
            return found;
    const auto any = std::find_if(representations.begin(), representations.end(),
                                  [](const Representation& r) { return UTI::isImage(r.uti); });
    return any == representations.end() ? nullptr : &*any;
}

// Qt's PNG reader scales while it decodes only pictures of 8 bits a sample:
// a 16-bit one is decoded whole first, and one of millions of pixels is past
// its allocation limit. Such a PNG is read row by row into the smaller size
// instead, its natural size kept as the bitmap's device-independent size.
std::optional<QImage> pngReadRowByRow(const QByteArray& data, int maxPixel)
{
    const std::optional<QSize> natural = NebrikAnnotation::PngScaledDecoder::rowByRowSize(data);
    if (!natural || natural->isEmpty())
        return std::nullopt;
    const int longer = std::max(natural->width(), natural->height());
    const QSize target =
        longer > maxPixel ? NebrikPasteboard::ThumbnailMaker::fittedSize(*natural, maxPixel) : *natural;
    std::optional<QImage> picture = NebrikAnnotation::PngScaledDecoder::decodeScaled(data, target);
    if (!picture)
        return std::nullopt;
    picture->setDevicePixelRatio(double(std::max(target.width(), target.height())) / double(longer));
    return picture;
}

}  // namespace

std::optional<QImage> image(const QByteArray& data, int maxLongerSide)
{
    // Decoders run on workers: a stack overflow in one is still a crash.
    Platform::AlternateSignalStack::ensureForThisThread();
    NebrikShared::LaunchDiagnostics::runDecodeCrashTestIfRequested(data);
    int maxPixel = std::max(1, maxLongerSide);
    if (const auto natural = ImageDownsampler::naturalPixelSize(data)) {
        const double area = double(natural->width()) * double(natural->height());
        const int longer = std::max(natural->width(), natural->height());
        maxPixel = std::min(maxPixel, longer);
        if (area > double(ImageDownsampler::pixelBudget))
            maxPixel =
                std::min(maxPixel,
                         std::max(1,
                                  int(std::floor(longer * std::sqrt(double(ImageDownsampler::pixelBudget) / area)))));
    }
    if (std::optional<QImage> decoded = ImageDownsampler::downsample(data, maxPixel))
        return decoded;
    return pngReadRowByRow(data, maxPixel);
}

std::optional<PinnedImagePayload> payloadForFilePath(const QString& path)
{
    const QString extension = PinnedContentPath::pathExtension(path);
    const QString title = PinnedContentPath::lastPathComponent(path);
    if (UTI::isVideoFileExtension(extension)) {
        const auto frame = VideoThumbnailMaker::firstFramePNG(path, videoFrameMaxPixel);
        if (!frame)
            return std::nullopt;
        const auto picture = image(*frame);
        if (!picture)
            return std::nullopt;
        return PinnedImagePayload{*picture, *frame, UTI::png, title, PinnedImagePayload::ImageFile{path}, path};
    }
    const QString lowered = Platform::UnicodeText::lowercased(extension);
    if (!isImageFileExtension(lowered))
        return std::nullopt;
    // One read of a regular file, bounded: a FIFO or a growing file never stalls
    // or fills memory.
    const auto bytes = Platform::RegularFile::readPrefix(path, maxImageFileBytes + 1);
    if (!bytes || bytes->size() > maxImageFileBytes)
        return std::nullopt;
    const auto picture = image(*bytes);
    if (!picture)
        return std::nullopt;
    return PinnedImagePayload{*picture, *bytes, pasteboardType(lowered), title, PinnedImagePayload::ImageFile{path}};
}

std::optional<PinnedImagePayload> payload(ClipKind kind, const QString& title, const Representations& representations)
{
    if (kind == ClipKind::fileURL) {
        const QStringList paths = FileURLPathDecoder::paths(representations);
        if (paths.size() != 1)
            return std::nullopt;
        return SecurityScopedFileAccess::withAccess(paths,
                                                    [&](const auto&) { return payloadForFilePath(paths.first()); });
    }
    if (kind != ClipKind::image)
        return std::nullopt;
    const Representation* best = bestImageRepresentation(representations);
    if (!best)
        return std::nullopt;
    const auto picture = image(best->data);
    if (!picture)
        return std::nullopt;
    return PinnedImagePayload{*picture, best->data, best->uti, title, PinnedImagePayload::ImageData{}};
}

std::optional<PinnedImagePayload> payload(const ClipItem& item, const Representations& representations)
{
    return payload(item.kind, item.preview, representations);
}

bool isPinnableMediaPath(const QString& path)
{
    const QString extension = PinnedContentPath::pathExtension(path);
    return isImageFileExtension(Platform::UnicodeText::lowercased(extension)) || UTI::isVideoFileExtension(extension);
}

}  // namespace NebrikShared::PinnedImagePayloadResolver
