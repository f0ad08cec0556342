// The blocks of a settings page as a person meets them: rows and their
// padding, wrapping descriptions, groups with and without heading, the
// controls writing through their bindings, jump rows opening their target, and
// a deep link scrolling a page to a group and flashing its card. Offscreen,
// on a manual clock.
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/UI/FixedShortcutHint.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGroup.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPageScroll.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRowDivider.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSegmentedTabs.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSwitch.h"
#include "NebrikShared/Shared/Settings/UI/SettingsTheme.h"
#include "NebrikShared/Shared/Settings/UI/ShortcutJumpRow.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEnterEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

class Blocks : public ::testing::Test {
protected:
    // Shows a widget at a width and lets it lay out.
    static void showAt(QWidget& widget, int width, int height = 0)
    {
        widget.resize(width, height ? height : widget.sizeHint().height());
        widget.show();
        QApplication::processEvents();
        if (!height)
            widget.resize(width,
                          widget.heightForWidth(width) > 0 ? widget.heightForWidth(width) : widget.sizeHint().height());
        QApplication::processEvents();
    }

    Platform::ManualScheduler clock;
};

QWidget* fixedControl(QSize size = {40, 20})
{
    auto* control = new QWidget;
    control->setFixedSize(size);
    return control;
}

}  // namespace

TEST_F(Blocks, RowPaddingIndentAndTrailingControl)
{
    struct Case {
        bool indented;
        int titleX;
    };
    for (const Case c : {Case{.indented = false, .titleX = 14}, Case{.indented = true, .titleX = 32}}) {
        SettingsRow row("Launch at login", SettingsRowOptions{std::nullopt, c.indented, std::nullopt}, fixedControl());
        showAt(row, 500);
        EXPECT_EQ(row.label()->titleLabel()->mapTo(&row, QPoint(0, 0)).x(), c.titleX);
        EXPECT_EQ(row.width() - row.control()->geometry().right() - 1, 14) << "the control keeps its place";
        EXPECT_FALSE(row.label()->descriptionLabel());
        EXPECT_FALSE(row.label()->hint());
        // Title and control share a vertical centre.
        EXPECT_NEAR(row.label()->mapTo(&row, row.label()->rect().center()).y(), row.control()->geometry().center().y(),
                    1);
    }
}

TEST_F(Blocks, LongDescriptionsWrapAndGrowTheRow)
{
    SettingsRow shortRow("Title", SettingsRowOptions{QString("Short."), false, std::nullopt}, fixedControl());
    const QString longText = QString("A description long enough to need several lines in a narrow row. ").repeated(4);
    SettingsRow longRow("Title", SettingsRowOptions{longText, false, std::nullopt}, fixedControl());
    showAt(shortRow, 320);
    showAt(longRow, 320);
    EXPECT_GT(longRow.height(), shortRow.height() + 20);
    const SettingsLabel* description = longRow.label()->descriptionLabel();
    ASSERT_TRUE(description);
    EXPECT_TRUE(description->wordWrap());
    EXPECT_LE(description->mapTo(&longRow, QPoint(description->width(), 0)).x(), longRow.control()->x());
    // The row hugs its texts: padding, title, 2 px, the wrapped description, padding.
    const SettingsLabel* title = longRow.label()->titleLabel();
    EXPECT_EQ(longRow.heightForWidth(320),
              12 + title->heightForWidth(title->width()) + 2 + description->heightForWidth(description->width()) + 12);
}

