// The card stack on a fake panel and the manual clock: places, slide-in,
// auto-hide with hover, swipes, file drags and handles.
#include "NebrikShared/Capture/CaptureCard/CaptureCardController.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenList.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

struct Animation {
    std::optional<QRectF> frame;
    std::optional<double> alpha;
    double seconds = 0;
    CaptureCardPanel::Timing timing = CaptureCardPanel::Timing::linear;
};

// Animations finish when the test says so; a panel records what it was asked.
class FakePanel final : public CaptureCardPanel {
public:
    QRectF frameValue;
    double alphaValue = 1;
    bool front = false;
    bool hasContent = false;
    int renders = 0;
    CaptureCardViewPorts actions;
    std::optional<Animation> last;
    std::function<void()> pending;

    QRectF frame() const override { return frameValue; }
    void setFrame(const QRectF& frame) override { frameValue = frame; }
    double alpha() const override { return alphaValue; }
    void setAlpha(double alpha) override { alphaValue = alpha; }
    void orderFront() override { front = true; }
    void orderOut() override { front = false; }
    void animate(std::optional<QRectF> frame, std::optional<double> alpha, double seconds, Timing timing,
                 std::function<void()> done) override
    {
        last = Animation{frame, alpha, seconds, timing};
        finishAnimation = [this, frame, alpha] {
            if (frame)
                frameValue = *frame;
            if (alpha)
                alphaValue = *alpha;
        };
        pending = std::move(done);
    }
    // Jumps to the animation's end and runs its completion.
    void finish()
    {
        if (finishAnimation)
            finishAnimation();
        finishAnimation = {};
        if (auto done = std::exchange(pending, {}))
            done();
    }
    void render(const CaptureCardItem&, CaptureCardCorner, const PanelTheme&, CaptureCardViewPorts given) override
    {
        actions = std::move(given);
        hasContent = true;
        ++renders;
    }
    void clearContent() override { hasContent = false; }
    std::optional<QRectF> screenVisibleFrame() const override { return QRectF(0, 0, 1440, 900); }

private:
    std::function<void()> finishAnimation;
};

// What the controller owns: a forwarder to a fake the test keeps, so the test
// can still look at a card's window after the controller let the card go.
class PanelProxy final : public CaptureCardPanel {
public:
    explicit PanelProxy(FakePanel& fake) : m_fake(fake) {}
    QRectF frame() const override { return m_fake.frame(); }
    void setFrame(const QRectF& frame) override { m_fake.setFrame(frame); }
    double alpha() const override { return m_fake.alpha(); }
    void setAlpha(double alpha) override { m_fake.setAlpha(alpha); }
    void orderFront() override { m_fake.orderFront(); }
    void orderOut() override { m_fake.orderOut(); }
    void animate(std::optional<QRectF> frame, std::optional<double> alpha, double seconds, Timing timing,
                 std::function<void()> done) override
    {
        m_fake.animate(frame, alpha, seconds, timing, std::move(done));
    }
    void render(const CaptureCardItem& item, CaptureCardCorner corner, const PanelTheme& theme,
                CaptureCardViewPorts actions) override
    {
        m_fake.render(item, corner, theme, std::move(actions));
    }
    void clearContent() override { m_fake.clearContent(); }
    std::optional<QRectF> screenVisibleFrame() const override { return m_fake.screenVisibleFrame(); }

private:
    FakePanel& m_fake;
};

class CaptureCardControllerTest : public ::testing::Test {
protected:
    std::vector<std::unique_ptr<FakePanel>> fakes;
    Platform::FixedScreenList screens{{Platform::ScreenInfo{"main", {0, 0, 1440, 900}, {0, 0, 1440, 900}, 1},
                                       Platform::ScreenInfo{"right", {1440, 0, 1000, 800}, {1440, 0, 1000, 780}, 1}},
                                      QPointF(10, 10)};
    Platform::ManualScheduler clock;
    std::vector<FakePanel*> made;
    CaptureCardController controller{{[this] {
                                          fakes.push_back(std::make_unique<FakePanel>());
                                          made.push_back(fakes.back().get());
                                          return std::make_unique<PanelProxy>(*fakes.back());
                                      },
                                      screens, clock}};
    AppSettings settings;

