// The camera bubble's drawing, read back by pixels: the shape, the border, the
// placeholder, the pause look and what a background removal leaves out.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerMagnifyEventRouter.h"
#include "NebrikShared/Capture/Recording/UI/RecordingCameraBubbleView.h"
#include "Platform/Windows/WindowStack.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

// A 180 by 180 box: the picture is 160 by 160 at (10, 10).
QImage drawn(RecordingCameraBubbleView& view)
{
    view.resize(180, 180);
    return view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage red()
{
    QImage image(320, 320, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    return image;
}

}  // namespace

TEST(RecordingCameraBubbleView, ThePictureFillsTheShapeInsideItsBorder)
{
    RecordingCameraOptions options;
    options.shadow = false;
    RecordingCameraBubbleView view(options, Platform::WindowLevel::camera, Platform::WindowStack::shared(),
                                   PinnedStickerMagnifyEventRouter::shared());
    view.setPicture(red());
    QImage image = drawn(view);
    EXPECT_EQ(image.pixel(90, 90), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(image.pixel(15, 15)), 0) << "outside the circle";
    EXPECT_EQ(qAlpha(image.pixel(3, 90)), 0) << "the shadow margin";
    // The white border, 3 points wide, on the picture's edge.
    EXPECT_GT(qGreen(image.pixel(11, 90)), 200);

    options.shape = RecordingCameraShape::square;
    options.border = RecordingCameraBorder::none;
    view.apply(options);
    EXPECT_FALSE(view.hasPicture()) << "a new shape waits for its own picture";
    view.setPicture(red());
    image = drawn(view);
    EXPECT_EQ(image.pixel(15, 15), qRgb(255, 0, 0)) << "a square's corner is square up to 14 points";
    EXPECT_EQ(image.pixel(11, 90), qRgb(255, 0, 0)) << "no border";
}

TEST(RecordingCameraBubbleView, PlaceholderPauseAndRemovedBackground)
{
    RecordingCameraOptions options;
    options.shadow = false;
    options.border = RecordingCameraBorder::none;
    RecordingCameraBubbleView view(options, Platform::WindowLevel::camera, Platform::WindowStack::shared(),
                                   PinnedStickerMagnifyEventRouter::shared());
    // Before the first picture: black with the faint person symbol.
    QImage image = drawn(view);
    EXPECT_EQ(image.pixel(40, 90), qRgb(0, 0, 0));
    bool symbol = false;
    for (int x = 70; x < 110 && !symbol; ++x)
        symbol = qRed(image.pixel(x, 90)) > 40;
    EXPECT_TRUE(symbol) << "no placeholder";

    view.setPicture(red());
    view.setPaused(true);
    image = drawn(view);
    EXPECT_NEAR(qRed(image.pixel(40, 60)), 140, 3) << "paused: the picture at 0.55";
    bool sign = false;
    for (int x = 60; x < 120 && !sign; ++x)
        sign = qGreen(image.pixel(x, 90)) > 150;
    EXPECT_TRUE(sign) << "no pause sign";

    // Removed background: neither black backdrop nor border nor shadow.
    options.background = RecordingCameraBackground::remove;
    options.border = RecordingCameraBorder::white;
    options.shadow = true;
    view.setPaused(false);
    view.apply(options);
    view.setPicture(QImage());
    image = drawn(view);
    EXPECT_EQ(qAlpha(image.pixel(40, 60)), 0);
    EXPECT_EQ(qAlpha(image.pixel(11, 90)), 0);
}
