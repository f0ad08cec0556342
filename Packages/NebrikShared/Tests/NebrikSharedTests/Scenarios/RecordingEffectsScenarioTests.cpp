// The cursor, click and key effects as a person sees them: the capture
// harness records a fixture with the effects switched on, xdotool moves the
// pointer, clicks and types into another program, and the screen, the
// fixtures' lines and the recorded frames show the disc, the ring and the
// pill of the typed keys. The armed preview shows over a rectangle while an
// effect is on and goes once none is.
#include "RecordingEffectsScenario.h"
#include "TestSupport/NullSinkServer.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CaptureScenario;
using namespace RecordingEffectsScenario;
using TestSupport::run;

namespace {

constexpr int kTimeoutMs = 120000;

// The clicks fixture's light blue, tinted by the effect colour (yellow):
// its blue falls well below the fixture's 230.
bool tinted(const QColor& c)
{
    return c.blue() < 205 && c.red() > 190;
}

// How many pixels of a ring of radius 4 … 30 around `centre` are tinted,
// against those of its middle (the disc would tint the middle most).
QPair<int, int> ringAndMiddle(const QImage& image, QPoint centre)
{
    int ring = 0;
    int middle = 0;
    for (int y = -30; y <= 30; ++y)
        for (int x = -30; x <= 30; ++x) {
            const QPoint p = centre + QPoint(x, y);
            if (!image.rect().contains(p) || !tinted(image.pixelColor(p)))
                continue;
            const int d2 = x * x + y * y;
            if (d2 <= 9)
                ++middle;
            else if (d2 <= 900)
                ++ring;
        }
    return {ring, middle};
}

// The width of the dark pill on the row `y`, from its leftmost to its
// rightmost dark pixel near the middle (its text in between is light).
int pillWidth(const QImage& image, int y)
{
    const int mid = image.width() / 2;
    int left = -1;
    int right = -1;
    for (int x = mid - 120; x <= mid + 120; ++x)
        if (image.rect().contains(x, y) && image.pixelColor(x, y).lightness() < 110) {
            if (left < 0)
                left = x;
            right = x;
        }
    return left < 0 ? 0 : right - left + 1;
}

class RecordingEffectsScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sound.isReady());
        qputenv("PULSE_SERVER", sound.server().toUtf8());
        saveFolder = dir.path() + "/Saved";
    }
    void TearDown() override { qunsetenv("PULSE_SERVER"); }

    void startHarness(Harness& harness, const QStringList& effectsOn)
    {
        QStringList arguments{"--save-folder", saveFolder};
        for (const QString& effect : effectsOn)
            arguments << "--default"
                      << "recording.effects." + effect + "=true";
        harness.start(arguments);
        ASSERT_TRUE(harness.waitForEvent("ready"));
    }

    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    QString saveFolder;
    TestSupport::NullSinkServer sound{dir.path(), 30000};
};

