// The session controller's own rules: what it publishes and when, clamping,
// the text of a text sticker and the window size for a scale.
#include "FakeStickerWindow.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <vector>

using namespace NebrikShared;

TEST(PinnedImageSessionController, StartsAtTheGivenScaleUnclampedAndPublishesNothing)
{
    PinnedImageSessionController session(QSizeF(2000, 1000), 0.004, Platform::Scheduler::shared());
    EXPECT_DOUBLE_EQ(session.scale(), 0.004);
    EXPECT_EQ(session.percent(), 0);
    EXPECT_EQ(session.initialSize(), QSizeF(2000, 1000));
    EXPECT_DOUBLE_EQ(session.opacity(), 1.0);
    EXPECT_DOUBLE_EQ(session.textFontSize(), 15.0);
    EXPECT_FALSE(session.isVisible());
    EXPECT_EQ(session.minimumResizeSize(), QSizeF(160, 90));
    EXPECT_EQ(PinnedImageSessionController(QSizeF(10, 10), 0.505, Platform::Scheduler::shared()).percent(), 51);
}

TEST(PinnedImageSessionController, OpacityIsClampedAndOnlyRealChangesAreReported)
{
    struct Step {
        double requested;
        double expected;
        bool reported;
    };
    PinnedImageSessionController session(QSizeF(100, 100), 1, Platform::Scheduler::shared());
    // std::vector: Qt 6.4 compares two empty QLists with memcmp on a null pointer.
    std::vector<double> reported;
    session.onOpacityDidChange = [&](double value) { reported.push_back(value); };
    QSignalSpy changed(&session, &PinnedImageSessionController::changed);
    const Step steps[] = {
        {.requested = -0.3, .expected = 0.0, .reported = true},
        {.requested = 1.7, .expected = 1.0, .reported = true},
        {.requested = 1.00005, .expected = 1.0, .reported = false},
        {.requested = 0.99995, .expected = 1.0, .reported = false},
        {.requested = 0.5, .expected = 0.5, .reported = true},
    };
    for (const Step& step : steps) {
        reported.clear();
        session.setOpacity(step.requested);
        EXPECT_DOUBLE_EQ(session.opacity(), step.expected) << step.requested;
        EXPECT_EQ(reported, step.reported ? std::vector<double>{step.expected} : std::vector<double>{})
            << step.requested;
    }
    EXPECT_EQ(changed.count(), 3);
}

TEST(PinnedImageSessionController, RaisingOpacityAboveTheThresholdEndsTheCommandReveal)
{
    PinnedImageSessionController session(QSizeF(100, 100), 1, Platform::Scheduler::shared());
    session.setOpacity(0);
    session.setCommandRevealingTransparentSticker(true);
    session.setOpacity(0.00005);
    EXPECT_TRUE(session.isCommandRevealingTransparentSticker());
    session.setOpacity(0.2);
    EXPECT_FALSE(session.isCommandRevealingTransparentSticker());
}

TEST(PinnedImageSessionController, InitialTextMarksATextStickerAndCodeStartsSmaller)
{
    PinnedImageSessionController note(QSizeF(400, 120), 1, Platform::Scheduler::shared());
    note.text().setInitial(QStringLiteral("Buy milk"), false);
    EXPECT_TRUE(note.text().isTextSticker());
    EXPECT_EQ(note.textContent(), QStringLiteral("Buy milk"));
    EXPECT_FALSE(note.isCodeText());
    EXPECT_DOUBLE_EQ(note.textFontSize(), 15.0);
    // Content that is already there stays.
    note.text().setInitial(QStringLiteral("other"), true);
    EXPECT_EQ(note.textContent(), QStringLiteral("Buy milk"));
    EXPECT_FALSE(note.isCodeText());

    PinnedImageSessionController code(QSizeF(400, 120), 1, Platform::Scheduler::shared());
    code.text().setInitial(QStringLiteral("int main() {}"), true);
    EXPECT_TRUE(code.isCodeText());
    EXPECT_DOUBLE_EQ(code.textFontSize(), 13.0);
    code.text().setCode(false);
    EXPECT_FALSE(code.isCodeText());

    PinnedImageSessionController image(QSizeF(400, 120), 1, Platform::Scheduler::shared());
    image.text().setCode(true);
    EXPECT_FALSE(image.isCodeText());
}

TEST(PinnedImageSessionController, FontSizeIsClampedToItsRange)
{
    PinnedImageSessionController session(QSizeF(400, 120), 1, Platform::Scheduler::shared());
    for (auto [requested, expected] : {std::pair{100.00001, 100.0}, {4.0, 10.0}, {33.5, 33.5}}) {
        session.text().setFontSize(requested);
        EXPECT_DOUBLE_EQ(session.textFontSize(), expected) << requested;
    }
}

TEST(PinnedImageSessionController, WindowSizeFollowsScaleAndTurnsAndTheTextureLimitTheBackingScale)
{
    PinnedImageSessionController session(QSizeF(300, 200), 1, Platform::Scheduler::shared());
    EXPECT_EQ(session.windowSize(1), QSizeF(300, 200));
    EXPECT_EQ(session.windowSize(1, 1), QSizeF(200, 300));
    EXPECT_EQ(session.windowSize(0.5, 3), QSizeF(100, 150));
    EXPECT_EQ(session.windowSize(0.001), QSizeF(1, 1));

    PinnedImageSessionController large(QSizeF(4000, 3000), 1, Platform::Scheduler::shared());
    // Without a window the backing scale is taken as 2.
    EXPECT_DOUBLE_EQ(large.textureSafeMaxScale(), 1.5);
    FakeStickerWindow window(1.0);
    large.place().setWindow(&window);
    EXPECT_DOUBLE_EQ(large.textureSafeMaxScale(), 3.0);
    EXPECT_DOUBLE_EQ(PinnedImageSessionController(QSizeF(0, 0), 1, Platform::Scheduler::shared()).textureSafeMaxScale(),
                     5.0);
}

TEST(PinnedImageSessionController, FrameAndVisibilityArePublishedOnChangeOnly)
{
    PinnedImageSessionController session(QSizeF(300, 200), 1, Platform::Scheduler::shared());
    QSignalSpy frames(&session, &PinnedImageSessionController::frameChanged);
    QSignalSpy visibility(&session, &PinnedImageSessionController::visibleChanged);
    session.setFrame(QRectF(10, 20, 300, 200));
    session.setFrame(QRectF(10, 20, 300, 200));
    session.setVisible(true);
    session.setVisible(true);
    session.setVisible(false);
    EXPECT_EQ(frames.count(), 1);
    EXPECT_EQ(visibility.count(), 2);
    EXPECT_EQ(session.frame(), QRectF(10, 20, 300, 200));
}
