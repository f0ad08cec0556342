// The camera bubble as a person sees it: the capture harness shows the armed
// preview with the synthetic test card over a region, and xdotool, xwininfo,
// screen grabs and the stored defaults say what the person got.
#include "CameraBubbleProcess.h"
#include "HarnessOptions.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CameraScenario;

namespace {

// The bubble's centre, and a point of the card's green bar inside the circle.
const QPoint centre = bubbleBox.center() + QPoint(1, 1);
const QPoint greenBar(894, 594);
// Just inside the box's top-left corner: outside the circle, inside a square.
const QPoint boxCorner(806, 556);
const QPoint pictureCorner(818, 568);

bool isGreen(QRgb pixel)
{
    return qGreen(pixel) > 200 && qRed(pixel) < 60 && qBlue(pixel) < 60;
}

bool menuWindows(int count)
{
    return TestSupport::waitUntil(
        [&] {
            const auto r = TestSupport::run("xdotool", {"search", "--onlyvisible", "--name", "^camera menu$"}, 20000);
            return QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts).size() == count;
        },
        timeoutMs);
}

}  // namespace

TEST(CameraHarnessOptions, TheCameraIsSyntheticOrNone)
{
    for (const char* camera : {"synthetic", "none"}) {
        const CaptureHarness::Parsed parsed = CaptureHarness::parseCommandLine({"--camera", camera});
        ASSERT_TRUE(parsed.commandLine) << camera;
        EXPECT_EQ(parsed.commandLine->camera, camera);
    }
    EXPECT_TRUE(CaptureHarness::parseCommandLine({}).commandLine->camera.isEmpty());
    EXPECT_FALSE(CaptureHarness::parseCommandLine({"--camera", "/dev/video0"}).commandLine);
    EXPECT_FALSE(CaptureHarness::parseCommandLine({"--camera"}).commandLine);
}

TEST(CameraBubbleScenario, TheCardShowsInACircleAboveOtherWindowsAndKeepsMoving)
{
    QTemporaryDir dir;
    CameraHarness camera({"--camera", "synthetic"});
    ASSERT_TRUE(camera.ready);
    Fixture window({"--geometry", "500x400+600+420", "clicks"});
    ASSERT_NE(window.window, 0u);
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    const QImage before = grab(dir.path(), "before.png");

    const std::optional<QJsonObject> state = camera.show();
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->value("enabled").toBool());
    EXPECT_TRUE(state->value("available").toBool());
    EXPECT_TRUE(state->value("overlayWindow").toString().startsWith("0x"));
    ASSERT_TRUE(waitForBubble(bubbleBox)) << "bubble at " << bubbleGeometry().value_or(QRect()).x();

    // A normal window brought to the front stays below the bubble.
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", QString::number(window.window)}));
    const QImage first = waitForScreen(dir.path(), [](const QImage& s) { return isGreen(s.pixel(greenBar)); });
    ASSERT_TRUE(isGreen(first.pixel(greenBar)));
    first.save(dir.path() + "/first.png");
    EXPECT_EQ(first.pixel(boxCorner), before.pixel(boxCorner)) << "the box's corner is not transparent";
    // The counter moves on: the card is live.
    const QRect counter(854, 690, 80, 30);
    const QImage second = waitForScreen(dir.path(), [&](const QImage& s) {
        return isGreen(s.pixel(greenBar)) && s.copy(counter) != first.copy(counter);
    });
    EXPECT_NE(second.copy(counter), first.copy(counter));

    const Call list = callHarness("Start", {"cameras", "{}"});
    ASSERT_TRUE(list.ok);
    const std::optional<QJsonObject> cameras = camera.harness.waitForEvent("cameras", startedId(list));
    ASSERT_TRUE(cameras);
    const QJsonArray expected{QJsonObject{{"id", "synthetic"}, {"name", "Test Card"}}};
    EXPECT_EQ(cameras->value("cameras").toArray(), expected);
}

