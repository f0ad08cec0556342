// Presentation mode started while a recording runs: the recording's draw
// button goes unavailable, and the presentation's ink is in the movie.
#include "DrawingWhileRecordingProcess.h"

using namespace DrawingScenario;

TEST(PresentationDuringRecordingScenario, TheDrawButtonGivesWayAndTheInkIsRecorded)
{
    ClicksRecording run;
    ASSERT_TRUE(run.isRunning());
    auto& [clicks, area, recording, id, running] = run;
    EXPECT_TRUE(running->value("annotate").toObject().value("available").toBool());

    ASSERT_TRUE(
        xdotool({"mousemove", "--sync", QString::number(area->center().x()), QString::number(area->center().y())}));
    const Call call = callHarness("Start", {"presentation", "{'annotating': <true>}"});
    ASSERT_TRUE(call.ok) << call.err.toStdString();
    const QString presenting = startedId(call);
    ASSERT_TRUE(recording.harness.waitForEvent("shown", presenting));
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            const QList<QJsonObject> ticks = recording.harness.events("tick", id);
            return !ticks.isEmpty() && !ticks.last().value("annotate").toObject().value("available").toBool();
        },
        kTimeoutMs))
        << "the draw button is unavailable while presenting";

    const int row = area->center().y();
    ASSERT_TRUE(stroke(row, area->left() + 60, area->right() - 60));
    const QRect band(area->left(), row - 6, area->width(), 13);
    const QImage inked = recording.waitForScreen([&](const QImage& s) { return redPixels(s, band) > 200; });
    ASSERT_GT(redPixels(inked, band), 200) << "the stroke shows on the screen";
    // A second of recording with the ink.
    ASSERT_TRUE(recording.nextTick(id));
    ASSERT_TRUE(recording.nextTick(id));

    ASSERT_TRUE(callHarness("Stop").ok);
    const auto result = recording.harness.waitForResult(id, kTimeoutMs);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value("result"), "file") << QJsonDocument(*result).toJson().toStdString();
    const QImage frame = recording.frame(result->value("path").toString(), 0.3, "last.png");
    ASSERT_FALSE(frame.isNull());
    frame.save(TestSupport::screenshotDir() + "/presentation-during-recording-frame.png");
    EXPECT_GT(redPixels(frame, band.translated(-area->topLeft())), 200) << "the stroke in the movie";
}
