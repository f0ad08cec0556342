// Recorded movies as animated GIF and APNG files.
#include "NebrikShared/Capture/Recording/GIFExporter.h"
#include "Platform/Recording/RecordingModuleLoader.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace NebrikShared;
using GIFExporter::ExportError;

namespace {

QList<double> every(double step, int count, double start = 0)
{
    QList<double> times;
    for (int i = 0; i < count; ++i)
        times.append(start + i * step);
    return times;
}

TEST(GIFExporterTest, KeptFramesTheirDelaysAndThePaletteFrames)
{
    struct KeptCase {
        const char* name;
        QList<double> times;
        int fps;
        QList<int> kept;
    } kept[] = {
        {"every third frame of 30 at 10 fps", every(1.0 / 30, 10), 10, {0, 3, 6, 9}},
        {"0.0995 s after the last kept frame is kept", {1.0, 1.0995}, 10, {0, 1}},
        {"0.098 s after it is not", {1.0, 1.098, 1.2}, 10, {0, 2}},
        {"fps 0 keeps the first frame only", every(0.1, 5), 0, {0}},
        {"no times", {}, 10, {}},
    };
    for (const auto& c : kept)
        EXPECT_EQ(GIFExporter::keptIndices(c.times, c.fps), c.kept) << c.name;

    struct DelayCase {
        const char* name;
        QList<double> times;
        double fallback;
        QList<double> delays;
    } delays[] = {
        {"gaps, then the fallback", {0, 0.1, 0.3}, 0.1, {0.1, 0.2, 0.1}},
        {"20 s becomes 10 s", {0, 20}, 0.1, {10, 0.1}},
        {"5 ms becomes 0.02 s", {0, 0.005}, 0.005, {0.02, 0.02}},
        {"fps 0: one frame of 10 s", {3}, 1.0 / 0.0, {10}},
        {"no times", {}, 0.1, {}},
    };
    for (const auto& c : delays) {
        const auto got = GIFExporter::frameDelays(c.times, c.fallback);
        ASSERT_EQ(got.size(), c.delays.size()) << c.name;
        for (qsizetype i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.delays[i], 1e-9) << c.name << " #" << i;
    }

    struct PaletteCase {
        const char* name;
        int kept;
        QList<int> picked;
    } palettes[] = {
        {"100 kept: the ends and three between, at i*(n-1)/(picks-1)", 100, {0, 24, 49, 74, 99}},
        {"3 kept: all of them", 3, {0, 1, 2}},
        {"1 kept: that one", 1, {0}},
        {"none kept", 0, {}},
    };
    for (const auto& c : palettes)
        EXPECT_EQ(GIFExporter::paletteFrameIndices(c.kept), c.picked) << c.name;
}

class GIFExportFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Platform::Recording::entryPoints())
            GTEST_SKIP() << "no recording module";
    }
    // A movie of the test pattern: `seconds` at 30 fps (testsrc keeps odd sizes, testsrc2 does not).
    QString movie(const QString& name, const QString& size, double seconds,
                  const QStringList& codec = {"-c:v", "libx264"}, const QString& pattern = "testsrc2")
    {
        const QString path = work.path() + "/" + name;
        const auto made =
            TestSupport::run("ffmpeg",
                             QStringList{"-v", "error", "-y", "-f", "lavfi", "-i",
                                         pattern + "=size=" + size + ":rate=30", "-t", QString::number(seconds)} +
                                 codec + QStringList{"-f", "mov", path},
                             120000);
        EXPECT_EQ(made.exitCode, 0) << qPrintable(made.err);
        return path;
    }
    QStringList folderEntries() const
    {
        return QDir(saveFolder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir work;
    QTemporaryDir saveFolder;
};

TEST_F(GIFExportFiles, AGifOfOnePaletteLoopingForever)
{
    const QString source = movie("clip.mov", "320x180", 0.4);
    QList<double> progress;
    const auto exported = GIFExporter::exportMovie(
        source, saveFolder.path(), "clip.gif", {}, [&](double f) { progress.append(f); }, 0644);
    EXPECT_EQ(exported.path, saveFolder.path() + "/clip.gif");
    EXPECT_EQ(exported.frames, 4);
    EXPECT_EQ(progress, (QList<double>{0.25, 0.5, 0.75, 1.0}));
    EXPECT_EQ(TestSupport::fileMode(exported.path), 0644);
    EXPECT_EQ(folderEntries(), QStringList{"clip.gif"}) << "no temporary left";

    const auto info = TestSupport::run("gifsicle", {"--info", exported.path}, 60000);
    ASSERT_EQ(info.exitCode, 0) << qPrintable(info.err);
    const QString text = QString::fromUtf8(info.out);
    EXPECT_TRUE(text.contains("4 images")) << qPrintable(text);
    EXPECT_TRUE(text.contains("loop forever")) << qPrintable(text);
    EXPECT_TRUE(text.contains("global color table")) << qPrintable(text);
    EXPECT_FALSE(text.contains("local color table")) << qPrintable(text);
    EXPECT_EQ(text.count("delay 0.10s"), 4) << qPrintable(text);
}

TEST_F(GIFExportFiles, WideFramesAreScaledNarrowOnesCopied)
{
    const QStringList png{"-c:v", "png"};
    struct Case {
        const char* size;
        QSize expected;
    } cases[] = {{"3000x1687", {1000, 562}}, {"999x301", {999, 301}}};
    for (const auto& c : cases) {
        const QString source = movie(QString("m%1.mov").arg(c.size), c.size, 0.1, png, "testsrc");
        const auto exported =
            GIFExporter::exportMovie(source, saveFolder.path(), QString("%1.gif").arg(c.size), {}, {}, 0644);
        EXPECT_EQ(QImageReader(exported.path).size(), c.expected) << c.size;
    }
}

TEST_F(GIFExportFiles, ATakenNameStaysAndTheGifIsNumbered)
{
    const QString source = movie("clip.mov", "160x90", 0.2);
    ASSERT_TRUE(TestSupport::writeFile(saveFolder.path() + "/clip.gif", "an earlier file"));
    const auto exported = GIFExporter::exportMovie(source, saveFolder.path(), "clip.gif", {}, {}, 0644);
    EXPECT_EQ(exported.path, saveFolder.path() + "/clip (2).gif");
    EXPECT_EQ(TestSupport::readFile(saveFolder.path() + "/clip.gif"), "an earlier file");
}

TEST_F(GIFExportFiles, ApngKeepsItsColoursAndGifWithoutSharedPaletteHasLocalMaps)
{
    const QString source = movie("clip.mov", "320x180", 0.2);
    GIFExporter::Settings settings;
    settings.container = GIFExporter::Container::apng;
    const auto apng = GIFExporter::exportMovie(source, saveFolder.path(), "clip.png", settings, {}, 0644);
    EXPECT_EQ(apng.frames, 2);
    const auto frame =
        TestSupport::run("ffmpeg", {"-v", "error", "-y", "-i", apng.path, "-frames:v", "1", work.path() + "/first.png"},
                         60000);
    ASSERT_EQ(frame.exitCode, 0) << qPrintable(frame.err);
    const QImage first(work.path() + "/first.png");
    QSet<QRgb> colours;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            colours.insert(first.pixel(x, y));
    EXPECT_GT(colours.size(), 256) << "no palette was applied";
    const auto probe =
        TestSupport::run("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0", apng.path},
                         60000);
    EXPECT_EQ(QString::fromUtf8(probe.out).trimmed(), "apng");
    // Two frames, played forever, the first shown 0.1 s.
    const QByteArray bytes = TestSupport::readFile(apng.path);
    const auto number = [&](qsizetype at, int size) {
        quint32 value = 0;
        for (int i = 0; i < size; ++i)
            value = value << 8 | uchar(bytes[at + i]);
        return value;
    };
    const qsizetype control = bytes.indexOf("acTL");
    ASSERT_GT(control, 0);
    EXPECT_EQ(number(control + 4, 4), 2u);
    EXPECT_EQ(number(control + 8, 4), 0u) << "loops forever";
    const qsizetype frameControl = bytes.indexOf("fcTL");
    ASSERT_GT(frameControl, 0);
    EXPECT_DOUBLE_EQ(double(number(frameControl + 24, 2)) / number(frameControl + 26, 2), 0.1);

    settings = {};
    settings.highQualityPalette = false;
    const auto gif = GIFExporter::exportMovie(source, saveFolder.path(), "local.gif", settings, {}, 0644);
    const auto info = TestSupport::run("gifsicle", {"--info", gif.path}, 60000);
    EXPECT_EQ(QString::fromUtf8(info.out).count("local color table"), 2) << qPrintable(info.out);
}

