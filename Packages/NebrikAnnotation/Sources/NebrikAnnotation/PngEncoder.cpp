#include "NebrikAnnotation/PngEncoder.h"

#include "NebrikAnnotation/ImageKernels.h"

#include <QtEndian>
#include <algorithm>
#include <memory>
#include <new>
#include <vector>
#include <zlib.h>

namespace NebrikAnnotation::PngEncoder {

namespace {

// Rows are filtered and deflated in bands of about this many filtered bytes,
// each band on whichever pool thread is free. Every band starts with an empty
// window, which costs a few hundred bytes per band at most.
constexpr qsizetype bandBytes = qsizetype(2) << 20;
constexpr int zlibLevel = 1;

bool isOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QRgb all = 0xff000000u;
        for (int x = 0; x < image.width(); ++x)
            all &= line[x];
        if ((all >> 24) != 0xff)
            return false;
    }
    return true;
}

void appendBigEndian(QByteArray& out, quint32 value)
{
    const quint32 big = qToBigEndian(value);
    out.append(reinterpret_cast<const char*>(&big), 4);
}

// One chunk: length, type, the parts' bytes in turn, CRC over type and parts.
void appendChunk(QByteArray& out, const char* type, std::initializer_list<QByteArrayView> parts)
{
    qsizetype length = 0;
    for (const QByteArrayView part : parts)
        length += part.size();
    appendBigEndian(out, quint32(length));
    out.append(type, 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    for (const QByteArrayView part : parts) {
        if (part.isEmpty())
            continue;  // zlib reads a null buffer as a request for the initial value
        out.append(part);
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(part.data()), size_t(part.size()));
    }
    appendBigEndian(out, quint32(crc));
}

struct Band {
    int firstRow = 0;
    int rows = 0;
    QByteArray deflated;  // raw deflate, ending on a byte boundary
    uLong adler = 1;      // over the filtered bytes
    qsizetype filteredSize = 0;
};

// The band's rows with the "sub" filter, deflated without a zlib wrapper; the
// last band finishes the stream, the others end with a sync flush so the bands
// can be laid end to end.
bool deflateBand(const QImage& image, bool opaque, bool last, Band& band)
{
    const int channels = opaque ? 3 : 4;
    const qsizetype rowBytes = 1 + qsizetype(image.width()) * channels;
    const size_t filteredSize = size_t(rowBytes * band.rows);
    const std::unique_ptr<Bytef[]> filtered(new (std::nothrow) Bytef[filteredSize]);  // every byte is written
    if (!filtered)
        return false;
    for (int r = 0; r < band.rows; ++r) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(band.firstRow + r));
        Bytef* out = filtered.get() + r * rowBytes;
        *out++ = 1;  // sub: each byte less the same channel of the pixel before
        int red = 0, green = 0, blue = 0, alpha = 0;
        for (int x = 0; x < image.width(); ++x, out += channels) {
            const QRgb pixel = opaque ? line[x] : qUnpremultiply(line[x]);
            out[0] = Bytef(qRed(pixel) - red);
            out[1] = Bytef(qGreen(pixel) - green);
            out[2] = Bytef(qBlue(pixel) - blue);
            red = qRed(pixel), green = qGreen(pixel), blue = qBlue(pixel);
            if (!opaque) {
                out[3] = Bytef(qAlpha(pixel) - alpha);
                alpha = qAlpha(pixel);
            }
        }
    }
    band.filteredSize = qsizetype(filteredSize);
    band.adler = adler32_z(1, filtered.get(), filteredSize);

    z_stream stream{};
    if (deflateInit2(&stream, zlibLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    band.deflated.resize(qsizetype(deflateBound(&stream, uLong(filteredSize))) + 16);
    stream.next_in = filtered.get();
    stream.avail_in = uInt(filteredSize);
    stream.next_out = reinterpret_cast<Bytef*>(band.deflated.data());
    stream.avail_out = uInt(band.deflated.size());
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool done = last ? result == Z_STREAM_END : (result == Z_OK && stream.avail_in == 0 && stream.avail_out > 0);
    const qsizetype written = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (!done)
        return false;
    band.deflated.truncate(written);
    band.deflated.squeeze();
    return true;
}

}  // namespace

std::optional<QByteArray> encode(const QImage& source)
{
    if (source.isNull())
        return std::nullopt;
    // Pictures without alpha are read as they are; others as premultiplied
    // pixels, which is what the round trip keeps exactly.
    const bool noAlpha = !source.hasAlphaChannel();
    const QImage::Format format = noAlpha ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    const QImage image = source.format() == format ? source : source.convertToFormat(format);
    if (image.isNull())
        return std::nullopt;
    const bool opaque = noAlpha || isOpaque(image);
    const int channels = opaque ? 3 : 4;
    const qsizetype rowBytes = 1 + qsizetype(image.width()) * channels;
    // One band must stay below what a single deflate call takes in.
    const int rowsPerBand = int(std::clamp<qsizetype>(bandBytes / rowBytes, 1, image.height()));
    if (rowBytes * rowsPerBand > qsizetype(1) << 30)
        return std::nullopt;

    std::vector<Band> bands;
    for (int y = 0; y < image.height(); y += rowsPerBand) {
        Band& band = bands.emplace_back();
        band.firstRow = y;
        band.rows = std::min(rowsPerBand, image.height() - y);
    }
    const int count = int(bands.size());
    const bool deflated = ImageKernels::forEachInParallel(count, [&](int i) {
        return deflateBand(image, opaque, i == count - 1, bands[size_t(i)]);
    });
    if (!deflated)
        return std::nullopt;

    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian(header, quint32(image.width()));
    appendBigEndian(header, quint32(image.height()));
    header.append(char(8));               // bits per sample
    header.append(char(opaque ? 2 : 6));  // RGB or RGBA
    header.append(3, '\0');               // deflate, adaptive filters, not interlaced
    appendChunk(bytes, "IHDR", {header});
    appendChunk(bytes, "sRGB", {QByteArrayView("\0", 1)});  // perceptual

    qsizetype total = bytes.size() + 12 * (count + 1) + 6;
    for (const Band& band : bands)
        total += band.deflated.size();
    bytes.reserve(total);
    // The zlib stream is the bands laid end to end between a zlib header
    // (deflate, 32K window, fastest) and the Adler-32 of all filtered bytes.
    const QByteArray zlibHeader("\x78\x01", 2);
    uLong adler = 1;
    for (int i = 0; i < count; ++i) {
        Band& band = bands[size_t(i)];
        adler = i == 0 ? band.adler : adler32_combine(adler, band.adler, z_off_t(band.filteredSize));
        QByteArray trailer;
        if (i == count - 1)
            appendBigEndian(trailer, quint32(adler));
        appendChunk(bytes, "IDAT", {i == 0 ? QByteArrayView(zlibHeader) : QByteArrayView(), band.deflated, trailer});
        band.deflated = QByteArray();
    }
    appendChunk(bytes, "IEND", {});
    return bytes;
}

}  // namespace NebrikAnnotation::PngEncoder
