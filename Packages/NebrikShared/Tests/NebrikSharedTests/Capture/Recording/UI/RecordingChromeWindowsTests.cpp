// The countdown, brackets, progress panel and control bar as windows.
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/Recording/RecordingHUDModel.h"
#include "NebrikShared/Capture/Recording/UI/RecordingChromeWindows.h"
#include "NebrikShared/Capture/Recording/UI/RecordingHUDBar.h"
#include "NebrikShared/Capture/Recording/UI/RecordingHUDPanel.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/WindowStack.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

using namespace NebrikShared;

TEST(RecordingChromeWindowsTest, CountdownCountsDownOnceAndCancelSilencesIt)
{
    const std::pair<int, QList<int>> cases[] = {{3, {3, 2, 1}}, {0, {1}}, {-1, {1}}};
    for (const auto& [seconds, shown] : cases) {
        Platform::ManualScheduler clock;
        RecordingCountdownWindow countdown(seconds, clock, Platform::WindowStack::shared());
        int done = 0;
        const QRectF over(200, 300, 640, 360);
        countdown.run(over, [&] { ++done; });
        EXPECT_EQ(countdown.geometry(), Platform::ScreenGeometry::toQt(QRectF(444, 404, 152, 152)).toAlignedRect())
            << "centred on the rectangle";
        EXPECT_EQ(countdown.windowTitle(), "countdown");
        QList<int> seen;
        for (int second = 0; second < 5 && !done; ++second) {
            seen.append(countdown.remaining());
            EXPECT_TRUE(countdown.isVisible());
            clock.advance(1);
        }
        EXPECT_EQ(seen, shown) << seconds;
        EXPECT_EQ(done, 1) << seconds;
        EXPECT_FALSE(countdown.isVisible());
        clock.advance(5);
        EXPECT_EQ(done, 1) << "once";
    }
    Platform::ManualScheduler clock;
    RecordingCountdownWindow countdown(3, clock, Platform::WindowStack::shared());
    int done = 0;
    countdown.run(QRectF(0, 0, 100, 100), [&] { ++done; });
    clock.advance(1);
    countdown.cancel();
    EXPECT_FALSE(countdown.isVisible());
    clock.advance(10);
    EXPECT_EQ(done, 0);
}

TEST(RecordingChromeWindowsTest, BracketsSurroundTheRegionRedThenOrangeWhilePaused)
{
    const QRectF region(300, 200, 40, 300);
    RecordingBracketsWindow brackets(region, Platform::Scheduler::shared(), Platform::WindowStack::shared());
    EXPECT_EQ(brackets.windowTitle(), "recording brackets");
    EXPECT_EQ(brackets.geometry(), Platform::ScreenGeometry::toQt(region.adjusted(-12, -12, 12, 12)).toAlignedRect());
    EXPECT_EQ(brackets.size(), QSize(64, 324));
    // The top-left corner's vertex lies 6 pt inside the window.
    const auto colourAtCorner = [&] { return brackets.grab().toImage().pixelColor(6, 6); };
    EXPECT_EQ(colourAtCorner(), QColor(255, 59, 48));
    brackets.setPaused(true);
    EXPECT_EQ(colourAtCorner(), QColor(255, 149, 0));
    brackets.setPaused(false);
    EXPECT_EQ(colourAtCorner(), QColor(255, 59, 48));
    EXPECT_FALSE(brackets.mask().contains(QPoint(32, 162))) << "the middle is cut away";
    EXPECT_TRUE(brackets.mask().contains(QPoint(6, 6)));
}

TEST(RecordingChromeWindowsTest, ProgressShowsTheClampedPercentageUnderItsText)
{
    RecordingProgressWindow progress(L("record.toast.gifExporting"), Platform::ScreenList::system(),
                                     Platform::WindowStack::shared());
    progress.present();
    EXPECT_EQ(progress.windowTitle(), L("record.toast.gifExporting"));
    const QString base = L("record.toast.gifExporting");
    const std::pair<double, QString> cases[] = {{1.4, "100%"},
                                                {0.375, "38%"},
                                                {-0.2, "0%"},
                                                {std::numeric_limits<double>::quiet_NaN(), "0%"}};
    const QSize size = progress.size();
    for (const auto& [fraction, percent] : cases) {
        progress.update(fraction);
        EXPECT_EQ(progress.shownText(), base + ' ' + percent) << fraction;
    }
    EXPECT_EQ(progress.size(), size) << "measured once for 100%";
    Platform::ScreenList& screens = Platform::ScreenList::system();
    const auto screen = screens.screenContaining(screens.pointerLocation());
    const QRectF visible = screen ? screen->visibleFrame : screens.mainScreen()->visibleFrame;
    const QRectF yUp = Platform::ScreenGeometry::fromQt(QRectF(progress.geometry()));
    EXPECT_NEAR(yUp.top(), visible.top() + 120, 1);
    EXPECT_NEAR(yUp.center().x(), visible.center().x(), 1);
}

