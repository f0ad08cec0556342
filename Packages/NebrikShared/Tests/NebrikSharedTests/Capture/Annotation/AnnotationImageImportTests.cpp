// Pictures dropped onto or pasted into the canvas, from fixtures made here.
#include "NebrikShared/Capture/Annotation/AnnotationImageImport.h"

#include "NebrikAnnotation/AnnotationImageDecodeCache.h"
#include "TestSupport/PngFixtures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

using namespace NebrikShared;
namespace Import = NebrikShared::AnnotationImageImport;

namespace {

using TestSupport::interlacedPNG;

QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

QImage halves(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

// A JPEG whose EXIF says: turn 90° clockwise to show it upright.
QByteArray rotatedJpeg(const QImage& image)
{
    const QByteArray jpeg = encoded(image, "jpeg", 95);
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    auto u16 = [&](quint16 v) { tiff.append(char(v & 0xff)).append(char(v >> 8)); };
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            tiff.append(char((v >> (8 * i)) & 0xff));
    };
    u16(1);       // one entry
    u16(0x0112);  // orientation
    u16(3);       // short
    u32(1);
    u16(6);  // 90° clockwise
    u16(0);
    u32(0);  // no next directory
    QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xff\xe1", 2);
    const quint16 length = quint16(app1.size() + 2);
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(app1);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// A small file that claims 30000 × 30000 pixels.
QByteArray pngBomb()
{
    QByteArray ihdr;
    const quint32 side = qToBigEndian(quint32(30000));
    ihdr.append(reinterpret_cast<const char*>(&side), 4).append(reinterpret_cast<const char*>(&side), 4);
    ihdr.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
    QByteArray row(30001, '\0');
    QByteArray raw;
    for (int i = 0; i < 64; ++i)
        raw.append(row);
    const QByteArray idat = qCompress(raw).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + TestSupport::pngChunk("IHDR", ihdr) +
           TestSupport::pngChunk("IDAT", idat) + TestSupport::pngChunk("IEND", {});
}

QMimeData* fileDrop(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

}  // namespace

TEST(AnnotationImageImport, MaxPixelAndPlacement)
{
    const struct {
        QSizeF canvas;
        int max;
    } maxima[] = {{{100, 50}, 256},     {{3000, 2000}, 4096}, {{1000.2, 10}, 2002},
                  {{1500, 1500}, 3000}, {{300, 200}, 600},    {{0, 0}, 256}};
    for (const auto& c : maxima)
        EXPECT_EQ(Import::maxPixel(c.canvas), c.max) << c.canvas.width();

    const struct {
        std::optional<QPointF> anchor;
        QRectF rect;
    } places[] = {{std::nullopt, QRectF(425, 300, 750, 600)},
                  {QPointF(10, 10), QRectF(0, 0, 750, 600)},
                  {QPointF(1590, 1190), QRectF(850, 600, 750, 600)}};
    for (const auto& c : places)
        EXPECT_EQ(Import::placement({1000, 800}, {1600, 1200}, c.anchor, 1), c.rect);
    EXPECT_EQ(Import::placement({0, 800}, {1600, 1200}, std::nullopt, 1), QRectF());
    EXPECT_EQ(Import::placement({100, 80}, {-1, 1200}, std::nullopt, 1), QRectF());

    const auto element = Import::element({QUuid::createUuid(), "x", 10, 10}, {1, 2, 3, 4});
    EXPECT_EQ(element.style, NebrikAnnotation::AnnotationStyle::defaults());
    EXPECT_DOUBLE_EQ(element.style.lineWidth, 4);
}

TEST(AnnotationImageImport, PngWithinTheLimitKeepsItsBytesOthersComeBackUprightAndSmall)
{
    const QByteArray png = encoded(halves(1000, 800), "png");
    const auto kept = Import::payloadFromEncoded(png, Import::maxPixel({1600, 1200}));
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->data.isSharedWith(png));
    EXPECT_EQ(kept->pixelSize(), QSizeF(1000, 800));

    const auto small = Import::payloadFromEncoded(png, Import::maxPixel({100, 100}));
    ASSERT_TRUE(small);
    const QImage decoded = QImage::fromData(small->data, "PNG");
    ASSERT_FALSE(decoded.isNull());
    EXPECT_LE(std::max(decoded.width(), decoded.height()), 256);
    EXPECT_EQ(decoded.size(), QSize(256, 205));
    EXPECT_EQ(small->pixelSize(), QSizeF(decoded.size()));

    // A small JPEG is always re-encoded as PNG.
    const auto jpeg = Import::payloadFromEncoded(encoded(halves(60, 40), "jpeg", 95), 4096);
    ASSERT_TRUE(jpeg);
    EXPECT_TRUE(jpeg->data.startsWith("\x89PNG"));
    EXPECT_EQ(jpeg->pixelSize(), QSizeF(60, 40));

    // The EXIF orientation is applied: 60 × 40 with red on the left turns into
    // 40 × 60 with red on top.
    const auto upright = Import::payloadFromEncoded(rotatedJpeg(halves(60, 40)), 4096);
    ASSERT_TRUE(upright);
    const QImage turned = QImage::fromData(upright->data, "PNG");
    EXPECT_EQ(turned.size(), QSize(40, 60));
    EXPECT_GT(qRed(turned.pixel(20, 5)), 200);
    EXPECT_GT(qBlue(turned.pixel(20, 55)), 200);

    EXPECT_FALSE(Import::payloadFromEncoded("not a picture", 4096));
}

TEST(AnnotationImageImport, LargePNGsComeDownAsQtWouldScaleThemInterlacedOnesToo)
{
    // Averaged down while decoding: Qt's smooth scale of the full decode, within rounding.
    QImage photo(1200, 900, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x % 251, y % 241, (x * 7 + y * 3) % 256));
    const QByteArray png = encoded(photo, "png");
    const auto picture = Import::payloadFromEncoded(png, 1000);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelSize(), QSizeF(1000, 750));
    const QImage got = QImage::fromData(picture->data, "PNG");
    const QImage expected = photo.scaled(1000, 750, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const QRgb a = got.pixel(x, y), b = expected.pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    EXPECT_LT(sum / (3.0 * got.width() * got.height()), 1.0);
    const std::optional<QImage> held = NebrikAnnotation::AnnotationImageDecodeCache::image(*picture);
    ASSERT_TRUE(held);
    EXPECT_TRUE(*held == got);

    // Interlaced rows arrive in passes: the whole decode, then the scale.
    const auto interlaced = Import::payloadFromEncoded(interlacedPNG(600, 400, qRgb(10, 200, 30)), 256);
    ASSERT_TRUE(interlaced);
    EXPECT_EQ(interlaced->pixelSize(), QSizeF(256, 171));
    EXPECT_EQ(QImage::fromData(interlaced->data, "PNG").pixel(128, 85), qRgb(10, 200, 30));
}

