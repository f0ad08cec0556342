#pragma once
// PNG bytes with a fast zlib level and the cheap "sub" row filter: a 4K
// screenshot encodes in a fraction of the time of the default settings, at a
// somewhat larger size. Large pictures are deflated in bands on the idle
// threads of the global pool and laid end to end in one zlib stream. The bytes
// decode to exactly the image's pixels: premultiplied pixels are written
// straight (every premultiplied value survives the round trip), and an image
// whose every pixel is opaque is written without an alpha channel. Any thread.
#include <QByteArray>
#include <QImage>
#include <optional>

namespace NebrikAnnotation::PngEncoder {

// Nothing for a null image or a failed encode.
std::optional<QByteArray> encode(const QImage& image);

}  // namespace NebrikAnnotation::PngEncoder