TEST_F(Blocks, FixedShortcutHintShowsTheSpacedKeyWhileHovered)
{
    SettingsRow row("Copy", SettingsRowOptions{std::nullopt, false, FixedShortcut{QString("⌘C"), clock}},
                    fixedControl());
    showAt(row, 400);
    FixedShortcutHint* hint = row.label()->hint();
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->x() - row.label()->titleLabel()->geometry().right() - 1, 6);
    EXPECT_TRUE(hint->toolTip().contains("⌘C")) << hint->toolTip().toStdString();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), hint->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(hint, &enter);
    EXPECT_TRUE(hint->isHovering());
    clock.advance(0.2);
    EXPECT_DOUBLE_EQ(hint->bubbleOpacity(), 1.0);
    ASSERT_TRUE(hint->bubble());
    EXPECT_TRUE(hint->bubble()->isVisible());
    EXPECT_TRUE(hint->bubble()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(hint, &leave);
    clock.advance(0.06);
    EXPECT_GT(hint->bubbleOpacity(), 0.0) << "the bubble fades out";
    clock.advance(0.1);
    EXPECT_FALSE(hint->bubble()->isVisible());
}

TEST_F(Blocks, GroupsWithAndWithoutHeadingAndFootnote)
{
    SettingsGroup bare({}, {new SettingsRow("A", fixedControl())});
    showAt(bare, 400);
    EXPECT_FALSE(bare.header());
    EXPECT_FALSE(bare.footer());
    EXPECT_EQ(bare.card()->geometry(), bare.rect()) << "a bare group is the card alone";

    SettingsGroup full({QString("Appearance"), QString("A footnote."), std::nullopt},
                       {new SettingsRow("A", fixedControl()), new SettingsRowDivider,
                        new SettingsRow("B", fixedControl())});
    showAt(full, 400);
    ASSERT_TRUE(full.header());
    ASSERT_TRUE(full.footer());
    EXPECT_EQ(full.card()->y() - full.header()->geometry().bottom() - 1, 8);
    EXPECT_EQ(full.footer()->y() - full.card()->geometry().bottom() - 1, 8);
    EXPECT_EQ(full.card()->rows()->count(), 3);
}

TEST_F(Blocks, SwitchAndSegmentsWriteThroughTheirBindings)
{
    SettingsState<bool> launch(false);
    SettingsSwitch toggle(clock, launch.binding());
    showAt(toggle, toggle.sizeHint().width());
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(launch.value());
    launch.setValue(false);
    EXPECT_FALSE(toggle.isChecked()) << "the switch follows the bound value";
    clock.advance(1);
    EXPECT_DOUBLE_EQ(toggle.knobPosition(), 0.0);

    SettingsState<TranslationSubTab> tab(TranslationSubTab::settings);
    int writes = 0;
    QObject counter;
    SettingsSegmentedTabs<TranslationSubTab> tabs(
        clock,
        SettingsBinding<TranslationSubTab>([&] { return tab.value(); },
                                           [&](const TranslationSubTab& t) {
                                               ++writes;
                                               tab.setValue(t);
                                           },
                                           [&](QObject* context, std::function<void()> f) {
                                               return tab.binding().observe(context, std::move(f));
                                           }),
        allCases<TranslationSubTab>(), [](const TranslationSubTab& t) { return toRaw(t); });
    showAt(tabs, tabs.sizeHint().width());
    EXPECT_EQ(tabs.selectedIndex(), 0);
    const QList<QRectF> segments = tabs.segmentRects();
    ASSERT_EQ(segments.size(), 2);
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, segments[0].topLeft().toPoint() + QPoint(2, 2));
    EXPECT_EQ(writes, 1) << "the selected segment writes again";
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, segments[1].center().toPoint());
    EXPECT_EQ(tab.value(), TranslationSubTab::history);
    clock.advance(0.06);
    EXPECT_GT(tabs.pillRect().x(), segments[0].x());
    EXPECT_LT(tabs.pillRect().x(), segments[1].x()) << "the pill slides across";
    clock.advance(0.1);
    EXPECT_EQ(tabs.pillRect(), segments[1]);
}

