// The sound-alone recording bar as a window, on Qt's offscreen platform: its
// size and name, its buttons, a second show and the remembered place.
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/Recording/UI/AudioRecordingHUD.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/WindowStack.h"

#include <QLabel>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

void click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

}  // namespace

TEST(AudioRecordingHUD, ShowsTheTimeAndRunsItsActions)
{
    AudioRecordingHUD hud(Platform::ScreenList::system(), Platform::WindowStack::shared());
    QStringList ran;
    hud.show([&] { ran << "pause"; }, [&] { ran << "stop"; }, [&] { ran << "discard"; });
    QWidget* bar = hud.window();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(hud.isVisible());
    EXPECT_EQ(bar->size(), QSize(236, 38));
    EXPECT_EQ(bar->windowTitle(), "audio recording bar");
    hud.update(75);
    EXPECT_EQ(bar->findChild<QLabel*>("time")->text(), "1:15");
    for (const char* name : {"pause", "discard", "stop"})
        click(bar->findChild<QWidget*>(name));
    EXPECT_EQ(ran, (QStringList{"pause", "discard", "stop"}));
    hud.close();
    EXPECT_FALSE(hud.isVisible());
    hud.close();
}

TEST(AudioRecordingHUD, ASecondShowResetsWithoutMovingAndCloseRemembersThePlace)
{
    AudioRecordingHUD hud(Platform::ScreenList::system(), Platform::WindowStack::shared());
    int firstStops = 0;
    int secondStops = 0;
    hud.show({}, [&] { ++firstStops; }, {});
    QWidget* bar = hud.window();
    hud.update(30);
    hud.setPaused(true);
    bar->move(bar->pos() + QPoint(-40, -60));
    const QPoint moved = bar->pos();
    hud.show({}, [&] { ++secondStops; }, {});
    EXPECT_EQ(hud.window(), bar) << "not made again";
    EXPECT_EQ(bar->pos(), moved);
    EXPECT_EQ(bar->findChild<QLabel*>("time")->text(), "0:00");
    EXPECT_FALSE(hud.model().isPaused());
    click(bar->findChild<QWidget*>("stop"));
    EXPECT_EQ(firstStops, 0);
    EXPECT_EQ(secondStops, 1);
    hud.close();
    hud.show({}, {}, {});
    EXPECT_EQ(hud.window()->pos(), moved) << "where it was closed";
    hud.close();
}