TEST_F(RecordingEffectsScenario, TheDiscFollowsTheClickRingsAndTheTypedKeysShowInTheRecording)
{
    Fixture clicks({"--geometry", "480x300+100+100", "clicks"});
    ASSERT_NE(clicks.window, 0u);
    Fixture keys({"--geometry", "300x100+700+100", "keys"});
    ASSERT_NE(keys.window, 0u);
    const std::optional<QRect> area = windowGeometry({"-id", QString::number(clicks.window)});
    ASSERT_TRUE(area);
    Harness harness(home);
    startHarness(harness, {"spotlight", "ripple", "keyDisplay"});
    const Call call = callHarness("Start", {"recording", rectOptions(*area)});
    ASSERT_TRUE(call.ok) << call.err.toStdString();
    const QString id = startedId(call);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            for (const QJsonObject& line : harness.events("recording", id))
                if (line.value("state") == "recording")
                    return true;
            return false;
        },
        kTimeoutMs));

    // The overlay lies over the region and lets the pointer through.
    ASSERT_TRUE(TestSupport::waitUntil(
        [] {
            return windowGeometry({"-name", "effects overlay"}).has_value();
        },
        kTimeoutMs));
    EXPECT_EQ(windowGeometry({"-name", "effects overlay"}), *area);

    // The disc under the pointer, and where the pointer goes next.
    for (const QPoint at : {area->topLeft() + QPoint(120, 100), area->topLeft() + QPoint(330, 180)}) {
        ASSERT_TRUE(moveTo(at));
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] {
                const QImage screen(grabRoot(dir.path(), "disc.png"));
                return tinted(screen.pixelColor(at + QPoint(12, 0))) && !tinted(screen.pixelColor(at + QPoint(80, 0)));
            },
            kTimeoutMs))
            << "the disc at " << at.x() << "," << at.y();
    }
    TestSupport::takeScreenshot("recording-effects-disc");

    // Typed into another program: the fixture gets the keys, the pill shows them.
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", QString::number(keys.window)}));
    ASSERT_TRUE(xdotool({"type", "--delay", "120", "ab"}));
    ASSERT_TRUE(keys.process().waitForPrefix("text ab").has_value()) << "the keys fixture got the keys";
    TestSupport::takeScreenshot("recording-effects-keys");

    // A click goes through to the fixture; the pointer then leaves the ring behind.
    const QPoint clickAt = area->topLeft() + QPoint(160, 120);
    ASSERT_TRUE(moveTo(clickAt));
    const int clicked = clicks.process().lines().size();
    ASSERT_TRUE(xdotool({"click", "1"}));
    ASSERT_TRUE(moveTo(area->topLeft() + QPoint(420, 60)));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return clicks.process().lines().size() > clicked; }, kTimeoutMs))
        << "the click reached the window under the overlay";
    EXPECT_TRUE(clicks.process().lines().last().startsWith("click "));

    const int ticks = harness.events("tick", id).size();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return harness.events("tick", id).size() >= ticks + 3; }, kTimeoutMs));
    ASSERT_TRUE(callHarness("Stop").ok);
    const auto result = harness.waitForResult(id, kTimeoutMs);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value("result"), "file") << QJsonDocument(*result).toJson().toStdString();
    EXPECT_FALSE(windowGeometry({"-name", "effects overlay"})) << "the overlay goes with the recording";

    // Every recorded frame, at 20 a second, in the region's pixels.
    const QString frames = dir.path() + "/frames";
    ASSERT_TRUE(QDir().mkpath(frames));
    const auto decoded =
        run("ffmpeg",
            {"-v", "error", "-i", result->value("path").toString(), "-vf",
             QStringLiteral("fps=20,scale=%1:%2").arg(area->width()).arg(area->height()), frames + "/f%04d.png"},
            kTimeoutMs);
    ASSERT_TRUE(decoded.finished && decoded.exitCode == 0) << decoded.err.toStdString();
    const QPoint ringCentre = clickAt - area->topLeft();
    bool ringSeen = false;
    int widestPill = 0;
    QString pillFrame;
    for (const QString& name : QDir(frames).entryList({"*.png"}, QDir::Files, QDir::Name)) {
        const QImage image(frames + "/" + name);
        ASSERT_FALSE(image.isNull());
        const auto [ring, middle] = ringAndMiddle(image, ringCentre);
        if (ring > 40 && middle == 0) {
            ringSeen = true;
            image.save(TestSupport::screenshotDir() + "/recording-effects-ring-frame.png");
        }
        // The pill: centred, its bottom 26 above the region's bottom, 34 high.
        const int width = pillWidth(image, image.height() - 26 - 17);
        if (width > widestPill) {
            widestPill = width;
            pillFrame = name;
            image.save(TestSupport::screenshotDir() + "/recording-effects-pill-frame.png");
        }
    }
    EXPECT_TRUE(ringSeen) << "a ring where the click was, without the disc";
    // "AB" in one pill: wider than the 44 of one character, narrower than a line.
    EXPECT_GE(widestPill, 47) << pillFrame.toStdString();
    EXPECT_LE(widestPill, 80) << pillFrame.toStdString();
}

