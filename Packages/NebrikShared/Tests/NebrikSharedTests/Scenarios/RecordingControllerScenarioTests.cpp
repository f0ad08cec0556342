// A recording as a person makes it from its control bar: the capture harness
// records the frames fixture through the recording controller, xwininfo finds
// the countdown, the brackets and the bar, xdotool clicks pause and stop, and
// the harness's lines, the clipboard and the save folder say what came of it.
#include "CaptureHarnessProcess.h"
#include "TestSupport/FakeFileManager.h"
#include "TestSupport/NullSinkServer.h"

#include <QDBusConnection>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CaptureScenario;
using TestSupport::run;

namespace {

constexpr int kTimeoutMs = 120000;

QRect rectOf(const QJsonValue& value)
{
    const QJsonArray r = value.toArray();
    return QRect(r.at(0).toInt(), r.at(1).toInt(), r.at(2).toInt(), r.at(3).toInt());
}

bool click(const QPoint& at)
{
    return xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())}) &&
           xdotool({"click", "1"});
}

class RecordingControllerScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sound.isReady());
        qputenv("PULSE_SERVER", sound.server().toUtf8());
        saveFolder = dir.path() + "/Saved";
    }
    void TearDown() override { qunsetenv("PULSE_SERVER"); }

    QRect framesArea(Fixture& fixture)
    {
        const auto rect = windowGeometry({"-id", QString::number(fixture.window)});
        EXPECT_TRUE(rect);
        return rect.value_or(QRect());
    }
    // Records the area, with further options (", 'name': <value>" each).
    QString start(Harness& harness, const QRect& area, const QString& more = {})
    {
        harness.start({"--save-folder", saveFolder});
        EXPECT_TRUE(harness.waitForEvent("ready"));
        const QString options = QStringLiteral("{'rect': <[%1, %2, %3, %4]>%5}")
                                    .arg(area.x())
                                    .arg(area.y())
                                    .arg(area.width())
                                    .arg(area.height())
                                    .arg(more);
        const Call call = callHarness("Start", {"recording", options});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        return startedId(call);
    }
    // The first tick after the state became `state`, with the bar's controls.
    std::optional<QJsonObject> waitForState(Harness& harness, const QString& id, const QString& state)
    {
        if (!TestSupport::waitUntil(
                [&] {
                    for (const QJsonObject& line : harness.events("recording", id))
                        if (line.value("state") == state)
                            return true;
                    return false;
                },
                kTimeoutMs))
            return std::nullopt;
        const int ticks = harness.events("tick", id).size();
        if (!TestSupport::waitUntil([&] { return harness.events("tick", id).size() > ticks; }, kTimeoutMs))
            return std::nullopt;
        return harness.events("tick", id).last();
    }

    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    QString saveFolder;
    TestSupport::NullSinkServer sound{dir.path(), 30000};
};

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

    // The countdown disc, centred on the region.
    ASSERT_TRUE(TestSupport::waitUntil([] { return windowGeometry({"-name", "countdown"}).has_value(); }, kTimeoutMs));
    const QRect disc = *windowGeometry({"-name", "countdown"});
    EXPECT_EQ(disc.size(), QSize(152, 152));
    EXPECT_NEAR(disc.center().x(), area.center().x(), 2);
    EXPECT_NEAR(disc.center().y(), area.center().y(), 2);
    // The dark disc over the fixture's lighter blue, once it is drawn.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            const QImage screen(grabRoot(dir.path(), "countdown.png"));
            return screen.pixelColor(disc.center() + QPoint(0, 38)).blue() < 45;
        },
        kTimeoutMs));
    TestSupport::takeScreenshot("recording-countdown");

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
    const QString shot = grabRoot(dir.path(), "paused.png");
    const QColor corner = QImage(shot).pixelColor(brackets->topLeft() + QPoint(6, 6));
    EXPECT_GT(corner.green(), 100) << "orange, not red: " << corner.name().toStdString();
    EXPECT_GT(corner.red(), 200);
    TestSupport::takeScreenshot("recording-paused");
    const double heldAt = paused->value("elapsed").toDouble();
    const int ticks = harness.events("tick", id).size();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return harness.events("tick", id).size() >= ticks + 3; }, kTimeoutMs));
    EXPECT_EQ(harness.events("tick", id).last().value("elapsed").toDouble(), heldAt) << "the time stands still";
    ASSERT_TRUE(click(rectOf(controls.value("pause")).center()));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return harness.events("tick", id).last().value("elapsed").toDouble() > heldAt + 1; }, kTimeoutMs));

    ASSERT_TRUE(click(rectOf(controls.value("stop")).center()));
    const auto result = harness.waitForResult(id, kTimeoutMs);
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
    EXPECT_FALSE(windowGeometry({"-name", "recording bar"})) << "the bar is gone";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !fileManager.calls.isEmpty(); }, kTimeoutMs));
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
    const auto result = harness.waitForResult(id, kTimeoutMs);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value("result"), "idle");
    QString uris;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            uris = run("xclip", {"-selection", "clipboard", "-o", "-t", "text/uri-list"}).out;
            return uris.startsWith("file://");
        },
        kTimeoutMs))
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
        kTimeoutMs));
    EXPECT_TRUE(harness.events("toast").isEmpty());
    EXPECT_TRUE(QDir(saveFolder).entryList(QDir::Files).isEmpty());
}

TEST_F(RecordingControllerScenario, AGIFWithPinIsDeliveredAndPinnedOverTheRegion)
{
    Fixture frames({"--geometry", "320x180+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    const QRect area = framesArea(frames);
    Harness harness(home);
    const QString id = start(harness, area, ", 'format': <'gif'>, 'pinAfterGIF': <true>");
    ASSERT_TRUE(waitForState(harness, id, "recording"));
    const int ticks = harness.events("tick", id).size();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return harness.events("tick", id).size() >= ticks + 4; }, kTimeoutMs));
    ASSERT_TRUE(callHarness("Stop").ok);
    const auto result = harness.waitForResult(id, kTimeoutMs);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value("result"), "file") << QJsonDocument(*result).toJson().toStdString();
    EXPECT_TRUE(result->value("path").toString().endsWith(".gif"));
    const auto pin = harness.waitForEvent("pin", id);
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->value("file"), result->value("path"));
    EXPECT_EQ(rectOf(pin->value("rect")), area);
}

}  // namespace

namespace {

TEST_F(RecordingControllerScenario, DraggingTheGripMovesTheRecordedArea)
{
    Fixture frames({"--geometry", "320x180+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    const QRect area = framesArea(frames);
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
            return windowGeometry({"-name", "recording brackets"}) ==
                   area.adjusted(-12, -12, 12, 12).translated(200, 0);
        },
        kTimeoutMs))
        << "the brackets follow";
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            return windowGeometry({"-name", "recording bar"}) == bar.translated(200, 0);
        },
        kTimeoutMs))
        << "the bar follows";
    TestSupport::takeScreenshot("recording-dragged");
    ASSERT_TRUE(callHarness("Stop").ok);
    const auto result = harness.waitForResult(id, kTimeoutMs);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value("result"), "file");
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
    ASSERT_TRUE(TestSupport::waitUntil([&] { return harness.events("tick", id).size() >= ticks + 3; }, kTimeoutMs));
    ASSERT_TRUE(callHarness("Stop").ok);
    const auto result = harness.waitForResult(id, kTimeoutMs);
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
