// The overlay window of a region session as the desktop sees it: a capture
// window over its display, out of window picking, without an input method, and
// a mouse drag on it handed on with y turned up.
#include "Capture/Screenshot/RecordingHandOffStub.h"
#include "NebrikShared/Capture/Kit/UI/CaptureChromeWindow.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionOverlayWindow.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Windows/WindowStack.h"
#include "TestSupport/TestSupport.h"

#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace NebrikShared;

TEST(RegionOverlayWindow, IsACaptureWindowOverItsDisplayWithoutAnInputMethod)
{
    // The second of two displays side by side, 800 points high like the first.
    const Platform::ScreenInfo screen{QStringLiteral("R"), QRectF(640, 0, 640, 800), QRectF(640, 0, 640, 800), 1};
    Platform::ManualScheduler clock;
    RegionOverlayWindow overlay(screen, 2, 800, clock, Platform::WindowStack::shared());
    EXPECT_EQ(overlay.geometry(), QRect(640, 0, 640, 800));
    EXPECT_FALSE(overlay.testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(overlay.windowFlags() & Qt::X11BypassWindowManagerHint);
    EXPECT_TRUE(overlay.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    // Never offered for window picking.
    EXPECT_TRUE(CaptureChromeWindow::contains(uint32_t(overlay.winId())));

    // A session: a drag from the top-left (Qt) is a region from the bottom-left (y up).
    QImage picture(640, 800, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QStringList got;
    RegionOverlaySetup setup;
    setup.mode = RegionSessionMode::scrollCapture;
    setup.frozen = CapturedDisplay{picture, screen, 1, 2};
    setup.events.onScrollRegion = [&](const QRectF& rect, std::optional<uint32_t> window) {
        got << QStringLiteral("%1,%2 %3x%4 %5")
                   .arg(rect.x())
                   .arg(rect.y())
                   .arg(rect.width())
                   .arg(rect.height())
                   .arg(window ? int(*window) : -1);
    };
    setup.events.onFinish = [&](const AnnotationResult&, std::optional<QRectF>) { got << "cancelled"; };
    overlay.begin(setup);
    overlay.present();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return overlay.isVisible(); }));
    QTest::mousePress(&overlay, Qt::LeftButton, {}, QPoint(10, 20));
    QTest::mouseMove(&overlay, QPoint(60, 70));
    QMouseEvent move(QEvent::MouseMove, QPointF(110, 120), overlay.mapToGlobal(QPointF(110, 120)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(&overlay, &move);
    QTest::mouseRelease(&overlay, Qt::LeftButton, {}, QPoint(110, 120));
    // In global points: x from the display's left, y up from 800 - 120.
    EXPECT_EQ(got, QStringList{"650,680 100x100 -1"});

    // A right click cancels.
    overlay.begin(setup);
    QTest::mouseClick(&overlay, Qt::RightButton, {}, QPoint(300, 300));
    EXPECT_EQ(got.last(), "cancelled");
}

TEST(RegionOverlayWindow, AnArmedRegionShowsThePreviewsWhichOnlyItsOwnOverlayEnds)
{
    const Platform::ScreenInfo left{QStringLiteral("L"), QRectF(0, 0, 640, 800), QRectF(0, 0, 640, 800), 1};
    const Platform::ScreenInfo right{QStringLiteral("R"), QRectF(640, 0, 640, 800), QRectF(640, 0, 640, 800), 1};
    QStringList calls;
    RecordingHandOffStub handOff;
    handOff.makeArmedBar_ = [](RecordingArmedBarPorts, QWidget* parent) { return new QWidget(parent); };
    handOff.armedCamera_ = [] { return true; };
    handOff.previews.showCamera = [&](const QRectF& r) {
        calls << QStringLiteral("camera %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    handOff.previews.refreshEffects = [&](const QRectF& r) { calls << QStringLiteral("effects %1").arg(r.x()); };
    handOff.endArmedCameraPreview_ = [&](bool force) { calls << QStringLiteral("end camera %1").arg(force); };
    handOff.endArmedEffectsPreview_ = [&] { calls << QStringLiteral("end effects"); };
    Platform::ManualScheduler clock;
    RegionOverlayWindow armed(right, 2, 800, clock, Platform::WindowStack::shared(), {.recording = &handOff});
    RegionOverlayWindow other(left, 1, 800, clock, Platform::WindowStack::shared(), {.recording = &handOff});
    QImage picture(640, 800, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    for (auto [overlay, screen] : {std::pair{&armed, right}, std::pair{&other, left}}) {
        RegionOverlaySetup setup;
        setup.mode = RegionSessionMode::record;
        setup.frozen = CapturedDisplay{picture, screen, 1, 2};
        overlay->begin(setup);
        overlay->present();
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return armed.isVisible() && other.isVisible(); }));
    // A dragged region arms at once: both previews over it, in global points, y up.
    QTest::mousePress(&armed, Qt::LeftButton, {}, QPoint(10, 20));
    QMouseEvent move(QEvent::MouseMove, QPointF(310, 220), armed.mapToGlobal(QPointF(310, 220)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(&armed, &move);
    QTest::mouseRelease(&armed, Qt::LeftButton, {}, QPoint(310, 220));
    ASSERT_NE(armed.recordArming(), nullptr);
    // (Arming tears down what the region had first.)
    EXPECT_EQ(calls.join(u'|'), "end camera 0|end effects|camera 650,580 300x200|effects 650");

    // The other display's overlay goes as the session keeps the armed one: the previews stay.
    calls.clear();
    other.dismiss();
    EXPECT_EQ(calls.join(u'|'), "");
    // The session ends: the armed overlay ends both, leaving one handed to a recording.
    armed.dismiss();
    EXPECT_EQ(calls.join(u'|'), "end camera 0|end effects");
}
