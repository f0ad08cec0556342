// Recordings made while a disk fills up (a small tmpfs over a folder): the
// screen recording through the recording controller, as MP4 and as GIF, and
// sound alone. With the disk of "Recordings in progress" filling on the way,
// each stops, delivers what reached it into the save folder, and says so: the
// harness's result carries the writer's error with what the file truly holds,
// and the toast tells the person, as ffprobe and ffmpeg check. Full before the
// first frame was written, nothing is delivered and the person is told that no
// recording could be saved. With the save folder's disk filling while it
// runs, the recording stays where it was recorded, the result and the toast
// say where, and the next start delivers it whole; a start into a full save
// folder is refused before its countdown.
#include "RecordingControllerScenario.h"
#include "TonePlayer.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cmath>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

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

// Fills the file system of `folder` with a file of its own until `free`
// bytes are left; removed when done.
class Filler {
public:
    Filler(const QString& folder, qint64 free) : m_path(folder + "/.filler")
    {
        struct statvfs fs {};
        if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
            return;
        const qint64 fill = qint64(fs.f_bavail) * qint64(fs.f_frsize) - free;
        QFile file(m_path);
        if (fill < 0 || !file.open(QIODevice::WriteOnly))
            return;
        m_ok = file.write(QByteArray(int(fill), 'f')) == fill && file.flush();
    }
    ~Filler() { QFile::remove(m_path); }
    bool isFull() const { return m_ok; }

private:
    QString m_path;
    bool m_ok = false;
};

// A small file system over `folder`, full from the start (never the disk
// beneath: filled only once mounted); unmounted when done.
class FullFolder {
public:
    explicit FullFolder(const QString& folder) : m_disk(folder, "384k")
    {
        if (m_disk.isMounted())
            m_filler.emplace(folder, 0);
    }
    bool isMounted() const { return m_disk.isMounted(); }
    bool isFull() const { return m_filler && m_filler->isFull(); }

private:
    SmallFileSystem m_disk;
    std::optional<Filler> m_filler;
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

QStringList toastTexts(Harness& harness)
{
    QStringList texts;
    for (const QJsonObject& toast : harness.events("toast"))
        texts << toast.value("text").toString();
    return texts;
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
        // On screen (titled with its text) for a person to read: no later
        // toast takes its place before its time.
        EXPECT_TRUE(TestSupport::waitUntil(
            [&] {
                return TestSupport::run("xwininfo", {"-name", toast->value("text").toString()})
                    .out.contains("IsViewable");
            },
            4000))
            << c.name << ": " << toastTexts(harness).join(" / ").toStdString();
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
        // No file manager answers here: showing the file fails without a word,
        // and whatever toast comes next waits out the disk-full one's time.
        const qint64 toldAt = toast->value("t").toInteger();
        for (const QJsonObject& later : harness.events("toast")) {
            EXPECT_FALSE(later.value("text").toString().startsWith("No file manager")) << c.name;
            if (later.value("t").toInteger() > toldAt) {
                EXPECT_GE(later.value("t").toInteger() - toldAt,
                          qint64(toast->value("duration").toDouble() * 1000) - 50)
                    << c.name << ": " << later.value("text").toString().toStdString();
            }
        }
    }
}

