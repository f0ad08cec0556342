// Pictures as their files describe themselves: the size read from the metadata
// alone (turned upright by the orientation tag), whether the file is animated,
// and a thumbnail made without decoding at full size. A thumbnail keeps the size
// asked for.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageFrameCount.h"
#include "NebrikShared/Shared/System/ImageDownsampler.h"
#include "Targets/FuzzSupport.h"
#include "Targets/FuzzTargets.h"

#include <algorithm>

namespace Fuzz {

namespace ImageDownsampler = NebrikShared::ImageDownsampler;

int fuzzMediaMetadata(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = bytes(data, size);
    if (const std::optional<QSize> natural = ImageDownsampler::naturalPixelSize(input))
        require(natural->width() >= 1 && natural->height() >= 1, "a natural size is at least 1 by 1");
    NebrikShared::PinnedImageFrameCount::isMultiFrame(input);
    constexpr int maxPixel = 64;
    if (const std::optional<QImage> thumbnail = ImageDownsampler::downsampledCGImage(input, maxPixel))
        require(std::max(thumbnail->width(), thumbnail->height()) <= maxPixel, "a thumbnail keeps the size asked for");
    return 0;
}

}  // namespace Fuzz