    FakePanel* show(CaptureCardCorner corner = CaptureCardCorner::bottomRight)
    {
        settings.captureCardCorner = corner;
        controller.show(CaptureCardItem{}, settings);
        return made.back();
    }
    void finishAll()
    {
        for (FakePanel* panel : made)
            panel->finish();
    }
    QList<QPointF> restingOrigins()
    {
        finishAll();
        QList<QPointF> origins;
        for (CaptureCardPanel* panel : controller.panels())
            origins.append(panel->frame().topLeft());
        return origins;
    }
};

TEST_F(CaptureCardControllerTest, ThreeCardsStackFromTheCornerAndAFourthFadesTheOldest)
{
    for (const auto& [corner, ys] : std::initializer_list<std::pair<CaptureCardCorner, QList<double>>>{
             {CaptureCardCorner::bottomRight, {316, 168, 20}}, {CaptureCardCorner::topLeft, {446, 594, 742}}}) {
        controller.dismiss(false);
        made.clear();
        for (int i = 0; i < 3; ++i)
            show(corner);
        const double x = corner == CaptureCardCorner::bottomRight ? 1224 : 20;
        EXPECT_EQ(restingOrigins(), (QList<QPointF>{{x, ys[0]}, {x, ys[1]}, {x, ys[2]}}));
    }

    // The new card starts 24 points outward, transparent, and slides in.
    FakePanel* oldest = made[0];
    FakePanel* fourth = show(CaptureCardCorner::topLeft);
    EXPECT_EQ(fourth->frameValue, QRectF(-4, 742, 196, 138));
    EXPECT_EQ(fourth->alphaValue, 0);
    ASSERT_TRUE(fourth->last);
    EXPECT_EQ(fourth->last->frame, QRectF(20, 742, 196, 138));
    EXPECT_EQ(fourth->last->alpha, 1.0);
    EXPECT_DOUBLE_EQ(fourth->last->seconds, 0.18);
    EXPECT_EQ(controller.visibleCount(), 3);
    EXPECT_EQ(oldest->last->alpha, 0.0);
    oldest->finish();
    EXPECT_FALSE(oldest->front);
    EXPECT_FALSE(oldest->hasContent);
    EXPECT_EQ(restingOrigins(), (QList<QPointF>{{20, 446}, {20, 594}, {20, 742}}));
}

TEST_F(CaptureCardControllerTest, ACardGoesToTheNamedScreenOrTheOneUnderThePointer)
{
    controller.show(CaptureCardItem{}, settings, QStringLiteral("right"));
    made.back()->finish();
    EXPECT_EQ(made.back()->frameValue.topLeft(), QPointF(1440 + 1000 - 20 - 196, 20));
    controller.dismiss(false);
    screens.setPointer(QPointF(2000, 300));
    controller.show(CaptureCardItem{}, settings, QStringLiteral("gone"));
    made.back()->finish();
    EXPECT_EQ(made.back()->frameValue.topLeft(), QPointF(2224, 20));
}

TEST_F(CaptureCardControllerTest, AutoHidePausesWhileHoveredAndRestartsInFull)
{
    settings.captureCardDismissSeconds = 10;
    FakePanel* panel = show();
    clock.advance(6);
    panel->actions.onHoverChange(true);
    clock.advance(60);
    EXPECT_EQ(controller.visibleCount(), 1);
    panel->actions.onHoverChange(false);
    clock.advance(9.9);
    EXPECT_EQ(controller.visibleCount(), 1);
    clock.advance(0.2);
    EXPECT_EQ(controller.visibleCount(), 0);
    EXPECT_EQ(panel->last->alpha, 0.0);
    EXPECT_DOUBLE_EQ(panel->last->seconds, 0.15);
}

TEST_F(CaptureCardControllerTest, ZeroOrAnOutOfRangeDelayNeverHides)
{
    for (const qint64 seconds : {qint64(0), qint64(-3), qint64(5'000'000)}) {
        controller.dismiss(false);
        settings.captureCardDismissSeconds = seconds;
        FakePanel* panel = show();
        panel->actions.onHoverChange(true);
        panel->actions.onHoverChange(false);
        EXPECT_EQ(clock.pendingCount(), 0) << seconds;
        clock.advance(1e6);
        EXPECT_EQ(controller.visibleCount(), 1) << seconds;
    }
}

