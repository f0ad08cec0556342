// Arming a recording in a region session as a person does it, with a
// compositor and the synthetic test card as the camera: Ctrl+R on a dragged
// region shows the recording's bar with all its controls; its camera switch
// puts the bubble over the region and its cursor effect the effects overlay
// (both found by their window names with xdotool and xwininfo); the camera's
// chevron opens the camera menu; going back to annotation or Escape takes both
// away. Armed from the recording's picker, Return records the bubble where it
// was previewed (the movie's frames read back with ffmpeg); armed in a
// screenshot session, Return records the region under the session's id, Stop
// gives its MP4 (read with ffprobe), and the bubble ends with the recording.
#include "RegionSessionScenario.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace CaptureScenario;

namespace {

// The region of the scenarios, on the left monitor (640 × 800), room for the bar below.
const QRect region(60, 120, 480, 360);

// The windows of that name that are mapped.
int mappedWindows(const QString& name)
{
    const auto r = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                   QStringLiteral("--name"), QStringLiteral("^%1$").arg(name)});
    return int(QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts).size());
}

bool waitForMapped(const QString& name, int count)
{
    return TestSupport::waitUntil([&] { return mappedWindows(name) == count; }, timeoutMs);
}

bool isGreen(QRgb pixel)
{
    return qGreen(pixel) > 180 && qRed(pixel) < 80 && qBlue(pixel) < 80;
}

// Pixels of the test card's green bar inside and outside a rectangle of a picture.
std::pair<int, int> greenInAndOut(const QImage& image, const QRect& inside)
{
    int in = 0, out = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isGreen(image.pixel(x, y)))
                ++(inside.contains(x, y) ? in : out);
    return {in, out};
}

class RegionArmedPreviewScenario : public RegionSessionScenario {
protected:
    void key(const QString& keys) { xdotool({QStringLiteral("key"), keys}); }
    // The app with the test card as its camera, switched on, and no countdown.
    void launchWithCameraOn(const QString& saveFolder)
    {
        launch({QStringLiteral("--camera"), QStringLiteral("synthetic"), QStringLiteral("--default"),
                QStringLiteral("recordingCameraEnabled=true"), QStringLiteral("--default"),
                QStringLiteral("recordingCountdown=0"), QStringLiteral("--save-folder"), saveFolder});
    }
    // Whether a `recording` line of `id` says it records.
    bool isRecording(const QString& id)
    {
        for (const QJsonObject& line : harness->events(QStringLiteral("recording"), id))
            if (line.value(QStringLiteral("state")) == QStringLiteral("recording"))
                return true;
        return false;
    }
    // The armed bar's `shown` line after `from`, with its controls.
    std::optional<QJsonObject> armedBar(const QString& id, int from)
    {
        return harness->waitFor(
            [&](const QJsonObject& o) {
                return o.value(QStringLiteral("event")).toString() == QStringLiteral("shown") &&
                       o.value(QStringLiteral("id")).toString() == id &&
                       o.value(QStringLiteral("what")).toString() == QStringLiteral("armedBar");
            },
            from);
    }
    bool editorShown(const QString& id, int from)
    {
        return harness
            ->waitFor(
                [&](const QJsonObject& o) {
                    return o.value(QStringLiteral("event")).toString() == QStringLiteral("shown") &&
                           o.value(QStringLiteral("id")).toString() == id &&
                           o.value(QStringLiteral("what")).toString() == QStringLiteral("editor");
                },
                from)
            .has_value();
    }
    QPoint centreOf(const QJsonObject& controls, const char* name)
    {
        const QRect rect = rectOf(controls.value(QString::fromLatin1(name)));
        EXPECT_FALSE(rect.isEmpty()) << name;
        return rect.center();
    }
};

}  // namespace

