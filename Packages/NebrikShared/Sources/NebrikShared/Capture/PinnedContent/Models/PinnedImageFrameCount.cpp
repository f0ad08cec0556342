#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageFrameCount.h"

#include <QBuffer>
#include <QImageReader>

namespace NebrikShared::PinnedImageFrameCount {

bool isMultiFrame(const QByteArray& encodedImage)
{
    if (encodedImage.isEmpty())
        return false;
    QByteArray bytes = encodedImage;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer);
    return reader.supportsAnimation() && reader.imageCount() > 1;
}

}  // namespace NebrikShared::PinnedImageFrameCount
