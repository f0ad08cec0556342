// The floating toolbars' control kit, offscreen: the bar button's fills,
// tooltip and click, the one tooltip bubble, the split button's halves and the
// menu button's menu.
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/Annotation/UI/BarMenuButton.h"
#include "NebrikShared/Capture/Annotation/UI/BarSplitButton.h"
#include "NebrikShared/Capture/Annotation/UI/BarTooltip.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/WindowStack.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using NebrikShared::AnnotationTooltip;
using NebrikShared::BarButton;
using NebrikShared::BarMenuButton;
using NebrikShared::BarMenuEntry;
using NebrikShared::BarSplitButton;
using Placement = NebrikShared::AnnotationTooltipGeometry::Placement;

void enter(QWidget* widget)
{
    QEnterEvent event(QPointF(5, 5), widget->mapTo(widget->window(), QPointF(5, 5)),
                      widget->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

class BarControlsTest : public ::testing::Test {
protected:
    Platform::FixedScreenList screens{{{QStringLiteral("main"), QRectF(0, 0, 1920, 1080), QRectF(0, 40, 1920, 1040),
                                        1}},
                                      QPointF(500, 500)};
    AnnotationTooltip tooltip{screens, Platform::WindowStack::shared()};
    QWidget host;
};

TEST_F(BarControlsTest, FillsHoverAndActive)
{
    BarButton button(tooltip, &host);
    button.setCaption(QStringLiteral("Rectangle (R)"));
    EXPECT_EQ(button.fillColor().alpha(), 0);
    enter(&button);
    EXPECT_TRUE(button.isHovering());
    EXPECT_NEAR(button.fillColor().alphaF(), 0.12, 0.01);
    EXPECT_EQ(button.fillColor().rgb(), button.palette().color(QPalette::WindowText).rgb());
    EXPECT_TRUE(tooltip.isShown());
    EXPECT_EQ(tooltip.text(), QStringLiteral("Rectangle (R)"));
    // Active under the pointer: the accent at 25 % wins over the hover fill.
    button.setActive(true);
    EXPECT_NEAR(button.fillColor().alphaF(), 0.25, 0.01);
    EXPECT_EQ(button.fillColor().rgb(), button.palette().color(QPalette::Highlight).rgb());
    leave(&button);
    EXPECT_FALSE(tooltip.isShown());
    EXPECT_NEAR(button.fillColor().alphaF(), 0.25, 0.01);
}

TEST_F(BarControlsTest, DisabledButtonIsSilentUntilThePointerComesBack)
{
    BarButton button(tooltip, &host);
    int runs = 0;
    button.action = [&] { ++runs; };
    button.setEnabled(false);
    enter(&button);
    EXPECT_FALSE(button.isHovering());
    EXPECT_EQ(button.fillColor().alpha(), 0);
    EXPECT_FALSE(tooltip.isShown());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(runs, 0);
    // Enabled while the pointer is still over it: nothing until it leaves and comes back.
    button.setEnabled(true);
    EXPECT_FALSE(button.isHovering());
    EXPECT_FALSE(tooltip.isShown());
    leave(&button);
    enter(&button);
    EXPECT_TRUE(button.isHovering());
    EXPECT_TRUE(tooltip.isShown());
}

TEST_F(BarControlsTest, ClickHidesTheTooltipBeforeTheAction)
{
    BarButton button(tooltip, &host);
    button.setCaption(QStringLiteral("Pin"));
    std::optional<bool> shownDuringAction;
    button.action = [&] { shownDuringAction = tooltip.isShown(); };
    enter(&button);
    ASSERT_TRUE(tooltip.isShown());
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_TRUE(shownDuringAction.has_value());
    EXPECT_FALSE(*shownDuringAction);
    // A press released outside is no click.
    shownDuringAction.reset();
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_FALSE(shownDuringAction.has_value());
}

TEST_F(BarControlsTest, GlyphSizes)
{
    BarButton button(tooltip, &host);
    EXPECT_DOUBLE_EQ(button.glyphPointSize(), 17);
    button.setTextGlyph(QStringLiteral("T"));
    button.setGlyphScale(1.5);
    EXPECT_DOUBLE_EQ(button.glyphPointSize(), 20) << "the text glyph ignores the scale";
    button.setTextGlyph(std::nullopt);
    button.setSide(28);
    button.setGlyphScale(1.0);
    EXPECT_DOUBLE_EQ(button.glyphPointSize(), 14);
    button.setGlyphScale(1.2);
    EXPECT_DOUBLE_EQ(button.glyphPointSize(), 16.8);
    EXPECT_EQ(button.size(), QSize(28, 28));
}

TEST_F(BarControlsTest, OneBubbleAndThePlacementOfTheContainer)
{
    auto* row = new QWidget(&host);
    auto* layout = new QHBoxLayout(row);
    BarButton first(tooltip, row), second(tooltip, row);
    layout->addWidget(&first);
    layout->addWidget(&second);
    first.setCaption(QStringLiteral("first"));
    second.setCaption(QStringLiteral("second"));
    host.move(100, 100);
    host.resize(400, 100);
    host.show();
    enter(&first);
    const QRectF anchor = NebrikShared::BarTooltip::screenRect(first);
    EXPECT_DOUBLE_EQ(tooltip.frame().top(), anchor.bottom() + 11) << "11 over it";
    EXPECT_NEAR(tooltip.frame().center().x(), anchor.center().x(), 0.5);
    // Straight onto the neighbour: the exit hides, the entry shows the neighbour's caption.
    leave(&first);
    enter(&second);
    EXPECT_EQ(tooltip.text(), QStringLiteral("second"));
    leave(&second);
    NebrikShared::BarTooltip::setPlacement(*row, Placement::beside);
    enter(&second);
    const QRectF besideAnchor = NebrikShared::BarTooltip::screenRect(second);
    EXPECT_DOUBLE_EQ(tooltip.frame().left(), besideAnchor.right() + 11) << "left half of the screen: to the right";
    EXPECT_EQ(NebrikShared::BarTooltip::placement(host), Placement::above);
    tooltip.cancel();
    tooltip.cancel();
    EXPECT_FALSE(tooltip.isShown());
}

TEST_F(BarControlsTest, SplitButtonHalves)
{
    BarSplitButton split(tooltip, 34, 20, &host);
    split.setCaption(QStringLiteral("Translate"));
    split.setMenuCaption(QStringLiteral("Engine"));
    int primary = 0;
    std::optional<QRectF> chevronRect;
    split.action = [&] { ++primary; };
    split.menuAction = [&](QRectF rect) { chevronRect = rect; };
    EXPECT_EQ(split.primaryHalf()->size(), QSize(34, 34));
    EXPECT_EQ(split.chevronHalf()->size(), QSize(20, 34));
    EXPECT_DOUBLE_EQ(split.dividerOpacity(), 0.35);
    EXPECT_DOUBLE_EQ(split.borderOpacity(), 0);

    enter(split.chevronHalf());
    EXPECT_TRUE(split.isChevronHovered());
    EXPECT_FALSE(split.isPrimaryHovered());
    EXPECT_DOUBLE_EQ(split.borderOpacity(), 1);
    EXPECT_DOUBLE_EQ(split.dividerOpacity(), 0.6);
    EXPECT_EQ(tooltip.text(), QStringLiteral("Engine"));
    leave(split.chevronHalf());

    QTest::mouseClick(split.primaryHalf(), Qt::LeftButton);
    EXPECT_EQ(primary, 1);
    EXPECT_FALSE(chevronRect);
    QTest::mouseClick(split.chevronHalf(), Qt::LeftButton);
    ASSERT_TRUE(chevronRect);
    EXPECT_EQ(chevronRect->size(), QSizeF(20, 34)) << "the chevron's own rectangle, not the whole control's";
    EXPECT_EQ(primary, 1);

    split.setButtonEnabled(false);
    enter(split.primaryHalf());
    EXPECT_FALSE(split.isPrimaryHovered());
    EXPECT_FALSE(tooltip.isShown());
    EXPECT_DOUBLE_EQ(split.borderOpacity(), 0);
    EXPECT_DOUBLE_EQ(split.dividerOpacity(), 0.2);
    QTest::mouseClick(split.primaryHalf(), Qt::LeftButton);
    QTest::mouseClick(split.chevronHalf(), Qt::LeftButton);
    EXPECT_EQ(primary, 1);
    split.setButtonEnabled(true);
    split.setActive(true);
    EXPECT_DOUBLE_EQ(split.borderOpacity(), 1) << "an active split button keeps its border";
}

TEST_F(BarControlsTest, MenuEntriesAreBuiltAtTheClick)
{
    QList<int> chosen;
    const QList<BarMenuEntry> entries{{QStringLiteral("One"), true, true, [&] { chosen.append(1); }},
                                      {QStringLiteral("Two"), false, false, [&] { chosen.append(2); }},
                                      {QStringLiteral("Three"), false, true, [&] { chosen.append(3); }}};
    std::unique_ptr<QMenu> menu(BarMenuButton::buildMenu(entries, nullptr));
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[1]->isEnabled());
    EXPECT_FALSE(items[2]->isChecked());
    items[2]->trigger();
    items[0]->trigger();
    EXPECT_EQ(chosen, (QList<int>{3, 1}));

    BarMenuButton button(tooltip, screens, &host);
    int asked = 0;
    button.entries = [&] {
        ++asked;
        return QList<BarMenuEntry>{};
    };
    enter(&button);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(asked, 1) << "the entries are made at each click";
    EXPECT_FALSE(button.openMenu()) << "no entries, no menu";
    EXPECT_FALSE(tooltip.isShown()) << "the click hid the tooltip";
    button.entries = [&] { return entries; };
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_TRUE(button.openMenu());
    EXPECT_EQ(button.openMenu()->actions().size(), 3);
    button.openMenu()->close();
}

}  // namespace
