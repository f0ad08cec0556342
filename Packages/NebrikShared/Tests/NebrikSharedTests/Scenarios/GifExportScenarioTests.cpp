// A recording exported as an animated GIF, as a person gets it: the capture
// harness records the frames fixture, then exports the movie; gifsicle and
// ffmpeg say what the file holds.
#include "CaptureHarnessProcess.h"
#include "TestSupport/NullSinkServer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>

using namespace CaptureScenario;
using TestSupport::run;

namespace {

constexpr int kExportTimeoutMs = 180000;

class GifExportScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sound.isReady());
        qputenv("PULSE_SERVER", sound.server().toUtf8());
        saveFolder = dir.path() + "/Saved";
    }
    void TearDown() override { qunsetenv("PULSE_SERVER"); }

    QString startMode(const QString& mode, const QString& options)
    {
        const Call call = callHarness("Start", {mode, options});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        return startedId(call);
    }
    std::optional<QJsonObject> waitForResult(Harness& harness, const QString& id)
    {
        return harness.waitForResult(id, kExportTimeoutMs);
    }
    QStringList savedFiles() const { return QDir(saveFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    TestSupport::NullSinkServer sound{dir.path(), 30000};
    QString saveFolder;
};

// Every frame of a file as packed RGB of the given size, in order.
QList<QByteArray> rgbFrames(const QString& path, const QSize& size, const QStringList& filter = {})
{
    const auto r = run("ffmpeg",
                       QStringList{"-v", "error", "-i", path} + filter +
                           QStringList{"-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                       120000);
    QList<QByteArray> frames;
    const qsizetype bytes = qsizetype(size.width()) * size.height() * 3;
    for (qsizetype at = 0; at + bytes <= r.out.size(); at += bytes)
        frames.append(r.out.mid(at, bytes));
    return frames;
}

double psnr(const QByteArray& a, const QByteArray& b)
{
    double sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const double d = double(uchar(a[i])) - double(uchar(b[i]));
        sum += d * d;
    }
    const double mse = sum / double(a.size());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// The movie's frame times, and which of them a rate of `fps` keeps.
QList<int> keptFrames(const QString& movie, int fps, QList<double>* keptTimes = nullptr)
{
    const auto r =
        run("ffprobe",
            {"-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts_time", "-of", "csv=p=0", movie},
            60000);
    QList<double> times;
    for (const QByteArray& line : r.out.split('\n'))
        if (!line.trimmed().isEmpty())
            times.append(line.trimmed().toDouble());
    std::sort(times.begin(), times.end());
    QList<int> kept;
    double threshold = times.isEmpty() ? 0 : times[0] - 0.001;
    for (qsizetype i = 0; i < times.size(); ++i) {
        if (times[i] >= threshold) {
            kept.append(int(i));
            if (keptTimes)
                keptTimes->append(times[i]);
            threshold = times[i] + 1.0 / fps - 0.001;
        }
    }
    return kept;
}

TEST_F(GifExportScenario, ARecordingBecomesAGifOfOnePaletteThatLoopsForever)
{
    Fixture frames({"--geometry", "640x360+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    const auto area = windowGeometry({"-id", QString::number(frames.window)});
    ASSERT_TRUE(area);
    Harness harness(home);
    harness.start({"--save-folder", saveFolder});
    ASSERT_TRUE(harness.waitForEvent("ready"));

    const QString recording =
        startMode("recordMovie",
                  QStringLiteral("{'rect': <[%1, %2, 640, 360]>, 'seconds': <3.0>}").arg(area->x()).arg(area->y()));
    const auto recorded = waitForResult(harness, recording);
    ASSERT_TRUE(recorded);
    ASSERT_EQ(recorded->value("result"), "file") << QJsonDocument(*recorded).toJson().toStdString();
    const QString movie = recorded->value("path").toString();

    const QString id = startMode("gif", QStringLiteral("{'movie': <'%1'>, 'fps': <10>}").arg(movie));
    const auto exported = waitForResult(harness, id);
    ASSERT_TRUE(exported);
    ASSERT_EQ(exported->value("result"), "file") << QJsonDocument(*exported).toJson().toStdString();
    const QString gif = exported->value("path").toString();
    EXPECT_EQ(QFileInfo(gif).completeBaseName(), QFileInfo(movie).completeBaseName());
    EXPECT_EQ(QFileInfo(gif).suffix(), "gif");
    // Ten a second over 3 s at most; a loaded machine's dropped slots hold the
    // picture before them, which the GIF keeps as one longer frame (the kept
    // frames and their delays are checked against the movie below). At least
    // 70 % of them, as the recording scenarios ask of a movie's slots.
    const int count = exported->value("frames").toInt();
    EXPECT_LE(count, 32);
    EXPECT_GE(count, 21);
    const QList<QJsonObject> progress = harness.events("progress", id);
    ASSERT_EQ(progress.size(), count);
    EXPECT_EQ(progress.last().value("fraction").toDouble(), 1.0);

    const auto info = run("gifsicle", {"--info", gif}, 60000);
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    const QString text = QString::fromUtf8(info.out);
    EXPECT_TRUE(text.contains(QStringLiteral("%1 images").arg(count))) << text.toStdString();
    EXPECT_TRUE(text.contains("loop forever")) << text.toStdString();
    const auto global = QRegularExpression("global color table \\[(\\d+)\\]").match(text);
    ASSERT_TRUE(global.hasMatch()) << text.toStdString();
    EXPECT_LE(global.captured(1).toInt(), 256);
    EXPECT_FALSE(text.contains("local color table"));
    const auto screen = QRegularExpression("logical screen (\\d+)x(\\d+)").match(text);
    ASSERT_TRUE(screen.hasMatch());
    EXPECT_LE(screen.captured(1).toInt(), 640);
    // Each delay is the gap to the next kept frame in hundredths, the last 0.1 s:
    // 0.1 s wherever the recording has its frames (a loaded machine may miss some).
    QList<double> keptTimes;
    const QList<int> kept = keptFrames(movie, 10, &keptTimes);
    QList<double> delays;
    for (auto it = QRegularExpression("delay (\\d+\\.\\d+)s").globalMatch(text); it.hasNext();)
        delays.append(it.next().captured(1).toDouble());
    ASSERT_EQ(delays.size(), count);
    ASSERT_EQ(keptTimes.size(), count);
    int tenths = 0;
    for (int i = 0; i < count; ++i) {
        const double gap = i + 1 < count ? keptTimes[i + 1] - keptTimes[i] : 0.1;
        EXPECT_NEAR(delays[i], std::max(std::round(gap * 100) / 100, 0.02), 0.001) << "frame " << i;
        tenths += std::fabs(delays[i] - 0.1) < 0.001;
    }
    EXPECT_GE(tenths, count * 8 / 10);
    // However many frames were kept, the GIF lasts as long as the movie.
    EXPECT_NEAR(std::accumulate(delays.cbegin(), delays.cend(), 0.0), 3.0, 0.25);

    // Each GIF frame against the movie's frame at its kept time.
    const QSize size(screen.captured(1).toInt(), screen.captured(2).toInt());
    const QList<QByteArray> gifFrames = rgbFrames(gif, size);
    const QList<QByteArray> movieFrames = rgbFrames(movie, size);
    ASSERT_EQ(gifFrames.size(), count);
    ASSERT_EQ(kept.size(), count);
    for (int i = 0; i < count; ++i) {
        ASSERT_LT(kept[i], movieFrames.size());
        EXPECT_GE(psnr(gifFrames[i], movieFrames[kept[i]]), 28.0) << "frame " << i;
    }
    run("ffmpeg", {"-v", "error", "-y", "-i", gif, "-vf", "select=eq(n\\,15)", "-frames:v", "1",
                   TestSupport::screenshotDir() + "/gif-export-frame.png"});

    // Again onto the taken name: the first GIF stays as it was.
    const QByteArray first = TestSupport::readFile(gif);
    const QString again =
        startMode("gif", QStringLiteral("{'movie': <'%1'>, 'fps': <5>, 'maxWidth': <320.0>}").arg(movie));
    const auto second = waitForResult(harness, again);
    ASSERT_TRUE(second);
    ASSERT_EQ(second->value("result"), "file");
    EXPECT_EQ(QFileInfo(second->value("path").toString()).completeBaseName(),
              QFileInfo(movie).completeBaseName() + " (2)");
    EXPECT_EQ(second->value("width").toInt(), 320);
    EXPECT_EQ(TestSupport::readFile(gif), first);

    // A file that is no movie: an error, and nothing new in the folder.
    const QStringList before = savedFiles();
    const QString notes = dir.path() + "/notes.mov";
    ASSERT_TRUE(TestSupport::writeFile(notes, "this is not a movie"));
    const QString failing = startMode("gif", QStringLiteral("{'movie': <'%1'>}").arg(notes));
    const auto failed = waitForResult(harness, failing);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->value("result"), "error");
    EXPECT_EQ(failed->value("message"), "Could not read the recorded movie");
    EXPECT_EQ(savedFiles(), before);
}

}  // namespace