// Full but for a little more than the room a recording needs to start: its
// start note and the movie's header are written, and the first fragment,
// which opens with a frame of noise far larger than what is left, never
// reaches the disk.
TEST_F(RecordingControllerScenario, ARecordingCutBeforeAnyOfItReachedTheDiskDeliversNothingAndSaysSo)
{
    const QString inProgress = home.dataHome() + "/app.nebrik.zelvar/Recordings in progress";
    SmallFileSystem disk(inProgress, "384k");
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    QImage noise(480, 270, QImage::Format_RGB32);
    QRandomGenerator random(109);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate() | 0xff000000u);
    const QString noiseFile = dir.path() + "/noise.png";
    ASSERT_TRUE(noise.save(noiseFile));
    Fixture picture({"--geometry", "480x270+100+100", "image", noiseFile});
    ASSERT_NE(picture.window, 0u);
    const QRect area = framesArea(picture);
    Harness harness(home);
    harness.process().keepErrors();
    harness.start({"--save-folder", saveFolder});
    ASSERT_TRUE(harness.waitForEvent("ready"));

    const QString told = "The disk is full, so the recording stopped before any of it was written: no recording "
                         "could be saved.";
    for (const QString format : {"mp4", "gif"}) {
        const Filler filler(inProgress, 80 * 1024);
        ASSERT_TRUE(filler.isFull()) << format.toStdString();
        const int from = harness.lineCount();
        const Call call =
            callHarness("Start", {"recording", QStringLiteral("{'rect': <[%1, %2, %3, %4]>, 'format': <'%5'>}")
                                                   .arg(area.x())
                                                   .arg(area.y())
                                                   .arg(area.width())
                                                   .arg(area.height())
                                                   .arg(format)});
        ASSERT_TRUE(call.ok) << format.toStdString() << ": " << call.err.toStdString();
        const QString id = startedId(call);
        // No Stop: the full disk ends it.
        const auto result = harness.waitForResult(id, kRecordingTimeoutMs);
        ASSERT_TRUE(result) << format.toStdString();
        EXPECT_EQ(result->value("result"), "error")
            << format.toStdString() << ": " << QJsonDocument(*result).toJson().toStdString()
            << harness.process().errorLines().join('\n').toStdString();
        EXPECT_EQ(result->value("message"), "No space left on device") << format.toStdString();
        EXPECT_FALSE(result->contains("kept")) << format.toStdString() << ": nothing was kept";

        const auto toast = harness.waitFor(
            [&](const QJsonObject& line) {
                return line.value("event") == "toast" && line.value("text").toString().startsWith("The disk is full");
            },
            from, kRecordingTimeoutMs);
        ASSERT_TRUE(toast) << format.toStdString() << ": " << toastTexts(harness).join(" / ").toStdString();
        EXPECT_EQ(toast->value("text"), told) << format.toStdString();
        screenshotOfToast(told, "recording-cut-before-anything-" + format);

        // No file for a card, and the empty movie is gone with its start note.
        EXPECT_TRUE(QDir(saveFolder).entryList(QDir::Files | QDir::Hidden).isEmpty())
            << format.toStdString() << ": "
            << QDir(saveFolder).entryList(QDir::Files | QDir::Hidden).join(", ").toStdString();
        EXPECT_TRUE(TestSupport::waitUntil(
            [&] {
                return QDir(inProgress).entryList({"*.mov", "*.json"}, QDir::Files).isEmpty();
            },
            kRecordingTimeoutMs))
            << format.toStdString();
    }
    for (const QString& text : toastTexts(harness))
        EXPECT_FALSE(text.contains("was saved") || text.startsWith("Recording saved")) << text.toStdString();
}

