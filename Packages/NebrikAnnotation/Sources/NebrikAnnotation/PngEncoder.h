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
#include <functional>
#include <memory>
#include <optional>

namespace NebrikAnnotation::PngEncoder {

// Nothing for a null image or a failed encode.
std::optional<QByteArray> encode(const QImage& image);

// Row y of a picture that is never whole in memory: either a pointer to its
// `width` pixels or `scratch` (room for that many) filled and returned. Called
// for every row once, from several threads at once, each with its own scratch.
using RowSource = std::function<const QRgb*(int y, QRgb* scratch)>;

// The picture given by its rows, RGB32 when `opaque` (written without alpha)
// and premultiplied ARGB32 otherwise (always written with alpha). Nothing for
// an empty size or a failed encode.
std::optional<QByteArray> encodeRows(QSize size, bool opaque, const RowSource& rows);

// The same bytes as encode() for an RGB32 picture whose rows are still being
// written from the top down (a premultiplied ARGB32 one is always written with
// its alpha channel, which encode() drops when every pixel is opaque): each band is deflated on an idle pool thread as
// soon as its rows are final, so encoding overlaps the making of the picture.
// The stream keeps the image's buffer alive and reads only rows reported
// final; the writer must write through a pointer it took before (a QImage
// copy held here would make scanLine() copy the picture). Destroying the
// stream waits for bands in flight. One writer thread.
class RowStream {
public:
    // Any format but those two gives a stream whose finish() gives nothing.
    explicit RowStream(const QImage& image);
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    // Rows 0 … rows − 1 hold their final pixels.
    void rowsFinal(int rows);
    // All rows final: the PNG bytes, or nothing when a band failed.
    std::optional<QByteArray> finish();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace NebrikAnnotation::PngEncoder
