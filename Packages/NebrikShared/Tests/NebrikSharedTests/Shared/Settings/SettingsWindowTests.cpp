// The settings window: where it goes (the 120 px rule, centring, frames saved on
// a larger screen), its saved frame, the shell's life (one root, Escape,
// hide and show), the header's buttons and hidden prompt, and the Tab cycler.
#include "NebrikShared/Shared/Hotkeys/HotkeyRecorderGroup.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/CaptureProcessVisibility.h"
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/SettingsTitleClicks.h"
#include "NebrikShared/Shared/Settings/SettingsWindowPlacement.h"
#include "NebrikShared/Shared/Settings/UI/PanelSettingsHeader.h"
#include "NebrikShared/Shared/Settings/UI/SettingsTabKeyCycler.h"
#include "NebrikShared/Shared/Settings/UI/SettingsWindowShell.h"
#include "NebrikShared/Shared/Settings/UI/TrafficLightCloseButton.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/WindowStack.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace NebrikShared;
namespace P = SettingsWindowPlacement;
using Platform::ScreenInfo;

namespace {

ScreenInfo screen(QRectF frame, QRectF visible)
{
    return {QStringLiteral("S"), frame, visible, 1.0};
}

const ScreenInfo laptop = screen({0, 0, 1440, 900}, {0, 0, 1440, 875});
const ScreenInfo side = screen({1440, 0, 1920, 1080}, {1440, 0, 1920, 1080});

}  // namespace

