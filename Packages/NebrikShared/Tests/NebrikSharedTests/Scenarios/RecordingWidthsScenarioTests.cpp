// Regions of widths that are not a multiple of 16, odd ones among them,
// recorded to MP4 and to GIF through the capture harness's `recording` mode:
// each file is delivered, its capture card shows, and the harness lives on to
// answer. Driven over D-Bus with gdbus, looked at with xwininfo.
#include "CaptureHarnessProcess.h"
#include "CaptureScreenTools.h"
#include "TestSupport/NullSinkServer.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CaptureScenario;

namespace {

constexpr int kTimeoutMs = 120000;

TEST(RecordingWidthsScenario, EveryWidthIsDeliveredWithItsCardAndTheHarnessLivesOn)
{
    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    TestSupport::NullSinkServer sound{dir.path(), 30000};
    ASSERT_TRUE(sound.isReady());
    qputenv("PULSE_SERVER", sound.server().toUtf8());
    Harness harness(home);
    qunsetenv("PULSE_SERVER");
    // Something to record: a backdrop of stripes three pixels wide (ImageMagick).
    QImage stripes(1280, 560, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, (x / 3) % 2 ? qRgb(30, 100, 200) : qRgb(250, 250, 250));
    ASSERT_TRUE(stripes.save(dir.filePath("stripes.png")));
    Program backdrop;
    backdrop.start("/usr/bin/display",
                   {"-geometry", "+0+0", "-title", "striped backdrop", dir.filePath("stripes.png")});
    ASSERT_TRUE(TestSupport::waitUntil(
        [] {
            return windowGeometry({"-name", "striped backdrop"}).has_value();
        },
        kTimeoutMs));

    const QString saveFolder = dir.path() + "/Saved";
    harness.start({"--save-folder", saveFolder, "--default", "recordingCountdown=0"});
    ASSERT_TRUE(harness.waitForEvent("ready"));
    for (const char* format : {"mp4", "gif"}) {
        for (const int width : {600, 616, 601, 1279}) {
            const QString what = QStringLiteral("%1 px %2").arg(width).arg(QLatin1String(format));
            const QRect area(width > 1000 ? 0 : 100, 100, width, 360);
            const Call call = callHarness("Start", {"recording", QStringLiteral("{'rect': <[%1, %2, %3, %4]>, "
                                                                                "'format': <'%5'>}")
                                                                     .arg(area.x())
                                                                     .arg(area.y())
                                                                     .arg(area.width())
                                                                     .arg(area.height())
                                                                     .arg(QLatin1String(format))});
            ASSERT_TRUE(call.ok) << qPrintable(what) << call.err.toStdString();
            const QString id = startedId(call);
            ASSERT_TRUE(harness.waitFor(
                [&](const QJsonObject& o) {
                    return o.value("event") == "tick" && o.value("id") == id && o.value("elapsed").toDouble() >= 1;
                },
                0, kTimeoutMs))
                << qPrintable(what);
            const int before = harness.lineCount();
            ASSERT_TRUE(callHarness("Stop").ok) << qPrintable(what);
            const auto done = harness.waitForResult(id, kTimeoutMs);
            ASSERT_TRUE(done) << qPrintable(what);
            ASSERT_EQ(done->value("result"), "file") << QJsonDocument(*done).toJson().toStdString();
            const QString path = done->value("path").toString();
            EXPECT_TRUE(path.endsWith(QLatin1Char('.') + QLatin1String(format))) << qPrintable(path);
            // The region's width made even for the encoder.
            if (QLatin1String(format) == QLatin1String("gif")) {
                EXPECT_EQ(QImageReader(path).size().width(), width & ~1) << qPrintable(what);
            }

            const auto shown = harness.waitFor(
                [](const QJsonObject& o) { return o.value("event") == "shown" && o.value("what") == "capture card"; },
                before, kTimeoutMs);
            ASSERT_TRUE(shown) << qPrintable(what) << ": no card";
            const QString card = shown->value("card").toString();
            const auto content = harness.waitFor(
                [&](const QJsonObject& o) {
                    return o.value("event") == "card" && o.value("card") == card && o.value("action") == "content";
                },
                before, kTimeoutMs);
            ASSERT_TRUE(content) << qPrintable(what);
            EXPECT_TRUE(content->value("buttons").toArray().contains(QJsonValue("reveal"))) << qPrintable(what);
            if (width == 1279) {
                const QString window = shown->value("window").toString();
                EXPECT_TRUE(TestSupport::waitUntil(
                    [&] {
                        return windowGeometry({"-id", window}).has_value();
                    },
                    kTimeoutMs));
                TestSupport::takeScreenshot(QStringLiteral("recording-widths-card-%1").arg(QLatin1String(format)));
            }
            // Still answering, ready for the next recording.
            const Call modes = callHarness("Modes");
            ASSERT_TRUE(modes.ok) << qPrintable(what) << ": the harness is gone: " << modes.err.toStdString();
        }
    }
}

}  // namespace
