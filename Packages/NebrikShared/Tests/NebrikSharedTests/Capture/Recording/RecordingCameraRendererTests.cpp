// The camera renderer on a manual clock: which frames it renders, the lines it
// logs, the hold while the camera switches size, and the pixels it produces.
#include "NebrikShared/Capture/Recording/RecordingCameraRenderer.h"
#include "Platform/Camera/CameraSource.h"
#include "Platform/Concurrency/Scheduler.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Renderer = RecordingCameraRenderer;

namespace {

QImage flat(int grey, QSize size = {64, 36})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(grey, grey, grey));
    return image;
}

struct Fixture {
    Platform::ManualScheduler clock;
    QStringList lines;
    Renderer renderer{clock, [this](const QString& line) { lines.append(line); }};
    QList<QImage> shown;

    Fixture()
    {
        renderer.onFrame = [this](const QImage& image) { shown.append(image); };
        Renderer::Parameters parameters;
        parameters.targetPixelSize = {32, 32};
        parameters.mirrored = false;
        renderer.update(parameters);
        clock.advance(10);
    }
    // A frame `ms` after the previous one, then what reached the main thread.
    void frameAfter(double ms, const QImage& frame = flat(128))
    {
        clock.advance(ms / 1000);
        renderer.handleFrame(frame);
        settle();
    }
    void settle()
    {
        renderer.drain();
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST(RecordingCameraRenderer, FramesAreLimitedToThirtyASecondAndGapsAreLogged)
{
    Fixture f;
    f.frameAfter(0);
    f.frameAfter(20);  // dropped
    EXPECT_EQ(f.shown.size(), 1);
    f.frameAfter(20);  // 40 ms after the rendered one
    EXPECT_EQ(f.shown.size(), 2);
    EXPECT_TRUE(f.lines.isEmpty()) << f.lines.join('\n').toStdString();
    f.frameAfter(300);
    EXPECT_EQ(f.shown.size(), 3);
    EXPECT_EQ(f.lines, QStringList{"camera frames: 300ms gap"});
    EXPECT_EQ(f.shown.last().size(), QSize(32, 32));
    EXPECT_EQ(f.renderer.sourceSize(), QSize(64, 36));
}

TEST(RecordingCameraRenderer, AHoldReleasesAtTheFirstBrightEnoughFrame)
{
    struct Case {
        int shownGrey;     // the picture shown when the hold begins
        int dark, bright;  // a frame that keeps holding, one that releases
        const char* released;
    };
    // Reference 0.5 → threshold 0.25; reference 0.01 → the 0.02 floor.
    const Case cases[] = {
        {128, 60, 66, "camera hold: released after 2 frames, 80ms, lum 0.259 vs ref 0.502"},
        {3, 4, 6, "camera hold: released after 2 frames, 80ms, lum 0.024 vs ref 0.012"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownGrey);
        Fixture f;
        f.frameAfter(0, flat(c.shownGrey));
        f.renderer.beginHold(2.5);
        f.settle();
        EXPECT_EQ(f.lines.last(), "camera hold: begin (2.5s budget)");
        f.frameAfter(40, flat(c.dark));
        EXPECT_EQ(f.shown.size(), 1);
        EXPECT_TRUE(f.renderer.isHolding());
        f.frameAfter(40, flat(c.bright));
        EXPECT_EQ(f.shown.size(), 2);
        EXPECT_FALSE(f.renderer.isHolding());
        EXPECT_EQ(f.lines.at(1), c.released);
    }
}

TEST(RecordingCameraRenderer, AHoldTimesOutAndADarkFrameThenShows)
{
    Fixture f;
    f.frameAfter(0, flat(200));
    f.renderer.beginHold(2.5);
    f.settle();
    for (int i = 0; i < 5; ++i)
        f.frameAfter(400, flat(0));
    EXPECT_EQ(f.shown.size(), 1);
    f.frameAfter(500, flat(0));  // 2.5 s after the hold began
    ASSERT_EQ(f.shown.size(), 2);
    EXPECT_TRUE(f.lines.at(1).startsWith("camera hold: released after 6 frames, 2500ms, lum 0.000 vs ref 0.784"))
        << f.lines.at(1).toStdString();
    EXPECT_TRUE(f.lines.at(1).endsWith(" (TIMEOUT)"));
    // The first live frame after the hold also reports the gap.
    EXPECT_EQ(f.lines.at(2), "camera frames: 2500ms gap");
}

TEST(RecordingCameraRenderer, ParameterChangesRedrawTheHeldPictureOnlyDuringAHold)
{
    Fixture f;
    f.frameAfter(0);
    Renderer::Parameters wider = f.renderer.parameters();
    wider.targetPixelSize = {48, 27};
    wider.aspect = 0.5625;
    f.renderer.update(wider);
    f.settle();
    EXPECT_EQ(f.shown.size(), 1);  // outside a hold: the next live frame

    f.renderer.beginHold(2.5);
    Renderer::Parameters square = wider;
    square.targetPixelSize = {40, 40};
    square.aspect = 1;
    f.renderer.update(square);
    f.settle();
    ASSERT_EQ(f.shown.size(), 2);
    EXPECT_EQ(f.shown.last().size(), QSize(40, 40));

    // Without the held source a hold no longer redraws.
    f.renderer.releaseHeldFrame();
    f.renderer.update(wider);
    f.settle();
    EXPECT_EQ(f.shown.size(), 2);
    EXPECT_TRUE(f.renderer.isHolding());
}

TEST(RecordingCameraRenderer, CropsTheZoomedWidePictureFromTheMiddle)
{
    // Red is x / 8 and green y / 8 of the source pixel.
    QImage source(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(source.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            row[x] = qRgb(x / 8, y / 8, 0);
    }
    Renderer::Parameters p;
    p.targetPixelSize = {160, 90};
    p.aspect = 0.5625;
    p.zoom = 2;
    p.mirrored = false;
    QImage out;
    ASSERT_TRUE(Renderer::render(source, p, out));
    ASSERT_EQ(out.size(), QSize(160, 90));
    // A 960 by 540 crop at (480, 270): six source pixels per output pixel.
    EXPECT_NEAR(qRed(out.pixel(0, 0)), 482.5 / 8, 1);
    EXPECT_NEAR(qRed(out.pixel(159, 0)), 1437.5 / 8, 1);
    EXPECT_NEAR(qGreen(out.pixel(0, 0)), 272.5 / 8, 1);
    EXPECT_NEAR(qGreen(out.pixel(0, 89)), 806.5 / 8, 1);
    // Mirrored, the same part shows flipped left to right.
    p.mirrored = true;
    ASSERT_TRUE(Renderer::render(source, p, out));
    EXPECT_NEAR(qRed(out.pixel(0, 0)), 1437.5 / 8, 1);
    EXPECT_NEAR(qRed(out.pixel(159, 0)), 482.5 / 8, 1);

    p.targetPixelSize = {};
    EXPECT_FALSE(Renderer::render(source, p, out));
}

TEST(RecordingCameraRenderer, TheTestCardsRedEdgeMovesRightWhenMirrored)
{
    const QImage card = Platform::Camera::syntheticFrame({1280, 720}, 0);
    Renderer::Parameters p;
    p.targetPixelSize = {160, 90};
    p.aspect = 0.5625;
    for (const bool mirrored : {false, true}) {
        p.mirrored = mirrored;
        QImage out;
        ASSERT_TRUE(Renderer::render(card, p, out));
        const QRgb left = out.pixel(1, 10), right = out.pixel(158, 10);
        EXPECT_EQ(qRed(mirrored ? right : left), 255) << mirrored;
        EXPECT_LT(qGreen(mirrored ? right : left), 20) << mirrored;
        EXPECT_NE(mirrored ? left : right, qRgb(255, 0, 0)) << mirrored;
    }
}
