// Drawing on a running recording as a person does it: the bar's draw button
// or the held draw key (Super, or a stored Ctrl), a drag with xdotool, the ink on the screen and in the
// movie's frames at the same place, Escape, and clicks reaching the program
// below once drawing is off. And a recorded window dragged away, followed by
// the brackets, the bar and the drawing layer, then closed.
#include "DrawingWhileRecordingProcess.h"

#include <QFileInfo>

using namespace DrawingScenario;
using TestSupport::run;

namespace {

TEST(DrawingWhileRecordingScenario, TheDrawButtonPutsInkOnTheScreenAndInTheMovie)
{
    ClicksRecording run;
    ASSERT_TRUE(run.isRunning());
    auto& [clicks, area, recording, id, running] = run;
    EXPECT_EQ(windowGeometry({"-name", "drawing layer"}), *area) << "the layer covers the region";
    const QJsonObject controls = running->value("controls").toObject();
    EXPECT_FALSE(controls.contains("drawing")) << "no toolbar while drawing is off";

    ASSERT_TRUE(click(rectOf(controls.value("annotate")).center()));
    ASSERT_TRUE(recording.waitForDrawing(id, true));
    const auto drawing = recording.nextTick(id);
    ASSERT_TRUE(drawing);
    const QJsonObject toolbar = drawing->value("controls").toObject().value("drawing").toObject();
    ASSERT_FALSE(toolbar.isEmpty()) << "the drawing toolbar shows";
    EXPECT_EQ(rectOf(toolbar.value("toolbar")).top(),
              rectOf(drawing->value("controls").toObject().value("bar")).bottom() + 1 + 8)
        << "8 below the control bar";
    EXPECT_EQ(windowGeometry({"-name", "drawing toolbar"}), rectOf(toolbar.value("toolbar")));

    const int row = area->center().y();
    ASSERT_TRUE(stroke(row, area->left() + 60, area->right() - 60));
    const QRect band(area->left(), row - 6, area->width(), 13);
    const QImage inked = recording.waitForScreen([&](const QImage& s) { return redPixels(s, band) > 200; });
    ASSERT_GT(redPixels(inked, band), 200) << "the stroke shows on the screen";
    TestSupport::takeScreenshot("drawing-while-recording");

    // Escape ends drawing; the ink stays and clicks reach the program again.
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(recording.waitForDrawing(id, false));
    const QPoint through(area->left() + 40, area->top() + 40);
    ASSERT_TRUE(click(through));
    const auto clicked = clicks.process().waitForLine(
        [&](const QString& line) { return line == QStringLiteral("click %1 %2").arg(through.x()).arg(through.y()); });
    EXPECT_TRUE(clicked) << "the click went through the drawing layer";
    EXPECT_GT(redPixels(QImage(grabRoot(recording.folder(), "after.png")), band), 200) << "the ink stays";

    ASSERT_TRUE(callHarness("Stop").ok);
    const auto result = recording.harness.waitForResult(id, kTimeoutMs);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value("result"), "file") << QJsonDocument(*result).toJson().toStdString();
    const QImage frame = recording.frame(result->value("path").toString(), 0.3, "last.png");
    ASSERT_FALSE(frame.isNull());
    frame.save(TestSupport::screenshotDir() + "/drawing-while-recording-frame.png");
    // The same row of the region, the same columns: red in both.
    const QRect inMovie = band.translated(-area->topLeft());
    EXPECT_GT(redPixels(frame, inMovie), 200) << "the stroke in the movie";
    int matching = 0, inked_columns = 0;
    // Short of the stroke's end, where the recorded pointer rests.
    for (int x = area->left() + 70; x < area->right() - 100; x += 10) {
        const bool onScreen = redPixels(inked, QRect(x, row - 3, 1, 7)) > 0;
        inked_columns += onScreen ? 1 : 0;
        matching += onScreen && redPixels(frame, QRect(x - area->left(), row - area->top() - 3, 1, 7)) > 0 ? 1 : 0;
    }
    EXPECT_GT(inked_columns, 20);
    EXPECT_EQ(matching, inked_columns) << "the ink is where it was on the screen";
}

TEST(DrawingWhileRecordingScenario, HoldingSuperDrawsWhileCtrlClicksReachTheRecordedProgram)
{
    ClicksRecording run;
    ASSERT_TRUE(run.isRunning());
    auto& [clicks, area, recording, id, running] = run;
    const QString caption = recording.nextTick(id)->value("annotate").toObject().value("caption").toString();
    EXPECT_TRUE(caption.contains("Super")) << "the draw key in the button's caption: " << caption.toStdString();

    // Ctrl is the recorded program's: a Ctrl+click goes through the layer.
    const QPoint through(area->left() + 40, area->top() + 40);
    ASSERT_TRUE(xdotool({"keydown", "ctrl"}));
    ASSERT_TRUE(click(through));
    EXPECT_TRUE(clicks.process().waitForLine([&](const QString& line) {
        return line == QStringLiteral("click %1 %2").arg(through.x()).arg(through.y());
    })) << "the Ctrl+click reached the program";
    ASSERT_TRUE(xdotool({"keyup", "ctrl"}));

    ASSERT_TRUE(xdotool({"keydown", "super"}));
    ASSERT_TRUE(recording.waitForDrawing(id, true)) << "holding Super draws";
    const int row = area->center().y();
    ASSERT_TRUE(stroke(row, area->left() + 60, area->right() - 60));
    const QRect band(area->left(), row - 6, area->width(), 13);
    ASSERT_GT(redPixels(recording.waitForScreen([&](const QImage& s) { return redPixels(s, band) > 200; }), band), 200);
    TestSupport::takeScreenshot("drawing-with-super");
    ASSERT_TRUE(xdotool({"keyup", "super"}));
    EXPECT_TRUE(recording.waitForDrawing(id, false)) << "letting Super go ends drawing";
    EXPECT_GT(redPixels(QImage(grabRoot(recording.folder(), "after.png")), band), 200) << "the ink stays";
    ASSERT_TRUE(callHarness("Cancel").ok);
}

