#pragma once
// A recording through the capture harness's `recording` mode, as the drawing
// scenarios drive it: the harness, a null sound sink, the states and the bar's
// controls from the tick lines, and counts of ink on the screen and in frames.
#include "CaptureHarnessProcess.h"
#include "CaptureScreenTools.h"
#include "RecordingControllerScenario.h"
#include "TestSupport/NullSinkServer.h"

#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace DrawingScenario {

using namespace CaptureScenario;

inline constexpr int kTimeoutMs = RecordingScenarios::kRecordingTimeoutMs;
using RecordingScenarios::click;
using RecordingScenarios::rectOf;

// A stroke along a row, paced as a hand moves (the button held throughout).
inline bool stroke(int y, int fromX, int toX)
{
    QStringList steps{"mousemove", QString::number(fromX), QString::number(y), "mousedown", "1"};
    for (int x = fromX + 20; x <= toX; x += 20)
        steps << "sleep"
              << "0.03"
              << "mousemove" << QString::number(x) << QString::number(y);
    steps << "mouseup"
          << "1";
    return TestSupport::run("xdotool", steps, 30000).exitCode == 0;
}

// The pen's red in a band of rows of the picture.
inline long redPixels(const QImage& image, const QRect& band)
{
    long red = 0;
    const QRect inside = band.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 180 && c.green() < 110 && c.blue() < 110 ? 1 : 0;
        }
    return red;
}

class RecordingRun {
public:
    RecordingRun() : m_sound(m_dir.path(), 30000)
    {
        EXPECT_TRUE(m_sound.isReady());
        qputenv("PULSE_SERVER", m_sound.server().toUtf8());
    }
    ~RecordingRun() { qunsetenv("PULSE_SERVER"); }

    QString folder() const { return m_dir.path(); }
    // Starts the harness (its standard error kept, with these further
    // arguments) and a recording with these options.
    QString start(const QString& options, const QStringList& arguments = {})
    {
        harness.process().keepErrors();
        harness.start(QStringList{"--save-folder", m_dir.path() + "/Saved"} + arguments);
        EXPECT_TRUE(harness.waitForEvent("ready"));
        const Call call = callHarness("Start", {"recording", options});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        return startedId(call);
    }
    // The first tick after the state became `state`.
    std::optional<QJsonObject> waitForState(const QString& id, const QString& state)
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
        return nextTick(id);
    }
    std::optional<QJsonObject> nextTick(const QString& id)
    {
        const int ticks = harness.events("tick", id).size();
        if (!TestSupport::waitUntil([&] { return harness.events("tick", id).size() > ticks; }, kTimeoutMs))
            return std::nullopt;
        return harness.events("tick", id).last();
    }
    // Waits for a tick whose draw button is on or off.
    bool waitForDrawing(const QString& id, bool on)
    {
        return TestSupport::waitUntil(
            [&] {
                const QList<QJsonObject> ticks = harness.events("tick", id);
                return !ticks.isEmpty() && ticks.last().value("annotate").toObject().value("on").toBool() == on;
            },
            kTimeoutMs);
    }
    // Waits until the screen satisfies the predicate; the last grab.
    QImage waitForScreen(const std::function<bool(const QImage&)>& accept)
    {
        QImage screen;
        TestSupport::waitUntil(
            [&] {
                screen = QImage(grabRoot(m_dir.path(), "screen.png"));
                return !screen.isNull() && accept(screen);
            },
            kTimeoutMs);
        return screen;
    }
    // A frame of the movie `fromEnd` seconds before its end.
    QImage frame(const QString& movie, double fromEnd, const QString& name)
    {
        const QString path = m_dir.path() + u'/' + name;
        TestSupport::run("ffmpeg",
                         {"-v", "error", "-y", "-sseof", QString::number(-fromEnd), "-i", movie, "-frames:v", "1",
                          path},
                         60000);
        return QImage(path);
    }

private:
    // Made first and gone last: the harness ends before its sound server.
    QTemporaryDir m_dir;
    TestSupport::NullSinkServer m_sound;

public:
    TestSupport::ScopedHome home;
    Harness harness{home};
};

inline QString rectOption(const QRect& area)
{
    return QStringLiteral("{'rect': <[%1, %2, %3, %4]>}")
        .arg(area.x())
        .arg(area.y())
        .arg(area.width())
        .arg(area.height());
}

// The clicks fixture's window recorded through the controller, up to the first
// tick of the running recording.
struct ClicksRecording {
    // `arguments`: the harness's further arguments (stored settings).
    explicit ClicksRecording(const QStringList& arguments = {})
    {
        if (clicks.window)
            area = windowGeometry({"-id", QString::number(clicks.window)});
        if (!area)
            return;
        id = recording.start(rectOption(*area), arguments);
        running = recording.waitForState(id, "recording");
    }
    bool isRunning() const { return area && running; }

    Fixture clicks{{"--geometry", "480x320+200+150", "clicks"}};
    std::optional<QRect> area;
    RecordingRun recording;
    QString id;
    std::optional<QJsonObject> running;
};

}  // namespace DrawingScenario
