// The desktop's sources of the effects: a press in one of our own windows and
// the desktop's report of it both reach the handler with the same X time (the
// controller draws one ring for the two), other buttons and a stopped source
// reach it not at all.
#include "NebrikShared/Capture/Recording/UI/RecordingEffectsOverlay.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Input/GlobalMouseMonitor.h"
#include "Platform/Windows/WindowStack.h"
#include "Shared/Input/GlobalInputFakes.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

using InputFakes::FakeMouseSource;

TEST(RecordingEffectsOverlay, PressesComeFromTheDesktopAndFromOurOwnWindowsWithTheirTime)
{
    FakeMouseSource desktop;
    // A window whose press lands on a child, as on a bar's button.
    QWidget window;
    window.resize(200, 100);
    QPushButton button(&window);
    button.setGeometry(window.rect());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QList<quint32> times;
    const std::unique_ptr<RecordingEffectsSources> sources =
        RecordingEffectsSources::makeDesktop(Platform::Scheduler::shared(), Platform::WindowStack::shared());
    ASSERT_TRUE(sources->startClicks([&times](QPointF, quint32 time) { times.append(time); }));
    ASSERT_TRUE(desktop.deliver);

    desktop.deliver({1, QPointF(10, 10), 700});
    desktop.deliver({2, QPointF(10, 10), 710});  // the middle button shows nothing
    desktop.deliver({3, QPointF(10, 10), 720});
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mousePress(window.windowHandle(), Qt::MiddleButton, {}, QPoint(20, 20));
    ASSERT_EQ(times.size(), 3) << "one per left or right press";
    EXPECT_EQ(times.mid(0, 2), (QList<quint32>{700, 720}));

    sources->stopClicks();
    EXPECT_FALSE(desktop.deliver);
    QTest::mousePress(window.windowHandle(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(times.size(), 3);
}

}  // namespace