// The save folder's disk is full, the in-progress folder's is not: the
// recording stays where it was recorded, and the person is told where.
TEST_F(RecordingControllerScenario, ARecordingWhoseSaveFolderFillsStaysWhereItWasRecordedAndComesBackWhole)
{
    const QString inProgress = home.dataHome() + "/app.nebrik.zelvar/Recordings in progress";
    Fixture frames({"--geometry", "320x180+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    const QRect area = framesArea(frames);
    const QString rect =
        QStringLiteral("'rect': <[%1, %2, %3, %4]>").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
    QStringList keptMovies;
    {
        // The save folder's disk fills while each recording runs.
        const SmallFileSystem disk(saveFolder, "384k");
        if (!disk.isMounted())
            GTEST_SKIP() << "mounting a tmpfs needs root";
        Harness harness(home);
        harness.process().keepErrors();
        harness.start({"--save-folder", saveFolder});
        ASSERT_TRUE(harness.waitForEvent("ready"));
        for (const char* format : {"mp4", "gif"}) {
            const int from = harness.lineCount();
            const Call call = callHarness("Start", {"recording", "{" + rect + ", 'format': <'" + format + "'>}"});
            ASSERT_TRUE(call.ok) << format << ": " << call.err.toStdString();
            const QString id = startedId(call);
            ASSERT_TRUE(waitForState(harness, id, "recording")) << format;
            const Filler full(saveFolder, 0);
            ASSERT_TRUE(full.isFull()) << format;
            ASSERT_TRUE(waitForTicks(harness, id, 2)) << format;
            ASSERT_TRUE(callHarness("Stop", {}).ok) << format;
            const auto result = harness.waitForResult(id, kRecordingTimeoutMs);
            ASSERT_TRUE(result) << format;
            ASSERT_EQ(result->value("result"), "error")
                << format << ": " << QJsonDocument(*result).toJson().toStdString()
                << harness.process().errorLines().join('\n').toStdString();
            EXPECT_TRUE(result->value("message").toString().contains("No space left on device")) << format;
            // Kept whole where it was recorded, for the next start to deliver.
            const QString kept = result->value("kept").toString();
            EXPECT_EQ(QFileInfo(kept).absolutePath(), QDir(inProgress).absolutePath())
                << format << ": " << kept.toStdString();
            QString complaint;
            EXPECT_TRUE(decodesCleanly(kept, complaint)) << format << ": " << complaint.toStdString();
            EXPECT_EQ(QDir(saveFolder).entryList(QDir::Files | QDir::Hidden), QStringList{".filler"})
                << format << ": no half-written file";
            keptMovies << kept;

            const auto toast = harness.waitFor(
                [&](const QJsonObject& line) {
                    return line.value("event") == "toast" &&
                           line.value("text").toString().startsWith("The recording could not be saved");
                },
                from, kRecordingTimeoutMs);
            ASSERT_TRUE(toast) << format;
            const QString text = toast->value("text").toString();
            // Under the home folder, named from "~" as the start refusal names its folder.
            EXPECT_EQ(text, "The recording could not be saved in the save folder (" +
                                result->value("message").toString() +
                                "). What was recorded is kept in ~/.local/share/app.nebrik.zelvar/Recordings in "
                                "progress/" +
                                QFileInfo(kept).fileName())
                << format;
            screenshotOfToast(text, QStringLiteral("recording-save-folder-full-%1").arg(format));
        }
    }

    // With room again, the next start delivers each as the whole recording it
    // is: under its own name, not as one cut short, and says so for 4 s.
    Harness next(home);
    next.process().keepErrors();
    next.start({"--save-folder", saveFolder});
    ASSERT_TRUE(next.waitForEvent("ready"));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            return next.events("toast").size() >= 2 && QDir(saveFolder).entryList({"*.mp4"}, QDir::Files).size() == 2;
        },
        kRecordingTimeoutMs))
        << toastTexts(next).join(" / ").toStdString() << next.process().errorLines().join('\n').toStdString();
    const QStringList delivered = QDir(saveFolder).entryList({"*.mp4"}, QDir::Files, QDir::Name);
    for (const QString& name : delivered)
        EXPECT_FALSE(name.contains("recovered")) << name.toStdString();
    for (const QJsonObject& toast : next.events("toast")) {
        const QString text = toast.value("text").toString();
        EXPECT_TRUE(text.startsWith("A recording that could not be saved before is saved now: ")) << text.toStdString();
        EXPECT_TRUE(delivered.contains(text.section(": ", 1))) << text.toStdString();
        EXPECT_EQ(toast.value("duration").toDouble(), 4.0) << text.toStdString();
    }
    for (const QString& kept : keptMovies)
        EXPECT_FALSE(QFile::exists(kept)) << kept.toStdString();
    screenshotOfToast(toastTexts(next).value(0), "recording-saved-later");
}