TEST(DrawingWhileRecordingScenario, AStoredCtrlDrawKeyDrawsAndCtrlZRemovesTheStroke)
{
    // Chosen before Super became the default: the person's choice stays.
    ClicksRecording run({"--default", R"(annotationDrawModifier="control")"});
    ASSERT_TRUE(run.isRunning());
    auto& [clicks, area, recording, id, running] = run;
    const QString caption = recording.nextTick(id)->value("annotate").toObject().value("caption").toString();
    EXPECT_TRUE(caption.contains("Ctrl")) << "the draw key in the button's caption: " << caption.toStdString();

    ASSERT_TRUE(xdotool({"keydown", "ctrl"}));
    ASSERT_TRUE(recording.waitForDrawing(id, true)) << "holding Ctrl draws";
    const int row = area->center().y();
    ASSERT_TRUE(stroke(row, area->left() + 60, area->right() - 60));
    const QRect band(area->left(), row - 6, area->width(), 13);
    ASSERT_GT(redPixels(recording.waitForScreen([&](const QImage& s) { return redPixels(s, band) > 200; }), band), 200);
    TestSupport::takeScreenshot("drawing-with-ctrl");
    ASSERT_TRUE(xdotool({"key", "z"}));
    EXPECT_EQ(redPixels(recording.waitForScreen([&](const QImage& s) { return redPixels(s, band) == 0; }), band), 0)
        << "Ctrl+Z took the stroke away";
    ASSERT_TRUE(xdotool({"keyup", "ctrl"}));
    EXPECT_TRUE(recording.waitForDrawing(id, false)) << "letting Ctrl go ends drawing";
    ASSERT_TRUE(callHarness("Cancel").ok);
}

TEST(DrawingWhileRecordingScenario, ARecordedWindowIsFollowedAndItsClosingEndsTheRecording)
{
    auto frames = std::make_unique<Fixture>(QStringList{"--geometry", "360x240+260+200", "frames"});
    ASSERT_NE(frames->window, 0u);
    RecordingRun recording;
    const QString id = recording.start(QStringLiteral("{'window': <uint32 %1>}").arg(frames->window));
    const auto running = recording.waitForState(id, "recording");
    ASSERT_TRUE(running);
    const auto client = windowGeometry({"-id", QString::number(frames->window)});
    const auto brackets = windowGeometry({"-name", "recording brackets"});
    const auto layer = windowGeometry({"-name", "drawing layer"});
    ASSERT_TRUE(client && brackets && layer);
    EXPECT_TRUE(layer->contains(*client)) << "the layer covers the window's frame";
    const QRect bar = rectOf(running->value("controls").toObject().value("bar"));

    ASSERT_TRUE(xdotool({"windowmove", QString::number(frames->window), QString::number(client->x() + 150),
                         QString::number(client->y())}));
    QPoint moved;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            const auto now = windowGeometry({"-id", QString::number(frames->window)});
            moved = now ? now->topLeft() - client->topLeft() : QPoint();
            return moved.x() >= 140;
        },
        kTimeoutMs));
    for (const auto& [name, before] : {std::pair{"recording brackets", *brackets}, std::pair{"drawing layer", *layer},
                                       std::pair{"recording bar", bar}})
        EXPECT_TRUE(TestSupport::waitUntil(
            [&, name = name, before = before] {
                return windowGeometry({"-name", name}) == before.translated(moved);
            },
            kTimeoutMs))
            << name << " follows the window";
    TestSupport::takeScreenshot("window-recording-moved");
    // A second and more of the window at its new place.
    recording.nextTick(id);
    recording.nextTick(id);
    recording.nextTick(id);

    frames.reset();
    const auto result = recording.harness.waitForResult(id, kTimeoutMs);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value("result"), "file") << QJsonDocument(*result).toJson().toStdString();
    const QStringList errors = recording.harness.process().errorLines();
    EXPECT_TRUE(errors.join(u'\n').contains("[Nebrik] recorded window closed; finishing with what was captured"))
        << errors.join(u'\n').toStdString();
    const QImage frame = recording.frame(result->value("path").toString(), 1.0, "moved.png");
    ASSERT_FALSE(frame.isNull());
    frame.save(TestSupport::screenshotDir() + "/window-recording-frame.png");
    long orange = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            orange += c.red() > 200 && c.green() > 140 && c.green() < 220 && c.blue() < 100 ? 1 : 0;
        }
    EXPECT_GT(orange, 500) << "the fixture's moving bar: the window is still in the frames";
}

}  // namespace
