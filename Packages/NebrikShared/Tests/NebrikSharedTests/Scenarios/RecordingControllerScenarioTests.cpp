// A recording as a person makes it from its control bar: the capture harness
// records the frames fixture through the recording controller, xwininfo finds
// the countdown, the brackets and the bar, xdotool clicks pause and stop, and
// the harness's lines, the clipboard, the save folder and the movie's frames
// say what came of it.
#include "RecordingControllerScenario.h"
#include "TestSupport/FakeFileManager.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cmath>

using namespace RecordingScenarios;
using TestSupport::run;

namespace {

TEST_F(RecordingControllerScenario, CountdownBracketsBarPauseAndStopDeliverAnMP4)
{
    // The file manager that is asked to show the file.
    TestSupport::FakeFileManager fileManager;
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    Fixture frames({"--geometry", "640x360+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    const QRect area = framesArea(frames);
    Harness harness(home);
    const QString id = start(harness, area);

    // The countdown disc, centred on the region, over the fixture's lighter blue.
    QImage screen;
    const std::optional<QRect> shown = waitForCountdownDisc(screen);
    ASSERT_TRUE(shown);
    const QRect disc = *shown;
    EXPECT_EQ(disc.size(), QSize(152, 152));
    EXPECT_NEAR(disc.center().x(), area.center().x(), 2);
    EXPECT_NEAR(disc.center().y(), area.center().y(), 2);
    // It counts down to 1, the digit with an upright stem down its middle: a
    // long unbroken run of lit rows there (nearly all of the digit's 32),
    // where the 3 it begins with crosses the middle in short bars and the 2
    // in a slant. The 1 shows for a second: the strip of the disc that holds
    // the digit (and, below it, a point where the region shows through once
    // the disc is gone) is read straight from the X server as often as it
    // answers, since a loaded machine takes seconds over a whole grab with
    // ImageMagick.
    constexpr int oneStem = 28;
    const QRect strip(disc.center() - QPoint(3, 30), QSize(7, 69));
    const QPoint below = disc.center() + QPoint(0, 38) - strip.topLeft();
    const auto stem = [](const QImage& strip) {
        int run = 0, longest = 0;
        for (int y = 0; y < 60; ++y) {
            bool lit = false;
            for (int x = 0; x < strip.width(); ++x)
                lit = lit || strip.pixelColor(x, y).lightness() > 200;
            run = lit ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    };
    QList<int> seen{stem(screen.copy(strip))};
    QImage one;
    QElapsedTimer counting;
    counting.start();
    while (counting.elapsed() < kRecordingTimeoutMs) {
        const QImage now = QGuiApplication::primaryScreen()
                               ->grabWindow(0, strip.x(), strip.y(), strip.width(), strip.height())
                               .toImage();
        if (now.isNull() || now.pixelColor(below).blue() >= 45)
            break;
        if (seen.last() != stem(now))
            seen.append(stem(now));
        if (stem(now) >= oneStem && one.isNull())
            one = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    }
    QStringList stems;
    for (const int longest : seen)
        stems << QString::number(longest);
    // Another digit first, then the 1 (a first grab on a busy machine may catch
    // the disc still fading in, lit all down its middle).
    const auto other = std::find_if(seen.cbegin(), seen.cend(), [&](int longest) { return longest < oneStem; });
    EXPECT_NE(other, seen.cend()) << "no digit but 1: " << stems.join(", ").toStdString();
    EXPECT_TRUE(std::any_of(other, seen.cend(), [&](int longest) { return longest >= oneStem; }))
        << "1 at last: " << stems.join(", ").toStdString();
    screen.save(TestSupport::screenshotDir() + "/recording-countdown.png");
    one.save(TestSupport::screenshotDir() + "/recording-countdown-1.png");

    const auto running = waitForState(harness, id, "recording");
    ASSERT_TRUE(running);
    const auto brackets = windowGeometry({"-name", "recording brackets"});
    ASSERT_TRUE(brackets);
    EXPECT_EQ(*brackets, area.adjusted(-12, -12, 12, 12));
    const QJsonObject controls = running->value("controls").toObject();
    const QRect bar = rectOf(controls.value("bar"));
    EXPECT_EQ(windowGeometry({"-name", "recording bar"}), bar);
    EXPECT_EQ(bar.top(), area.bottom() + 1 + 12) << "12 below the region";
    EXPECT_NEAR(bar.center().x(), area.center().x(), 1);
    EXPECT_TRUE(controls.contains("grip")) << "a region has a grip";
    EXPECT_TRUE(running->value("tooltip").toString().contains(":")) << "the time in the tray icon's tooltip";
    TestSupport::takeScreenshot("recording-bar");

    // Pause: orange brackets, the time stands still.
    ASSERT_TRUE(click(rectOf(controls.value("pause")).center()));
    const auto paused = waitForState(harness, id, "paused");
    ASSERT_TRUE(paused);
    // Once the brackets are drawn again.
    const QPoint cornerAt = brackets->topLeft() + QPoint(6, 6);
    QColor corner;
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            corner = QGuiApplication::primaryScreen()
                         ->grabWindow(0, cornerAt.x(), cornerAt.y(), 1, 1)
                         .toImage()
                         .pixelColor(0, 0);
            return corner.green() > 100 && corner.red() > 200;
        },
        kRecordingTimeoutMs))
        << "orange, not red: " << corner.name().toStdString();
    TestSupport::takeScreenshot("recording-paused");
    const double heldAt = paused->value("elapsed").toDouble();
    const int ticks = harness.events("tick", id).size();
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return harness.events("tick", id).size() >= ticks + 3; }, kRecordingTimeoutMs));
    EXPECT_EQ(harness.events("tick", id).last().value("elapsed").toDouble(), heldAt) << "the time stands still";
    ASSERT_TRUE(click(rectOf(controls.value("pause")).center()));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return harness.events("tick", id).last().value("elapsed").toDouble() > heldAt + 1; },
        kRecordingTimeoutMs));

    ASSERT_TRUE(click(rectOf(controls.value("stop")).center()));
    const auto result = harness.waitForResult(id, kRecordingTimeoutMs);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value("result"), "file") << QJsonDocument(*result).toJson().toStdString();
    const QString path = result->value("path").toString();
    EXPECT_TRUE(QRegularExpression("^Zelvar Recording \\d{4}-\\d\\d-\\d\\d at \\d\\d\\.\\d\\d\\.\\d\\d\\.mp4$")
                    .match(QFileInfo(path).fileName())
                    .hasMatch())
        << path.toStdString();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(saveFolder).absolutePath());
    const auto toast = harness.waitForEvent("toast");
    ASSERT_TRUE(toast);
    EXPECT_TRUE(QRegularExpression(" · \\d+:\\d\\d$").match(toast->value("text").toString()).hasMatch())
        << toast->value("text").toString().toStdString();
    EXPECT_TRUE(TestSupport::waitUntil(
        [] {
            return !windowGeometry({"-name", "recording bar"});
        },
        kRecordingTimeoutMs))
        << "the bar is gone";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !fileManager.calls.isEmpty(); }, kRecordingTimeoutMs));
    EXPECT_EQ(fileManager.calls.first().value(0).toStringList(),
              QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
}