TEST_F(RecordingEffectsScenario, TheArmedPreviewShowsWhileAnEffectIsOnAndGoesWithTheLast)
{
    Harness harness(home);
    startHarness(harness, {"spotlight", "dimSpotlight", "keyDisplay"});
    const QRect rect(200, 150, 400, 240);
    const Call call = callHarness("Start", {"effectsPreview", rectOptions(rect)});
    ASSERT_TRUE(call.ok) << call.err.toStdString();
    const QString id = startedId(call);
    const auto shown = harness.waitForEvent("effectsPreview", id);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->value("shown"), true);
    EXPECT_EQ(shown->value("effects").toArray(), (QJsonArray{"spotlight", "dimSpotlight"})) << "never the keys";
    ASSERT_TRUE(TestSupport::waitUntil(
        [] {
            return windowGeometry({"-name", "effects overlay"}).has_value();
        },
        kTimeoutMs));
    EXPECT_EQ(windowGeometry({"-name", "effects overlay"}), rect);
    EXPECT_EQ(windowGeometry({"-id", shown->value("window").toString()}), rect);

    // The disc at the pointer, the region dark but a circle around it, the
    // desktop outside as it was (its grey is 128).
    const QPoint at = rect.topLeft() + QPoint(100, 100);
    const QPoint near = at + QPoint(12, 0);
    const QPoint dimmed = at + QPoint(200, 0);
    const QPoint outside = rect.topRight() + QPoint(30, 100);
    ASSERT_TRUE(moveTo(at));
    const auto looks = [&](const char* name, const std::function<bool(const QImage&)>& accept) {
        return TestSupport::waitUntil([&] { return accept(QImage(grabRoot(dir.path(), name))); }, kTimeoutMs);
    };
    ASSERT_TRUE(looks("preview.png", [&](const QImage& screen) {
        const QColor disc = screen.pixelColor(near);
        return disc.red() > disc.blue() + 20 && screen.pixelColor(dimmed).lightness() < 90 &&
               screen.pixelColor(outside).lightness() > 120;
    })) << "the disc and the dimmed spotlight";
    TestSupport::takeScreenshot("recording-effects-preview");

    // Switched off one by one on the pre-start bar, each followed by a refresh:
    // the preview keeps what is left, and goes with the last.
    const Call bar = callHarness("Start", {"armedBar", rectOptions(rect)});
    ASSERT_TRUE(bar.ok) << bar.err.toStdString();
    const QString barId = startedId(bar);
    const auto controls = harness.waitForEvent("shown", barId);
    ASSERT_TRUE(controls);
    const auto switchOff = [&](const QString& effect) {
        const QRect toggle = rectOf(controls->value("controls").toObject().value("effect." + effect));
        ASSERT_FALSE(toggle.isEmpty());
        ASSERT_TRUE(moveTo(toggle.center()));
        ASSERT_TRUE(xdotool({"click", "1"}));
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] {
                const auto changes = harness.events("onEffectsChanged", barId);
                return !changes.isEmpty() && !changes.last().value("effects").toObject().value(effect).toBool(true);
            },
            kTimeoutMs));
    };
    const auto refresh = [&] {
        const Call call = callHarness("Start", {"effectsPreview", rectOptions(rect, ", 'refresh': <true>")});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        return harness.waitForEvent("effectsPreview", startedId(call));
    };
    switchOff("spotlight");
    const auto dimOnly = refresh();
    ASSERT_TRUE(dimOnly);
    EXPECT_EQ(dimOnly->value("effects").toArray(), QJsonArray{"dimSpotlight"});
    ASSERT_TRUE(moveTo(at));
    ASSERT_TRUE(looks("dim-only.png", [&](const QImage& screen) {
        const QColor lit = screen.pixelColor(near);
        return std::abs(lit.red() - lit.blue()) < 8 && screen.pixelColor(dimmed).lightness() < 90;
    })) << "the wash stays, the disc goes";

    switchOff("dimSpotlight");
    const auto none = refresh();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->value("shown"), false);
    ASSERT_TRUE(TestSupport::waitUntil(
        [] {
            return !windowGeometry({"-name", "effects overlay"}).has_value();
        },
        kTimeoutMs))
        << "the preview is gone";
    ASSERT_TRUE(callHarness("Stop").ok);
    const auto result = harness.waitForResult(id, kTimeoutMs);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value("result"), "region");
}

TEST_F(RecordingEffectsScenario, TheBarsEffectsMenuSwitchesAnEffectOnAndTheOverlayFollowsTheRegion)
{
    Fixture clicks({"--geometry", "480x300+100+100", "clicks"});
    ASSERT_NE(clicks.window, 0u);
    const std::optional<QRect> area = windowGeometry({"-id", QString::number(clicks.window)});
    ASSERT_TRUE(area);
    Harness harness(home);
    startHarness(harness, {"ripple"});
    const Call call = callHarness("Start", {"recording", rectOptions(*area)});
    ASSERT_TRUE(call.ok) << call.err.toStdString();
    const QString id = startedId(call);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return harness.events("tick", id).size() >= 2; }, kTimeoutMs));
    const QRect effects = rectOf(harness.events("tick", id).last().value("controls").toObject().value("effects"));
    ASSERT_FALSE(effects.isEmpty());

    // No disc yet; the menu's first row is the cursor spotlight.
    const QPoint inside = area->topLeft() + QPoint(200, 120);
    ASSERT_TRUE(moveTo(inside));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !tinted(QImage(grabRoot(dir.path(), "before.png")).pixelColor(inside + QPoint(12, 0))); },
        kTimeoutMs));
    ASSERT_TRUE(moveTo(effects.center()));
    ASSERT_TRUE(xdotool({"click", "1"}));
    ASSERT_TRUE(TestSupport::waitUntil(
        [] {
            return xdotool({"search", "--onlyvisible", "--name", "^effects menu$"});
        },
        kTimeoutMs))
        << "the effects menu opens";
    TestSupport::takeScreenshot("recording-effects-menu");
    ASSERT_TRUE(xdotool({"key", "Down", "Return"}));
    ASSERT_TRUE(moveTo(inside));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return tinted(QImage(grabRoot(dir.path(), "after.png")).pixelColor(inside + QPoint(12, 0))); },
        kTimeoutMs))
        << "the disc follows the pointer once switched on";

    // Dragged by the bar's grip, the region takes the overlay along.
    const QPoint grip = rectOf(harness.events("tick", id).last().value("controls").toObject().value("grip")).center();
    ASSERT_TRUE(moveTo(grip));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    for (int step = 1; step <= 6; ++step)
        ASSERT_TRUE(moveTo(grip + QPoint(20 * step, 0)));
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            return windowGeometry({"-name", "effects overlay"}) == area->translated(120, 0);
        },
        kTimeoutMs))
        << "the overlay follows the region";
    ASSERT_TRUE(callHarness("Cancel").ok);
}

}  // namespace
