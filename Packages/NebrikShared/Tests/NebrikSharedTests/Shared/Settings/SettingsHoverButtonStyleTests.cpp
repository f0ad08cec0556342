// The hover highlight: its colours, its hit area and its hover animation on a
// manual clock, for the button and for the highlight over any other widget.
#include "NebrikShared/Shared/Settings/UI/SettingsHoverButton.h"
#include "NebrikShared/Shared/Settings/UI/SettingsHoverHighlight.h"
#include "NebrikShared/Shared/UI/SettingsHoverButtonStyle.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPushButton>
#include <QTest>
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
    const Case cases[] = {{.pressed = false, .hover = 0, .alpha = 0},
                          {.pressed = false, .hover = 1, .alpha = 0.07},
                          {.pressed = true, .hover = 0, .alpha = 0.14},
                          {.pressed = true, .hover = 1, .alpha = 0.14},
                          {.pressed = false, .hover = 0.5, .alpha = 0.035}};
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
    ProbeButton rounded(Platform::Scheduler::shared(), SettingsHoverButtonStyle::settingsHover(15));
    rounded.resize(100, 30);
    EXPECT_TRUE(rounded.hitButton(QPoint(50, 15)));
    EXPECT_TRUE(rounded.hitButton(QPoint(3, 15)));
    EXPECT_FALSE(rounded.hitButton(QPoint(1, 1)));
    EXPECT_FALSE(rounded.hitButton(QPoint(98, 28)));

    ProbeButton square(Platform::Scheduler::shared(), SettingsHoverButtonStyle::settingsHover(0));
    square.resize(100, 30);
    EXPECT_TRUE(square.hitButton(QPoint(0, 0)));
    EXPECT_TRUE(square.hitButton(QPoint(99, 29)));
}

TEST(SettingsHoverButtonStyle, HoverFadesInAndOutOverATwelfthOfASecond)
{
    Platform::ManualScheduler clock;
    {
        ProbeButton button(clock);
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
}

TEST(HoverHighlightAnimation, AReversedFadeGoesOnFromWhereItWasAndStopsAskingForFrames)
{
    Platform::ManualScheduler clock;
    int frames = 0;
    {
        HoverHighlightAnimation fade(clock, [&] { ++frames; });
        fade.setHovered(true);
        clock.advance(0.06);
        const qreal halfway = fade.amount();
        EXPECT_GT(halfway, 0.5);
        EXPECT_LT(halfway, 1);

        // The pointer leaves half-way: no jump, then down to nothing.
        fade.setHovered(false);
        EXPECT_NEAR(fade.amount(), halfway, 1e-9);
        clock.advance(0.06);
        EXPECT_GT(fade.amount(), 0);
        EXPECT_LT(fade.amount(), halfway);
        clock.advance(0.07);
        EXPECT_EQ(fade.amount(), 0);
        EXPECT_GE(frames, 12);  // about 60 a second while fading

        // Done: nothing more is asked for, and the same state changes nothing.
        clock.advance(0.1);
        const int settled = frames;
        fade.setHovered(false);
        clock.advance(1);
        EXPECT_EQ(frames, settled);
        EXPECT_EQ(clock.pendingCount(), 0);

        fade.setHovered(true);
        EXPECT_GT(clock.pendingCount(), 0);
    }
    // Destroyed mid-fade: its frame never runs.
    EXPECT_EQ(clock.pendingCount(), 0);
}

class SettingsHoverHighlightTest : public ::testing::Test {
protected:
    Platform::ManualScheduler clock;
};

TEST_F(SettingsHoverHighlightTest, FadesInOverTheContentWithoutAPressedState)
{
    QWidget content;
    content.resize(120, 32);
    content.show();
    SettingsHoverHighlight* highlight = settingsHoverHighlight(&content, 8, clock);
    EXPECT_EQ(highlight->parentWidget(), &content);
    EXPECT_EQ(highlight->cornerRadius(), 8);
    EXPECT_EQ(highlight->highlightOpacity(), 0);

    enter(content, QPointF(60, 16));
    EXPECT_TRUE(highlight->isHovered());
    clock.advance(0.06);
    EXPECT_GT(highlight->highlightOpacity(), 0.035);
    EXPECT_LT(highlight->highlightOpacity(), 0.07);
    clock.advance(0.06);
    EXPECT_NEAR(highlight->highlightOpacity(), 0.07, 0.004);

    // A press on the content does not deepen it.
    QTest::mousePress(&content, Qt::LeftButton, {}, QPoint(60, 16));
    EXPECT_NEAR(highlight->highlightOpacity(), 0.07, 0.004);
    QTest::mouseRelease(&content, Qt::LeftButton, {}, QPoint(60, 16));

    leave(content);
    EXPECT_FALSE(highlight->isHovered());
    clock.advance(0.2);
    EXPECT_EQ(highlight->highlightOpacity(), 0);

    // Hiding the content drops the hover without waiting for the pointer.
    enter(content, QPointF(60, 16));
    content.hide();
    EXPECT_FALSE(highlight->isHovered());
}

TEST_F(SettingsHoverHighlightTest, DrawsTheRoundedRectangleInThePrimaryColourOverTheContent)
{
    QWidget content;
    content.setAutoFillBackground(true);
    QPalette palette = content.palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    content.setPalette(palette);
    content.resize(100, 40);
    settingsHoverHighlight(&content, 12, clock);

    const QImage plain = content.grab().toImage();
    enter(content, QPointF(50, 20));
    clock.advance(0.2);
    const QImage hovered = content.grab().toImage();

    // Black at 7 % over white, inside the rounded rectangle only.
    const int expected = qRound(255 * (1 - SettingsHoverButtonStyle::hoveredOpacity));
    EXPECT_NEAR(qGray(hovered.pixel(50, 20)), expected, 2);
    EXPECT_NEAR(qGray(hovered.pixel(3, 20)), expected, 2);
    EXPECT_EQ(hovered.pixel(0, 0), plain.pixel(0, 0));
    EXPECT_EQ(hovered.pixel(99, 39), plain.pixel(99, 39));
    EXPECT_EQ(qGray(plain.pixel(50, 20)), 255);
}

TEST_F(SettingsHoverHighlightTest, FollowsTheContentsSizeAndLeavesItsHitAreaAlone)
{
    QWidget content;
    content.resize(100, 40);
    content.show();
    SettingsHoverHighlight* highlight = settingsHoverHighlight(&content, 6, clock);
    EXPECT_EQ(highlight->geometry(), content.rect());
    content.resize(180, 60);
    EXPECT_EQ(highlight->geometry(), QRect(0, 0, 180, 60));

    // A child added later stays below the highlight, and still gets the clicks.
    auto* button = new QPushButton(QStringLiteral("Open"), &content);
    button->setGeometry(10, 10, 60, 30);
    button->show();
    EXPECT_EQ(content.children().last(), highlight);
    EXPECT_EQ(content.childAt(QPoint(20, 20)), button);
    // Nowhere does the highlight itself answer: the content keeps its hit area.
    EXPECT_EQ(content.childAt(QPoint(0, 0)), nullptr);
    EXPECT_EQ(content.childAt(QPoint(150, 50)), nullptr);
}
