// The image view as the session's transform host, inside a real sticker panel on
// the offscreen platform and a hand-driven clock: the spin and the flip, a view
// replaced mid-animation, and the edges a press resizes from.
#include "NebrikShared/Capture/PinnedContent/Image/UI/PinnedImageView.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"
#include "Platform/Concurrency/Scheduler.h"
#include "StickerTestEnvironment.h"
#include "TestSupport/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Edge = PinnedImageResizeEdge;

namespace {

class PinnedImageHostTest : public ::testing::Test {
protected:
    PinnedImageHostTest()
    {
        PinnedStickerEnvironment environment = test.environment();
        environment.makeWindow = &PinnedStickerEnvironment::makePanel;
        controller =
            std::make_unique<PinnedImageWindowController>(QUuid::createUuid(), imagePayload({1, 1}, QSizeF(300, 200)),
                                                          nullptr, std::nullopt,
                                                          PinnedImageWindowController::Callbacks{}, environment);
        controller->show(true);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return panel().isVisible() && view()->isVisible(); }));
    }
    ~PinnedImageHostTest() override { controller.reset(); }

    PinnedImagePanel& panel() const { return *static_cast<PinnedImagePanel*>(controller->window()); }
    PinnedImageSessionController& session() const { return controller->sessionController(); }
    PinnedImageView* view() const { return static_cast<PinnedImageView*>(panel().contentView()); }

    Platform::ManualScheduler clock;
    StickerTestEnvironment test{clock};
    std::unique_ptr<PinnedImageWindowController> controller;
};

}  // namespace

TEST_F(PinnedImageHostTest, ASpinGrowsTheWindowToTheTurningPictureAndEndsInTheNewShape)
{
    const QRectF start = session().frame();
    ASSERT_EQ(start.size(), QSizeF(300, 200));
    int finished = 0;
    session().onTransformAnimationDidFinish = [&] { ++finished; };
    session().rotate90DegreesClockwise();
    EXPECT_TRUE(session().isAnimatingTransform());
    // (300 + 200) / √2 ≈ 353.6 on a side, about the same centre.
    EXPECT_EQ(session().frame().size(), QSizeF(354, 354));
    EXPECT_NEAR(session().frame().center().x(), start.center().x(), 0.5);
    EXPECT_NEAR(session().frame().center().y(), start.center().y(), 0.5);

    clock.advance(0.1);
    EXPECT_TRUE(session().isAnimatingTransform());
    EXPECT_EQ(session().rotationQuarterTurns(), 0);
    clock.advance(0.2);
    EXPECT_FALSE(session().isAnimatingTransform());
    EXPECT_EQ(session().rotationQuarterTurns(), 1);
    EXPECT_EQ(session().frame(), QRectF(start.center().x() - 100, start.center().y() - 150, 200, 300));
    EXPECT_EQ(finished, 1);
}

TEST_F(PinnedImageHostTest, AFlipTurnsThePictureOverAndThenCommitsTheFlag)
{
    session().flipHorizontally();
    EXPECT_TRUE(view()->isAnimatingTransform());
    EXPECT_FALSE(session().flipHorizontal());
    clock.advance(PinnedImageView::flipDuration + 0.05);
    EXPECT_FALSE(view()->isAnimatingTransform());
    EXPECT_TRUE(session().flipHorizontal());
    EXPECT_FALSE(session().isAnimatingTransform());
}

TEST_F(PinnedImageHostTest, AViewReplacedMidSpinLeavesTheStickerAsItWasAndReadyToTurn)
{
    const QRectF start = session().frame();
    session().rotate90DegreesClockwise();
    clock.advance(0.1);
    ASSERT_TRUE(session().isAnimatingTransform());

    auto* replacement = new PinnedImageView(QImage(300, 200, QImage::Format_RGB32), {}, true, session(), clock, {});
    panel().setContentView(replacement);
    EXPECT_FALSE(session().isAnimatingTransform());
    EXPECT_EQ(session().rotationQuarterTurns(), 0);
    EXPECT_EQ(session().frame(), start);
    clock.advance(1);
    EXPECT_EQ(session().rotationQuarterTurns(), 0);

    // The new view is the host now.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return replacement->isVisible(); }));
    session().rotate90DegreesClockwise();
    EXPECT_TRUE(replacement->isAnimatingTransform());
    clock.advance(0.3);
    EXPECT_EQ(session().rotationQuarterTurns(), 1);
}

TEST_F(PinnedImageHostTest, APressResizesFromEdgesAndCorners)
{
    ASSERT_EQ(view()->size(), QSize(300, 200));
    struct Case {
        QPointF point;  // in the view, top-left origin
        std::optional<Edge> edge;
    };
    const Case cases[] = {
        {{5, 5}, Edge::topLeft},         {{295, 5}, Edge::topRight}, {{11, 189}, Edge::bottomLeft},
        {{299, 199}, Edge::bottomRight}, {{3, 100}, Edge::left},     {{296, 100}, Edge::right},
        {{150, 7}, Edge::top},           {{150, 193}, Edge::bottom}, {{150, 100}, std::nullopt},
        {{20, 100}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view()->resizeEdge(c.point), c.edge) << c.point.x() << ", " << c.point.y();
}
