// A sticker's chrome part over a real session, a fake chrome and a hand-driven
// clock: the session's moves, hiding and fading reach the chrome, a fully
// transparent sticker has its pointer polled, and ending the part discards the
// chrome and leaves nothing behind that still calls it.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerChrome.h"

#include "FakeControlsOverlay.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedChromeRevealController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "Platform/Concurrency/Scheduler.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using Testing::FakeOverlay;

namespace {

struct ChromeRig {
    Platform::ManualScheduler clock;
    PinnedImageSessionController session{QSizeF(300, 200), 1.0, clock};
    FakeOverlay* overlay = new FakeOverlay;
    bool discarded = false;
    QPointF pointer{-500, -500};
    std::unique_ptr<PinnedStickerChrome> chrome;

    ChromeRig()
    {
        session.setFrame(QRectF(100, 100, 300, 200));
        session.setVisible(true);
        overlay->discarded = &discarded;
        chrome =
            std::make_unique<PinnedStickerChrome>(std::unique_ptr<PinnedImageControlsOverlay>(overlay), session, clock,
                                                  PinnedStickerChrome::Sticker{
                                                      .hasWindow = [] { return true; },
                                                      .pointerLocation = [this] { return pointer; },
                                                      .isEditing = [] { return false; },
                                                  });
    }
};

TEST(PinnedStickerChromePart, TheSessionsMovesHidingAndFadingReachTheChrome)
{
    ChromeRig rig;
    rig.chrome->reveal().revealControlsTransiently();
    ASSERT_TRUE(rig.overlay->isVisible());
    const int layouts = rig.overlay->layouts;
    rig.session.setFrame(QRectF(150, 100, 300, 200));
    EXPECT_GT(rig.overlay->layouts, layouts);
    rig.session.setVisible(false);
    EXPECT_FALSE(rig.overlay->isVisible());

    // Faded to nothing: the pointer is polled, and over the sticker shows the chrome.
    rig.session.setVisible(true);
    rig.session.setOpacity(0);
    EXPECT_TRUE(rig.chrome->pollsPointer());
    rig.pointer = {250, 200};
    rig.clock.advance(PinnedChromeRevealController::hideDelay / 10);
    EXPECT_TRUE(rig.overlay->isVisible());
    rig.session.setOpacity(0.5);
    EXPECT_FALSE(rig.chrome->pollsPointer());
}

TEST(PinnedStickerChromePart, EndingItDiscardsTheChromeAndUnhooksTheSession)
{
    ChromeRig rig;
    rig.session.setOpacity(0);
    ASSERT_TRUE(rig.chrome->pollsPointer());
    rig.chrome.reset();
    EXPECT_TRUE(rig.discarded);
    EXPECT_FALSE(rig.session.onOpacityDidChange);
    EXPECT_FALSE(rig.session.onTransformAnimationWillStart);
    EXPECT_FALSE(rig.session.onTransformAnimationDidFinish);
    // The poll already scheduled and later session changes find nothing to call.
    rig.clock.advance(1);
    rig.session.setFrame(QRectF(0, 0, 300, 200));
    rig.session.setVisible(false);
}

}  // namespace
