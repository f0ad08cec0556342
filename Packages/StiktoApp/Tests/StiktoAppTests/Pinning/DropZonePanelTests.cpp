// The drop zone's placement under the tray and its life during a drag: the
// poll of the mouse buttons, leaving and coming back, and the drop.
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenList.h"
#include "StiktoApp/Pinning/Drops/DropZonePanel.h"

#include <QMimeData>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using Platform::ScreenInfo;

// A 1440 x 900 screen whose panel at the top takes `bar` points.
ScreenInfo screen(double bar, QRectF frame = {0, 0, 1440, 900})
{
    return {QStringLiteral("s"), frame, QRectF(frame.x(), frame.y(), frame.width(), frame.height() - bar), 1.0};
}

TEST(DropZonePlacement, SitsUnderThePanelCentredOnThePointerAndInsideTheScreen)
{
    struct Case {
        const char* name;
        QList<ScreenInfo> screens;
        QPointF pointer;
        QRectF frame;
        double menuBarHeight;
    };
    const QList<Case> cases{
        {"centred on the pointer", {screen(24)}, {700, 890}, {570, 780, 260, 120}, 24},
        {"kept 4 points from the left edge", {screen(24)}, {50, 890}, {4, 780, 260, 120}, 24},
        {"kept 4 points from the right edge", {screen(24)}, {1420, 890}, {1176, 780, 260, 120}, 24},
        {"a taller panel makes a taller card", {screen(37)}, {700, 890}, {570, 767, 260, 133}, 37},
        {"no panel still leaves a 24-point band", {screen(0)}, {700, 890}, {570, 780, 260, 120}, 24},
        {"the right bound wins on a narrow screen",
         {screen(24, {0, 0, 200, 300})},
         {100, 290},
         {-64, 180, 260, 120},
         24},
        {"on the screen under the pointer",
         {screen(24), screen(30, {1440, 100, 1000, 700})},
         {2000, 790},
         {1870, 674, 260, 126},
         30},
        {"the main screen when no screen holds the pointer",
         {screen(24), screen(30, {1440, 100, 1000, 700})},
         {-500, -500},
         {4, 780, 260, 120},
         24},
    };
    for (const Case& c : cases) {
        const Platform::FixedScreenList screens(c.screens);
        const auto placed = DropZonePanel::placement(c.pointer, screens);
        ASSERT_TRUE(placed) << c.name;
        EXPECT_EQ(placed->frame, c.frame) << c.name;
        EXPECT_EQ(placed->menuBarHeight, c.menuBarHeight) << c.name;
    }
    EXPECT_FALSE(DropZonePanel::placement({10, 10}, Platform::FixedScreenList{}));
}

class FakeDropZoneView final : public DropZonePresenting {
public:
    explicit FakeDropZoneView(QList<QString>& log) : m_log(log) {}
    void present(const QRectF& frame, double) override
    {
        shown = true;
        this->frame = frame;
        m_log << QStringLiteral("present");
    }
    void dismiss() override
    {
        shown = false;
        m_log << QStringLiteral("dismiss");
    }
    void setTargeted(bool on) override
    {
        targeted = on;
        m_log << (on ? QStringLiteral("targeted") : QStringLiteral("plain"));
    }
    bool shown = false;
    bool targeted = false;
    QRectF frame;

private:
    QList<QString>& m_log;
};

class DropZonePanelTest : public ::testing::Test {
protected:
    DropZonePanelTest()
        : panel(
              [this](DropZonePanel&) {
                  ++viewsMade;
                  auto made = std::make_unique<FakeDropZoneView>(log);
                  view = made.get();
                  return made;
              },
              screens, scheduler, [this] { return buttonHeld; })
    {}

    // The card's frame is (570, 780, 260, 120) for a pointer at (700, 890).
    void showAtTheTray()
    {
        screens.setPointer({700, 890});
        panel.show({700, 890});
    }

    Platform::FixedScreenList screens{{screen(24)}};
    Platform::ManualScheduler scheduler;
    bool buttonHeld = true;
    QList<QString> log;
    int viewsMade = 0;
    FakeDropZoneView* view = nullptr;
    DropZonePanel panel;
};

