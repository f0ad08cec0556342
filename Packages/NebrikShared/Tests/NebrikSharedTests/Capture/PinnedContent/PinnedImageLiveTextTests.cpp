// Selecting the text of an image sticker, inside a real sticker panel on the
// offscreen platform with an analyser the test answers: the words come over the
// picture as it is shown, a drag across them selects instead of moving the
// sticker, and leaving the mode drops the words and any late recognition.
#include "NebrikShared/Capture/PinnedContent/Image/UI/PinnedImageView.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"
#include "NebrikShared/Shared/TextRecognition/UI/LiveTextOverlayView.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Shared/TextRecognition/LiveTextFixtures.h"
#include "StickerTestEnvironment.h"
#include "TestSupport/TestSupport.h"

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

class PinnedImageLiveTextTest : public ::testing::Test {
protected:
    PinnedImageLiveTextTest()
    {
        PinnedStickerEnvironment environment = test.environment();
        environment.makeWindow = &PinnedStickerEnvironment::makePanel;
        // A 1000 × 500 picture shown at half size: the fixture's words at half
        // their pixel positions.
        controller =
            std::make_unique<PinnedImageWindowController>(QUuid::createUuid(),
                                                          imagePayload({1000, 500}, QSizeF(500, 250)), nullptr,
                                                          std::nullopt, PinnedImageWindowController::Callbacks{},
                                                          environment);
        controller->show(true);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return panel().isVisible() && view()->isVisible(); }));
        view()->setImageAnalyzer(&analyzer);
    }
    ~PinnedImageLiveTextTest() override { controller.reset(); }

    PinnedImagePanel& panel() const { return *static_cast<PinnedImagePanel*>(controller->window()); }
    PinnedImageSessionController& session() const { return controller->sessionController(); }
    PinnedImageView* view() const { return static_cast<PinnedImageView*>(panel().contentView()); }
    QWindow* window() const { return panel().windowHandle(); }

    Platform::ManualScheduler clock;
    StickerTestEnvironment test{clock};
    LiveTextFixtures::ManualAnalyzer analyzer;
    std::unique_ptr<PinnedImageWindowController> controller;
};

}  // namespace

TEST_F(PinnedImageLiveTextTest, TheWordsComeOverThePictureAndADragSelectsThemWithoutMovingTheSticker)
{
    ASSERT_EQ(view()->size(), QSize(500, 250));
    EXPECT_EQ(view()->liveTextOverlay(), nullptr);
    session().beginImageTextSelection();
    ASSERT_EQ(analyzer.calls.size(), 1);
    EXPECT_EQ(analyzer.calls[0].image.size(), QSize(1000, 500));
    LiveTextOverlayView* overlay = view()->liveTextOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), view()->rect());
    analyzer.finish(0, LiveTextFixtures::twoLinesAndACode());
    EXPECT_TRUE(overlay->overlay()->highlightsSelectableItems());

    // From "alpha" (150, 120 in the picture) across to "delta" (160, 220).
    const QRectF frame = session().frame();
    QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(75, 60));
    QTest::mouseMove(window(), QPoint(78, 90));
    QTest::mouseMove(window(), QPoint(80, 110));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(80, 110));
    EXPECT_EQ(overlay->overlay()->selectedText(), QStringLiteral("alpha beta gamma\ndelta"));
    EXPECT_EQ(panel().selectedLiveText(), QStringLiteral("alpha beta gamma\ndelta"));
    EXPECT_EQ(session().frame(), frame);

    // Off the words: a drag does not move the sticker, a double click does not
    // close it, and an edge does not resize it.
    QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(250, 200));
    QTest::mouseMove(window(), QPoint(300, 230));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(300, 230));
    QTest::mouseDClick(window(), Qt::LeftButton, {}, QPoint(250, 200));
    QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(2, 125));
    QTest::mouseMove(window(), QPoint(40, 125));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(40, 125));
    EXPECT_EQ(session().frame(), frame);
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().selectedLiveText(), std::nullopt);

    // Leaving the mode takes the words away; the next time they are found again.
    session().finishImageTextSelection();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_TRUE(overlay->overlay()->items().isEmpty());
    QTest::mouseDClick(window(), Qt::LeftButton, {}, QPoint(250, 200));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !panel().isVisible(); }));
}

TEST_F(PinnedImageLiveTextTest, ATurnedPictureIsReadAsShownAndALateRecognitionIsDropped)
{
    session().rotate90DegreesClockwise();
    clock.advance(PinnedImageView::spinDuration + 0.05);
    ASSERT_EQ(session().rotationQuarterTurns(), 1);

    session().beginImageTextSelection();
    ASSERT_EQ(analyzer.calls.size(), 1);
    EXPECT_EQ(analyzer.calls[0].image.size(), QSize(500, 1000));
    session().finishImageTextSelection();
    EXPECT_TRUE(analyzer.calls[0].cancelled->load());
    analyzer.finish(0, LiveTextFixtures::twoLinesAndACode());
    EXPECT_TRUE(view()->liveTextOverlay()->overlay()->items().isEmpty());

    // Selecting again recognises again, and its answer shows.
    session().beginImageTextSelection();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return analyzer.calls.size() == 2; }));
    analyzer.finish(1, LiveTextFixtures::oneWord(QStringLiteral("turned")));
    EXPECT_EQ(view()->liveTextOverlay()->overlay()->items().size(), 1);
}