TEST(CameraBubbleScenario, DragsSnapToTheMiddleAndWheelStepsResizeAndZoom)
{
    CameraHarness camera({"--camera", "synthetic"});
    ASSERT_TRUE(camera.ready);
    ASSERT_TRUE(camera.show());
    ASSERT_TRUE(waitForBubble(bubbleBox));

    // Released 10 px right of the middle: it settles in the middle.
    const int travel = region.width() - bubbleBox.width() - 32;
    const QPoint grab = centre;
    const QPoint release = grab - QPoint(travel / 2 - 10, 0);
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(grab.x()), QString::number(grab.y())}));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(grab.x() - 100), QString::number(grab.y())}));
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(release.x()), QString::number(release.y())}));
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    const QRect middle(region.x() + 16 + travel / 2, bubbleBox.y(), 180, 180);
    EXPECT_TRUE(waitForBubble(middle)) << bubbleGeometry().value_or(QRect()).x();
    EXPECT_TRUE(camera.waitForDefault("recording.camera.relativeX", [](const QJsonValue& v) { return v == 0.5; }))
        << QJsonDocument(camera.defaults()).toJson().toStdString();

    // Three notches up: 160 + 3 × 6.
    const QPoint over = middle.center();
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(over.x()), QString::number(over.y())}));
    ASSERT_TRUE(xdotool({"click", "--repeat", "3", "--delay", "100", "4"}));
    EXPECT_TRUE(camera.waitForDefault("recordingCameraSize", [](const QJsonValue& v) { return v == 178; }));
    EXPECT_TRUE(TestSupport::waitUntil([] { return bubbleGeometry().value_or(QRect()).width() == 198; }, timeoutMs));

    // Alt and the wheel zoom the picture; Alt and a drag then move it inside
    // the bubble, which itself stays put.
    const QString zoomKey = "recording.camera.framing.systemDefault.zoom";
    ASSERT_TRUE(xdotool({"keydown", "alt"}));
    ASSERT_TRUE(xdotool({"click", "4"}));
    ASSERT_TRUE(xdotool({"keyup", "alt"}));
    EXPECT_TRUE(camera.waitForDefault(zoomKey, [](const QJsonValue& v) {
        return std::abs(v.toDouble() - 1.05) < 1e-9;
    })) << QJsonDocument(camera.defaults()).toJson().toStdString();
    const QRect resized = bubbleGeometry().value_or(QRect());
    const QPoint inside = resized.center();
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(inside.x()), QString::number(inside.y())}));
    ASSERT_TRUE(xdotool({"keydown", "alt"}));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(inside.x() + 20), QString::number(inside.y())}));
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(inside.x() + 40), QString::number(inside.y())}));
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    ASSERT_TRUE(xdotool({"keyup", "alt"}));
    EXPECT_TRUE(camera.waitForDefault("recording.camera.framing.systemDefault.panX", [](const QJsonValue& v) {
        return v.toDouble() < -0.3;
    })) << QJsonDocument(camera.defaults()).toJson().toStdString();
    EXPECT_EQ(bubbleGeometry(), resized);
}

TEST(CameraBubbleScenario, TheMenuSquaresTheBubbleAndOffersNoBlur)
{
    QTemporaryDir dir;
    CameraHarness camera({"--camera", "synthetic"});
    ASSERT_TRUE(camera.ready);
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    const QRgb desktop = grab(dir.path(), "desktop.png").pixel(pictureCorner);
    ASSERT_TRUE(camera.show());
    ASSERT_TRUE(waitForBubble(bubbleBox));
    const QImage round = waitForScreen(dir.path(), [](const QImage& s) { return isGreen(s.pixel(greenBar)); });
    EXPECT_EQ(round.pixel(pictureCorner), desktop);

    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y())}));
    ASSERT_TRUE(xdotool({"click", "3"}));
    ASSERT_TRUE(menuWindows(1));
    // Shape → Square.
    ASSERT_TRUE(xdotool({"key", "--delay", "150", "Down", "Down", "Down", "Right"}));
    ASSERT_TRUE(menuWindows(2));
    ASSERT_TRUE(xdotool({"key", "--delay", "150", "Down", "Return"}));
    EXPECT_TRUE(camera.waitForDefault("recordingCameraShape", [](const QJsonValue& v) { return v == "square"; }));
    const QImage square = waitForScreen(dir.path(), [&](const QImage& s) { return s.pixel(pictureCorner) != desktop; });
    EXPECT_NE(square.pixel(pictureCorner), desktop) << "the corner is still round";
    ASSERT_TRUE(menuWindows(0));

    // Background: blur and removal are there, disabled under their reason.
    ASSERT_TRUE(xdotool({"click", "3"}));
    ASSERT_TRUE(menuWindows(1));
    ASSERT_TRUE(xdotool({"key", "--delay", "150", "Down", "Down", "Down", "Down", "Down", "Right"}));
    ASSERT_TRUE(menuWindows(2));
    const QString shot = grabRoot(dir.path(), "background-menu.png");
    if (const QByteArray keep = qgetenv("STIKTO_SCENARIO_SCREENSHOTS"); !keep.isEmpty())
        QFile::copy(shot, QString::fromLocal8Bit(keep) + "/camera-background-menu.png");
    // The only choice the keys reach is None: Return keeps the background.
    ASSERT_TRUE(xdotool({"key", "--delay", "150", "Down", "Down", "Return"}));
    ASSERT_TRUE(menuWindows(0));
    EXPECT_FALSE(camera.defaults().contains("recordingCameraBackground") &&
                 camera.defaults().value("recordingCameraBackground") != "none");
}

