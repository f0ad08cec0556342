#include "NebrikAnnotation/PngScaledDecoder.h"

#include <QColorSpace>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <png.h>
#include <sys/mman.h>
#include <vector>

namespace NebrikAnnotation::PngScaledDecoder {

namespace {

constexpr char signature[] = "\x89PNG\r\n\x1a\n";

// Where each source pixel (or row) goes: `weight` of it to the target cell
// `cell`, the rest to the cell after it. A target cell covers at least one
// source pixel, so no source pixel reaches more than two cells.
struct Split {
    int cell = 0;
    float weight = 1;
};

std::vector<Split> splits(int source, int target)
{
    std::vector<Split> out(static_cast<size_t>(source));
    const double step = double(source) / target;
    for (int i = 0; i < source; ++i) {
        const int cell = std::min(int(std::floor(i / step)), target - 1);
        const double boundary = (cell + 1) * step;
        out[size_t(i)] = {cell, float(std::clamp(boundary - i, 0.0, 1.0))};
    }
    return out;
}

struct Reader {
    const QByteArray* bytes = nullptr;
    size_t offset = 0;
};

void readBytes(png_structp png, png_bytep out, size_t count)
{
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    if (count > size_t(reader->bytes->size()) - reader->offset)
        png_error(png, "truncated");
    std::memcpy(out, reader->bytes->constData() + reader->offset, count);
    reader->offset += count;
}

[[noreturn]] void failed(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignored(png_structp, png_const_charp) {}

// An uninitialised image whose buffer the kernel may back with huge pages: on
// a virtual machine each first touch of a small page costs tens of
// microseconds, which for a 44 MiB picture is more than decoding it.
QImage largeImage(QSize size, QImage::Format format)
{
    constexpr size_t hugePage = size_t(2) << 20;
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
    if (bytes < hugePage)
        return QImage(size, format);
    const size_t capacity = (bytes + hugePage - 1) / hugePage * hugePage;
    void* buffer = std::aligned_alloc(hugePage, capacity);
    if (!buffer)
        return {};
    madvise(buffer, capacity, MADV_HUGEPAGE);  // advice only: small pages when refused
    return QImage(static_cast<uchar*>(buffer), size.width(), size.height(), bytesPerLine, format, std::free, buffer);
}

// Sums of the rows that reach the target rows still open, and the finished
// target rows written out as they close.
class Scaler {
public:
    Scaler(QSize source, QSize target, uchar* bits, qsizetype bytesPerLine, bool alpha)
        : m_columns(splits(source.width(), target.width()))
        , m_rows(splits(source.height(), target.height()))
        , m_target(target)
        , m_bits(bits)
        , m_bytesPerLine(bytesPerLine)
        , m_alpha(alpha)
        , m_scale(float(double(target.width()) * target.height() / (double(source.width()) * source.height())))
        , m_line(size_t(target.width() + 1) * 4)
        , m_current(size_t(target.width()) * 4)
        , m_next(size_t(target.width()) * 4)
    {}

    int closedRows() const { return m_open; }

    // One source row of RGBA bytes, rows in order.
    void add(int y, const png_byte* rgba)
    {
        // Across: the row's pixels summed into the target columns.
        std::fill(m_line.begin(), m_line.end(), 0.f);
        float* line = m_line.data();
        const Split* columns = m_columns.data();
        const int width = int(m_columns.size());
        for (int x = 0; x < width; ++x, rgba += 4) {
            float r = rgba[0], g = rgba[1], b = rgba[2];
            const float a = rgba[3];
            if (m_alpha) {
                const float f = a / 255.f;
                r *= f, g *= f, b *= f;
            }
            const Split s = columns[x];
            float* cell = line + size_t(s.cell) * 4;
            const float w = s.weight, rest = 1.f - w;
            cell[0] += w * r, cell[1] += w * g, cell[2] += w * b, cell[3] += w * a;
            cell[4] += rest * r, cell[5] += rest * g, cell[6] += rest * b, cell[7] += rest * a;
        }
        // Down: the row into the open target row and the one after it.
        const Split s = m_rows[size_t(y)];
        while (m_open < s.cell)
            close();
        const float w = s.weight, rest = 1.f - w;
        const size_t n = m_current.size();
        float* current = m_current.data();
        float* next = m_next.data();
        for (size_t i = 0; i < n; ++i) {
            current[i] += w * line[i];
            next[i] += rest * line[i];
        }
    }

    // Writes the target rows still open.
    void finish()
    {
        while (m_open < m_target.height())
            close();
    }

private:
    void close()
    {
        auto* out = reinterpret_cast<QRgb*>(m_bits + m_bytesPerLine * m_open);
        const float* sums = m_current.data();
        for (int x = 0; x < m_target.width(); ++x, sums += 4) {
            const int a = std::clamp(int(sums[3] * m_scale + 0.5f), 0, 255);
            int r = std::clamp(int(sums[0] * m_scale + 0.5f), 0, 255);
            int g = std::clamp(int(sums[1] * m_scale + 0.5f), 0, 255);
            int b = std::clamp(int(sums[2] * m_scale + 0.5f), 0, 255);
            if (m_alpha)
                r = std::min(r, a), g = std::min(g, a), b = std::min(b, a);
            out[x] = m_alpha ? qRgba(r, g, b, a) : qRgb(r, g, b);
        }
        std::swap(m_current, m_next);
        std::fill(m_next.begin(), m_next.end(), 0.f);
        ++m_open;
    }

    const std::vector<Split> m_columns;
    const std::vector<Split> m_rows;
    const QSize m_target;
    uchar* const m_bits;
    const qsizetype m_bytesPerLine;
    const bool m_alpha;
    const float m_scale;        // one over the source area of a target pixel
    std::vector<float> m_line;  // one cell more, for the last pixel's empty rest
    std::vector<float> m_current;
    std::vector<float> m_next;
    int m_open = 0;
};

struct Decode {
    Reader reader;
    QSize target;
    QImage out;
    std::vector<png_byte> row;
    std::optional<Scaler> scaler;
    const Progress* progress = nullptr;
};

// Everything that libpng may leave by its long jump: no object with a
// destructor lives in this frame.
bool run(png_structp png, png_infop info, Decode& decode)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &decode.reader, readBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        return false;
    if (int(width) < decode.target.width() || int(height) < decode.target.height())
        return false;
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    png_set_expand(png);
    png_set_scale_16(png);
    if (!(colourType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    if (!(colourType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        return false;

    decode.out = largeImage(decode.target, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (decode.out.isNull())
        return false;
    // Tagged while no one else holds the image, so tagging costs no copy.
    decode.out.setColorSpace(QColorSpace(QColorSpace::SRgb));
    decode.row.resize(size_t(width) * 4);
    // Rows are written through this pointer, so a copy of the image held by
    // the progress callback does not make each write copy the picture.
    uchar* const bits = decode.out.bits();
    decode.scaler.emplace(QSize(int(width), int(height)), decode.target, bits, decode.out.bytesPerLine(), alpha);
    const Progress* progress = decode.progress && *decode.progress ? decode.progress : nullptr;
    if (progress)
        (*progress)(decode.out, 0);
    int reported = 0;
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, decode.row.data(), nullptr);
        decode.scaler->add(int(y), decode.row.data());
        if (progress && decode.scaler->closedRows() != reported)
            (*progress)(decode.out, reported = decode.scaler->closedRows());
    }
    png_read_end(png, nullptr);
    decode.scaler->finish();
    if (progress)
        (*progress)(decode.out, decode.target.height());
    return true;
}

struct OpaqueDecode {
    Reader reader;
    QSize size;
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    const std::function<void(int)>* rowsDone = nullptr;
};

// As run(): no object with a destructor lives in this frame.
bool runOpaque(png_structp png, png_infop info, OpaqueDecode& decode)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &decode.reader, readBytes);
    png_read_info(png, info);
    if (png_get_image_width(png, info) != png_uint_32(decode.size.width()) ||
        png_get_image_height(png, info) != png_uint_32(decode.size.height()) ||
        png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB || png_get_bit_depth(png, info) != 8 ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE || png_get_valid(png, info, PNG_INFO_tRNS))
        return false;
    // Blue, green, red, 0xff in memory: an RGB32 pixel on a little-endian machine.
    png_set_bgr(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(decode.size.width()) * 4)
        return false;
    const bool report = decode.rowsDone && *decode.rowsDone;
    for (int y = 0; y < decode.size.height(); ++y) {
        png_read_row(png, decode.bits + decode.bytesPerLine * y, nullptr);
        if (report && (y % 16 == 15))
            (*decode.rowsDone)(y + 1);
    }
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<QSize> rowByRowSize(const QByteArray& png)
{
    // The signature, then IHDR: length, type, width, height, depth, colour
    // type, compression, filter, interlace.
    constexpr qsizetype headerEnd = 8 + 8 + 13;
    if (png.size() < headerEnd || std::memcmp(png.constData(), signature, 8) != 0 ||
        std::memcmp(png.constData() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const auto* header = reinterpret_cast<const uchar*>(png.constData()) + 16;
    const quint32 width = qFromBigEndian<quint32>(header);
    const quint32 height = qFromBigEndian<quint32>(header + 4);
    if (width < 1 || height < 1 || width > 0x7fffffff || height > 0x7fffffff || header[12] != 0)
        return std::nullopt;
    return QSize(int(width), int(height));
}

std::optional<QImage> decodeScaled(const QByteArray& bytes, QSize target, const Progress& progress)
{
    if (target.width() < 1 || target.height() < 1 || !canScaleRowByRow(bytes))
        return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failed, ignored);
    if (!png)
        return std::nullopt;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::nullopt;
    }
    Decode decode;
    decode.reader.bytes = &bytes;
    decode.target = target;
    decode.progress = &progress;
    const bool done = run(png, info, decode);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!done)
        return std::nullopt;
    return std::move(decode.out);
}

}  // namespace NebrikAnnotation::PngScaledDecoder

namespace NebrikAnnotation::PngScaledDecoder {

bool decodeOpaqueInto(const QByteArray& bytes, QSize size, uchar* bits, qsizetype bytesPerLine,
                      const std::function<void(int rows)>& rowsDone)
{
    if (Q_BYTE_ORDER != Q_LITTLE_ENDIAN || !bits || rowByRowSize(bytes) != size)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failed, ignored);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    OpaqueDecode decode;
    decode.reader.bytes = &bytes;
    decode.size = size;
    decode.bits = bits;
    decode.bytesPerLine = bytesPerLine;
    decode.rowsDone = &rowsDone;
    const bool done = runOpaque(png, info, decode);
    png_destroy_read_struct(&png, &info, nullptr);
    if (done && rowsDone)
        rowsDone(size.height());
    return done;
}

}  // namespace NebrikAnnotation::PngScaledDecoder
