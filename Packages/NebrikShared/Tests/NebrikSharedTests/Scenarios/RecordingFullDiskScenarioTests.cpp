// Recordings made while the disk that holds "Recordings in progress" fills up
// (a small tmpfs over that folder): the screen recording through the
// recording controller, as MP4 and as GIF, and sound alone. Each stops when
// the disk is full, delivers what reached it into the save folder, and says
// so: the harness's result carries the writer's error with what the file
// truly holds, and the toast tells the person, as ffprobe and ffmpeg check.
#include "RecordingControllerScenario.h"
#include "TonePlayer.h"

#include <QRegularExpression>
#include <cmath>
#include <sched.h>
#include <sys/mount.h>

using namespace RecordingScenarios;
using TestSupport::run;

namespace {

// A tmpfs of `size` over a folder, unmounted when done. It is mounted in a
// mount namespace of this test's process (each scenario runs in one of its
// own), which the harness shares, so that a test killed by its timeout leaves
// no mount behind.
class SmallFileSystem {
public:
    SmallFileSystem(const QString& at, const char* size) : m_at(at)
    {
        QDir().mkpath(at);
        if (::unshare(CLONE_NEWNS) == 0)
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        const QByteArray options = QByteArray("size=") + size + ",mode=0700";
        m_mounted = ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
    }
    bool isMounted() const { return m_mounted; }

private:
    QString m_at;
    bool m_mounted = false;
};

QJsonObject probe(const QString& path)
{
    const auto r =
        run("ffprobe",
            {"-v", "error", "-count_packets", "-print_format", "json", "-show_streams", "-show_format", path}, 60000);
    return QJsonDocument::fromJson(r.out).object();
}

// The file's streams decode from start to end without a complaint.
bool decodesCleanly(const QString& path, QString& complaint)
{
    const auto r = run("ffmpeg", {"-v", "error", "-i", path, "-f", "null", "-"}, 60000);
    complaint = QString::fromUtf8(r.err).trimmed();
    return r.finished && r.exitCode == 0 && complaint.isEmpty();
}

// m:ss of a length, rounded as the program shows it.
QString minutesSeconds(double seconds)
{
    const int whole = int(std::lround(seconds));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

TEST_F(RecordingControllerScenario, AFullDiskStopsTheRecordingDeliversWhatReachedItAndSaysSo)
{
    const QString inProgress = home.dataHome() + "/app.nebrik.zelvar/Recordings in progress";
    SmallFileSystem disk(inProgress, "384k");
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    Fixture frames({"--geometry", "320x180+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    const QRect area = framesArea(frames);
    // Sound alone records the system sound: a tone, so that its track fills the disk.
    const auto tone = playTone(sound, dir.path(), 440, 300);
    Harness harness(home);
    harness.process().keepErrors();
    harness.start({"--save-folder", saveFolder});
    ASSERT_TRUE(harness.waitForEvent("ready"));

    const QString rect =
        QStringLiteral("'rect': <[%1, %2, %3, %4]>").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
    struct Case {
        const char* name;
        QString mode;
        QString options;
        // What the delivered file is, and how the toast's sentence ends.
        QString suffix;
        QString told;
        bool picture;
    };
    const Case cases[] = {
        {"MP4", "recording", "{" + rect + ", 'format': <'mp4'>}", ".mp4", "was saved.", true},
        {"GIF, kept as a movie", "recording", "{" + rect + ", 'format': <'gif'>}", ".mp4",
         "was saved as a movie instead of a GIF.", true},
        {"sound alone", "audio", "{'quality': <'high'>, 'systemAudio': <true>}", ".m4a", "was saved.", false},
    };
    const auto savedToasts = [&] {
        int saved = 0;
        for (const QJsonObject& toast : harness.events("toast"))
            saved += toast.value("text").toString().startsWith("Recording saved") ? 1 : 0;
        return saved;
    };
    for (const Case& c : cases) {
        const int from = harness.lineCount();
        const Call call = callHarness("Start", {c.mode, c.options});
        ASSERT_TRUE(call.ok) << c.name << ": " << call.err.toStdString();
        const QString id = startedId(call);
        // No Stop: the full disk ends it.
        const auto result = harness.waitForResult(id, kRecordingTimeoutMs);
        ASSERT_TRUE(result) << c.name;
        ASSERT_EQ(result->value("result"), "file") << c.name << ": " << QJsonDocument(*result).toJson().toStdString()
                                                   << harness.process().errorLines().join('\n').toStdString();
        EXPECT_EQ(result->value("writeError"), "No space left on device") << c.name;
        const QString path = result->value("path").toString();
        EXPECT_TRUE(path.endsWith(c.suffix)) << c.name << ": " << path.toStdString();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(saveFolder).absolutePath()) << c.name;
        QString complaint;
        EXPECT_TRUE(decodesCleanly(path, complaint)) << c.name << ": " << complaint.toStdString();

        // What the result says is what the file holds.
        const QJsonObject info = probe(path);
        const double duration = info.value("format").toObject().value("duration").toString().toDouble();
        EXPECT_GT(duration, 1.0) << c.name;
        EXPECT_NEAR(result->value("duration").toDouble(), duration, 0.2) << c.name;
        if (c.picture) {
            const QJsonObject video = info.value("streams").toArray().at(0).toObject();
            EXPECT_EQ(result->value("frames").toInteger(), video.value("nb_read_packets").toString().toLongLong())
                << c.name;
            EXPECT_EQ(result->value("width"), video.value("width")) << c.name;
            EXPECT_EQ(result->value("height"), video.value("height")) << c.name;
        }

        // The person is told, with the length kept.
        const auto toast = harness.waitFor(
            [&](const QJsonObject& line) {
                return line.value("event") == "toast" && line.value("text").toString().startsWith("The disk is full");
            },
            from, kRecordingTimeoutMs);
        ASSERT_TRUE(toast) << c.name;
        // For a person to look at, once on screen (titled with its text); a
        // loaded machine may show it too briefly to be caught, which is no fault.
        TestSupport::waitUntil(
            [&] {
                return TestSupport::run("xwininfo", {"-name", toast->value("text").toString()})
                    .out.contains("IsViewable");
            },
            4000);
        TestSupport::takeScreenshot(QStringLiteral("recording-full-disk-%1").arg(&c - cases));
        const QString text = toast->value("text").toString();
        EXPECT_EQ(text, "The disk is full, so the recording stopped: the first " +
                            minutesSeconds(result->value("duration").toDouble()) + " " + c.told)
            << c.name;
        EXPECT_EQ(savedToasts(), 0) << c.name << ": never announced as saved";

        // Nothing stays behind to be delivered again, and the disk has room for the next.
        EXPECT_TRUE(TestSupport::waitUntil(
            [&] {
                return QDir(inProgress).entryList({"*.mov"}, QDir::Files).isEmpty() &&
                       QDir(inProgress + "/Audio").entryList({"*.mov"}, QDir::Files).isEmpty();
            },
            kRecordingTimeoutMs))
            << c.name;
    }
}

}  // namespace