// The frames of a GIF as a player shows them (or of a movie), as rgb24, by ffmpeg.
QList<QByteArray> shownFrames(const QString& gif, QSize size)
{
    const auto decoded =
        TestSupport::run("ffmpeg", {"-v", "error", "-i", gif, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"}, 60000);
    EXPECT_EQ(decoded.exitCode, 0) << qPrintable(decoded.err);
    QList<QByteArray> frames;
    const qsizetype bytes = qsizetype(size.width()) * size.height() * 3;
    for (qsizetype at = 0; at + bytes <= decoded.out.size(); at += bytes)
        frames.append(decoded.out.mid(at, bytes));
    return frames;
}

QRgb pixelAt(const QByteArray& frame, int width, QPoint at)
{
    const auto* p = reinterpret_cast<const uchar*>(frame.constData()) + (qsizetype(at.y()) * width + at.x()) * 3;
    return qRgb(p[0], p[1], p[2]);
}

TEST_F(GIFExportFiles, AScreenStoresWhatChangedWithItsExactColours)
{
    // A still page of odd size (a gradient, a white block, a black block)
    // under a red box that moves right, losslessly stored.
    const QSize size(321, 181);
    const QString page = work.path() + "/page.png";
    const auto drawn = TestSupport::run(
        "ffmpeg",
        {"-v", "error", "-y", "-f", "lavfi", "-i",
         "gradients=s=321x181:c0=0x204080:c1=0xe0c060:x0=0:y0=0:x1=321:y1=181:seed=1,"
         "drawbox=x=0:y=0:w=160:h=60:color=white:t=fill,drawbox=x=200:y=10:w=60:h=40:color=black:t=fill",
         "-frames:v", "1", page},
        60000);
    ASSERT_EQ(drawn.exitCode, 0) << qPrintable(drawn.err);
    const QString source = work.path() + "/screen.mov";
    const auto made = TestSupport::run("ffmpeg",
                                       {"-v",
                                        "error",
                                        "-y",
                                        "-loop",
                                        "1",
                                        "-framerate",
                                        "30",
                                        "-i",
                                        page,
                                        "-f",
                                        "lavfi",
                                        "-i",
                                        "color=c=0xff0000:s=24x24:r=30",
                                        "-filter_complex",
                                        "[0][1]overlay=x='10+t*240':y=100:shortest=1",
                                        "-t",
                                        "1",
                                        "-c:v",
                                        "png",
                                        "-f",
                                        "mov",
                                        source},
                                       120000);
    ASSERT_EQ(made.exitCode, 0) << qPrintable(made.err);

    const auto exported = GIFExporter::exportMovie(source, saveFolder.path(), "screen.gif", {}, {}, 0644);
    ASSERT_EQ(exported.frames, 10);

    // Ten frames shown 0.1 s each, looping forever over one global palette; the
    // first whole, every later one only the box's trail, with what did not
    // change in it transparent.
    const auto info = TestSupport::run("gifsicle", {"--info", exported.path}, 60000);
    ASSERT_EQ(info.exitCode, 0) << qPrintable(info.err);
    const QString text = QString::fromUtf8(info.out);
    EXPECT_TRUE(text.contains("10 images")) << qPrintable(text);
    EXPECT_TRUE(text.contains("loop forever")) << qPrintable(text);
    EXPECT_FALSE(text.contains("local color table")) << qPrintable(text);
    EXPECT_EQ(text.count("delay 0.10s"), 10) << qPrintable(text);
    const QRegularExpression image(R"(\+ image #(\d+) (\d+)x(\d+)(?: at (\d+),(\d+))?)");
    int images = 0;
    for (auto it = image.globalMatch(text); it.hasNext(); ++images) {
        const auto m = it.next();
        const QSize stored(m.captured(2).toInt(), m.captured(3).toInt());
        if (m.captured(1) == "0") {
            EXPECT_EQ(stored, size);
            continue;
        }
        // The box moves 24 px a frame: its old and new places, 48 × 24, and
        // the few pixels around them that the overlay's chroma touches.
        EXPECT_LE(stored.width(), 48 + 8) << qPrintable(m.captured(0));
        EXPECT_LE(stored.height(), 24 + 8) << qPrintable(m.captured(0));
        EXPECT_GE(m.captured(5).toInt(), 100 - 4) << qPrintable(m.captured(0));
    }
    EXPECT_EQ(images, 10);
    EXPECT_TRUE(text.contains("transparent 255")) << qPrintable(text);

    const QList<QByteArray> frames = shownFrames(exported.path, size);
    ASSERT_EQ(frames.size(), 10);
    const QList<QByteArray> sources = shownFrames(source, size);
    ASSERT_EQ(sources.size(), 30);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(pixelAt(frames[i], size.width(), {80, 30}), qRgb(255, 255, 255)) << i;
        EXPECT_EQ(pixelAt(frames[i], size.width(), {230, 30}), qRgb(0, 0, 0)) << i;
        // The box's red, as the source has it (the overlay made it 254).
        const QPoint box(10 + 24 * i + 12, 112);
        EXPECT_EQ(pixelAt(frames[i], size.width(), box), pixelAt(sources[3 * i], size.width(), box)) << i;
        EXPECT_GE(qRed(pixelAt(frames[i], size.width(), box)), 250) << i;
        // Where the box has been, the page shows again.
        if (i > 0) {
            EXPECT_LT(qRed(pixelAt(frames[i], size.width(), {10 + 24 * (i - 1) + 2, 112})), 250) << i;
        }
        // The dithered gradient below the box's path does not shimmer.
        EXPECT_EQ(frames[i].mid(qsizetype(size.width()) * 130 * 3), frames[0].mid(qsizetype(size.width()) * 130 * 3))
            << i;
    }
    // gifsicle reads every frame back.
    const auto unoptimized =
        TestSupport::run("gifsicle", {"--unoptimize", exported.path, "-o", work.path() + "/whole.gif"}, 60000);
    EXPECT_EQ(unoptimized.exitCode, 0) << qPrintable(unoptimized.err);
}

// A recorded screen that stands still still flickers by the encoder's noise: a
// change of up to 6 levels keeps a pixel as it was (stored as unchanged), 7 is a change.
TEST_F(GIFExportFiles, APictureFlickeringWithinSixLevelsIsStoredOnce)
{
    struct Case {
        int levels;
        int wholeImages;
    } cases[] = {{6, 1}, {7, 10}};
    const QRegularExpression image(R"(\+ image #(\d+) (\d+)x(\d+))");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        // Every other source frame, so every kept one (each third) differs from the one before.
        const QString flicker =
            QString("format=rgb24,geq=r='120+%1*mod(N,2)':g='120+%1*mod(N,2)':b='120+%1*mod(N,2)'").arg(c.levels);
        const QString source =
            movie(QString("flicker%1.mov").arg(c.levels), "65x49", 1, {"-vf", flicker, "-c:v", "png"}, "testsrc");
        const auto exported =
            GIFExporter::exportMovie(source, saveFolder.path(), QString("flicker%1.gif").arg(c.levels), {}, {}, 0644);
        ASSERT_EQ(exported.frames, 10);
        const auto info = TestSupport::run("gifsicle", {"--info", exported.path}, 60000);
        ASSERT_EQ(info.exitCode, 0) << qPrintable(info.err);
        int whole = 0;
        for (auto it = image.globalMatch(QString::fromUtf8(info.out)); it.hasNext();) {
            const auto m = it.next();
            whole += m.captured(2).toInt() == 65 && m.captured(3).toInt() == 49 ? 1 : 0;
        }
        EXPECT_EQ(whole, c.wholeImages) << qPrintable(QString::fromUtf8(info.out));
    }
}

