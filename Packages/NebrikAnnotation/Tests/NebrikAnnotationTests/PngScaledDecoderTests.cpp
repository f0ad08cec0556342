// PNGs averaged down while they decode, against Qt's full decode and smooth
// scale, and encoded band by band as their rows are made; fixtures made here.
#include "NebrikAnnotation/PngScaledDecoder.h"

#include "NebrikAnnotation/PngEncoder.h"
#include "TestSupport/PngFixtures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace NebrikAnnotation;

namespace {

using TestSupport::interlacedPNG;

QByteArray encoded(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// Gradients with grain, as a photograph has; translucent when asked.
QImage photograph(QSize size, QImage::Format format, bool translucent)
{
    QImage image(size, QImage::Format_ARGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(random.bounded(9)) - 4;
            const int alpha = translucent ? std::clamp(255 - (x * 255 / size.width()) + grain, 0, 255) : 255;
            image.setPixel(x, y,
                           qRgba(std::clamp(30 + x * 200 / size.width() + grain, 0, 255),
                                 std::clamp(60 + y * 150 / size.height() + grain, 0, 255),
                                 std::clamp(90 + (x + y) * 100 / (size.width() + size.height()) + grain, 0, 255),
                                 alpha));
        }
    return image.convertToFormat(format);
}

// The largest difference of any channel, and the mean, of two premultiplied images.
struct Difference {
    int largest = 0;
    double mean = 0;
};

Difference difference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Difference d;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            for (const int delta :
                 {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)}) {
                d.largest = std::max(d.largest, std::abs(delta));
                sum += std::abs(delta);
            }
        }
    d.mean = sum / (4.0 * x.width() * x.height());
    return d;
}

}  // namespace

TEST(PngScaledDecoder, FollowsQtsSmoothScaleForEveryKindOfPNG)
{
    const QSize source(301, 203);
    QImage palette = photograph(source, QImage::Format_ARGB32, true)
                         .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    const struct {
        const char* name;
        QImage image;
        QImage::Format expected;
    } cases[] = {
        {"rgb", photograph(source, QImage::Format_RGB32, false), QImage::Format_RGB32},
        {"rgba", photograph(source, QImage::Format_ARGB32, true), QImage::Format_ARGB32_Premultiplied},
        {"grey", photograph(source, QImage::Format_Grayscale8, false), QImage::Format_RGB32},
        {"grey 16", photograph(source, QImage::Format_Grayscale16, false), QImage::Format_RGB32},
        {"rgba 16", photograph(source, QImage::Format_RGBA64, true), QImage::Format_ARGB32_Premultiplied},
        {"palette with alpha", palette, QImage::Format_ARGB32_Premultiplied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray png = encoded(c.image);
        ASSERT_EQ(PngScaledDecoder::rowByRowSize(png), source);
        const QImage full = QImage::fromData(png, "png");
        ASSERT_FALSE(full.isNull());

        // Unscaled: the very pixels Qt decodes (premultiplying may round one off).
        const std::optional<QImage> same = PngScaledDecoder::decodeScaled(png, source);
        ASSERT_TRUE(same);
        EXPECT_EQ(same->format(), c.expected);
        EXPECT_LE(difference(*same, full).largest, 1);

        for (const QSize target : {QSize(290, 196), QSize(150, 101), QSize(37, 25), QSize(1, 1)}) {
            const std::optional<QImage> scaled = PngScaledDecoder::decodeScaled(png, target);
            ASSERT_TRUE(scaled);
            ASSERT_EQ(scaled->size(), target);
            const QImage reference = full.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                         .scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const Difference d = difference(*scaled, reference);
            EXPECT_LE(d.largest, 2) << target.width();
            EXPECT_LE(d.mean, 0.8) << target.width();
        }
    }
}

TEST(PngScaledDecoder, AveragesTheAreaEachPixelCovers)
{
    // Three columns into two: each target pixel takes one and a half sources.
    QImage three(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y) {
        three.setPixel(0, y, qRgb(0, 0, 0));
        three.setPixel(1, y, qRgb(90, 90, 90));
        three.setPixel(2, y, qRgb(180, 180, 180));
    }
    const std::optional<QImage> two = PngScaledDecoder::decodeScaled(encoded(three), QSize(2, 1));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->pixel(0, 0), qRgb(30, 30, 30));
    EXPECT_EQ(two->pixel(1, 0), qRgb(150, 150, 150));

    // A transparent red pixel beside an opaque blue one lends it no red.
    QImage pair(2, 1, QImage::Format_ARGB32);
    pair.setPixel(0, 0, qRgba(255, 0, 0, 0));
    pair.setPixel(1, 0, qRgba(0, 0, 255, 255));
    const std::optional<QImage> one = PngScaledDecoder::decodeScaled(encoded(pair), QSize(1, 1));
    ASSERT_TRUE(one);
    const QRgb mixed = one->pixel(0, 0);
    EXPECT_EQ(qRed(mixed), 0);
    EXPECT_EQ(qAlpha(mixed), 128);
    EXPECT_EQ(qBlue(mixed), 128);
}