TEST_F(CaptureCardControllerTest, AFileDragDefersTheAutoHideAndARemovalUntilItEnds)
{
    settings.captureCardDismissSeconds = 10;
    FakePanel* panel = show();
    panel->actions.onFileDrag(true);
    clock.advance(30);
    EXPECT_EQ(controller.visibleCount(), 1);
    // Refused: the card is back and its delay starts again.
    panel->actions.onFileDrag(false);
    clock.advance(9);
    EXPECT_EQ(controller.visibleCount(), 1);
    clock.advance(2);
    EXPECT_EQ(controller.visibleCount(), 0);

    // A card pushed out of the stack mid-drag keeps its window until the drag ends.
    FakePanel* dragged = show();
    dragged->actions.onFileDrag(true);
    show();
    show();
    show();
    EXPECT_EQ(controller.visibleCount(), 3);
    EXPECT_TRUE(dragged->front);
    EXPECT_TRUE(dragged->hasContent);
    dragged->actions.onFileDrag(false);
    dragged->actions.onDismiss();
    EXPECT_FALSE(dragged->front);
    EXPECT_EQ(controller.visibleCount(), 3);
}

TEST_F(CaptureCardControllerTest, SwipesFollowSpringBackOrFlingOff)
{
    settings.captureCardDismissSeconds = 10;
    FakePanel* panel = show();
    panel->finish();
    panel->actions.onSwipe(44);
    EXPECT_EQ(panel->frameValue.topLeft(), QPointF(1268, 20));
    EXPECT_DOUBLE_EQ(panel->alphaValue, 0.675);
    clock.advance(20);
    EXPECT_EQ(controller.visibleCount(), 1) << "no auto-hide during a swipe";

    panel->actions.onSwipeEnd(40, 300);
    EXPECT_EQ(panel->last->frame, QRectF(1224, 20, 196, 138));
    EXPECT_EQ(panel->last->alpha, 1.0);
    EXPECT_DOUBLE_EQ(panel->last->seconds, 0.18);
    panel->finish();
    clock.advance(9.9);
    EXPECT_EQ(controller.visibleCount(), 1);
    clock.advance(0.2);
    EXPECT_EQ(controller.visibleCount(), 0);

    // A fling goes one card width further and is removed without a fade.
    FakePanel* older = show();
    FakePanel* flung = show();
    finishAll();
    flung->actions.onSwipeEnd(20, 1500);
    EXPECT_NEAR(flung->last->seconds, 0.22 - 0.13 * 500 / 3000, 1e-9);
    EXPECT_EQ(flung->last->frame, QRectF(1224 + 20 + 196, 20, 196, 138));
    EXPECT_EQ(flung->last->alpha, 0.0);
    flung->finish();
    EXPECT_EQ(controller.visibleCount(), 1);
    EXPECT_FALSE(flung->front);
    EXPECT_EQ(older->frameValue.topLeft(), QPointF(1224, 20)) << "the other card jumps at once";

    // Escape springs back too.
    older->actions.onSwipe(30);
    older->actions.onSwipeCancel();
    EXPECT_EQ(older->last->frame, QRectF(1224, 20, 196, 138));
}

TEST_F(CaptureCardControllerTest, HandlesActOnlyOnCardsStillInTheStack)
{
    std::optional<CaptureCardHandle> handle = controller.show(CaptureCardItem{}, settings);
    ASSERT_TRUE(handle);
    FakePanel* panel = made.back();
    handle->update(CaptureCardItem{}, settings);
    EXPECT_EQ(panel->renders, 2);
    panel->actions.onSwipeEnd(90, 0);
    panel->finish();
    EXPECT_EQ(controller.visibleCount(), 0);
    handle->update(CaptureCardItem{}, settings);
    handle->dismiss();
    EXPECT_EQ(panel->renders, 2);
    // Late reports of a removed card are ignored.
    panel->actions.onSwipe(10);
    EXPECT_NE(panel->frameValue.x(), 1234);

    settings.captureCardEnabled = false;
    EXPECT_FALSE(controller.show(CaptureCardItem{}, settings));
}

}  // namespace