TEST_F(RecordingControllerScenario, WithoutAReceiverTheFileGoesToTheClipboard)
{
    Fixture frames({"--geometry", "320x180+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    const QRect area = framesArea(frames);
    Harness harness(home);
    const QString id = start(harness, area, ", 'clipboard': <true>");
    ASSERT_TRUE(waitForState(harness, id, "recording"));
    ASSERT_TRUE(callHarness("Stop").ok);
    const auto result = harness.waitForResult(id, kRecordingTimeoutMs);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value("result"), "idle");
    QString uris;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            uris = run("xclip", {"-selection", "clipboard", "-o", "-t", "text/uri-list"}).out;
            return uris.startsWith("file://");
        },
        kRecordingTimeoutMs))
        << uris.toStdString();
    const QString file = QUrl(uris.trimmed()).toLocalFile();
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(saveFolder).absolutePath());
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(RecordingControllerScenario, CancelLeavesNoFileAndNoToast)
{
    Fixture frames({"--geometry", "320x180+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    const QRect area = framesArea(frames);
    Harness harness(home);
    const QString id = start(harness, area);
    const auto running = waitForState(harness, id, "recording");
    ASSERT_TRUE(running);
    ASSERT_TRUE(click(rectOf(running->value("controls").toObject().value("cancel")).center()));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            return !harness.events("recording", id).isEmpty() &&
                   harness.events("recording", id).last().value("state") == "idle";
        },
        kRecordingTimeoutMs));
    EXPECT_TRUE(harness.events("toast").isEmpty());
    EXPECT_TRUE(QDir(saveFolder).entryList(QDir::Files).isEmpty());
}