// A save folder with no room is refused before the countdown, as a full
// "Recordings in progress" is: the recording would be lost at its end.
TEST_F(RecordingControllerScenario, AStartIntoAFullSaveFolderIsRefusedBeforeTheCountdown)
{
    const FullFolder full(saveFolder);
    if (!full.isMounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    ASSERT_TRUE(full.isFull());
    Fixture frames({"--geometry", "320x180+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    Harness harness(home);
    harness.process().keepErrors();
    const QString id = start(harness, framesArea(frames), ", 'format': <'mp4'>");
    const auto result = harness.waitForResult(id, kRecordingTimeoutMs);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value("result"), "error") << QJsonDocument(*result).toJson().toStdString();
    EXPECT_EQ(result->value("message"), "No space left on device");
    const QString told = "The disk is full, so the recording could not start: there is no room for it in " +
                         QDir::cleanPath(saveFolder) + ".";
    const auto toast = harness.waitFor(
        [&](const QJsonObject& line) {
            return line.value("event") == "toast" && line.value("text").toString().startsWith("The disk is full");
        },
        0, kRecordingTimeoutMs);
    ASSERT_TRUE(toast) << toastTexts(harness).join(" / ").toStdString();
    EXPECT_EQ(toast->value("text"), told);
    for (const QJsonObject& state : harness.events("recording", id))
        EXPECT_EQ(state.value("state"), "idle") << "refused before the countdown";
    screenshotOfToast(told, "recording-start-save-folder-full");
    EXPECT_EQ(QDir(saveFolder).entryList(QDir::Files | QDir::Hidden), QStringList{".filler"});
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

// When the recording began to stop, in the harness's time.
std::optional<qint64> stoppingAt(Harness& harness, const QString& id)
{
    const auto stopping = harness.waitFor(
        [&](const QJsonObject& line) {
            return line.value("event") == "recording" && line.value("id") == id && line.value("state") == "stopping";
        },
        0, kRecordingTimeoutMs);
    if (!stopping)
        return std::nullopt;
    return qint64(stopping->value("t").toDouble());
}

// The disk of "Recordings in progress" filling up once the recording has
// written to it: the recording stops by itself within a second, and says why.
TEST_F(RecordingControllerScenario, ARecordingWhoseDiskFillsStopsWithinASecondAndSaysSo)
{
    constexpr qint64 kLeftRoom = 32 * 1024;
    const QString inProgress = home.dataHome() + "/app.nebrik.zelvar/Recordings in progress";
    SmallFileSystem disk(inProgress, "384k");
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    Harness harness(home);
    harness.process().keepErrors();
    harness.start({"--save-folder", saveFolder, "--default", "recordingCountdown=0"});
    ASSERT_TRUE(harness.waitForEvent("ready"));

    struct Case {
        const char* name;
        QStringList fixture;
        // Filled before the start, else once the movie holds more than its
        // header; either way with 32 KiB left, less than the room a recording
        // needs but more than its next writes take, so that the look at the
        // room stops it, not a write that fails.
        bool fullFromTheStart;
        const char* result;
        QString told;
    };
    // A disk as full from the start is refused before the recording begins
    // (AStartRefusedByAFullDiskSaysSoAndNamesTheFolder).
    const Case cases[] = {
        {"filling on the way",
         {"--geometry", "320x180+100+100", "frames"},
         false,
         "file",
         "The disk is full, so the recording stopped: the first "},
    };
    for (const Case& c : cases) {
        Fixture fixture(c.fixture);
        ASSERT_NE(fixture.window, 0u) << c.name;
        const QRect area = framesArea(fixture);
        std::optional<Filler> filler;
        if (c.fullFromTheStart) {
            filler.emplace(inProgress, kLeftRoom);
            ASSERT_TRUE(filler->isFull()) << c.name;
        }
        const int from = harness.lineCount();
        const Call call = startRecordingOf(area);
        ASSERT_TRUE(call.ok) << c.name << ": " << call.err.toStdString();
        const QString id = startedId(call);
        // Full from the start: the writer may find so before the start is
        // told, and the recording then stops without ever recording.
        const auto began = harness.waitFor(
            [&](const QJsonObject& line) {
                return line.value("event") == "recording" && line.value("id") == id &&
                       line.value("state") == "starting";
            },
            from, kRecordingTimeoutMs);
        ASSERT_TRUE(began) << c.name;
        qint64 fullAt = 0;
        if (c.fullFromTheStart) {
            fullAt = qint64(began->value("t").toDouble());
        } else {
            // A fragment of the movie is on the disk: there is something to deliver.
            ASSERT_TRUE(TestSupport::waitUntil(
                [&] {
                    for (const QFileInfo& movie : QDir(inProgress).entryInfoList({"*.mov"}, QDir::Files))
                        if (movie.size() > 16384)
                            return true;
                    return false;
                },
                kRecordingTimeoutMs))
                << c.name;
            filler.emplace(inProgress, kLeftRoom);
            ASSERT_TRUE(filler->isFull()) << c.name;
            fullAt = harnessNow(harness);
        }
        // No Stop: the full disk ends it, and soon.
        const std::optional<qint64> stopping = stoppingAt(harness, id);
        ASSERT_TRUE(stopping) << c.name;
        EXPECT_LT(*stopping - fullAt, 1000)
            << c.name << ": stopped " << *stopping - fullAt << " ms after the disk was full";
        const auto result = harness.waitForResult(id, kRecordingTimeoutMs);
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->value("result"), c.result) << c.name << ": " << QJsonDocument(*result).toJson().toStdString()
                                                     << harness.process().errorLines().join('\n').toStdString();
        EXPECT_EQ(result->value(QLatin1String(c.fullFromTheStart ? "message" : "writeError")),
                  "No space left on device")
            << c.name;
        const auto toast = harness.waitFor(
            [&](const QJsonObject& line) {
                return line.value("event") == "toast" && line.value("text").toString().startsWith("The disk is full");
            },
            from, kRecordingTimeoutMs);
        ASSERT_TRUE(toast) << c.name << ": " << toastTexts(harness).join(" / ").toStdString();
        EXPECT_TRUE(toast->value("text").toString().startsWith(c.told))
            << toast->value("text").toString().toStdString();
        // The next case starts on an empty disk.
        filler.reset();
        EXPECT_TRUE(TestSupport::waitUntil(
            [&] {
                return QDir(inProgress).entryList({"*.mov", "*.json"}, QDir::Files).isEmpty();
            },
            kRecordingTimeoutMs))
            << c.name;
        for (const QString& file : QDir(saveFolder).entryList(QDir::Files))
            QFile::remove(saveFolder + "/" + file);
    }
}

// With less room where recordings are written than a running recording keeps,
// the start is refused before its countdown: the person is told that the disk
// is full and which folder, and the harness's result is an error with the reason.
TEST_F(RecordingControllerScenario, AStartRefusedByAFullDiskSaysSoAndNamesTheFolder)
{
    const QString inProgress = home.dataHome() + "/app.nebrik.zelvar/Recordings in progress";
    const FullFolder full(inProgress);
    if (!full.isMounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    ASSERT_TRUE(full.isFull());
    Fixture frames({"--geometry", "320x180+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    Harness harness(home);
    harness.process().keepErrors();
    const QString id = start(harness, framesArea(frames), ", 'format': <'mp4'>");
    const auto result = harness.waitForResult(id, kRecordingTimeoutMs);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value("result"), "error") << QJsonDocument(*result).toJson().toStdString();
    EXPECT_EQ(result->value("message"), "No space left on device");
    const QString told = "The disk is full, so the recording could not start: there is no room for it in "
                         "~/.local/share/app.nebrik.zelvar/Recordings in progress.";
    const auto toast = harness.waitFor(
        [&](const QJsonObject& line) {
            return line.value("event") == "toast" && line.value("text").toString().startsWith("The disk is full");
        },
        0, kRecordingTimeoutMs);
    ASSERT_TRUE(toast) << toastTexts(harness).join(" / ").toStdString();
    EXPECT_EQ(toast->value("text"), told);
    // Refused at once: it never counted down, nor began to start.
    for (const QJsonObject& state : harness.events("recording", id))
        EXPECT_EQ(state.value("state"), "idle") << "refused before the countdown";
    screenshotOfToast(told, "recording-start-disk-full");
    EXPECT_EQ(QDir(inProgress).entryList(QDir::Files | QDir::Hidden), QStringList{".filler"}) << "nothing left behind";
}

// A recording a crash left in "Recordings in progress" that the full save
// folder cannot take stays where it is, and the person is told where, on
// screen.
TEST_F(RecordingControllerScenario, ALeftoverRecordingThatCannotBeSavedIsShownWhereItIsKept)
{
    const FullFolder full(saveFolder);
    if (!full.isMounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    ASSERT_TRUE(full.isFull());
    const QString inProgress = home.dataHome() + "/app.nebrik.zelvar/Recordings in progress";
    ASSERT_TRUE(QDir().mkpath(inProgress));
    const QString leftover = inProgress + "/3f9a1c2e-7b44-4d0e-9c1a-5e2d8f6b7a90.mov";
    const auto made = run("ffmpeg",
                          {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=15", "-t", "3", "-c:v",
                           "libx264", "-pix_fmt", "yuv420p", "-f", "mov", leftover},
                          TestSupport::helperTimeoutMs);
    ASSERT_TRUE(made.finished && made.exitCode == 0) << made.err.toStdString();
    Harness harness(home);
    harness.process().keepErrors();
    harness.start({"--save-folder", saveFolder});
    ASSERT_TRUE(harness.waitForEvent("ready"));
    const auto toast = harness.waitFor(
        [&](const QJsonObject& line) {
            return line.value("event") == "toast" &&
                   line.value("text").toString().startsWith("A recording that was cut short could not be saved");
        },
        0, kRecordingTimeoutMs);
    ASSERT_TRUE(toast) << toastTexts(harness).join(" / ").toStdString()
                       << harness.process().errorLines().join('\n').toStdString();
    const QString text = toast->value("text").toString();
    const QRegularExpressionMatch told =
        QRegularExpression("^A recording that was cut short could not be saved \\((.+)\\)\\. It is kept in (.+)$")
            .match(text);
    ASSERT_TRUE(told.hasMatch()) << text.toStdString();
    EXPECT_TRUE(told.captured(1).contains("No space left on device")) << text.toStdString();
    EXPECT_EQ(told.captured(2),
              "~/.local/share/app.nebrik.zelvar/Recordings in progress/3f9a1c2e-7b44-4d0e-9c1a-5e2d8f6b7a90.mov");
    screenshotOfToast(text, "recording-leftover-not-saved");
    EXPECT_TRUE(QFile::exists(leftover)) << "kept for the next start";
    EXPECT_EQ(QDir(saveFolder).entryList(QDir::Files | QDir::Hidden), QStringList{".filler"});
}

// A recording a crash cut short before anything playable reached it is
// removed at the next start, and the person is told, in the language of the
// settings or of the session.
TEST_F(RecordingControllerScenario, ALeftoverRecordingThatHeldNothingIsRemovedAndSaysSo)
{
    struct Case {
        const char* name;
        QStringList arguments;
        QStringList environment;
        QString told;
    };
    const Case cases[] = {
        {"English", {}, {}, "A recording that was cut short held nothing that could be saved."},
        {"German, chosen in the settings",
         {"--default", "appLanguage=\"de\""},
         {},
         "Eine abgebrochene Aufnahme enthielt nichts, was gespeichert werden konnte."},
        {"German, the session's",
         {},
         {"LANGUAGE=de", "LANG=de_DE.UTF-8"},
         "Eine abgebrochene Aufnahme enthielt nichts, was gespeichert werden konnte."},
    };
    const QString inProgress = home.dataHome() + "/app.nebrik.zelvar/Recordings in progress";
    for (const Case& c : cases) {
        ASSERT_TRUE(QDir().mkpath(inProgress));
        const QString leftover = inProgress + "/3f9a1c2e-7b44-4d0e-9c1a-5e2d8f6b7a90.mov";
        QFile file(leftover);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, '\0'));
        file.close();
        Harness harness(home, c.environment);
        harness.process().keepErrors();
        harness.start(QStringList{"--save-folder", saveFolder} + c.arguments);
        ASSERT_TRUE(harness.waitForEvent("ready")) << c.name;
        const auto toast = harness.waitFor(
            [&](const QJsonObject& line) { return line.value("event") == "toast" && line.value("text") == c.told; }, 0,
            kRecordingTimeoutMs);
        ASSERT_TRUE(toast) << c.name << ": " << toastTexts(harness).join(" / ").toStdString();
        if (&c == cases + 1)
            screenshotOfToast(c.told, "recording-leftover-nothing-saved-de");
        EXPECT_FALSE(QFile::exists(leftover)) << c.name;
        EXPECT_TRUE(QDir(saveFolder).entryList(QDir::Files).isEmpty()) << c.name;
    }
}

}  // namespace
