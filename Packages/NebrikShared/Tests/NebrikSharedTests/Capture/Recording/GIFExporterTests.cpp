// Recorded movies as animated GIF and APNG files.
#include "NebrikShared/Capture/Recording/GIFExporter.h"
#include "Platform/Recording/RecordingModuleLoader.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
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

TEST(GIFExporterTest, KeptFramesAndTheirDelays)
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
