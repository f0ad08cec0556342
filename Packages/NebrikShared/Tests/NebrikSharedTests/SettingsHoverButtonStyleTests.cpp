// The hover highlight: its colours, its hit area and its hover animation on a
// manual clock.
#include "NebrikShared/Shared/Settings/SettingsHoverButtonStyle.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

class ProbeButton : public SettingsHoverButton {
public:
    using SettingsHoverButton::hitButton;
    using SettingsHoverButton::SettingsHoverButton;
};

void enter(QWidget& widget, QPointF at)
{
    QEnterEvent event(at, at, widget.mapToGlobal(at));
    QCoreApplication::sendEvent(&widget, &event);
}

void leave(QWidget& widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &event);
}

}  // namespace

TEST(SettingsHoverButtonStyle, PressedWinsOverHovered)
{
    struct Case {
        bool pressed;
        qreal hover;
        qreal alpha;
    };
    const Case cases[] = {{false, 0, 0}, {false, 1, 0.07}, {true, 0, 0.14}, {true, 1, 0.14}, {false, 0.5, 0.035}};
    for (const Case& c : cases)
        EXPECT_NEAR(SettingsHoverButtonStyle::highlight(c.pressed, c.hover, Qt::black).alphaF(), c.alpha, 0.004)
            << c.pressed << " " << c.hover;
    EXPECT_EQ(SettingsHoverButtonStyle::highlight(true, 1, Qt::white).rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(SettingsHoverButtonStyle::settingsHover(), SettingsHoverButtonStyle{});
    EXPECT_EQ(SettingsHoverButtonStyle{}.cornerRadius, 6);
    EXPECT_EQ(SettingsHoverButtonStyle::settingsHover(8).cornerRadius, 8);
}

TEST(SettingsHoverButtonStyle, TheRoundedRectangleIsTheHitArea)
{
    ProbeButton rounded(SettingsHoverButtonStyle::settingsHover(15));
    rounded.resize(100, 30);
    EXPECT_TRUE(rounded.hitButton(QPoint(50, 15)));
    EXPECT_TRUE(rounded.hitButton(QPoint(3, 15)));
    EXPECT_FALSE(rounded.hitButton(QPoint(1, 1)));
    EXPECT_FALSE(rounded.hitButton(QPoint(98, 28)));

    ProbeButton square(SettingsHoverButtonStyle::settingsHover(0));
    square.resize(100, 30);
    EXPECT_TRUE(square.hitButton(QPoint(0, 0)));
    EXPECT_TRUE(square.hitButton(QPoint(99, 29)));
}

TEST(SettingsHoverButtonStyle, HoverFadesInAndOutOverATwelfthOfASecond)
{
    Platform::ManualScheduler clock;
    Platform::Scheduler::setSharedForTesting(&clock);
    {
        ProbeButton button;
        button.resize(60, 24);
        EXPECT_EQ(button.highlightOpacity(), 0);

        enter(button, QPointF(30, 12));
        EXPECT_TRUE(button.isHovered());
        EXPECT_NEAR(button.highlightOpacity(), 0, 0.001);
        clock.advance(0.06);
        // Ease-out: past the half-way mark at half the time.
        EXPECT_GT(button.highlightOpacity(), 0.035);
        EXPECT_LT(button.highlightOpacity(), 0.07);
        clock.advance(0.06);
        EXPECT_NEAR(button.highlightOpacity(), 0.07, 0.004);

        // Pressing shows at once, without animation.
        button.setDown(true);
        EXPECT_NEAR(button.highlightOpacity(), 0.14, 0.004);
        button.setDown(false);
        EXPECT_NEAR(button.highlightOpacity(), 0.07, 0.004);

        leave(button);
        EXPECT_FALSE(button.isHovered());
        clock.advance(0.2);
        EXPECT_EQ(button.highlightOpacity(), 0);
        // A disabled button looks the same.
        button.setEnabled(false);
        button.setDown(true);
        EXPECT_NEAR(button.highlightOpacity(), 0.14, 0.004);
    }
    EXPECT_EQ(clock.pendingCount(), 0);
    Platform::Scheduler::setSharedForTesting(nullptr);
}
