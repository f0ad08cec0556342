// A quit that comes while work is still on its way to the disk: the harness is
// ended as a logout ends it (SIGTERM) right after a picture's save began, right
// after a recording was stopped, and while a recording or sound still runs
// (SIGTERM, or the harness's Quit()); and a second Ctrl+C comes while the quit
// waits for a delivery. Each ends whole first: the picture in the save folder
// byte for byte, the recording delivered as a movie that plays (or a GIF) as
// long as what was recorded, with nothing left in "Recordings in progress"
// and its result line written before the harness ended. A delivery the quit's
// bound cuts off is left in "Recordings in progress" and recovered whole at the
// next start, which says so as it does for a recording cut short.
#include "RecordingControllerScenario.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QImage>
#include <csignal>

using namespace RecordingScenarios;
using TestSupport::run;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double movieSeconds(const QString& path)
{
    const auto probed =
        run("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path}, 60000);
    return QString::fromUtf8(probed.out).trimmed().toDouble();
}

// The recorded time the harness's last tick gave.
double recordedSeconds(Harness& harness, const QString& id)
{
    const QList<QJsonObject> ticks = harness.events("tick", id);
    return ticks.isEmpty() ? 0 : ticks.last().value("elapsed").toDouble();
}

// The harness's time of this moment: its lines' `t`, from the monotonic clock
// its ready line gives.
qint64 harnessNow(Harness& harness)
{
    const auto ready = harness.waitForEvent("ready");
    QElapsedTimer now;
    now.start();
    return ready ? now.msecsSinceReference() - qint64(ready->value("clock").toDouble()) : 0;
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

TEST_F(RecordingControllerScenario, ARecordingRunningAtQuitIsDeliveredAsLongAsItRan)
{
    Fixture frames({"--geometry", "320x180+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    const QRect area = framesArea(frames);
    const QString inProgress = home.dataHome() + "/app.nebrik.zelvar/Recordings in progress";
    for (const QString quit : {"SIGTERM", "Quit()"}) {
        QDir(saveFolder).removeRecursively();
        Harness harness(home);
        const QString id = start(harness, area);
        ASSERT_TRUE(waitForState(harness, id, "recording")) << quit.toStdString();
        // About three seconds in, as the ticks count it; no Stop.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return recordedSeconds(harness, id) >= 3.0; }, kRecordingTimeoutMs))
            << quit.toStdString();
        const double recorded = recordedSeconds(harness, id);
        if (quit == "SIGTERM") {
            harness.process().stop();
        } else {
            ASSERT_TRUE(callHarness("Quit").ok);
            ASSERT_TRUE(harness.process().waitForExit());
        }
        ASSERT_EQ(harness.process().exitStatus(), QProcess::NormalExit) << quit.toStdString();

        const auto result = harness.waitForResult(id, 1000);
        ASSERT_TRUE(result) << quit.toStdString() << ": the recording was delivered before the harness ended";
        ASSERT_EQ(result->value("result"), "file")
            << quit.toStdString() << ": " << QJsonDocument(*result).toJson().toStdString();
        const QString path = result->value("path").toString();
        EXPECT_TRUE(path.endsWith(".mp4")) << path.toStdString();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(saveFolder).absolutePath()) << quit.toStdString();
        // What ran until the quit: the last tick's time and the half second
        // to the next at most, and the moment the quit took.
        const double seconds = movieSeconds(path);
        EXPECT_GT(seconds, recorded - 0.5) << quit.toStdString();
        EXPECT_LT(seconds, recorded + 1.5) << quit.toStdString();
        EXPECT_TRUE(QDir(inProgress).entryList({"*.mov", "*.json"}, QDir::Files).isEmpty())
            << quit.toStdString() << ": " << QDir(inProgress).entryList(QDir::Files).join(", ").toStdString();
    }
}

TEST_F(RecordingControllerScenario, ARecordingTheQuitCutsOffIsRecoveredAtTheNextStart)
{
    Fixture frames({"--geometry", "320x180+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    const QRect area = framesArea(frames);
    const QString inProgress = home.dataHome() + "/app.nebrik.zelvar/Recordings in progress";
    // A GIF's export is the delivery that outlasts a quit's four seconds on a
    // long recording; a quit that waits for nothing cuts either off.
    for (const QString format : {"mp4", "gif"}) {
        QDir(saveFolder).removeRecursively();
        double recorded = 0;
        {
            Harness harness(home);
            harness.process().keepErrors();
            harness.start({"--save-folder", saveFolder, "--quit-wait", "0"});
            ASSERT_TRUE(harness.waitForEvent("ready")) << format.toStdString();
            const Call call = callHarness("Start", {"recording", QStringLiteral("{'rect': <[%1, %2, %3, %4]>, "
                                                                                "'format': <'%5'>}")
                                                                     .arg(area.x())
                                                                     .arg(area.y())
                                                                     .arg(area.width())
                                                                     .arg(area.height())
                                                                     .arg(format)});
            ASSERT_TRUE(call.ok) << call.err.toStdString();
            const QString id = startedId(call);
            ASSERT_TRUE(waitForState(harness, id, "recording")) << format.toStdString();
            ASSERT_TRUE(
                TestSupport::waitUntil([&] { return recordedSeconds(harness, id) >= 3.0; }, kRecordingTimeoutMs))
                << format.toStdString();
            recorded = recordedSeconds(harness, id);
            harness.process().stop();
            ASSERT_EQ(harness.process().exitStatus(), QProcess::NormalExit) << format.toStdString();

            const auto quitting = harness.waitForEvent("quitting");
            ASSERT_TRUE(quitting) << format.toStdString();
            EXPECT_TRUE(quitting->value("work").toArray().contains(QJsonValue("recording delivery")))
                << QJsonDocument(*quitting).toJson().toStdString();
            EXPECT_FALSE(harness.process().errorLines().filter("quitting with work unfinished").isEmpty())
                << format.toStdString() << ": " << harness.process().errorLines().join('\n').toStdString();
            EXPECT_TRUE(harness.events("result", id).isEmpty()) << format.toStdString() << ": nothing was delivered";
        }
        EXPECT_EQ(QDir(inProgress).entryList({"*.mov"}, QDir::Files).size(), 1)
            << format.toStdString() << ": " << QDir(inProgress).entryList(QDir::Files).join(", ").toStdString();
        EXPECT_TRUE(QDir(saveFolder).entryList(QDir::Files | QDir::Hidden).isEmpty())
            << format.toStdString() << ": no half-written file: "
            << QDir(saveFolder).entryList(QDir::Files | QDir::Hidden).join(", ").toStdString();

        // The next start delivers it as a recording cut short, as long as it ran.
        Harness restarted(home);
        restarted.process().keepErrors();
        restarted.start({"--save-folder", saveFolder});
        ASSERT_TRUE(restarted.waitForEvent("ready")) << format.toStdString();
        const QStringList delivered = QDir(saveFolder).entryList({"*(recovered).mp4"}, QDir::Files);
        ASSERT_EQ(delivered.size(), 1) << format.toStdString() << ": "
                                       << QDir(saveFolder).entryList(QDir::Files).join(", ").toStdString();
        const auto toast = restarted.waitForEvent("toast");
        ASSERT_TRUE(toast) << format.toStdString();
        EXPECT_EQ(toast->value("text").toString(), "A recording that was cut short was saved: " + delivered[0]);
        screenshotOfToast(toast->value("text").toString(), "quit-cut-off-recovered-" + format);
        const double seconds = movieSeconds(saveFolder + "/" + delivered[0]);
        EXPECT_GT(seconds, recorded - 0.5) << format.toStdString();
        EXPECT_LT(seconds, recorded + 1.5) << format.toStdString();
        EXPECT_TRUE(QDir(inProgress).entryList({"*.mov", "*.json"}, QDir::Files).isEmpty())
            << format.toStdString() << ": " << QDir(inProgress).entryList(QDir::Files).join(", ").toStdString();
        EXPECT_FALSE(restarted.process().errorLines().filter("[Nebrik] recovered recording ").isEmpty())
            << restarted.process().errorLines().join('\n').toStdString();
        ASSERT_TRUE(callHarness("Quit").ok);
        ASSERT_TRUE(restarted.process().waitForExit());
    }
}

TEST_F(RecordingControllerScenario, ASoundRecordingRunningAtQuitIsDelivered)
{
    const QString inProgress = home.dataHome() + "/app.nebrik.zelvar/Recordings in progress/Audio";
    Harness harness(home);
    harness.start({"--save-folder", saveFolder});
    ASSERT_TRUE(harness.waitForEvent("ready"));
    const Call call = callHarness("Start", {"audio", "{'quality': <'voice'>, 'systemAudio': <true>}"});
    ASSERT_TRUE(call.ok) << call.err.toStdString();
    const QString id = startedId(call);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return recordedSeconds(harness, id) >= 2.0; }, kRecordingTimeoutMs));
    const double recorded = recordedSeconds(harness, id);
    harness.process().stop();
    ASSERT_EQ(harness.process().exitStatus(), QProcess::NormalExit);

    const auto result = harness.waitForResult(id, 1000);
    ASSERT_TRUE(result) << "the sound was delivered before the harness ended";
    ASSERT_EQ(result->value("result"), "file") << QJsonDocument(*result).toJson().toStdString();
    const QString path = result->value("path").toString();
    EXPECT_TRUE(path.endsWith(".m4a")) << path.toStdString();
    const double seconds = movieSeconds(path);
    EXPECT_GT(seconds, recorded - 0.5);
    EXPECT_LT(seconds, recorded + 1.5);
    EXPECT_TRUE(QDir(inProgress).entryList({"*.mov"}, QDir::Files).isEmpty())
        << QDir(inProgress).entryList(QDir::Files).join(", ").toStdString();
}

TEST_F(RecordingControllerScenario, ASecondCtrlCWhileTheQuitWaitsForADeliveryDoesNotCutIt)
{
    Fixture frames({"--geometry", "480x270+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    const QRect area = framesArea(frames);
    const QString inProgress = home.dataHome() + "/app.nebrik.zelvar/Recordings in progress";
    Harness harness(home);
    const QString id = start(harness, area, ", 'format': <'gif'>");
    ASSERT_TRUE(waitForState(harness, id, "recording"));
    ASSERT_TRUE(waitForTicks(harness, id, 4));
    // Stopped: its GIF is being made. Ctrl+C, and once the quit waits for
    // the delivery, Ctrl+C again.
    ASSERT_TRUE(callHarness("Stop").ok);
    const auto pid = pid_t(harness.process().pid());
    ASSERT_EQ(::kill(pid, SIGINT), 0);
    const auto quitting = harness.waitForEvent("quitting");
    ASSERT_TRUE(quitting);
    EXPECT_TRUE(quitting->value("work").toArray().contains(QJsonValue("recording delivery")))
        << QJsonDocument(*quitting).toJson().toStdString();
    const qint64 secondAt = harnessNow(harness);
    ::kill(pid, SIGINT);
    ASSERT_TRUE(harness.process().waitForExit());
    EXPECT_EQ(harness.process().exitStatus(), QProcess::NormalExit) << "the second Ctrl+C ended the harness at once";

    const auto result = harness.waitForResult(id, 1000);
    ASSERT_TRUE(result) << "the delivery was announced before the harness ended";
    ASSERT_EQ(result->value("result"), "file") << QJsonDocument(*result).toJson().toStdString();
    EXPECT_GT(qint64(result->value("t").toDouble()), secondAt) << "the delivery still ran when the second Ctrl+C came";
    const QString path = result->value("path").toString();
    EXPECT_TRUE(path.endsWith(".gif")) << path.toStdString();
    EXPECT_GT(movieSeconds(path), 1.5) << path.toStdString();
    EXPECT_TRUE(QDir(inProgress).entryList({"*.mov", "*.json"}, QDir::Files).isEmpty())
        << QDir(inProgress).entryList(QDir::Files).join(", ").toStdString();
}

}  // namespace