TEST(RecordingChromeWindowsTest, MeterGlidesToTheLevel)
{
    AudioLevelMeter meter;
    meter.setLevel(0.5);
    EXPECT_LT(meter.shownLevel(), 0.5) << "not at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return meter.shownLevel() == 0.5; }, 5000));
}

TEST(RecordingChromeWindowsTest, GripDragsByWhereItsEventsHappenedNotWhereThePointerIsNow)
{
    RecordingHUDModel model({});
    int began = 0;
    QList<QSizeF> offsets;
    RecordingBarPorts actions;
    actions.moveBegan = [&] { ++began; };
    actions.move = [&](QSizeF offset) { offsets.append(offset); };
    RecordingHUDPanel panel(QRectF(400, 300, 400, 200), model, actions, Platform::ScreenList::system(),
                            Platform::WindowStack::shared());
    RecordingMoveGrip* grip = panel.grip();
    ASSERT_TRUE(grip);
    const QPointF pressed = grip->mapToGlobal(QPointF(8, 12));
    // The pointer has run ahead, as it does while a busy program catches up.
    QCursor::setPos(pressed.toPoint() + QPoint(300, 90));
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, grip->mapFromGlobal(at), at, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(grip, &event);
    };
    send(QEvent::MouseButtonPress, pressed, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 3; ++step)
        send(QEvent::MouseMove, pressed + QPointF(20 * step, -5 * step), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, pressed + QPointF(60, -15), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(began, 1);
    // y up: a move up the screen is a positive height.
    EXPECT_EQ(offsets, (QList<QSizeF>{{20, 5}, {40, 10}, {60, 15}}));
    EXPECT_FALSE(grip->isDragging());
}

TEST(RecordingChromeWindowsTest, ABarClosedUnderThePointerTakesItsCaptionAlong)
{
    // The stop click: the button is hovered, its caption shown, and the bar is
    // closed from its own action. Before, the button reached the panel's freed
    // tooltip as it went (valgrind or a sanitizer run shows that).
    RecordingHUDModel model({});
    auto* panel = new RecordingHUDPanel(QRectF(400, 300, 400, 200), model, {}, Platform::ScreenList::system(),
                                        Platform::WindowStack::shared());
    BarButton* stop = panel->bar()->stopButton();
    QEnterEvent enter(QPointF(5, 5), stop->mapToGlobal(QPointF(5, 5)), stop->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(stop, &enter);
    const auto captions = [] {
        int shown = 0;
        for (const QWidget* window : QApplication::topLevelWidgets())
            shown += window->isVisible() && window->windowTitle() != QLatin1String("recording bar");
        return shown;
    };
    ASSERT_GT(captions(), 0) << "the stop button's caption";
    delete panel;
    EXPECT_EQ(captions(), 0);
}

TEST(RecordingChromeWindowsTest, BarFollowsTheModelAndCallsItsActions)
{
    RecordingHUDModel model({.stopShortcutHint = QStringLiteral("Ctrl+Shift+2"), .showsAudioMeter = false});
    int pauses = 0, stops = 0;
    RecordingBarPorts actions;
    actions.togglePause = [&] { ++pauses; };
    actions.stop = [&] { ++stops; };
    actions.move = [](QSizeF) {};
    actions.moveBegan = [] {};
    Platform::ScreenList& screens = Platform::ScreenList::system();
    RecordingHUDPanel panel(QRectF(400, 300, 400, 200), model, actions, screens, Platform::WindowStack::shared());
    RecordingHUDBar* bar = panel.bar();
    EXPECT_EQ(panel.windowTitle(), "recording bar");
    EXPECT_TRUE(panel.grip()) << "a region has a grip";
    EXPECT_EQ(bar->meter(), nullptr);
    EXPECT_EQ(bar->stopButton()->caption(), L("record.bar.stop") + " (Ctrl+Shift+2)");
    EXPECT_EQ(bar->pauseButton()->symbol(), "pause.fill");
    model.setElapsed(3725);
    EXPECT_EQ(bar->timeLabel()->text(), "62:05");
    model.setPaused(true);
    EXPECT_EQ(bar->pauseButton()->symbol(), "play.fill");
    EXPECT_EQ(bar->pauseButton()->caption(), L("record.bar.resume"));
    QTest::mouseClick(bar->pauseButton(), Qt::LeftButton);
    QTest::mouseClick(bar->stopButton(), Qt::LeftButton);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(stops, 1);

    RecordingHUDModel metered({.showsAudioMeter = true});
    RecordingBarPorts plain;
    RecordingHUDPanel window(QRectF(400, 300, 400, 200), metered, plain, screens, Platform::WindowStack::shared());
    EXPECT_FALSE(window.grip()) << "no grip without a move action";
    EXPECT_TRUE(window.bar()->meter());
}
