// Without a compositor the effects' translucent overlay would record black:
// a recording shows none, its bar's effects button and the pre-start bar's
// effect toggles are unavailable with the reason in their captions, the log
// says so, and the recording keeps its picture. Run on a desktop without one
// (STIKTO_TEST_COMPOSITOR=none).
#include "RecordingEffectsScenario.h"
#include "TestSupport/NullSinkServer.h"

#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CaptureScenario;
using namespace RecordingEffectsScenario;

namespace {

constexpr int kTimeoutMs = 120000;
const QString kReason = QStringLiteral("unavailable without a compositor");

// The caption bubble that shows on hover, found by its text.
bool captionShows(const QString& pattern)
{
    return TestSupport::waitUntil([&] { return xdotool({"search", "--onlyvisible", "--name", pattern}); }, kTimeoutMs);
}

}  // namespace

TEST(RecordingEffectsWithoutCompositor, TheEffectsSayWhyTheyAreUnavailableAndTheRecordingKeepsItsPicture)
{
    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    TestSupport::NullSinkServer sound{dir.path(), 30000};
    ASSERT_TRUE(sound.isReady());
    qputenv("PULSE_SERVER", sound.server().toUtf8());
    Fixture clicks({"--geometry", "480x300+100+100", "clicks"});
    ASSERT_NE(clicks.window, 0u);
    const std::optional<QRect> area = windowGeometry({"-id", QString::number(clicks.window)});
    ASSERT_TRUE(area);
    Harness harness(home);
    harness.process().keepErrors();
    harness.start({"--save-folder", dir.path() + "/Saved", "--default", "recording.effects.spotlight=true", "--default",
                   "recording.effects.ripple=true"});
    ASSERT_TRUE(harness.waitForEvent("ready"));

    // The pre-start bar: every effect toggle gives the reason.
    const Call bar = callHarness("Start", {"armedBar", "{'rect': <[100, 100, 480, 300]>}"});
    ASSERT_TRUE(bar.ok) << bar.err.toStdString();
    const auto shown = harness.waitForEvent("shown", startedId(bar));
    ASSERT_TRUE(shown);
    const QRect spotlight = rectOf(shown->value("controls").toObject().value("effect.spotlight"));
    ASSERT_FALSE(spotlight.isEmpty());
    ASSERT_TRUE(moveTo(spotlight.center()));
    ASSERT_TRUE(captionShows(": " + kReason + "$")) << "the toggle's caption gives the reason";
    TestSupport::takeScreenshot("recording-effects-armed-bar-no-compositor");
    ASSERT_TRUE(callHarness("Cancel").ok);

    const Call call = callHarness("Start", {"recording", rectOptions(*area)});
    ASSERT_TRUE(call.ok) << call.err.toStdString();
    const QString id = startedId(call);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return harness.events("tick", id).size() >= 2; }, kTimeoutMs));
    const QJsonObject controls = harness.events("tick", id).last().value("controls").toObject();
    EXPECT_FALSE(windowGeometry({"-name", "effects overlay"})) << "no overlay to record black";
    ASSERT_TRUE(moveTo(rectOf(controls.value("effects")).center()));
    ASSERT_TRUE(captionShows(kReason + "$")) << "the bar's effects button gives the reason";
    TestSupport::takeScreenshot("recording-effects-bar-no-compositor");
    EXPECT_TRUE(harness.process().errorLines().join(u'\n').contains(
        "[Nebrik] no compositor: the recording shows no cursor, click or key effects"));

    ASSERT_TRUE(callHarness("Stop").ok);
    const auto result = harness.waitForResult(id, kTimeoutMs);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value("result"), "file") << QJsonDocument(*result).toJson().toStdString();
    const QString frame = dir.path() + "/frame.png";
    TestSupport::run("ffmpeg",
                     {"-v", "error", "-y", "-sseof", "-0.5", "-i", result->value("path").toString(), "-frames:v", "1",
                      frame},
                     60000);
    const QImage image(frame);
    ASSERT_FALSE(image.isNull());
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_GT(middle.lightness(), 150) << "the fixture, not black: " << middle.name().toStdString();
    qunsetenv("PULSE_SERVER");
}