TEST_F(DropZonePanelTest, TheWindowIsMadeOnTheFirstShowAndServesEveryLaterOne)
{
    EXPECT_EQ(viewsMade, 0);
    showAtTheTray();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->shown);
    EXPECT_EQ(view->frame, QRectF(570, 780, 260, 120));
    panel.hide();
    EXPECT_FALSE(view->shown);
    panel.show({100, 890});
    EXPECT_EQ(viewsMade, 1);
    EXPECT_EQ(view->frame, QRectF(4, 780, 260, 120));
}

TEST_F(DropZonePanelTest, ReleasingTheButtonAnywhereHidesTheCardWithinAQuarterSecond)
{
    showAtTheTray();
    scheduler.advance(1.0);
    EXPECT_TRUE(panel.isShown()) << "hidden while the drag goes on";
    buttonHeld = false;
    scheduler.advance(0.25);
    EXPECT_FALSE(panel.isShown());
    EXPECT_FALSE(view->shown);
    EXPECT_EQ(scheduler.pendingCount(), 0) << "the poll outlived the card";
}

TEST_F(DropZonePanelTest, LeavingHidesAfterTheDelayUnlessTheDragComesBackOrStaysNear)
{
    struct Case {
        const char* name;
        QPointF pointerAfterLeaving;
        bool comesBack;
        bool staysShown;
    };
    // The card spans x 570 to 830; 30 points off its right edge is near, 50 is not.
    const QList<Case> cases{
        {.name = "50 points away", .pointerAfterLeaving = {880, 850}, .comesBack = false, .staysShown = false},
        {.name = "30 points away", .pointerAfterLeaving = {860, 850}, .comesBack = false, .staysShown = true},
        {.name = "back within the delay", .pointerAfterLeaving = {880, 850}, .comesBack = true, .staysShown = true},
    };
    for (const Case& c : cases) {
        showAtTheTray();
        panel.dragEntered();
        EXPECT_TRUE(view->targeted) << c.name;
        panel.dragExited();
        EXPECT_FALSE(view->targeted) << c.name;
        screens.setPointer(c.pointerAfterLeaving);
        scheduler.advance(0.5);
        EXPECT_TRUE(panel.isShown()) << c.name;
        if (c.comesBack)
            panel.dragEntered();
        scheduler.advance(0.1);
        EXPECT_EQ(panel.isShown(), c.staysShown) << c.name;
        panel.hide();
    }
}

TEST_F(DropZonePanelTest, ADropHidesTheCardWhateverItGives)
{
    QList<QByteArray> dropped;
    bool answer = true;
    panel.onDrop = [&](const QMimeData& data) {
        dropped << data.data(QStringLiteral("text/plain"));
        return answer;
    };
    QMimeData data;
    data.setText(QStringLiteral("note"));
    for (const bool pinned : {true, false}) {
        answer = pinned;
        showAtTheTray();
        panel.dragEntered();
        EXPECT_EQ(panel.drop(data), pinned);
        EXPECT_FALSE(panel.isShown());
        EXPECT_FALSE(view->targeted);
    }
    EXPECT_EQ(dropped, (QList<QByteArray>{"note", "note"}));

    panel.onDrop = nullptr;
    showAtTheTray();
    EXPECT_FALSE(panel.drop(data));
    EXPECT_FALSE(panel.isShown());
}

TEST_F(DropZonePanelTest, ShowingAgainMovesTheCardClearsItsHighlightAndRestartsThePoll)
{
    showAtTheTray();
    panel.dragEntered();
    scheduler.advance(0.2);
    panel.show({50, 890});
    EXPECT_FALSE(panel.isTargeted());
    EXPECT_FALSE(view->targeted);
    EXPECT_EQ(view->frame.x(), 4);
    // One poll, due a quarter second after the second show.
    EXPECT_EQ(scheduler.pendingCount(), 1);
    buttonHeld = false;
    scheduler.advance(0.1);
    EXPECT_TRUE(panel.isShown());
    scheduler.advance(0.15);
    EXPECT_FALSE(panel.isShown());
}

TEST_F(DropZonePanelTest, ADestroyedPanelLeavesNothingScheduled)
{
    Platform::ManualScheduler own;
    {
        DropZonePanel shortLived(nullptr, screens, own, [] { return true; });
        shortLived.show({700, 890});
        shortLived.dragEntered();
        shortLived.dragExited();
        EXPECT_EQ(own.pendingCount(), 2);
    }
    EXPECT_EQ(own.pendingCount(), 0);
    own.advance(5);
}

}  // namespace
}  // namespace StiktoApp