// A recording stopped as soon as it began: its file is kept, and the toast
// gives its real length rather than "0:00".
TEST_F(RecordingControllerScenario, ARecordingOfAMomentSaysHowLongItIs)
{
    Fixture frames({"--geometry", "320x180+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    const QRect area = framesArea(frames);
    Harness harness(home);
    harness.start({"--save-folder", saveFolder, "--default", "recordingCountdown=0"});
    ASSERT_TRUE(harness.waitForEvent("ready"));
    const Call call = startRecordingOf(area);
    ASSERT_TRUE(call.ok) << call.err.toStdString();
    const QString id = startedId(call);
    ASSERT_TRUE(harness.waitFor([&](const QJsonObject& line) {
        return line.value("event") == "recording" && line.value("id") == id && line.value("state") == "recording";
    }));
    ASSERT_TRUE(callHarness("Stop").ok);
    const auto result = harness.waitForResult(id, kRecordingTimeoutMs);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value("result"), "file") << QJsonDocument(*result).toJson().toStdString();
    const double seconds = result->value("duration").toDouble();
    ASSERT_GT(seconds, 0);
    const auto toast = harness.waitForEvent("toast");
    ASSERT_TRUE(toast);
    // Under half a second m:ss would show 0:00, so it is said in ms; a moment
    // that a loaded machine stretched past that rounds to 0:01 at least.
    if (seconds < 0.5)
        EXPECT_EQ(toast->value("text"), QStringLiteral("Recording saved · %1 ms").arg(std::lround(seconds * 1000)));
    else
        EXPECT_EQ(toast->value("text"),
                  QStringLiteral("Recording saved · 0:%1").arg(std::lround(seconds), 2, 10, QLatin1Char('0')));
    screenshotOfToast(toast->value("text").toString(), "recording-of-a-moment");
    EXPECT_TRUE(QFileInfo::exists(result->value("path").toString()));
}

// A start the engine refuses at once (the window is gone) leaves nothing in the
// in-progress folder, and a start note left there without its movie is
// removed when the program starts.
TEST_F(RecordingControllerScenario, ARefusedStartLeavesNothingInProgress)
{
    const QString folder = home.dataHome() + "/app.nebrik.zelvar/Recordings in progress";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString leftBehind = folder + "/5b0c2f6e-0d1a-4c47-9a57-2f1f6c0e7d11.json";
    ASSERT_TRUE(TestSupport::writeFile(leftBehind, R"({"start":"2026-01-01T00:00:00.000Z"})"));
    Harness harness(home);
    harness.process().keepErrors();
    const QString id = startWith(harness, "{'window': <uint32 12345>}");
    EXPECT_FALSE(QFile::exists(leftBehind)) << "removed before the harness was ready";
    const auto ended = harness.waitForResult(id, kRecordingTimeoutMs);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->value("result"), "error");
    EXPECT_EQ(ended->value("message"), "Window not found");
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !harness.process().errorLines().filter("recording start failed: Window not found").isEmpty(); },
        kRecordingTimeoutMs))
        << harness.process().errorLines().join('\n').toStdString();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty())
        << QDir(folder).entryList(QDir::Files).join(' ').toStdString();
    EXPECT_TRUE(QDir(saveFolder).entryList(QDir::Files).isEmpty());
}