TEST(AnnotationImageImport, AReencodedPictureIsAlreadyDecodedForItsFirstRedraw)
{
    // Opaque and translucent, scaled down and turned upright.
    QImage translucent(900, 300, QImage::Format_ARGB32);
    for (int y = 0; y < translucent.height(); ++y)
        for (int x = 0; x < translucent.width(); ++x)
            translucent.setPixel(x, y, qRgba(x % 256, y % 256, (x * y) % 256, (x + 3 * y) % 256));
    const QByteArray sources[] = {encoded(halves(1000, 800), "png"), encoded(translucent, "png"),
                                  rotatedJpeg(halves(600, 400))};
    for (const QByteArray& source : sources) {
        const auto picture = Import::payloadFromEncoded(source, 256);
        ASSERT_TRUE(picture);
        ASSERT_TRUE(NebrikAnnotation::AnnotationImageDecodeCache::shared().contains(picture->id));
        const std::optional<QImage> held = NebrikAnnotation::AnnotationImageDecodeCache::image(*picture);
        const std::optional<QImage> decoded = NebrikAnnotation::AnnotationImageDecodeCache::decode(picture->data);
        ASSERT_TRUE(held && decoded);
        EXPECT_EQ(held->format(), decoded->format());
        EXPECT_EQ(held->colorSpace(), decoded->colorSpace());
        EXPECT_TRUE(*held == *decoded) << held->width() << " x " << held->height();
    }
}

TEST(AnnotationImageImport, ReadsSourcesInOrderAndSkipsWhatCannotBeRead)
{
    QTemporaryDir dir;
    const QByteArray png = encoded(halves(30, 20), "png");
    // An unreadable file URL (a folder) beside PNG data: the PNG data's picture.
    std::unique_ptr<QMimeData> data(fileDrop({dir.path()}));
    data->setData(QStringLiteral("image/png"), png);
    const auto fromData = Import::payload(*data, 4096);
    ASSERT_TRUE(fromData);
    EXPECT_EQ(fromData->pixelSize(), QSizeF(30, 20));

    // A readable image file wins over the data.
    const QString file = dir.filePath(QStringLiteral("picture.png"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(encoded(halves(50, 10), "png"));
    out.close();
    data.reset(fileDrop({file}));
    data->setData(QStringLiteral("image/png"), png);
    EXPECT_EQ(Import::payload(*data, 4096)->pixelSize(), QSizeF(50, 10));
    EXPECT_TRUE(Import::canImport(*data));

    // The file manager's copy list.
    QMimeData copied;
    copied.setData(Import::gnomeCopiedFilesType, "copy\n" + QUrl::fromLocalFile(file).toEncoded());
    EXPECT_TRUE(Import::canImport(copied));
    EXPECT_EQ(Import::payload(copied, 4096)->pixelSize(), QSizeF(50, 10));

    // Text, a text file and a remote URL are no pictures; nothing is fetched.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    EXPECT_FALSE(Import::canImport(text));
    const QString notes = dir.filePath(QStringLiteral("notes.png"));
    QFile notesFile(notes);
    ASSERT_TRUE(notesFile.open(QIODevice::WriteOnly));
    notesFile.write("just words");
    notesFile.close();
    data.reset(fileDrop({notes}));
    EXPECT_FALSE(Import::canImport(*data));
    EXPECT_FALSE(Import::payload(*data, 4096));
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.invalid/a.png"))});
    EXPECT_FALSE(Import::canImport(remote));
    EXPECT_FALSE(Import::payload(remote, 4096));
}

TEST(AnnotationImageImport, BombsDevicesAndFifosYieldNothingQuickly)
{
    // Far below what decoding the bomb or reading the device would take (or
    // forever, for the FIFO); sanitized code runs several times slower.
#ifdef STIKTO_SANITIZED
    constexpr int quickMs = 10000;
#else
    constexpr int quickMs = 1000;
#endif
    QTemporaryDir dir;
    const QString bomb = dir.filePath(QStringLiteral("bomb.png"));
    QFile out(bomb);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(pngBomb());
    out.close();
    const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    for (const QString& path : {bomb, QStringLiteral("/dev/zero"), fifo}) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QMimeData> data(fileDrop({path}));
        EXPECT_FALSE(Import::payload(*data, 4096)) << path.toStdString();
        EXPECT_LT(timer.elapsed(), quickMs) << path.toStdString();
    }
    // The bomb as clipboard bytes, too.
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(Import::payloadFromEncoded(pngBomb(), 4096));
    EXPECT_LT(timer.elapsed(), quickMs);
}
