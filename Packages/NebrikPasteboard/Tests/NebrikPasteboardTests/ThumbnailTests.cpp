#include "NebrikPasteboard/ThumbnailMaker.h"
#include "NebrikPasteboard/VideoThumbnailMaker.h"

#include "TestSupport/TestSupport.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace NebrikPasteboard;

namespace {

QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A JPEG with an EXIF orientation tag: 6 means the stored picture is to be turned
// a quarter clockwise for display.
QByteArray jpegWithOrientation(const QImage& image, int orientation)
{
    const QByteArray jpeg = encode(image, "JPEG");
    QByteArray tiff("MM\0*\0\0\0\x08", 8);              // big-endian header, IFD at 8
    tiff += QByteArray("\0\x01", 2);                    // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);  // Orientation, SHORT, count 1
    tiff += char(0) + QByteArray(1, char(orientation)) + QByteArray(2, '\0');
    tiff += QByteArray(4, '\0');  // no next IFD
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    const int length = exif.size() + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += exif;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QImage decoded(const std::optional<QByteArray>& png)
{
    return png ? QImage::fromData(*png, "PNG") : QImage();
}

// Mean absolute difference of two images of one size, per channel, 0…255.
double difference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double total = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return total / (3.0 * x.width() * x.height());
}

TEST(ThumbnailTests, StillImages)
{
    const ThumbnailMaker maker(100);
    EXPECT_FALSE(maker.makePNG(std::nullopt));
    EXPECT_FALSE(maker.makePNG(QByteArray("plain text, no image")));
    EXPECT_FALSE(ThumbnailMaker(0).makePNG(encode(QImage(10, 10, QImage::Format_RGB32), "PNG")));

    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    wide.setText("Comment", "must not travel into the thumbnail");
    const auto thumbnail = maker.makePNG(encode(wide, "PNG"));
    ASSERT_TRUE(thumbnail);
    ASSERT_TRUE(thumbnail->startsWith("\x89PNG"));
    const QImage small = decoded(thumbnail);
    EXPECT_EQ(small.size(), QSize(100, 25));
    EXPECT_EQ(QColor(small.pixel(50, 12)), QColor(Qt::red));
    EXPECT_TRUE(small.text("Comment").isEmpty());

    // Smaller than the limit: kept at its size, never enlarged.
    EXPECT_EQ(decoded(maker.makePNG(encode(QImage(30, 20, QImage::Format_RGB32), "PNG"))).size(), QSize(30, 20));
    // A hair-thin image keeps one pixel across.
    EXPECT_EQ(decoded(maker.makePNG(encode(QImage(1000, 2, QImage::Format_RGB32), "PNG"))).size(), QSize(100, 1));
}

TEST(ThumbnailTests, OrientationTagAndAnimation)
{
    // Stored landscape, left half blue; orientation 6 shows it portrait with the
    // blue half on top.
    QImage stored(80, 40, QImage::Format_RGB32);
    stored.fill(Qt::white);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            stored.setPixel(x, y, qRgb(0, 0, 255));
    const QImage upright = decoded(ThumbnailMaker(200).makePNG(jpegWithOrientation(stored, 6)));
    ASSERT_EQ(upright.size(), QSize(40, 80));
    EXPECT_GT(qBlue(upright.pixel(20, 10)), 200);
    EXPECT_LT(qRed(upright.pixel(20, 10)), 60);
    EXPECT_GT(qRed(upright.pixel(20, 70)), 200);

    QTemporaryDir dir;
    const QString gif = dir.filePath("anim.gif");
    const auto made =
        TestSupport::run(QStringLiteral("convert"), {"-delay", "10", "-size", "12x8", "xc:red", "xc:blue", gif}, 60000);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QImage first = decoded(ThumbnailMaker(50).makePNG(TestSupport::readFile(gif)));
    ASSERT_EQ(first.size(), QSize(12, 8));
    EXPECT_EQ(QColor(first.pixel(6, 4)), QColor(Qt::red));
}

TEST(ThumbnailTests, VideoFirstFrameIsUpright)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.mp4");
    const QString rotated = dir.filePath("rotated.mp4");
    const QString reference = dir.filePath("reference.png");
    const QString audio = dir.filePath("tone.m4a");
    const QString text = dir.filePath("notes.mp4");
    auto ffmpeg = [](const QStringList& args) {
        const auto result = TestSupport::run(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + args, 60000);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    };
    ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=10", "-t", "0.5", "-pix_fmt", "yuv420p", "-c:v", "libx264",
            plain});
    // The rotation travels as stream metadata into the container's display matrix.
    ffmpeg({"-i", plain, "-c", "copy", "-metadata:s:v:0", "rotate=90", rotated});
    // ffmpeg's own first frame, turned by its automatic rotation, is the reference.
    ffmpeg({"-i", rotated, "-frames:v", "1", reference});
    ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=0.3", "-c:a", "aac", audio});
    ASSERT_TRUE(TestSupport::writeFile(text, "not a movie at all"));

    const QImage expected(reference);
    ASSERT_EQ(expected.size(), QSize(240, 320)) << "the display matrix should make the frame portrait";

    const QImage full = decoded(VideoThumbnailMaker::firstFramePNG(rotated, 4096));
    ASSERT_EQ(full.size(), QSize(240, 320));
    EXPECT_LT(difference(full, expected), 6.0);

    const QImage small = decoded(VideoThumbnailMaker::firstFramePNG(rotated, 160));
    EXPECT_EQ(small.size(), QSize(120, 160));
    EXPECT_EQ(decoded(VideoThumbnailMaker::firstFramePNG(plain, 160)).size(), QSize(160, 120));

    EXPECT_FALSE(VideoThumbnailMaker::firstFramePNG(audio, 256));
    EXPECT_FALSE(VideoThumbnailMaker::firstFramePNG(text, 256));
    EXPECT_FALSE(VideoThumbnailMaker::firstFramePNG(dir.filePath("missing.mp4"), 256));
    EXPECT_FALSE(VideoThumbnailMaker::firstFramePNG(rotated, 0));
}

}  // namespace
