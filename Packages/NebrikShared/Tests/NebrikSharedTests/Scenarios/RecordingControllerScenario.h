#pragma once
// The recording scenarios' fixture: the capture harness recording through the
// recording controller, a PulseAudio null sink for its sound, the bar's
// controls as the harness's ticks give them, and the recorded movie's frames
// read back with ffmpeg.
#include "CaptureHarnessProcess.h"
#include "TestSupport/NullSinkServer.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own: other scenario headers of CaptureScenario have
// helpers of the same names.
namespace RecordingScenarios {

using namespace CaptureScenario;

inline constexpr int kRecordingTimeoutMs = 120000;

inline QRect rectOf(const QJsonValue& value)
{
    const QJsonArray r = value.toArray();
    return QRect(r.at(0).toInt(), r.at(1).toInt(), r.at(2).toInt(), r.at(3).toInt());
}

inline bool click(const QPoint& at)
{
    return xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())}) &&
           xdotool({"click", "1"});
}

// The movie's first frame, or the one half a second before its end.
inline QImage movieFrame(const QString& movie, const QString& folder, bool last)
{
    const QString frame = folder + (last ? QStringLiteral("/last.png") : QStringLiteral("/first.png"));
    QFile::remove(frame);
    QStringList args{"-v", "error", "-y"};
    if (last)
        args << "-sseof"
             << "-0.5";
    args << "-i" << movie << "-frames:v"
         << "1" << frame;
    TestSupport::run("ffmpeg", args, 60000);
    return QImage(frame);
}

// The mean colour of a rectangle of a picture.
inline QColor meanColor(const QImage& image, const QRect& rect)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// Waits until the toast with this text is drawn at full strength (its fade-in
// over), then keeps a screenshot of it for a person to look at.
inline void screenshotOfToast(const QString& text, const QString& name)
{
    TestSupport::waitUntil(
        [&] {
            const std::optional<QRect> toast = windowGeometry({"-name", text});
            if (!toast)
                return false;
            // Inside the dark background, left of the text.
            const QPoint at = toast->topLeft() + QPoint(6, toast->height() / 2);
            const QImage pixel = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage();
            return pixel.pixelColor(0, 0).value() < 60;
        },
        4000);
    TestSupport::takeScreenshot(name);
}

// Starts a recording of the area in the running harness.
inline Call startRecordingOf(const QRect& area)
{
    return callHarness("Start", {"recording", QStringLiteral("{'rect': <[%1, %2, %3, %4]>}")
                                                  .arg(area.x())
                                                  .arg(area.y())
                                                  .arg(area.width())
                                                  .arg(area.height())});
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
    // Starts the harness and a recording with these options.
    QString startWith(Harness& harness, const QString& options)
    {
        harness.start({"--save-folder", saveFolder});
        EXPECT_TRUE(harness.waitForEvent("ready"));
        const Call call = callHarness("Start", {"recording", options});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        return startedId(call);
    }
    // Records the area, with further options (", 'name': <value>" each).
    QString start(Harness& harness, const QRect& area, const QString& more = {})
    {
        return startWith(harness, QStringLiteral("{'rect': <[%1, %2, %3, %4]>%5}")
                                      .arg(area.x())
                                      .arg(area.y())
                                      .arg(area.width())
                                      .arg(area.height())
                                      .arg(more));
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
                kRecordingTimeoutMs))
            return std::nullopt;
        const int ticks = harness.events("tick", id).size();
        if (!TestSupport::waitUntil([&] { return harness.events("tick", id).size() > ticks; }, kRecordingTimeoutMs))
            return std::nullopt;
        return harness.events("tick", id).last();
    }
    // A point of the countdown's disc below its digit: dark once drawn.
    static QPoint belowDigit(const QRect& disc) { return disc.center() + QPoint(0, 38); }
    // The countdown window once its dark disc is drawn, with that grab of the
    // screen: read straight from the X server, since a loaded machine takes
    // seconds over a grab with ImageMagick and the countdown goes on.
    std::optional<QRect> waitForCountdownDisc(QImage& screen)
    {
        std::optional<QRect> disc;
        if (!TestSupport::waitUntil(
                [&] {
                    return (disc = windowGeometry({"-name", "countdown"})).has_value();
                },
                kRecordingTimeoutMs))
            return std::nullopt;
        const QPoint below = belowDigit(*disc);
        if (!TestSupport::waitUntil(
                [&] {
                    return QGuiApplication::primaryScreen()
                               ->grabWindow(0, below.x(), below.y(), 1, 1)
                               .toImage()
                               .pixelColor(0, 0)
                               .blue() < 45;
                },
                kRecordingTimeoutMs))
            return std::nullopt;
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return disc;
    }
    // Waits for `count` more ticks: half a second of recording each.
    bool waitForTicks(Harness& harness, const QString& id, int count)
    {
        const int ticks = harness.events("tick", id).size();
        return TestSupport::waitUntil([&] { return harness.events("tick", id).size() >= ticks + count; },
                                      kRecordingTimeoutMs);
    }

    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    QString saveFolder;
    TestSupport::NullSinkServer sound{dir.path(), 30000};
};

}  // namespace RecordingScenarios