TEST_F(GIFExportFiles, FailuresLeaveNothingBehind)
{
    const QString sound = work.path() + "/sound.m4a";
    ASSERT_EQ(TestSupport::run("ffmpeg",
                               {"-v", "error", "-y", "-f", "lavfi", "-i", "sine", "-t", "1", "-c:a", "aac", sound},
                               60000)
                  .exitCode,
              0);
    const QString text = work.path() + "/notes.mov";
    ASSERT_TRUE(TestSupport::writeFile(text, "not a movie"));
    // A movie whose frames stop decoding half way: its packets still list every time.
    const QString broken = movie("broken.mov", "160x90", 1, {"-c:v", "mjpeg"});
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const qsizetype mdat = bytes.indexOf("mdat");
    ASSERT_GT(mdat, 0);
    const qsizetype half = mdat + (bytes.size() - mdat) / 2;
    bytes.replace(half, (bytes.size() - mdat) / 3, QByteArray((bytes.size() - mdat) / 3, '\0'));
    file.seek(0);
    file.write(bytes);
    file.close();

    struct Case {
        const char* name;
        QString movie;
        ExportError::Kind kind;
    } cases[] = {{"sound only", sound, ExportError::Kind::unreadableMovie},
                 {"no movie", text, ExportError::Kind::unreadableMovie},
                 {"frames run out", broken, ExportError::Kind::encodeFailed}};
    for (const auto& c : cases) {
        try {
            GIFExporter::exportMovie(c.movie, saveFolder.path(), "out.gif", {}, {}, 0644);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ExportError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name << ": " << qPrintable(error.detail());
        }
        EXPECT_TRUE(folderEntries().isEmpty()) << c.name << ": " << qPrintable(folderEntries().join(", "));
    }
}

}  // namespace