TEST_F(Blocks, SegmentsWithoutAMatchingSelectionShowNoneSelected)
{
    SettingsState<int> value(7);
    SettingsSegmentedTabs<int> tabs(clock, value.binding(), {1, 2}, [](const int& i) { return QString::number(i); });
    EXPECT_EQ(tabs.selectedIndex(), -1);
    EXPECT_TRUE(tabs.pillRect().isEmpty());
    SettingsSegmentedTabs<int> empty(clock, value.binding(), {}, [](const int& i) { return QString::number(i); });
    EXPECT_EQ(empty.sizeHint(), QSize(6, empty.sizeHint().height()));
}

TEST_F(Blocks, JumpRowsShowTheKeyAndOpenTheirTarget)
{
    SettingsNavigator navigator(clock);
    const SettingsTarget target(SettingsSection::shortcuts, {}, {}, SettingsAnchor::shortcutsGlobal,
                                QString("pinFirstItem"));
    ShortcutJumpRow set("Pin", std::nullopt, {"⌃⌥V", true, QString("Double ⌥")}, target, &navigator);
    ASSERT_TRUE(set.keyCapsule());
    EXPECT_EQ(set.keyCapsule()->displayedText(), QString("⌃\u2009⌥\u2009V"));
    EXPECT_FALSE(set.unsetText());
    ASSERT_TRUE(set.secondaryChip());
    showAt(set, 500);
    EXPECT_LT(set.keyCapsule()->x(), set.secondaryChip()->x());
    EXPECT_LT(set.secondaryChip()->x(), set.changeButton()->x()) << "the chip sits between key and button";
    EXPECT_EQ(set.changeButton()->x() - set.secondaryChip()->geometry().right() - 1, 8);
    QTest::mouseClick(set.changeButton(), Qt::LeftButton);
    EXPECT_EQ(navigator.selection(), SettingsSection::shortcuts);
    EXPECT_EQ(navigator.pendingAnchor(), SettingsAnchor::shortcutsGlobal);
    EXPECT_EQ(navigator.pendingShortcutID(), QString("pinFirstItem"));

    ShortcutJumpRow unset("Pin", std::nullopt, {"Not set", false, std::nullopt}, target, &navigator);
    EXPECT_FALSE(unset.keyCapsule());
    ASSERT_TRUE(unset.unsetText());
    EXPECT_EQ(static_cast<QLabel*>(unset.unsetText())->text(), "Not set");
    EXPECT_FALSE(unset.secondaryChip());
}

TEST_F(Blocks, DeepLinkScrollsTheGroupToTheMiddleAndFlashesItsCard)
{
    SettingsNavigator navigator(clock);
    QList<QWidget*> groups;
    for (int i = 0; i < 6; ++i)
        groups.append(new SettingsGroup({QString("Group %1").arg(i), std::nullopt,
                                         i == 4 ? std::optional(SettingsAnchor::aboutLinks) : std::nullopt},
                                        {new SettingsRow("Row", fixedControl({40, 120}))}, &navigator));
    SettingsPageScroll page(SettingsSection::about, &navigator, groups, clock);
    SettingsPageScroll otherPage(SettingsSection::general, &navigator, {}, clock);
    showAt(page, 600, 300);
    showAt(otherPage, 600, 300);
    ASSERT_GT(page.verticalScrollBar()->maximum(), 0);
    SettingsGroup* target = SettingsGroup::find(page.content(), SettingsAnchor::aboutLinks);
    ASSERT_TRUE(target);

    navigator.open(SettingsTarget(SettingsSection::about, {}, {}, SettingsAnchor::aboutLinks));
    clock.advance(0);
    EXPECT_FALSE(navigator.pendingAnchor()) << "the page consumed it";
    EXPECT_TRUE(target->card()->isLit());
    clock.advance(0.35);
    const int middle = target->mapTo(page.viewport(), target->rect().center()).y();
    EXPECT_NEAR(middle, page.viewport()->height() / 2, 1);
    clock.advance(1.3);
    EXPECT_FALSE(target->card()->isLit()) << "lit for 1.6 s";
    EXPECT_GT(target->card()->highlightAmount(), 0.0) << "then fades";
    clock.advance(0.6);
    EXPECT_EQ(target->card()->highlightAmount(), 0.0);

    // The same link again scrolls and flashes again.
    page.verticalScrollBar()->setValue(0);
    navigator.open(SettingsTarget(SettingsSection::about, {}, {}, SettingsAnchor::aboutLinks));
    clock.advance(0.5);
    EXPECT_TRUE(target->card()->isLit());
    EXPECT_GT(page.verticalScrollBar()->value(), 0);
}