TEST(PngScaledDecoder, RefusesWhatItCannotScaleRowByRow)
{
    const QByteArray png = encoded(photograph(QSize(40, 30), QImage::Format_RGB32, false));
    // Interlaced pictures arrive in passes; Qt still reads this one.
    const QByteArray interlaced = interlacedPNG(20, 12, qRgb(10, 200, 30));
    EXPECT_FALSE(PngScaledDecoder::canScaleRowByRow(interlaced));
    EXPECT_FALSE(PngScaledDecoder::decodeScaled(interlaced, QSize(10, 6)));
    EXPECT_EQ(QImage::fromData(interlaced, "png").pixel(19, 11), qRgb(10, 200, 30));

    EXPECT_FALSE(PngScaledDecoder::decodeScaled(png.left(png.size() / 2), QSize(20, 15)));  // cut short
    EXPECT_FALSE(PngScaledDecoder::decodeScaled(png, QSize(41, 30)));                       // enlarging
    EXPECT_FALSE(PngScaledDecoder::decodeScaled(png, QSize(0, 10)));
    EXPECT_FALSE(PngScaledDecoder::decodeScaled("not a picture at all, only words", QSize(1, 1)));
    QByteArray damaged = png;
    damaged[png.size() / 2] = char(damaged[png.size() / 2] ^ 0x55);  // a pixel chunk's checksum fails
    EXPECT_FALSE(PngScaledDecoder::decodeScaled(damaged, QSize(20, 15)));
    EXPECT_TRUE(PngScaledDecoder::decodeScaled(png, QSize(20, 15)));
}

TEST(PngScaledDecoder, DecodesAnOpaqueRGBPictureInPlaceAsQtDoesAndRefusesTheRest)
{
    // Rows written into a wider buffer, as into a canvas with margins.
    const QImage source = photograph(QSize(45, 37), QImage::Format_RGB32, false);
    const QByteArray png = encoded(source);
    QImage canvas(60, 40, QImage::Format_RGB32);
    // The raw pixels: pixel() of an RGB32 image hides the spare byte.
    const auto at = [&](int x, int y) { return reinterpret_cast<const QRgb*>(canvas.constScanLine(y))[x]; };
    std::fill_n(reinterpret_cast<QRgb*>(canvas.bits()), canvas.bytesPerLine() / 4 * canvas.height(), qRgba(1, 2, 3, 4));
    int lastReported = 0;
    ASSERT_TRUE(PngScaledDecoder::decodeOpaqueInto(png, source.size(), canvas.bits() + 4 * 5, canvas.bytesPerLine(),
                                                   [&](int rows) { lastReported = rows; }));
    EXPECT_EQ(lastReported, source.height());
    const QImage qt = QImage::fromData(png, "png");
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            ASSERT_EQ(at(5 + x, y), qt.pixel(x, y) | 0xff000000u) << x << "," << y;
    EXPECT_EQ(at(4, 0), qRgba(1, 2, 3, 4));  // left of the picture: untouched

    struct Case {
        const char* name;
        QByteArray png;
        QSize size;
    };
    const Case refused[] = {
        {"translucent", encoded(photograph(QSize(45, 37), QImage::Format_ARGB32, true)), QSize(45, 37)},
        {"grey", encoded(source.convertToFormat(QImage::Format_Grayscale8)), QSize(45, 37)},
        {"interlaced", interlacedPNG(20, 12, qRgb(10, 200, 30)), QSize(20, 12)},
        {"another size", png, QSize(44, 37)},
        {"cut short", png.left(png.size() / 2), QSize(45, 37)},
        {"no picture", "not a picture at all, only words", QSize(1, 1)},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        QImage target(c.size, QImage::Format_RGB32);
        EXPECT_FALSE(PngScaledDecoder::decodeOpaqueInto(c.png, c.size, target.bits(), target.bytesPerLine()));
    }
}

