// The overlay window of a region session as the desktop sees it: a capture
// window over its display, out of window picking, without an input method, and
// a mouse drag on it handed on with y turned up.
#include "Capture/Screenshot/RecordingHandOffStub.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasView.h"
#include "NebrikShared/Capture/Kit/UI/CaptureChromeWindow.h"
#include "NebrikShared/Capture/Screenshot/RegionOverlayPreferences.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionInlineStage.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionOverlayWindow.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionRecordArming.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/WindowStack.h"
#include "Platform/X11/X11WindowList.h"
#include "TestSupport/TestSupport.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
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

TEST(RegionRecordArming, APickedWindowIsRecordedOnlyUntilTheRegionChanges)
{
    const QRectF picked(100, 50, 200, 100);
    struct Case {
        const char* name;
        std::optional<QRectF> changedTo;
        std::optional<uint32_t> recorded;
    };
    const QList<Case> cases = {
        {"started at once: the window", std::nullopt, 7},
        {"nudged by one point first: the region", QRectF(101, 50, 200, 100), std::nullopt},
        {"resized by a handle first: the region", QRectF(100, 50, 260, 100), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget overlay;
        overlay.resize(640, 800);
        RegionRecordArming* armed = RegionRecordArming::arm(overlay, QSizeF(640, 800), picked, 7, nullptr, {});
        if (c.changedTo)
            armed->setRegion(*c.changedTo);
        EXPECT_EQ(armed->window(), c.recorded);
        EXPECT_EQ(armed->region(), c.changedTo.value_or(picked));
    }
}

// The overlay's own wiring of its parts: the dragged corner snaps onto the edges
// of the window under it, and with Space held in the editor a drag moves the
// region whatever the tool.
TEST(RegionOverlayWindow, ADraggedCornerSnapsToTheWindowAndSpaceDragsTheRegion)
{
    // The offscreen platform's one screen.
    const Platform::ScreenInfo screen{QStringLiteral("A"), QRectF(0, 0, 800, 800), QRectF(0, 0, 800, 800), 1};
    QTemporaryDir dir;
    Platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    RegionOverlayPreferences preferences(defaults);
    Platform::FixedScreenList screens({screen});
    const RegionInlineStageServices stage{&defaults, &screens, &Platform::Pasteboard::withName(QStringLiteral("t")),
                                          &NebrikAnnotation::PixelBufferPool::shared()};
    Platform::ManualScheduler clock;
    RegionOverlayWindow overlay(screen, 1, 800, clock, Platform::WindowStack::shared(),
                                {.stage = &stage, .preferences = &preferences});
    QImage picture(800, 800, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    RegionOverlaySetup setup;
    setup.mode = RegionSessionMode::annotate;
    setup.frozen = CapturedDisplay{picture, screen, 1, 1};
    overlay.begin(setup);
    // Another program's window at 100,100 (root pixels), 301 × 203.
    Platform::X11WindowInfo window;
    window.frame = window.client = 0x500001;
    window.pid = 4242;
    window.bounds = QRect(100, 100, 301, 203);
    overlay.setWindowList({window});
    overlay.present();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return overlay.isVisible(); }));

    // Released 4 pixels short of the window's bottom-right corner: the corner
    // lands on it (the window ends at 401, 303).
    QTest::mousePress(&overlay, Qt::LeftButton, {}, QPoint(150, 150));
    for (const QPoint p : {QPoint(250, 200), QPoint(397, 299)}) {
        QMouseEvent move(QEvent::MouseMove, p, overlay.mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&overlay, &move);
    }
    QTest::mouseRelease(&overlay, Qt::LeftButton, {}, QPoint(397, 299));
    ASSERT_TRUE(overlay.handler()->committedSelection());
    EXPECT_EQ(*overlay.handler()->committedSelection(), QRectF(150, 800 - 303, 251, 153)) << "snapped to the window";
    ASSERT_TRUE(overlay.inlineStage());
    AnnotationCanvasView* canvas = overlay.inlineStage()->canvas();
    ASSERT_TRUE(canvas);

    // With the arrow tool a drag would draw; with Space held it moves the region.
    overlay.inlineStage()->editor().setTool(NebrikAnnotation::AnnotationTool::arrow);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, 65, 0x20, 0, QStringLiteral(" "));
    QCoreApplication::sendEvent(canvas, &space);
    const QPoint from(100, 60);  // in the canvas
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    for (const QPoint p : {from + QPoint(10, 5), from + QPoint(30, 20)}) {
        QMouseEvent move(QEvent::MouseMove, p, canvas->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(canvas, &move);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(30, 20));
    EXPECT_EQ(*overlay.handler()->committedSelection(), QRectF(180, 800 - 303 - 20, 251, 153)) << "moved, y up";
    EXPECT_TRUE(overlay.inlineStage()->editor().document().elements.isEmpty()) << "nothing was drawn";
    overlay.dismiss();
}
