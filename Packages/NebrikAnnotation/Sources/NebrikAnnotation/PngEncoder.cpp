#include "NebrikAnnotation/PngEncoder.h"

#include <png.h>
#include <vector>
#include <zlib.h>

namespace NebrikAnnotation::PngEncoder {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<QByteArray*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void flushNothing(png_structp) {}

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

// libpng reports errors by longjmp; this function holds no object with a
// destructor across the jump except the output, which outlives it.
bool write(png_structp png, png_infop info, const QImage& image, bool opaque, std::vector<png_byte>& row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    const int channels = opaque ? 3 : 4;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        png_byte* out = row.data();
        for (int x = 0; x < image.width(); ++x, out += channels) {
            const QRgb pixel = opaque ? line[x] : qUnpremultiply(line[x]);
            out[0] = png_byte(qRed(pixel));
            out[1] = png_byte(qGreen(pixel));
            out[2] = png_byte(qBlue(pixel));
            if (!opaque)
                out[3] = png_byte(qAlpha(pixel));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

std::optional<QByteArray> encode(const QImage& source)
{
    if (source.isNull())
        return std::nullopt;
    const QImage image = source.format() == QImage::Format_ARGB32_Premultiplied
                             ? source
                             : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    const bool opaque = isOpaque(image);
    std::vector<png_byte> row(size_t(image.width()) * 4);
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return std::nullopt;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return std::nullopt;
    }
    png_set_write_fn(png, &bytes, appendBytes, flushNothing);
    const bool written = write(png, info, image, opaque, row);
    png_destroy_write_struct(&png, &info);
    if (!written)
        return std::nullopt;
    return bytes;
}

}  // namespace NebrikAnnotation::PngEncoder
