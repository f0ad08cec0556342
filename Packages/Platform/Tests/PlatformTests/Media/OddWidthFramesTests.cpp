// Frames of every width through libswscale: a movie's first frame, the frames
// an animation is made of, and the frames a recording writes. Its vector code
// writes whole 16-pixel groups and reads past odd rows; none of that may reach
// memory the pictures do not own, and every pixel up to the last column and
// row comes out right.
#include "Platform/Media/VideoFrames.h"
#include "Platform/Recording/RecordingModuleLoader.h"
#include "TestSupport/TestSupport.h"

#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace R = Platform::Recording;

namespace {

// 0x2060a0 after a trip through YUV: each channel within a few steps.
constexpr QRgb kColour = qRgb(0x20, 0x60, 0xa0);

bool near(QRgb a, QRgb b, int tolerance = 6)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Every pixel of the image, the last column and row among them, is the colour.
::testing::AssertionResult allNear(const QImage& image, QRgb colour, int tolerance = 6)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!near(image.pixel(x, y), colour, tolerance))
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << " is " << std::hex << image.pixel(x, y);
    return ::testing::AssertionSuccess();
}

// A movie of one colour, 0.3 s at 10 fps.
QString movie(const QTemporaryDir& folder, QSize size, const QString& codec, const QString& format)
{
    const QString path =
        folder.filePath(QStringLiteral("%1x%2-%3-%4.mkv").arg(size.width()).arg(size.height()).arg(codec, format));
    const QString source =
        QStringLiteral("color=c=0x2060a0:s=%1x%2:r=10,format=%3").arg(size.width()).arg(size.height()).arg(format);
    const auto made = TestSupport::run("ffmpeg",
                                       {"-v", "error", "-y", "-f", "lavfi", "-i", source, "-t", "0.3", "-c:v", codec,
                                        "-pix_fmt", format, path},
                                       120000);
    EXPECT_EQ(made.exitCode, 0) << qPrintable(made.err);
    return path;
}

struct Case {
    QSize size;
    const char* codec;
    const char* format;
};
// Widths that are not a multiple of 16 (600 and 616 crashed), odd ones, and
// pictures narrower than one vector.
const Case cases[] = {
    {{600, 360}, "libx264", "yuv420p"}, {{616, 360}, "libx264", "yuv420p"}, {{1278, 10}, "libx264", "yuv420p"},
    {{2, 2}, "libx264", "yuv420p"},     {{6, 4}, "libx264", "yuv420p"},     {{601, 181}, "ffv1", "yuv444p"},
    {{1279, 9}, "libx264", "yuv444p"},  {{17, 5}, "libx264", "yuv444p"},    {{1, 3}, "ffv1", "yuv444p"},
    {{601, 9}, "png", "rgb24"},         {{1, 1}, "png", "rgb24"},
};

TEST(OddWidthFrames, FirstFramesOfEveryWidth)
{
    if (!Platform::VideoFrames::isAvailable())
        GTEST_SKIP() << "no video module";
    QTemporaryDir folder;
    for (const Case& c : cases) {
        const QString path = movie(folder, c.size, c.codec, c.format);
        // Several rounds: a write past the picture tends to show when the memory is used again.
        for (int round = 0; round < 3; ++round) {
            const QImage frame = Platform::VideoFrames::firstFrame(path, 4096);
            ASSERT_EQ(frame.size(), c.size) << qPrintable(path);
            EXPECT_TRUE(allNear(frame, kColour)) << qPrintable(path);
        }
    }
}

TEST(OddWidthFrames, AnimationFramesScaledToEveryWidth)
{
    const R::ModuleEntryPoints* module = R::entryPoints();
    if (!module)
        GTEST_SKIP() << "no recording module";
    QTemporaryDir folder;
    // Sources whose fitted size is odd, not a multiple of 16, or a single pixel.
    const struct {
        Case source;
        double maxSide;
        QSize fitted;
    } scaled[] = {
        {{{1202, 362}, "libx264", "yuv420p"}, 601, {601, 181}}, {{{2558, 18}, "libx264", "yuv420p"}, 1279, {1279, 9}},
        {{{1232, 720}, "libx264", "yuv420p"}, 616, {616, 360}}, {{{601, 181}, "ffv1", "yuv444p"}, 1000, {601, 181}},
        {{{17, 5}, "libx264", "yuv444p"}, 1, {1, 1}},
    };
    for (const auto& s : scaled) {
        const QString path = movie(folder, s.source.size, s.source.codec, s.source.format);
        const QList<R::AnimationFrame> frames = module->movieFramesAt(path, {0.0, 0.1, 0.2}, s.maxSide);
        ASSERT_EQ(frames.size(), 3) << qPrintable(path);
        for (const R::AnimationFrame& frame : frames) {
            ASSERT_EQ(QSize(frame.width, frame.height), s.fitted) << qPrintable(path);
            ASSERT_EQ(frame.bgra.size(), size_t(frame.width) * size_t(frame.height) * 4);
            const QImage image(frame.bgra.data(), frame.width, frame.height, frame.width * 4,
                               QImage::Format_ARGB32_Premultiplied);
            EXPECT_TRUE(allNear(image, kColour)) << qPrintable(path);
        }
    }
}

TEST(OddWidthFrames, RecordingFramesOfNarrowAndUnevenWidths)
{
    const R::ModuleEntryPoints* module = R::entryPoints();
    if (!module)
        GTEST_SKIP() << "no recording module";
    QTemporaryDir folder;
    for (const QSize size : {QSize(600, 360), QSize(616, 8), QSize(6, 4), QSize(2, 2)}) {
        R::WriterSettings settings;
        settings.path = folder.filePath(QStringLiteral("rec-%1x%2.mov").arg(size.width()).arg(size.height()));
        settings.width = size.width();
        settings.height = size.height();
        QString error;
        void* writer = module->writerCreate(settings, &error);
        ASSERT_TRUE(writer) << qPrintable(error);
        for (int64_t slot = 0; slot < 3; ++slot) {
            // Exactly the picture's bytes: nothing after the last row to read by mistake.
            std::vector<uint8_t> pixels(size_t(size.width()) * size_t(size.height()) * 4);
            for (size_t i = 0; i < pixels.size(); i += 4) {
                pixels[i] = 0xa0;
                pixels[i + 1] = 0x60;
                pixels[i + 2] = 0x20;
                pixels[i + 3] = 0xff;
            }
            EXPECT_TRUE(module->writerAppendVideo(writer, pixels.data(), size.width() * 4, slot));
        }
        R::WriterCounts counts;
        ASSERT_EQ(module->writerFinish(writer, &counts, &error), R::WriterOutcome::completed) << qPrintable(error);
        EXPECT_EQ(counts.appendedFrames, 3);
        if (Platform::VideoFrames::isAvailable()) {
            const QImage first = Platform::VideoFrames::firstFrame(settings.path, 4096);
            ASSERT_EQ(first.size(), size);
            EXPECT_TRUE(allNear(first, kColour, 10)) << size.width();
        }
    }
}

}  // namespace