TEST(PngEncoderRowStream, EncodesRowsAsTheyBecomeFinalToTheBytesOfAWholeEncode)
{
    // Several bands of about 2 MiB, written from the top down in uneven steps.
    const QImage source = photograph(QSize(1200, 1500), QImage::Format_RGB32, false);
    const std::optional<QByteArray> whole = PngEncoder::encode(source);
    ASSERT_TRUE(whole);
    QImage target(source.size(), QImage::Format_RGB32);
    uchar* bits = target.bits();
    std::optional<QByteArray> streamed;
    {
        PngEncoder::RowStream stream(target);
        int written = 0;
        for (const int step : {1, 7, 300, 1, 499, 650, 42}) {
            const int end = std::min(source.height(), written + step);
            for (int y = written; y < end; ++y)
                std::memcpy(bits + target.bytesPerLine() * y, source.constScanLine(y), size_t(source.bytesPerLine()));
            written = end;
            stream.rowsFinal(written);
        }
        ASSERT_EQ(written, source.height());
        streamed = stream.finish();
    }
    ASSERT_TRUE(streamed);
    EXPECT_EQ(*streamed, *whole);

    // A picture with transparent parts streams to the bytes of a whole encode too.
    QImage translucent = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 40; ++y)
        std::fill_n(reinterpret_cast<QRgb*>(translucent.scanLine(y)), translucent.width(),
                    qPremultiply(qRgba(9, 8, 7, y)));
    const std::optional<QByteArray> translucentWhole = PngEncoder::encode(translucent);
    ASSERT_TRUE(translucentWhole);
    {
        PngEncoder::RowStream stream(translucent);
        stream.rowsFinal(700);
        EXPECT_EQ(stream.finish(), translucentWhole);
    }

    // Given up halfway, the bands in flight end with it; other formats give nothing.
    {
        PngEncoder::RowStream abandoned(source);
        abandoned.rowsFinal(900);
    }
    PngEncoder::RowStream packed(source.convertToFormat(QImage::Format_RGB888));
    packed.rowsFinal(source.height());
    EXPECT_FALSE(packed.finish());
}

TEST(PngEncoderRows, RowsGivenOnDemandEncodeToTheBytesOfAWholeEncode)
{
    // Several bands, rows handed out both as the source's own and as copies in
    // the scratch row, from whichever thread deflates their band.
    const QImage opaque = photograph(QSize(1200, 1500), QImage::Format_RGB32, false);
    QImage translucent = opaque.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 40; ++y)
        std::fill_n(reinterpret_cast<QRgb*>(translucent.scanLine(y)), translucent.width(),
                    qPremultiply(qRgba(9, 8, 7, y)));
    for (const QImage& image : {opaque, translucent}) {
        const std::optional<QByteArray> whole = PngEncoder::encode(image);
        ASSERT_TRUE(whole);
        const auto rows = [&image](int y, QRgb* scratch) -> const QRgb* {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            if (y % 2 == 0)
                return line;
            std::copy_n(line, image.width(), scratch);
            return scratch;
        };
        EXPECT_EQ(PngEncoder::encodeRows(image.size(), image.format() == QImage::Format_RGB32, rows), whole);
    }
    // An opaque picture given with alpha is written with it, to the same pixels.
    const std::optional<QByteArray> withAlpha =
        PngEncoder::encodeRows(opaque.size(), false, [&opaque](int y, QRgb* scratch) -> const QRgb* {
            const auto* line = reinterpret_cast<const QRgb*>(opaque.constScanLine(y));
            for (int x = 0; x < opaque.width(); ++x)
                scratch[x] = line[x] | 0xff000000u;
            return scratch;
        });
    ASSERT_TRUE(withAlpha);
    const QImage decoded = QImage::fromData(*withAlpha, "png");
    EXPECT_TRUE(decoded.hasAlphaChannel());
    EXPECT_EQ(decoded.size(), opaque.size());
    EXPECT_EQ(difference(decoded, opaque).largest, 0);
    EXPECT_FALSE(PngEncoder::encodeRows(QSize(0, 5), true, [](int, QRgb* scratch) { return scratch; }));
}