TEST_F(Blocks, APageOfAnotherSectionIgnoresThePendingAnchor)
{
    SettingsNavigator navigator(clock);
    auto* group = new SettingsGroup({std::nullopt, std::nullopt, SettingsAnchor::generalAppearance},
                                    {new SettingsRow("Row", fixedControl())}, &navigator);
    SettingsPageScroll general(SettingsSection::general, &navigator, {group}, clock);
    general.hide();
    navigator.open(SettingsTarget(SettingsSection::about, {}, {}, SettingsAnchor::generalAppearance));
    clock.advance(0);
    EXPECT_EQ(navigator.pendingAnchor(), SettingsAnchor::generalAppearance);
    // Switching to the right section and showing its page consumes it.
    navigator.open(SettingsTarget(SettingsSection::general, {}, {}, SettingsAnchor::generalAppearance));
    showAt(general, 400, 300);
    clock.advance(0);
    EXPECT_FALSE(navigator.pendingAnchor());
    EXPECT_TRUE(group->card()->isLit());

    // An anchor no group carries is consumed without effect.
    navigator.open(SettingsTarget(SettingsSection::general, {}, {}, SettingsAnchor::generalBehavior));
    clock.advance(0);
    EXPECT_FALSE(navigator.pendingAnchor());
    EXPECT_FALSE(group->card()->isLit());
}

TEST_F(Blocks, ShortcutRowsLightWhileTheirIdentifierFlashes)
{
    SettingsNavigator navigator(clock);
    SettingsRow row("Pin the clipboard", fixedControl());
    shortcutRowHighlight(&row, "pinClipboard", &navigator);
    showAt(row, 400);
    auto* tint = row.findChild<QWidget*>("shortcutRowHighlight");
    ASSERT_TRUE(tint);
    EXPECT_EQ(tint->geometry(), row.rect());
    navigator.flashShortcut("pinClipboard");
    clock.advance(0.3);
    const QImage lit = row.grab().toImage();
    clock.advance(3);
    const QImage unlit = row.grab().toImage();
    EXPECT_NE(lit.pixel(row.width() / 2, 3), unlit.pixel(row.width() / 2, 3));
    EXPECT_EQ(lit.pixel(2, 3), unlit.pixel(2, 3)) << "inset 6 px on each side";
}

TEST_F(Blocks, ApplyingAThemeRecoloursTheWholeTree)
{
    QWidget window;
    auto* group = new SettingsGroup({QString("Heading"), std::nullopt, std::nullopt},
                                    {new SettingsRow("Row", fixedControl())}, nullptr, &window);
    window.resize(300, 200);
    group->resize(300, group->sizeHint().height());
    window.show();
    QApplication::processEvents();
    const QImage light = group->card()->grab().toImage();
    applySettingsTheme(&window, {true, AccentColor::indigo});
    const QImage dark = group->card()->grab().toImage();
    const QPoint inside(group->card()->width() / 2, group->card()->height() - 4);
    EXPECT_GT(qGray(light.pixel(inside)), 200);
    EXPECT_LT(qGray(dark.pixel(inside)), 80);
    EXPECT_GT(group->header()->label()->textColor().lightness(), 200) << "labels follow at once";
    EXPECT_GT(window.palette().color(QPalette::WindowText).lightness(), 200) << "palette-drawn widgets too";
    EXPECT_EQ(window.palette().color(QPalette::Highlight), colorFromHex(0x7A5AE0));
}
