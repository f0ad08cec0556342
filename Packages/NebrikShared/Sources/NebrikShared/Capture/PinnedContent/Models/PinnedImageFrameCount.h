#pragma once
// Whether a sticker's image is animated. A QImage holds one frame, so the answer
// comes from the encoded bytes the image was made from (the payload's data).
#include <QByteArray>

namespace NebrikShared::PinnedImageFrameCount {

// True when the bytes are of an animated format and hold more than one frame.
// A multi-page document (TIFF) is not an animation.
bool isMultiFrame(const QByteArray& encodedImage);

}  // namespace NebrikShared::PinnedImageFrameCount
