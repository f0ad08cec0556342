// A quit that comes while work is still on its way to the disk: the harness is
// ended as a logout ends it (SIGTERM) right after a picture's save began, and
// right after a recording was stopped. Each ends whole first: the picture in
// the save folder byte for byte, the recording delivered as a movie that plays
// (or a GIF), with nothing left in "Recordings in progress" and its result
// line written before the harness ended.
#include "RecordingControllerScenario.h"

#include <QCryptographicHash>
#include <QImage>

using namespace RecordingScenarios;
using TestSupport::run;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(RecordingControllerScenario, APictureBeingSavedAtQuitIsWholeOnDisk)
{
    // A large picture of noise from ImageMagick: its write takes a while.
    const QString picture = dir.path() + "/noise.png";
    const auto made =
        run("convert", {"-size", "3200x2400", "xc:", "+noise", "Random", picture}, TestSupport::helperTimeoutMs);
    ASSERT_TRUE(made.finished && made.exitCode == 0) << made.err.toStdString();
    const QByteArray bytes = fileBytes(picture);
    ASSERT_GT(bytes.size(), 10'000'000);

    Harness harness(home);
    harness.start({"--save-folder", saveFolder});
    ASSERT_TRUE(harness.waitForEvent("ready"));
    const Call call = callHarness("Start", {"deliver", "{'path': <'" + picture + "'>, 'save': <true>}"});
    ASSERT_TRUE(call.ok) << call.err.toStdString();
    const QString id = startedId(call);
    // Quit at once, as a logout does.
    harness.process().stop();
    ASSERT_EQ(harness.process().exitStatus(), QProcess::NormalExit);

    const auto result = harness.waitForResult(id, 1000);
    ASSERT_TRUE(result) << "the save was announced before the harness ended";
    ASSERT_EQ(result->value("result"), "file") << QJsonDocument(*result).toJson().toStdString();
    const QString path = result->value("path").toString();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(saveFolder).absolutePath());
    EXPECT_EQ(QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256),
              QCryptographicHash::hash(bytes, QCryptographicHash::Sha256))
        << "the picture is whole";
    EXPECT_EQ(QDir(saveFolder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()})
        << "no half-written file beside it";
}

TEST_F(RecordingControllerScenario, ARecordingStoppedAtQuitIsDelivered)
{
    Fixture frames({"--geometry", "320x180+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    const QRect area = framesArea(frames);
    const QString inProgress = home.dataHome() + "/app.nebrik.zelvar/Recordings in progress";
    struct Case {
        const char* format;
        const char* suffix;
    };
    for (const Case& c : {Case{"mp4", ".mp4"}, Case{"gif", ".gif"}}) {
        QDir(saveFolder).removeRecursively();
        Harness harness(home);
        const QString id = start(harness, area, QStringLiteral(", 'format': <'%1'>").arg(c.format));
        ASSERT_TRUE(waitForState(harness, id, "recording")) << c.format;
        ASSERT_TRUE(waitForTicks(harness, id, 2)) << c.format;
        ASSERT_TRUE(callHarness("Stop").ok) << c.format;
        // Quit at once, as a logout does.
        harness.process().stop();
        ASSERT_EQ(harness.process().exitStatus(), QProcess::NormalExit) << c.format;

        const auto result = harness.waitForResult(id, 1000);
        ASSERT_TRUE(result) << c.format << ": the delivery was announced before the harness ended";
        ASSERT_EQ(result->value("result"), "file") << c.format << ": " << QJsonDocument(*result).toJson().toStdString();
        const QString path = result->value("path").toString();
        EXPECT_TRUE(path.endsWith(c.suffix)) << path.toStdString();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(saveFolder).absolutePath()) << c.format;
        const auto probed =
            run("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path}, 60000);
        EXPECT_GT(QString::fromUtf8(probed.out).trimmed().toDouble(), 0.5)
            << c.format << ": " << probed.err.toStdString();
        EXPECT_TRUE(QDir(inProgress).entryList({"*.mov", "*.json"}, QDir::Files).isEmpty())
            << c.format << ": " << QDir(inProgress).entryList(QDir::Files).join(", ").toStdString();
    }
}

}  // namespace