TEST(CameraBubbleScenario, MirroringPutsTheRedEdgeOnTheRight)
{
    QTemporaryDir dir;
    CameraHarness camera({"--camera", "synthetic", "--default", "recordingCameraShape=\"wide\""});
    ASSERT_TRUE(camera.ready);
    ASSERT_TRUE(camera.show());
    // 160 by 90 in a 180 by 110 box.
    const QRect box(804, 624, 180, 110);
    ASSERT_TRUE(waitForBubble(box));
    const QPoint left(box.x() + 16, box.y() + 30), right(box.right() - 16, box.y() + 30);
    const QImage plain = waitForScreen(dir.path(), [&](const QImage& s) { return isRed(s.pixel(left)); });
    EXPECT_TRUE(isRed(plain.pixel(left)));
    EXPECT_FALSE(isRed(plain.pixel(right)));

    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(box.center().x()), QString::number(box.center().y())}));
    ASSERT_TRUE(xdotool({"click", "3"}));
    ASSERT_TRUE(menuWindows(1));
    ASSERT_TRUE(xdotool({"key", "--delay", "150", "Down", "Down", "Down", "Down", "Down", "Down", "Return"}));
    EXPECT_TRUE(camera.waitForDefault("recordingCameraMirrored", [](const QJsonValue& v) { return v == true; }));
    const QImage mirrored = waitForScreen(dir.path(), [&](const QImage& s) { return isRed(s.pixel(right)); });
    EXPECT_TRUE(isRed(mirrored.pixel(right)));
    EXPECT_FALSE(isRed(mirrored.pixel(left)));
}

TEST(CameraBubbleScenario, WithoutACameraNoBubbleShowsAndTheLogSaysWhy)
{
    CameraHarness camera({"--camera", "none"});
    ASSERT_TRUE(camera.ready);
    const std::optional<QJsonObject> state = camera.show();
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->value("enabled").toBool());
    EXPECT_FALSE(state->value("available").toBool());
    EXPECT_TRUE(state->value("overlayWindow").isNull());
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return camera.logText().contains("camera: unavailable for this session (region {{200, "); }, timeoutMs))
        << camera.logText().toStdString();
    EXPECT_FALSE(bubbleGeometry());
    const Call list = callHarness("Start", {"cameras", "{}"});
    ASSERT_TRUE(list.ok);
    const std::optional<QJsonObject> cameras = camera.harness.waitForEvent("cameras", startedId(list));
    ASSERT_TRUE(cameras);
    EXPECT_TRUE(cameras->value("cameras").toArray().isEmpty());
}

TEST(CameraBubbleScenario, TheBubbleTakesPressesWhileARegionSessionHoldsThePointer)
{
    CameraHarness camera({"--camera", "synthetic"});
    ASSERT_TRUE(camera.ready);
    ASSERT_TRUE(camera.show());
    ASSERT_TRUE(waitForBubble(bubbleBox));
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "500", "300"}));
    const Call session = callHarness("Start", {"scroll", "{}"});
    ASSERT_TRUE(session.ok) << session.err.toStdString();
    const QString id = startedId(session);
    ASSERT_TRUE(camera.harness.waitForEvent("shown", id));

    // The session's overlay lies under the bubble; the drag still moves the bubble.
    const int travel = region.width() - bubbleBox.width() - 32;
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y())}));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(centre.x() - 100), QString::number(centre.y())}));
    ASSERT_TRUE(
        xdotool({"mousemove", "--sync", QString::number(centre.x() - travel / 2 + 10), QString::number(centre.y())}));
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    EXPECT_TRUE(waitForBubble(QRect(region.x() + 16 + travel / 2, bubbleBox.y(), 180, 180)))
        << bubbleGeometry().value_or(QRect()).x();
    EXPECT_TRUE(camera.waitForDefault("recording.camera.relativeX", [](const QJsonValue& v) { return v == 0.5; }));
    EXPECT_TRUE(camera.harness.events("result", id).isEmpty()) << "the press reached the overlay";

    // The session keeps the keyboard: Escape ends it.
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    const std::optional<QJsonObject> ended = camera.harness.waitForEvent("result", id);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->value("result").toString(), "cancelled");
}
