// The scroll capture's windows on the offscreen platform: which buttons the
// bar offers and what they say, and the border's two looks.
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/ScrollCapture/UI/ScrollCaptureChromeWindows.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/WindowStack.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace NebrikShared;

TEST(ScrollCaptureHUDPanel, TheModeButtonOnlyWhereAutoIsAvailableAndItFollowsTheMode)
{
    Platform::FixedScreenList screens;
    AnnotationTooltip tooltip(screens, Platform::WindowStack::shared());
    ScrollCaptureHUDModel model;
    int toggles = 0, cancels = 0, finishes = 0;
    ScrollCaptureChromePorts actions{[&] { ++finishes; }, [&] { ++cancels; }, [&] { ++toggles; }};
    {
        ScrollCaptureHUDPanel manualOnly(model, actions, tooltip, Platform::WindowStack::shared());
        EXPECT_EQ(manualOnly.modeButton(), nullptr);
        EXPECT_TRUE(manualOnly.cancelButton()->caption().endsWith(QStringLiteral(" (Esc)")));
        EXPECT_TRUE(manualOnly.finishButton()->caption().startsWith(L(QStringLiteral("scroll.hud.finish"))));
    }
    model.setAutoAvailable(true);
    ScrollCaptureHUDPanel panel(model, actions, tooltip, Platform::WindowStack::shared());
    ASSERT_NE(panel.modeButton(), nullptr);
    EXPECT_EQ(panel.modeButton()->symbol(), QStringLiteral("wand.and.rays"));
    EXPECT_EQ(panel.modeButton()->caption(), L(QStringLiteral("scroll.hud.switchAuto")));
    model.setAutoMode(true);
    EXPECT_EQ(panel.modeButton()->symbol(), QStringLiteral("hand.draw"));
    EXPECT_EQ(panel.modeButton()->caption(), L(QStringLiteral("scroll.hud.switchManual")));
    panel.modeButton()->action();
    panel.cancelButton()->action();
    panel.finishButton()->action();
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(finishes, 1);

    // The hint follows the model, and the panel was sized for the longest one.
    const int width = panel.width();
    model.setAwaitingPointer(true);
    const QList<QLabel*> labels = panel.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* l) {
        return l->text() == L(QStringLiteral("scroll.hud.pointerOutside"));
    }));
    EXPECT_EQ(panel.width(), width);
}

TEST(ScrollBorderWindow, LiesAroundTheRegionAndTurnsOrangeWhilePaused)
{
    ScrollBorderWindow border(QRectF(100, 100, 400, 300), Platform::WindowStack::shared());
    const QColor accent = border.strokeColor();
    border.setPaused(true);
    EXPECT_NE(border.strokeColor(), accent);
    border.setPaused(false);
    EXPECT_EQ(border.strokeColor(), accent);
    EXPECT_EQ(border.size(), QSize(406, 306));
    // Only the outer two pixels belong to the window.
    EXPECT_TRUE(border.mask().contains(QPoint(1, 150)));
    EXPECT_FALSE(border.mask().contains(QPoint(2, 150)));
    EXPECT_FALSE(border.mask().contains(QPoint(200, 150)));
}