TEST_F(RecordingControllerScenario, AGIFWithPinShowsItsProgressThenIsDeliveredAndPinnedOverTheRegion)
{
    Fixture frames({"--geometry", "640x360+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    const QRect area = framesArea(frames);
    Harness harness(home);
    const QString id = start(harness, area, ", 'format': <'gif'>, 'pinAfterGIF': <true>");
    ASSERT_TRUE(waitForState(harness, id, "recording"));
    // Seconds of frames, so that making the GIF takes a while.
    ASSERT_TRUE(waitForTicks(harness, id, 12));
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "900", "300"}));
    ASSERT_TRUE(callHarness("Stop").ok);

    // The progress panel, centred on the pointer's monitor 120 px above the
    // bottom of its work area, while the GIF is made. All of it is read from
    // the look that found it, before anything slow: the panel goes once the
    // GIF is written, which may be soon.
    const QStringList progress{"-name", "Making GIF…"};
    std::optional<QString> panel;
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return (panel = windowInfo(progress)).has_value(); }, kRecordingTimeoutMs));
    EXPECT_TRUE(harness.events("result", id).isEmpty()) << "shown before the file comes";
    // Passive chrome: never managed, never focused.
    EXPECT_TRUE(panel->contains("Override Redirect State: yes")) << panel->toStdString();
    const QString input = run("xprop", {"-name", "Making GIF…", "WM_HINTS"}).out;
    EXPECT_FALSE(input.contains("Client accepts input or input focus: True")) << input.toStdString();
    const QRect screen = *windowGeometry({"-root"});
    EXPECT_NEAR(geometryOf(*panel).center().x(), screen.center().x(), 1);
    EXPECT_EQ(geometryOf(*panel).bottom() + 1, screen.bottom() + 1 - 120);
    TestSupport::takeScreenshot("recording-gif-progress");

    const auto result = harness.waitForResult(id, kRecordingTimeoutMs);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value("result"), "file") << QJsonDocument(*result).toJson().toStdString();
    EXPECT_TRUE(result->value("path").toString().endsWith(".gif"));
    const auto pin = harness.waitForEvent("pin", id);
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->value("file"), result->value("path"));
    EXPECT_EQ(rectOf(pin->value("rect")), area);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !windowGeometry(progress); }, kRecordingTimeoutMs))
        << "the panel goes with the export";
}

}  // namespace

namespace {

TEST_F(RecordingControllerScenario, DraggingTheGripMovesTheRecordedArea)
{
    Fixture frames({"--geometry", "320x180+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    const QRect area = framesArea(frames);
    // A flat pale window where the area goes: the movie shows it after the drag.
    Fixture pale({"--geometry", "400x400+" + QString::number(area.right() + 20) + "+40", "clicks"});
    ASSERT_NE(pale.window, 0u);
    const QRect paleArea = *windowGeometry({"-id", QString::number(pale.window)});
    const QRect moved = area.translated(200, 0);
    const QRect paleInMoved = paleArea.intersected(moved).adjusted(6, 6, -6, -6);
    ASSERT_GT(paleInMoved.width(), 60) << "the pale window lies where the area goes";
    ASSERT_GT(paleInMoved.height(), 60);
    Harness harness(home);
    const QString id = start(harness, area);
    const auto running = waitForState(harness, id, "recording");
    ASSERT_TRUE(running);
    const QJsonObject controls = running->value("controls").toObject();
    const QPoint grip = rectOf(controls.value("grip")).center();
    const QRect bar = rectOf(controls.value("bar"));
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(grip.x()), QString::number(grip.y())}));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    for (int step = 1; step <= 10; ++step)
        ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(grip.x() + 20 * step), QString::number(grip.y())}));
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            return windowGeometry({"-name", "recording brackets"}) == moved.adjusted(-12, -12, 12, 12);
        },
        kRecordingTimeoutMs))
        << "the brackets follow";
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            return windowGeometry({"-name", "recording bar"}) == bar.translated(200, 0);
        },
        kRecordingTimeoutMs))
        << "the bar follows";
    TestSupport::takeScreenshot("recording-dragged");
    ASSERT_TRUE(waitForTicks(harness, id, 4)) << "two seconds of the new area";
    ASSERT_TRUE(callHarness("Stop").ok);
    const auto result = harness.waitForResult(id, kRecordingTimeoutMs);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value("result"), "file") << QJsonDocument(*result).toJson().toStdString();

    // The movie's frames: the fixture's dark area first, the pale window's
    // colour where the moved area shows it at the end.
    const QString path = result->value("path").toString();
    const QImage first = movieFrame(path, dir.path(), false);
    const QImage last = movieFrame(path, dir.path(), true);
    ASSERT_EQ(first.size(), area.size());
    ASSERT_EQ(last.size(), area.size());
    const QRect inFrame = paleInMoved.translated(-moved.topLeft());
    const QColor before = meanColor(first, inFrame);
    const QColor after = meanColor(last, inFrame);
    EXPECT_LT(before.blue(), 160) << "the fixture first: " << before.name().toStdString();
    EXPECT_NEAR(after.red(), 200, 14) << after.name().toStdString();
    EXPECT_NEAR(after.green(), 210, 14) << after.name().toStdString();
    EXPECT_NEAR(after.blue(), 230, 14) << after.name().toStdString();
    last.save(TestSupport::screenshotDir() + "/recording-dragged-frame.png");
}

}  // namespace

