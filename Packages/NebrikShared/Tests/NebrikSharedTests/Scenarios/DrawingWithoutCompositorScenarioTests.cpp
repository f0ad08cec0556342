// Without a compositor the drawing layer would record black over the whole
// region: a recording then offers no drawing, its draw button says why, and
// the movie shows the region. Run on a desktop without one
// (STIKTO_TEST_COMPOSITOR=none).
#include "DrawingWhileRecordingProcess.h"

using namespace DrawingScenario;

TEST(DrawingWithoutCompositor, TheDrawButtonSaysWhyAndTheRecordingIsNotBlack)
{
    ClicksRecording run;
    ASSERT_TRUE(run.isRunning());
    auto& [clicks, area, recording, id, running] = run;
    const QJsonObject annotate = running->value("annotate").toObject();
    EXPECT_FALSE(annotate.value("available").toBool());
    const QString reason = QStringLiteral("Drawing needs a compositor, and none is running");
    EXPECT_EQ(annotate.value("caption").toString(), reason);
    EXPECT_FALSE(windowGeometry({"-name", "drawing layer"})) << "no layer over the region";

    // The button says why when the pointer rests on it, and a click does nothing.
    const QPoint button = rectOf(running->value("controls").toObject().value("annotate")).center();
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(button.x()), QString::number(button.y())}));
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            return windowGeometry({"-name", reason}).has_value();
        },
        kTimeoutMs))
        << "the tooltip with the reason";
    TestSupport::takeScreenshot("drawing-without-compositor");
    ASSERT_TRUE(xdotool({"click", "1"}));
    EXPECT_FALSE(recording.nextTick(id)->value("annotate").toObject().value("on").toBool());
    EXPECT_TRUE(recording.harness.process().errorLines().join(u'\n').contains(
        "[Nebrik] no compositor: drawing and effects layers are off for this recording"));

    ASSERT_TRUE(callHarness("Stop").ok);
    const auto result = recording.harness.waitForResult(id, kTimeoutMs);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value("result"), "file") << QJsonDocument(*result).toJson().toStdString();
    const QImage frame = recording.frame(result->value("path").toString(), 0.3, "last.png");
    ASSERT_FALSE(frame.isNull());
    frame.save(TestSupport::screenshotDir() + "/drawing-without-compositor-frame.png");
    // The clicks fixture's light blue, not black.
    const QColor middle = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    EXPECT_GT(middle.lightness(), 150) << middle.name().toStdString();
    EXPECT_GT(middle.blue(), middle.red()) << middle.name().toStdString();
}
