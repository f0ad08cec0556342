#include "NebrikAnnotation/PngEncoder.h"

#include "NebrikAnnotation/ImageKernels.h"

#include <QThreadPool>
#include <QtEndian>
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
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
    for (int y = 0; y < image.height(); ++y)
        if (!ImageKernels::isOpaqueRow(reinterpret_cast<const QRgb*>(image.constScanLine(y)), image.width()))
            return false;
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
// The pixels to encode: RGB32 when opaque, premultiplied ARGB32 otherwise.
// Either an image's rows or rows given on demand by `source`.
struct Pixels {
    const uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    int width = 0;
    int height = 0;
    bool opaque = false;
    const RowSource* source = nullptr;

    const QRgb* line(int y, QRgb* scratch) const
    {
        return source ? (*source)(y, scratch) : reinterpret_cast<const QRgb*>(bits + bytesPerLine * y);
    }
    qsizetype rowBytes() const { return 1 + qsizetype(width) * (opaque ? 3 : 4); }
};

bool deflateBand(const Pixels& image, bool last, Band& band)
{
    const bool opaque = image.opaque;
    const int channels = opaque ? 3 : 4;
    const qsizetype rowBytes = image.rowBytes();
    const size_t filteredSize = size_t(rowBytes * band.rows);
    const std::unique_ptr<Bytef[]> filtered(new (std::nothrow) Bytef[filteredSize]);  // every byte is written
    if (!filtered)
        return false;
    // Room for a row the source makes up, kept per thread.
    thread_local std::vector<QRgb> scratch;
    if (image.source)
        scratch.resize(size_t(image.width));
    for (int r = 0; r < band.rows; ++r) {
        const QRgb* line = image.line(band.firstRow + r, scratch.data());
        Bytef* out = filtered.get() + r * rowBytes;
        *out++ = 1;  // sub: each byte less the same channel of the pixel before
        int red = 0, green = 0, blue = 0, alpha = 0;
        for (int x = 0; x < image.width; ++x, out += channels) {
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

// The bands of about bandBytes filtered bytes each; none when a band would
// exceed what a single deflate call takes in.
std::vector<Band> bandsOf(const Pixels& image)
{
    const qsizetype rowBytes = image.rowBytes();
    const int rowsPerBand = int(std::clamp<qsizetype>(bandBytes / rowBytes, 1, image.height));
    if (rowBytes * rowsPerBand > qsizetype(1) << 30)
        return {};
    std::vector<Band> bands;
    for (int y = 0; y < image.height; y += rowsPerBand) {
        Band& band = bands.emplace_back();
        band.firstRow = y;
        band.rows = std::min(rowsPerBand, image.height - y);
    }
    return bands;
}

QByteArray assemble(const Pixels& image, std::vector<Band>& bands)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian(header, quint32(image.width));
    appendBigEndian(header, quint32(image.height));
    header.append(char(8));                     // bits per sample
    header.append(char(image.opaque ? 2 : 6));  // RGB or RGBA
    header.append(3, '\0');                     // deflate, adaptive filters, not interlaced
    appendChunk(bytes, "IHDR", {header});
    appendChunk(bytes, "sRGB", {QByteArrayView("\0", 1)});  // perceptual

    const int count = int(bands.size());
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

}  // namespace

namespace {

std::optional<QByteArray> encodePixels(const Pixels& pixels)
{
    std::vector<Band> bands = bandsOf(pixels);
    if (bands.empty())
        return std::nullopt;
    const int count = int(bands.size());
    const bool deflated = ImageKernels::forEachInParallel(count, [&](int i) {
        return deflateBand(pixels, i == count - 1, bands[size_t(i)]);
    });
    if (!deflated)
        return std::nullopt;
    return assemble(pixels, bands);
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
    return encodePixels(
        {image.constBits(), image.bytesPerLine(), image.width(), image.height(), noAlpha || isOpaque(image)});
}

std::optional<QByteArray> encodeRows(QSize size, bool opaque, const RowSource& rows)
{
    if (size.isEmpty() || !rows)
        return std::nullopt;
    return encodePixels({nullptr, 0, size.width(), size.height(), opaque, &rows});
}

struct RowStream::State {
    QImage image;  // keeps the buffer alive while bands are deflated
    Pixels pixels;
    std::vector<Band> bands;
    std::mutex lock;
    std::condition_variable done;
    int ready = 0;     // bands whose rows are all final
    int claimed = 0;   // bands handed to a thread
    int finished = 0;  // bands deflated (or failed)
    bool failed = false;

    // Deflates ready bands until none is left unclaimed.
    void drain()
    {
        std::unique_lock guard(lock);
        while (claimed < ready && !failed) {
            const int index = claimed++;
            guard.unlock();
            const bool ok = deflateBand(pixels, index == int(bands.size()) - 1, bands[size_t(index)]);
            guard.lock();
            ++finished;
            failed = failed || !ok;
            done.notify_all();
        }
    }
};

RowStream::RowStream(const QImage& image) : m_state(std::make_shared<State>())
{
    State& state = *m_state;
    const bool opaque = image.format() == QImage::Format_RGB32;
    if (!opaque && image.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    state.image = image;
    state.pixels = Pixels{image.constBits(), image.bytesPerLine(), image.width(), image.height(), opaque};
    state.bands = bandsOf(state.pixels);
}

RowStream::~RowStream()
{
    // Bands in flight read the image: they end before it may go.
    std::unique_lock guard(m_state->lock);
    m_state->failed = true;
    m_state->done.wait(guard, [&] { return m_state->finished == m_state->claimed; });
}

void RowStream::rowsFinal(int rows)
{
    State& state = *m_state;
    int added = 0;
    {
        const std::lock_guard guard(state.lock);
        int ready = state.ready;
        while (ready < int(state.bands.size()) &&
               state.bands[size_t(ready)].firstRow + state.bands[size_t(ready)].rows <= rows)
            ++ready;
        added = ready - state.ready;
        state.ready = ready;
    }
    // Idle pool threads only, never queued: what they do not take, finish() does.
    for (int i = 0; i < added; ++i)
        if (!QThreadPool::globalInstance()->tryStart([state = m_state] { state->drain(); }))
            break;
}

std::optional<QByteArray> RowStream::finish()
{
    State& state = *m_state;
    if (state.bands.empty())
        return std::nullopt;
    rowsFinal(state.pixels.height);
    state.drain();
    std::unique_lock guard(state.lock);
    state.done.wait(guard, [&] { return state.finished == state.claimed; });
    if (state.failed || state.finished != int(state.bands.size()))
        return std::nullopt;
    guard.unlock();
    QByteArray bytes = assemble(state.pixels, state.bands);
    state.image = QImage();
    return bytes;
}

}  // namespace NebrikAnnotation::PngEncoder