TEST_F(RegionArmedPreviewScenario, CtrlRShowsTheRecordingBarWhoseCameraAndEffectsPreviewOverTheRegion)
{
    launch({QStringLiteral("--camera"), QStringLiteral("synthetic")});
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    moveTo(region.center());
    const QString id = startShown(QStringLiteral("region"));
    drag(region.topLeft(), region.topLeft() + QPoint(region.width(), region.height()));
    ASSERT_TRUE(editorShown(id, 0)) << "no editor";

    int from = harness->lineCount();
    key(QStringLiteral("ctrl+r"));
    const std::optional<QJsonObject> bar = armedBar(id, from);
    ASSERT_TRUE(bar) << "no armed bar";
    const QJsonObject controls = bar->value(QStringLiteral("controls")).toObject();
    // The recording's own bar: both rows, the sound switches among them.
    for (const char* name :
         {"format.mp4", "format.gif", "pin", "switchToScreenshot", "cancel", "start", "rate", "scale", "countdown",
          "cursor", "effect.spotlight", "camera.primary", "camera.chevron", "systemAudio", "mic"})
        EXPECT_TRUE(controls.contains(QString::fromLatin1(name))) << name;
    // Under the region, 10 points below it.
    EXPECT_EQ(rectOf(bar->value(QStringLiteral("rect"))).top(), region.bottom() + 1 + 10);
    EXPECT_EQ(mappedWindows(QStringLiteral("camera bubble")), 0);
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-armed-bar")).isEmpty());

    // The camera switched on: the bubble over the region, inside it.
    click(centreOf(controls, "camera.primary"));
    ASSERT_TRUE(waitForMapped(QStringLiteral("camera bubble"), 1));
    const std::optional<QRect> bubble = windowGeometry({QStringLiteral("-name"), QStringLiteral("camera bubble")});
    ASSERT_TRUE(bubble);
    EXPECT_TRUE(region.contains(*bubble)) << bubble->x() << "," << bubble->y();
    // The cursor highlight switched on: the effects overlay lies exactly over the region.
    click(centreOf(controls, "effect.spotlight"));
    ASSERT_TRUE(waitForMapped(QStringLiteral("effects overlay"), 1));
    EXPECT_EQ(windowGeometry({QStringLiteral("-name"), QStringLiteral("effects overlay")}), region);
    // The card shows in the bubble, and the highlight's yellow disc under the
    // pointer, over the frozen grey of the desktop.
    const QPoint pointer = region.topLeft() + QPoint(120, 100);
    moveTo(pointer);
    QImage screen;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            screen = QImage(root("previews.png"));
            const QRgb disc = screen.pixel(pointer + QPoint(0, 12));
            return greenInAndOut(screen, *bubble).first > 50 && qRed(disc) - qBlue(disc) > 30;
        },
        timeoutMs));
    const QRgb plain = screen.pixel(pointer + QPoint(0, 120));
    EXPECT_LT(std::abs(qRed(plain) - qBlue(plain)), 10) << "the disc is the pointer's only";
    EXPECT_EQ(greenInAndOut(screen, *bubble).second, 0) << "the card shows only in the bubble";
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-armed-previews")).isEmpty());

    // The chevron opens the camera menu; Escape closes it and the session stays armed.
    click(centreOf(controls, "camera.chevron"));
    ASSERT_TRUE(waitForMapped(QStringLiteral("camera menu"), 1));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-armed-camera-menu")).isEmpty());
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitForMapped(QStringLiteral("camera menu"), 0));
    EXPECT_EQ(mappedWindows(QStringLiteral("camera bubble")), 1);
    EXPECT_TRUE(harness->events(QStringLiteral("result"), id).isEmpty());

    // Back to annotation: both previews go, and the editor comes back.
    from = harness->lineCount();
    key(QStringLiteral("ctrl+r"));
    ASSERT_TRUE(editorShown(id, from));
    EXPECT_TRUE(waitForMapped(QStringLiteral("camera bubble"), 0));
    EXPECT_TRUE(waitForMapped(QStringLiteral("effects overlay"), 0));

    // Armed again, the stored choices bring both back; Escape ends the session and them.
    from = harness->lineCount();
    key(QStringLiteral("ctrl+r"));
    ASSERT_TRUE(armedBar(id, from));
    EXPECT_TRUE(waitForMapped(QStringLiteral("camera bubble"), 1));
    EXPECT_TRUE(waitForMapped(QStringLiteral("effects overlay"), 1));
    key(QStringLiteral("Escape"));
    const std::optional<QJsonObject> result = resultOf(id);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("cancelled"));
    EXPECT_TRUE(waitForMapped(QStringLiteral("camera bubble"), 0));
    EXPECT_TRUE(waitForMapped(QStringLiteral("effects overlay"), 0));
}

