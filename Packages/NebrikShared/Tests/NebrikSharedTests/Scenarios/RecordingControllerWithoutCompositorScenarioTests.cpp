// A recording from its control bar on a desktop without a compositor, where
// nothing is translucent: the brackets and the countdown are cut to their
// shapes, so what they surround shows through instead of black, and the bar
// still stops the recording into a file. Run by the WithoutCompositor entry.
#include "RecordingControllerScenario.h"

using namespace RecordingScenarios;

namespace {

class RecordingControllerWithoutCompositorScenario : public RecordingControllerScenario {};

bool black(const QColor& color)
{
    return std::max({color.red(), color.green(), color.blue()}) < 25;
}

TEST_F(RecordingControllerWithoutCompositorScenario, TheChromeIsCutToItsShapesAndTheBarStopsIntoAFile)
{
    ASSERT_EQ(qgetenv("STIKTO_TEST_COMPOSITOR"), "none");
    Fixture frames({"--geometry", "640x360+100+100", "frames"});
    ASSERT_NE(frames.window, 0u);
    const QRect area = framesArea(frames);
    Harness harness(home);
    const QString id = start(harness, area);

    QImage screen;
    const std::optional<QRect> shown = waitForCountdownDisc(screen);
    ASSERT_TRUE(shown);
    const QRect disc = *shown;
    // The fixture shows around the disc while the disc is up; a window left
    // square stays black there until the countdown ends. A stretch of the
    // fixture the X server has just exposed is black until the fixture
    // repaints it, so the screen is read again until both hold.
    const QList<QPoint> corners{disc.topLeft() + QPoint(6, 6), disc.bottomRight() - QPoint(6, 6)};
    const QPoint onDisc = belowDigit(disc);
    const auto cutOut = [&] {
        const QColor dark = screen.pixelColor(onDisc);
        return std::max({dark.red(), dark.green(), dark.blue()}) < 50 &&
               std::none_of(corners.begin(), corners.end(), [&](QPoint p) { return black(screen.pixelColor(p)); });
    };
    // Five seconds outlast the countdown.
    const bool cut = cutOut() || TestSupport::waitUntil(
                                     [&] {
                                         screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
                                         return cutOut();
                                     },
                                     5000);
    EXPECT_TRUE(cut) << "the disc " << screen.pixelColor(onDisc).name().toStdString();
    for (const QPoint corner : corners)
        EXPECT_FALSE(black(screen.pixelColor(corner)))
            << "the fixture around the disc, not black: " << screen.pixelColor(corner).name().toStdString();
    TestSupport::takeScreenshot("recording-countdown-without-compositor");

    const auto running = waitForState(harness, id, "recording");
    ASSERT_TRUE(running);
    const auto brackets = windowGeometry({"-name", "recording brackets"});
    ASSERT_TRUE(brackets);
    EXPECT_EQ(*brackets, area.adjusted(-12, -12, 12, 12));
    screen = QImage(grabRoot(dir.path(), "recording.png"));
    const QColor stroke = screen.pixelColor(brackets->topLeft() + QPoint(6, 6));
    EXPECT_GT(stroke.red(), 200) << "a red bracket: " << stroke.name().toStdString();
    EXPECT_LT(stroke.green(), 100) << stroke.name().toStdString();
    for (const QPoint inside : {area.topLeft() + QPoint(60, 60), area.center(), area.bottomRight() - QPoint(60, 60)})
        EXPECT_FALSE(black(screen.pixelColor(inside)))
            << "the region shows through the brackets' window: " << screen.pixelColor(inside).name().toStdString();
    const QRect bar = rectOf(running->value("controls").toObject().value("bar"));
    EXPECT_EQ(windowGeometry({"-name", "recording bar"}), bar);
    TestSupport::takeScreenshot("recording-without-compositor");

    ASSERT_TRUE(click(rectOf(running->value("controls").toObject().value("stop")).center()));
    const auto result = harness.waitForResult(id, kRecordingTimeoutMs);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value("result"), "file") << QJsonDocument(*result).toJson().toStdString();
    EXPECT_TRUE(QFileInfo::exists(result->value("path").toString()));
}

}  // namespace