namespace {

TEST_F(RecordingControllerScenario, AFullScreenRecordingTakesThePointersMonitorWithoutTheBar)
{
    Monitors monitors{{QStringLiteral("640x800+0+0"), QStringLiteral("640x800+640+0")}};
    ASSERT_TRUE(monitors.ready);
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "900", "300"}));
    Harness harness(home);
    harness.start({"--save-folder", saveFolder});
    ASSERT_TRUE(harness.waitForEvent("ready"));
    const Call call = callHarness("Start", {"recording", "{'fullScreen': <true>}"});
    ASSERT_TRUE(call.ok) << call.err.toStdString();
    const QString id = startedId(call);
    const auto running = waitForState(harness, id, "recording");
    ASSERT_TRUE(running);
    const QJsonObject controls = running->value("controls").toObject();
    const QRect bar = rectOf(controls.value("bar"));
    EXPECT_GE(bar.left(), 640) << "on the pointer's monitor";
    EXPECT_FALSE(controls.contains("grip")) << "a whole monitor has no grip";
    TestSupport::takeScreenshot("recording-fullscreen");
    const int ticks = harness.events("tick", id).size();
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return harness.events("tick", id).size() >= ticks + 3; }, kRecordingTimeoutMs));
    ASSERT_TRUE(callHarness("Stop").ok);
    const auto result = harness.waitForResult(id, kRecordingTimeoutMs);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value("result"), "file") << QJsonDocument(*result).toJson().toStdString();
    const QString path = result->value("path").toString();
    const QJsonObject video =
        QJsonDocument::fromJson(
            run("ffprobe", {"-v", "error", "-print_format", "json", "-show_streams", path}, 60000).out)
            .object()
            .value("streams")
            .toArray()
            .at(0)
            .toObject();
    EXPECT_EQ(video.value("width"), 640);
    EXPECT_EQ(video.value("height"), 800);
    const QString frame = dir.path() + "/frame.png";
    run("ffmpeg", {"-v", "error", "-y", "-sseof", "-0.5", "-i", path, "-frames:v", "1", frame}, 60000);
    const QImage image(frame);
    ASSERT_FALSE(image.isNull());
    const QColor atBar = image.pixelColor(bar.center() - QPoint(640, 0));
    EXPECT_GT(atBar.lightness(), 90) << "the desktop, not the dark bar: " << atBar.name().toStdString();
    image.save(TestSupport::screenshotDir() + "/recording-fullscreen-frame.png");
}

}  // namespace

namespace {

TEST_F(RecordingControllerScenario, ThePickerRecordsTheRegionDraggedInTheOverlay)
{
    Fixture frames({"--geometry", "640x360+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    const QRect area = framesArea(frames);
    Harness harness(home);
    const QString id = startWith(harness, "{'picker': <true>}");
    // The region overlay in its recording mode, drawn.
    ASSERT_TRUE(TestSupport::waitUntil(
        [] {
            return !run("xdotool", {"search", "--onlyvisible", "--name", "region overlay"}).out.isEmpty();
        },
        kRecordingTimeoutMs));
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    const QRect picked(area.topLeft() + QPoint(40, 30), QSize(300, 200));
    const QPoint end = picked.topLeft() + QPoint(picked.width(), picked.height());
    ASSERT_TRUE(
        xdotool({"mousemove", "--sync", QString::number(picked.x()), QString::number(picked.y()), "mousedown", "1",
                 "mousemove", "--sync", QString::number(picked.center().x()), QString::number(picked.center().y()),
                 "mousemove", "--sync", QString::number(end.x()), QString::number(end.y()), "mouseup", "1"}));
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    TestSupport::takeScreenshot("recording-picker-armed");
    ASSERT_TRUE(xdotool({"key", "Return"}));

    const auto running = waitForState(harness, id, "recording");
    ASSERT_TRUE(running);
    EXPECT_EQ(windowGeometry({"-name", "recording brackets"}), picked.adjusted(-12, -12, 12, 12));
    EXPECT_TRUE(run("xdotool", {"search", "--onlyvisible", "--name", "region overlay"}).out.isEmpty())
        << "the overlay is gone";
    ASSERT_TRUE(click(rectOf(running->value("controls").toObject().value("stop")).center()));
    const auto result = harness.waitForResult(id, kRecordingTimeoutMs);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value("result"), "file") << QJsonDocument(*result).toJson().toStdString();
    const QImage frame = movieFrame(result->value("path").toString(), dir.path(), true);
    EXPECT_EQ(frame.size(), picked.size()) << "the dragged region is recorded";
}

}  // namespace