TEST(SettingsWindowPlacement, OnSomeScreenNeeds120By120)
{
    struct Case {
        QRectF frame;
        bool on;
    };
    const Case cases[] = {
        {.frame = {1320, 755, 700, 580}, .on = true},                // 120 × 120 inside the laptop's work area
        {.frame = {1321, 755, 700, 580}, .on = true},                // the rest lies on the side screen
        {.frame = {1440 + 1920 - 119, 100, 700, 580}, .on = false},  // 119 wide on the side screen
        {.frame = {-580, 755, 700, 580}, .on = true},
        {.frame = {-581, 755, 700, 580}, .on = false},
        {.frame = {100, 876 - 120, 700, 580}, .on = false},  // 119 high below the menu bar
        {.frame = {5000, 5000, 700, 580}, .on = false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(P::isOnSomeScreen(c.frame, {laptop, side}), c.on) << c.frame.x() << "," << c.frame.y();
    EXPECT_FALSE(P::isOnSomeScreen({0, 0, 700, 580}, {}));
}

TEST(SettingsWindowPlacement, InitialFrameKeepsCentresOrShrinksThenCentres)
{
    struct Case {
        const char* name;
        std::optional<QRectF> saved;
        std::optional<ScreenInfo> given;
        QRectF expected;
    };
    const Case cases[] = {
        {"first show: 700 × 580 in the middle of the work area, on whole points",
         std::nullopt,
         laptop,
         {370, 147, 700, 580}},
        {"no screen given: the main screen", std::nullopt, std::nullopt, {370, 147, 700, 580}},
        {"a saved frame on a screen stays", QRectF(100, 100, 800, 600), laptop, {100, 100, 800, 600}},
        {"a saved frame off every screen is centred at its size",
         QRectF(9000, 9000, 800, 600),
         side,
         {1440 + 560, 240, 800, 600}},
        {"a saved frame larger than the work area is shrunk to it before centring",
         QRectF(9000, 9000, 2400, 1400),
         laptop,
         {0, 0, 1440, 875}},
        {"never below the minimum",
         QRectF(9000, 9000, 2400, 1400),
         screen({0, 0, 640, 400}, {0, 0, 640, 380}),
         {-30, -20, 700, 420}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(P::initialFrame(c.saved, c.given, {laptop, side}), c.expected) << c.name;
    EXPECT_FALSE(P::centred({0, 0, 700, 580}, std::nullopt, {})) << "no screen: the window stays where it is";
}

// The window manager's frame: 4 px borders and a 24 px title bar.
TEST(SettingsWindowPlacement, TheWholeFramedWindowIsCentredFittedAndKeptReachable)
{
    const QMargins decoration(4, 24, 4, 4);
    EXPECT_EQ(P::outerFrame({100, 100, 700, 580}, decoration), QRectF(96, 96, 708, 608));
    EXPECT_EQ(P::innerFrame(QRectF(96, 96, 708, 608), decoration), QRectF(100, 100, 700, 580));
    struct Case {
        const char* name;
        std::optional<QRectF> saved;
        QRectF expected;
    };
    const Case cases[] = {
        {"first show: the whole window in the middle", std::nullopt, {370, 137, 700, 580}},
        {"a saved frame well inside stays", QRectF(100, 100, 800, 600), {100, 100, 800, 600}},
        {"a saved frame whose title bar is above the work area comes down under it",
         QRectF(100, 300, 800, 600),
         {100, 251, 800, 600}},
        {"a saved frame reaching onto the side screen stays", QRectF(1000, 100, 800, 600), {1000, 100, 800, 600}},
        {"a title bar on the side screen, above the laptop's work area, stays",
         QRectF(1300, 300, 800, 600),
         {1300, 300, 800, 600}},
        {"a saved frame larger than the work area shrinks until the whole window fits",
         QRectF(9000, 9000, 2400, 1400),
         {4, 4, 1432, 847}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(P::initialFrame(c.saved, laptop, {laptop, side}, decoration), c.expected) << c.name;
    // Without a decoration the title bar is the window's own header: a frame
    // touching the top stays.
    EXPECT_EQ(P::initialFrame(QRectF(100, 295, 800, 580), laptop, {laptop, side}), QRectF(100, 295, 800, 580));
}

TEST(SettingsWindowPlacement, ASavedFrameIsRefusedBelowTheMinimumOrAboveTheMaximum)
{
    const WindowFrameStore::Bounds bounds = SettingsWindowMetrics::savedFrameBounds();
    EXPECT_EQ(WindowFrameStore::fromText("12.5 -40 800 600", bounds), QRectF(12.5, -40, 800, 600));
    for (const char* text : {"0 0 699 600", "0 0 800 419", "0 0 20000 600", "2000000 0 800 600"})
        EXPECT_FALSE(WindowFrameStore::fromText(text, bounds)) << text;
}

TEST(SettingsWindowPlacement, AutosaveNameFollowsTheProduct)
{
    BuildTarget::setCurrentForTesting(BuildTarget::stiktoDirect);
    EXPECT_EQ(SettingsWindowMetrics::autosaveName(), "stiktoSettingsWindow");
    BuildTarget::setCurrentForTesting(BuildTarget::zelvarAppStore);
    EXPECT_EQ(SettingsWindowMetrics::autosaveName(), "zelvarSettingsWindow");
    BuildTarget::setCurrentForTesting(std::nullopt);
}

namespace {

// A clock whose wall time can jump while monotonic time runs on.
class JumpingClock final : public Platform::Scheduler {
public:
    QDateTime now() const override { return m_wall; }
    double uptime() const override { return m_uptime; }
    Platform::ScheduledAction after(double, std::function<void()>) override { return {}; }
    void advance(double seconds)
    {
        m_uptime += seconds;
        m_wall = m_wall.addMSecs(qint64(seconds * 1000));
    }
    void jumpWall(double seconds) { m_wall = m_wall.addMSecs(qint64(seconds * 1000)); }

private:
    QDateTime m_wall = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    double m_uptime = 100;
};

}  // namespace

TEST(SettingsTitleClicks, FiveQuickClicksOpenThePrompt)
{
    struct Case {
        const char* name;
        std::vector<double> gaps;  // seconds before each click
        int opened;
        int count;
    };
    const Case cases[] = {
        {.name = "five quick clicks", .gaps = {0, 0.2, 0.2, 0.2, 0.2}, .opened = 1, .count = 0},
        {.name = "ten quick clicks open it twice",
         .gaps = {0, .1, .1, .1, .1, .1, .1, .1, .1, .1},
         .opened = 2,
         .count = 0},
        {.name = "four, a pause, one", .gaps = {0, .2, .2, .2, 1.5}, .opened = 0, .count = 1},
        {.name = "exactly 1.5 s restarts the count", .gaps = {0, .2, .2, 1.5, .2}, .opened = 0, .count = 2},
        {.name = "just under 1.5 s keeps counting", .gaps = {0, 1.49, 1.49, 1.49, 1.49}, .opened = 1, .count = 0},
    };
    for (const Case& c : cases) {
        JumpingClock clock;
        SettingsTitleClicks clicks(clock);
        int opened = 0;
        for (double gap : c.gaps) {
            clock.advance(gap);
            opened += clicks.registerClick();
        }
        EXPECT_EQ(opened, c.opened) << c.name;
        EXPECT_EQ(clicks.count(), c.count) << c.name;
    }
}

TEST(SettingsTitleClicks, WallClockJumpsDoNotCount)
{
    JumpingClock clock;
    SettingsTitleClicks clicks(clock);
    clicks.registerClick();
    clock.advance(0.2);
    clock.jumpWall(-3600);  // the clock is set back an hour between two clicks
    clicks.registerClick();
    clock.advance(0.2);
    clock.jumpWall(7200);
    clicks.registerClick();
    EXPECT_EQ(clicks.count(), 3);
}

TEST(CaptureVisibilityPrompt, OffersTheOppositeOfTheStoredValue)
{
    Platform::UserDefaults defaults;
    CaptureVisibilityPrompt prompt = CaptureVisibilityPrompt::current(defaults);
    EXPECT_EQ(prompt.confirmTitle, L("settings.captureDemo.enable"));
    EXPECT_EQ(prompt.message, L("settings.captureDemo.enableMessage"));
    EXPECT_EQ(prompt.cancelTitle, L("common.cancel"));
    EXPECT_FALSE(prompt.title.contains("{appName}"));
    CaptureVisibilityPrompt::confirm(defaults);
    EXPECT_TRUE(defaults.boolValue(CaptureProcessVisibility::defaultsKey));
    prompt = CaptureVisibilityPrompt::current(defaults);
    EXPECT_EQ(prompt.confirmTitle, L("settings.captureDemo.disable"));
    EXPECT_EQ(prompt.message, L("settings.captureDemo.disableMessage"));
}

namespace {

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::Scheduler::setSharedForTesting(&clock);
        Platform::UserDefaults::setStandardForTesting(&defaults);
        const QRectF primary = QGuiApplication::primaryScreen()->geometry();
        main = screen(Platform::ScreenGeometry::fromQt(primary), Platform::ScreenGeometry::fromQt(primary));
        screens.setScreens({main});
    }
    void TearDown() override
    {
        Platform::UserDefaults::setStandardForTesting(nullptr);
        Platform::Scheduler::setSharedForTesting(nullptr);
    }

    Platform::ManualScheduler clock;
    Platform::UserDefaults defaults;
    Platform::FixedScreenList screens;
    ScreenInfo main;
};

}  // namespace

TEST_F(Window, ShowMakesThePanelOnceAndEscapeClosesIt)
{
    int closes = 0;
    int roots = 0;
    SettingsWindowShell shell([&] { ++closes; }, screens, Platform::Pasteboard::general(),
                              Platform::WindowStack::shared(), defaults);
    shell.hide();  // nothing before the first show
    EXPECT_FALSE(shell.window());
    auto root = [&] {
        ++roots;
        return new QLineEdit;
    };
    shell.show(main, root);
    shell.show(main, root);
    EXPECT_EQ(roots, 1);
    ASSERT_TRUE(shell.window());
    EXPECT_TRUE(shell.window()->isVisible());
    EXPECT_EQ(shell.window()->size(), QSize(700, 580));
    EXPECT_EQ(shell.window()->minimumSize(), QSize(700, 420));
    EXPECT_EQ(shell.window()->floatingWindow()->level(), Platform::WindowLevel::settings);
    EXPECT_TRUE(shell.window()->floatingWindow()->acceptsKeyFocus());
    EXPECT_NEAR(shell.frame().center().x(), main.visibleFrame.center().x(), 1);
    EXPECT_NEAR(shell.frame().center().y(), main.visibleFrame.center().y(), 1);

    QTest::keyClick(shell.window(), Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    QTest::keyClick(shell.window(), Qt::Key_Escape);
    EXPECT_EQ(closes, 2) << "once per press";

    shell.hide();
    EXPECT_FALSE(shell.window()->isVisible());
    const QRectF before = shell.frame();
    shell.show(main, root);
    EXPECT_EQ(shell.frame(), before) << "shown again where it was";
    EXPECT_EQ(roots, 1);

    // Left off every screen (a screen went away), it comes back centred.
    shell.window()->move(20000, 20000);
    shell.show(main, root);
    EXPECT_NEAR(shell.frame().center().x(), main.visibleFrame.center().x(), 1);
    EXPECT_EQ(roots, 1);
}

TEST_F(Window, ThePanelMayBeDestroyedWhileShown)
{
    // The shell watches the panel, and a panel being destroyed still sends it
    // events (hiding), when it is no longer a panel.
    SettingsWindowShell shell(nullptr, screens, Platform::Pasteboard::general(), Platform::WindowStack::shared(),
                              defaults);
    shell.show(main, [] { return new QLineEdit; });
    ASSERT_TRUE(shell.window());
    delete shell.window();
    EXPECT_FALSE(shell.window());
    shell.hide();
}

TEST_F(Window, EscapeWithoutACallbackDoesNothing)
{
    SettingsWindowShell shell(nullptr, screens, Platform::Pasteboard::general(), Platform::WindowStack::shared(),
                              defaults);
    shell.show(main, [] { return new QWidget; });
    QTest::keyClick(shell.window(), Qt::Key_Escape);
    EXPECT_TRUE(shell.window()->isVisible());
}

TEST_F(Window, TheFrameIsSavedAndANewShellRestoresIt)
{
    {
        SettingsWindowShell shell(nullptr, screens, Platform::Pasteboard::general(), Platform::WindowStack::shared(),
                                  defaults);
        shell.show(main, [] { return new QWidget; });
        shell.window()->setGeometry(40, 30, 760, 500);
        QApplication::processEvents();
    }
    const std::optional<QString> saved = defaults.string(SettingsWindowMetrics::autosaveName());
    ASSERT_TRUE(saved);
    SettingsWindowShell next(nullptr, screens, Platform::Pasteboard::general(), Platform::WindowStack::shared(),
                             defaults);
    next.show(main, [] { return new QWidget; });
    EXPECT_EQ(next.window()->geometry(), QRect(40, 30, 760, 500));

    // A frame saved on a bigger screen comes back within this one's work area.
    defaults.set(SettingsWindowMetrics::autosaveName(), WindowFrameStore::text({50000, 50000, 3000, 2000}));
    SettingsWindowShell third(nullptr, screens, Platform::Pasteboard::general(), Platform::WindowStack::shared(),
                              defaults);
    third.show(main, [] { return new QWidget; });
    // The offscreen platform draws a 2-pixel frame round a framed window, and this
    // screen is no wider than the window's least width: only the frame's edge
    // may lie outside.
    const QRect inside = third.window()->geometry();
    const QRect outside = third.window()->frameGeometry();
    const QMarginsF margins(inside.left() - outside.left(), inside.top() - outside.top(),
                            outside.right() - inside.right(), outside.bottom() - inside.bottom());
    EXPECT_TRUE(main.visibleFrame.marginsAdded(margins).contains(third.frame()))
        << third.frame().x() << "," << third.frame().y() << " " << third.frame().width() << "x"
        << third.frame().height();
}

TEST_F(Window, HeaderButtonsFollowTheHistory)
{
    SettingsNavigator navigator(clock);
    int closes = 0;
    PanelSettingsHeader header(
        &navigator, [&] { ++closes; }, clock, defaults);
    header.resize(700, header.sizeHint().height());
    header.show();
    QApplication::processEvents();
    EXPECT_FALSE(header.backButton()->isEnabled());
    EXPECT_NE(header.backButton()->symbolColor(), header.closeButton()->palette().color(QPalette::WindowText));
    navigator.recordHistory();
    navigator.open(SettingsTarget(SettingsSection::about));
    navigator.recordHistory();
    EXPECT_TRUE(header.backButton()->isEnabled());
    QTest::mouseClick(header.backButton(), Qt::LeftButton);
    EXPECT_EQ(navigator.selection(), SettingsSection::general);
    EXPECT_TRUE(header.forwardButton()->isEnabled());
    EXPECT_FALSE(header.backButton()->isEnabled());
    EXPECT_EQ(header.height(), 52);

    // The cross shows only while the pointer is over the close button.
    TrafficLightCloseButton* button = header.closeButton();
    const QImage plain = button->grab().toImage();
    QEnterEvent enter(QPointF(12, 12), QPointF(12, 12), button->mapToGlobal(QPointF(12, 12)));
    QApplication::sendEvent(button, &enter);
    EXPECT_TRUE(button->isHovered());
    EXPECT_NE(button->grab().toImage(), plain);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(button->grab().toImage(), plain);

    // The close button answers 6 px outside its disc, not at the corner.
    TrafficLightCloseButton* close = header.closeButton();
    const QPoint centre = close->rect().center();
    QTest::mouseClick(close, Qt::LeftButton, {}, centre + QPoint(12, 0));
    EXPECT_EQ(closes, 1);
    QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(closes, 1);
}

TEST_F(Window, FiveTitleClicksOpenThePromptAndItsButtonSwitchesTheSetting)
{
    SettingsNavigator navigator(clock);
    PanelSettingsHeader header(&navigator, nullptr, clock, defaults);
    header.show();
    for (int i = 0; i < 5; ++i) {
        clock.advance(0.2);
        QTest::mouseClick(header.titleRow(), Qt::LeftButton);
    }
    QMessageBox* prompt = header.captureVisibilityPrompt();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(header.titleClickCount(), 0);
    QAbstractButton* enable = prompt->buttons().at(0);
    for (QAbstractButton* button : prompt->buttons())
        if (prompt->buttonRole(button) == QMessageBox::AcceptRole)
            enable = button;
    EXPECT_EQ(enable->text(), L("settings.captureDemo.enable"));
    enable->click();
    EXPECT_TRUE(CaptureProcessVisibility::isEnabled(defaults));

    // The next prompt offers the opposite; cancelling it changes nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !header.captureVisibilityPrompt(); }, 5000));
    for (int i = 0; i < 5; ++i) {
        clock.advance(0.2);
        QTest::mouseClick(header.titleRow(), Qt::LeftButton);
    }
    prompt = header.captureVisibilityPrompt();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->informativeText(), L("settings.captureDemo.disableMessage"));
    for (QAbstractButton* button : prompt->buttons())
        if (prompt->buttonRole(button) == QMessageBox::RejectRole)
            button->click();
    EXPECT_TRUE(CaptureProcessVisibility::isEnabled(defaults));
}

TEST_F(Window, TabStepsSectionsOnlyInTheSettingsWindowAndNotWhileEditingOrRecording)
{
    QWidget settings;
    auto* layout = new QVBoxLayout(&settings);
    auto* field = new QLineEdit;
    auto* button = new QPushButton("x");
    layout->addWidget(field);
    layout->addWidget(button);
    QWidget other;
    auto* otherButton = new QPushButton("y", &other);
    settings.show();
    other.show();
    std::vector<bool> steps;
    SettingsTabKeyCycler cycler(&settings, [&](bool backward) { steps.push_back(backward); });

    button->setFocus();
    QTest::keyClick(button, Qt::Key_Tab);
    QTest::keyClick(button, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(button, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(steps, (std::vector<bool>{false, true, false}));

    steps.clear();
    field->setFocus();
    QApplication::setActiveWindow(&settings);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(steps.empty()) << "Tab keeps its meaning in a text field";

    QTest::keyClick(otherButton, Qt::Key_Tab);
    EXPECT_TRUE(steps.empty()) << "another window's Tab is not ours";

    button->setFocus();
    HotkeyRecorderGroup recorders;
    recorders.setActiveRecorder(QString("pinClipboard"));
    QTest::keyClick(button, Qt::Key_Tab);
    EXPECT_TRUE(steps.empty()) << "a recorder that records takes Tab as a key";
    recorders.setActiveRecorder(std::nullopt);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Tab);
    EXPECT_EQ(steps.size(), 1u);
}