TEST_F(RegionArmedPreviewScenario, ReturnRecordsTheBubbleWhereItWasPreviewed)
{
    const QString saved = dir.filePath(QStringLiteral("Saved"));
    launchWithCameraOn(saved);
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    moveTo(region.center());
    const QString id = start(QStringLiteral("recording"), QStringLiteral("{'picker': <true>}"));
    ASSERT_TRUE(
        TestSupport::waitUntil([] { return mappedWindows(QStringLiteral("region overlay.*")) > 0; }, timeoutMs));
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    drag(region.topLeft(), region.topLeft() + QPoint(region.width(), region.height()));

    // The stored camera shows at once over the armed region.
    ASSERT_TRUE(waitForMapped(QStringLiteral("camera bubble"), 1)) << log().toStdString();
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-armed-recording-bubble")).isEmpty());
    const std::optional<QRect> bubble = windowGeometry({QStringLiteral("-name"), QStringLiteral("camera bubble")});
    ASSERT_TRUE(bubble);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return greenInAndOut(QImage(root("armed.png")), *bubble).first > 50; },
                                       timeoutMs));
    key(QStringLiteral("Return"));

    ASSERT_TRUE(TestSupport::waitUntil([&] { return isRecording(id); }, timeoutMs));
    // The same bubble goes on into the recording, where it was.
    EXPECT_EQ(windowGeometry({QStringLiteral("-name"), QStringLiteral("camera bubble")}), bubble);
    const QString shot = TestSupport::takeScreenshot(QStringLiteral("region-armed-recording-started"));
    const int ticks = int(harness->events(QStringLiteral("tick"), id).size());
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return harness->events(QStringLiteral("tick"), id).size() >= qsizetype(ticks + 3); }, timeoutMs));
    ASSERT_TRUE(callHarness(QStringLiteral("Stop")).ok);
    const std::optional<QJsonObject> result = harness->waitForResult(id, 120000);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("file"));

    const QString frame = dir.filePath(QStringLiteral("last.png"));
    TestSupport::run(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-sseof"),
                      QStringLiteral("-0.5"), QStringLiteral("-i"), result->value(QStringLiteral("path")).toString(),
                      QStringLiteral("-frames:v"), QStringLiteral("1"), frame},
                     60000);
    const QImage movie(frame);
    ASSERT_EQ(movie.size(), region.size());
    if (!shot.isEmpty())
        movie.save(QFileInfo(shot).absolutePath() + QStringLiteral("/region-armed-recording-movie-frame.png"));
    // The card's green in the movie lies in the bubble's place within the region.
    const auto [in, out] = greenInAndOut(movie, bubble->translated(-region.topLeft()));
    EXPECT_GT(in, 50);
    EXPECT_LT(out, 10) << "green outside the previewed bubble";
}

TEST_F(RegionArmedPreviewScenario, CtrlRAndReturnInARegionSessionRecordAndStopGivesTheSessionItsMovie)
{
    const QString saved = dir.filePath(QStringLiteral("Saved"));
    launchWithCameraOn(saved);
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    moveTo(region.center());
    const QString id = startShown(QStringLiteral("region"));
    drag(region.topLeft(), region.topLeft() + QPoint(region.width(), region.height()));
    ASSERT_TRUE(editorShown(id, 0)) << "no editor";
    const int from = harness->lineCount();
    key(QStringLiteral("ctrl+r"));
    ASSERT_TRUE(armedBar(id, from)) << "no armed bar";
    ASSERT_TRUE(waitForMapped(QStringLiteral("camera bubble"), 1));
    const std::optional<QRect> bubble = windowGeometry({QStringLiteral("-name"), QStringLiteral("camera bubble")});
    ASSERT_TRUE(bubble);

    key(QStringLiteral("Return"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return isRecording(id); }, timeoutMs))
        << "the session's id does not record: " << log().toStdString();
    EXPECT_TRUE(harness->events(QStringLiteral("result"), id).isEmpty()) << "the session goes on as the recording";
    EXPECT_EQ(mappedWindows(QStringLiteral("region overlay.*")), 0);
    // The previewed bubble goes on into the recording, where it was.
    EXPECT_EQ(windowGeometry({QStringLiteral("-name"), QStringLiteral("camera bubble")}), bubble);
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-ctrl-r-recording")).isEmpty());
    const qsizetype ticks = harness->events(QStringLiteral("tick"), id).size();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return harness->events(QStringLiteral("tick"), id).size() >= ticks + 3; },
                                       timeoutMs));

    ASSERT_TRUE(callHarness(QStringLiteral("Stop")).ok);
    const std::optional<QJsonObject> result = harness->waitForResult(id, 120000);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("file"));
    EXPECT_EQ(result->value(QStringLiteral("mode")).toString(), QStringLiteral("region"));
    const QString path = result->value(QStringLiteral("path")).toString();
    EXPECT_TRUE(path.startsWith(saved)) << path.toStdString();
    EXPECT_TRUE(path.endsWith(QStringLiteral(".mp4"))) << path.toStdString();
    // An MP4 of the region's size, with pictures in it.
    const QJsonObject probe =
        QJsonDocument::fromJson(
            run(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"), QStringLiteral("json"),
                 QStringLiteral("-show_format"), QStringLiteral("-show_streams"), path},
                60000)
                .out)
            .object();
    EXPECT_TRUE(probe.value(QStringLiteral("format"))
                    .toObject()
                    .value(QStringLiteral("format_name"))
                    .toString()
                    .contains(QStringLiteral("mp4")));
    QJsonObject video;
    for (const QJsonValue& stream : probe.value(QStringLiteral("streams")).toArray())
        if (stream.toObject().value(QStringLiteral("codec_type")).toString() == QStringLiteral("video"))
            video = stream.toObject();
    ASSERT_FALSE(video.isEmpty()) << "no picture in the movie";
    EXPECT_EQ(video.value(QStringLiteral("width")).toInt(), region.width());
    EXPECT_EQ(video.value(QStringLiteral("height")).toInt(), region.height());
    EXPECT_GT(video.value(QStringLiteral("nb_frames")).toString().toInt(), 10);
    // The bubble ended with the recording.
    EXPECT_TRUE(waitForMapped(QStringLiteral("camera bubble"), 0));
}
