// Annotating an image sticker in place, in a real sticker panel on the
// offscreen platform: the canvas takes the content's place with the toolbar
// and the crop frame beside it; finishing shows the edited picture and tells
// the manager; cancelling and a picture that cannot be made keep what was.
#include "../PinnedImageFixtures.h"
#include "../StickerTestEnvironment.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasView.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationRecognitionRow.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationToolbar.h"
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/PinnedContent/Editing/PinnedImageEditRecognition.h"
#include "NebrikShared/Capture/PinnedContent/Editing/UI/PinnedImageCropOverlayWindow.h"
#include "NebrikShared/Capture/PinnedContent/Editing/UI/PinnedImageEditSession.h"
#include "NebrikShared/Capture/PinnedContent/Image/UI/PinnedImageView.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"
#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Shared/TextRecognition/LiveTextFixtures.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

class PinnedImageEditingTest : public ::testing::Test {
protected:
    void open(PinnedContentPayload payload)
    {
        Platform::Scheduler::setSharedForTesting(&clock);
        PinnedStickerEnvironment environment = test.environment();
        environment.makeWindow = &PinnedStickerEnvironment::makePanel;
        PinnedImageWindowController::Callbacks callbacks;
        callbacks.onContentChanged = [this] { ++contentChanges; };
        controller = std::make_unique<PinnedImageWindowController>(QUuid::createUuid(), std::move(payload), nullptr,
                                                                   std::nullopt, callbacks, environment);
        controller->show(true);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return panel().isVisible(); }));
    }
    ~PinnedImageEditingTest() override
    {
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Platform::Scheduler::setSharedForTesting(nullptr);
    }

    PinnedImagePanel& panel() const { return *static_cast<PinnedImagePanel*>(controller->window()); }
    PinnedImageEditSession& edit() const { return *controller->editSession(); }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    Platform::ManualScheduler clock;
    StickerTestEnvironment test;
    std::unique_ptr<PinnedImageWindowController> controller;
    int contentChanges = 0;
};

}  // namespace

TEST_F(PinnedImageEditingTest, EditingPutsTheCanvasInTheStickerWithTheToolbarAndTheFrame)
{
    open(imagePayload({400, 300}));
    ASSERT_TRUE(controller->beginEditing());
    EXPECT_TRUE(controller->isEditing());
    EXPECT_EQ(panel().contentView(), edit().canvas());
    EXPECT_TRUE(edit().canvas()->isCropRegionMode());
    EXPECT_FALSE(edit().editor().options().allowsCropTool);
    ASSERT_TRUE(edit().toolbarWindow()->isVisible());
    ASSERT_TRUE(edit().cropOverlayWindow()->isVisible());
    EXPECT_EQ(edit().cropOverlayWindow()->geometry(), panel().geometry().adjusted(-16, -16, 16, 16));
    // Centred 8 under the sticker (Qt's y down).
    const QRect toolbar = edit().toolbarWindow()->geometry();
    EXPECT_EQ(toolbar.top(), panel().geometry().bottom() + 1 + 8);
    EXPECT_NEAR(toolbar.center().x(), panel().geometry().center().x(), 1);
    // A second begin does nothing.
    EXPECT_FALSE(controller->beginEditing());
}

TEST_F(PinnedImageEditingTest, FinishingShowsTheCroppedPictureAndTellsTheManager)
{
    open(imagePayload({400, 300}));
    ASSERT_TRUE(controller->beginEditing());
    clock.advance(0.01);
    auto* overlay = static_cast<PinnedImageCropOverlayWindow*>(edit().cropOverlayWindow());
    const QRectF image = overlay->chrome().imageRect();
    ASSERT_GT(image.width(), 0);
    // The bottom-right handle 100 px in (the canvas shows the picture 1:1).
    const QPointF corner = overlay->chrome().viewCropRect().bottomRight();
    overlay->chrome().press(corner);
    const auto dragged = overlay->chrome().drag(corner - QPointF(100, 100));
    ASSERT_TRUE(dragged.cropRect);
    overlay->onCropRectChanged(*dragged.cropRect);
    const QRectF before = controller->sessionController().frame();
    edit().finish(AnnotationAction::pin);
    settle();
    EXPECT_FALSE(controller->isEditing());
    const auto* payload = controller->payload().get<PinnedImagePayload>();
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->image.size(), QSize(300, 200));
    EXPECT_EQ(payload->pasteboardType, QStringLiteral("public.png"));
    EXPECT_TRUE(std::holds_alternative<PinnedImagePayload::ImageData>(payload->source));
    EXPECT_EQ(contentChanges, 1);
    // The top-left corner stays.
    const QRectF after = controller->sessionController().frame();
    EXPECT_EQ(after.size(), QSizeF(300, 200));
    EXPECT_EQ(after.left(), before.left());
    EXPECT_EQ(after.bottom(), before.bottom());
    EXPECT_NE(panel().contentView(), nullptr);
}

TEST_F(PinnedImageEditingTest, CancellingAndAFailedPictureKeepWhatWas)
{
    open(imagePayload({400, 300}));
    const QByteArray oldData = controller->payload().get<PinnedImagePayload>()->data;
    ASSERT_TRUE(controller->beginEditing());
    edit().flatten = [] { return std::optional<QByteArray>(); };
    edit().finish(AnnotationAction::copy);
    EXPECT_TRUE(controller->isEditing());
    EXPECT_TRUE(edit().showsFailure());
    // A picture that cannot be read back is refused too.
    edit().flatten = [] { return std::optional<QByteArray>(QByteArray("not a png")); };
    edit().finish(AnnotationAction::pin);
    EXPECT_TRUE(controller->isEditing());
    EXPECT_EQ(contentChanges, 0);
    controller->cancelEditing();
    settle();
    EXPECT_FALSE(controller->isEditing());
    EXPECT_EQ(controller->payload().get<PinnedImagePayload>()->data, oldData);
    EXPECT_EQ(controller->sessionController().frame().size(), QSizeF(400, 300));
    EXPECT_EQ(contentChanges, 0);
}

TEST_F(PinnedImageEditingTest, KeysFinishCancelOrGoOnToTheCanvas)
{
    open(imagePayload({400, 300}));
    ASSERT_TRUE(controller->beginEditing());
    EXPECT_FALSE(edit().handleKey({Qt::Key_R, Qt::NoModifier}));
    EXPECT_TRUE(edit().handleKey({Qt::Key_Escape, Qt::NoModifier}));
    settle();
    EXPECT_FALSE(controller->isEditing());
    ASSERT_TRUE(controller->beginEditing());
    EXPECT_TRUE(edit().handleKey({Qt::Key_P, Qt::ControlModifier}));
    settle();
    EXPECT_FALSE(controller->isEditing());
    EXPECT_EQ(contentChanges, 1);
}

TEST_F(PinnedImageEditingTest, AnimatedImagesAreNotAnnotated)
{
    PinnedImagePayload gif = *imagePayload({40, 30}).get<PinnedImagePayload>();
    gif.data = PinnedImageFixtures::gif(3);
    gif.pasteboardType = QStringLiteral("com.compuserve.gif");
    open(gif);
    EXPECT_FALSE(controller->beginEditing());
    EXPECT_FALSE(controller->isEditing());
}

TEST_F(PinnedImageEditingTest, RecognitionModeLaysTheWordsOverThePictureOnTheCanvas)
{
    // A 1000 × 500 picture shown at half size.
    open(imagePayload({1000, 500}, QSizeF(500, 250)));
    OCRLanguagePreference::setLanguages({"en-US"});
    LiveTextFixtures::ManualAnalyzer analyzer;
    static_cast<PinnedImageView*>(panel().contentView())->setImageAnalyzer(&analyzer);
    ASSERT_TRUE(controller->beginEditing());
    clock.advance(0.01);
    AnnotationCanvasView* canvas = edit().canvas();
    ASSERT_TRUE(edit().editor().options().supportsOCR);
    EXPECT_TRUE(edit().editor().options().supportsTranslation);
    auto* toolbar = edit().toolbarWindow()->findChild<AnnotationToolbar*>();
    ASSERT_TRUE(toolbar && toolbar->recognitionButton());
    ASSERT_TRUE(toolbar->translateButton());
    EXPECT_FALSE(toolbar->translateButton()->isEnabled());

    QTest::mouseClick(toolbar->recognitionButton(), Qt::LeftButton);
    EXPECT_TRUE(edit().editor().recognition().ocrMode());
    // The recognition row takes the toolbar's second row.
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return toolbar->secondRowLayout().row == AnnotationToolbarModel::SecondRow::recognition; }));
    EXPECT_TRUE(toolbar->findChild<AnnotationRecognitionRow*>());
    LiveTextOverlayView* words = edit().liveTextView();
    ASSERT_TRUE(words);
    EXPECT_EQ(words->parentWidget(), canvas);
    EXPECT_EQ(words->geometry(), canvas->rect());
    EXPECT_EQ(words->focusPolicy(), Qt::NoFocus) << "keys stay with the canvas";
    ASSERT_EQ(analyzer.calls.size(), 1);
    EXPECT_EQ(analyzer.calls[0].image.size(), QSize(1000, 500)) << "the whole picture, at its own size";
    analyzer.finish(0, LiveTextFixtures::twoLinesAndACode());
    // The boxes sit on the picture as the canvas draws it.
    const QRectF area = canvas->logic().mapping().contentRect();
    ASSERT_GT(area.width(), 0);
    EXPECT_EQ(words->imageArea(), area);
    const QRectF alpha = words->overlay()->itemRect(0, area.size()).translated(area.topLeft());
    EXPECT_EQ(alpha, canvas->logic().mapping().viewRect(QRectF(100, 100, 100, 40)));

    // The sticker grows: the boxes follow the picture.
    panel().resize(QSize(800, 400));
    QCoreApplication::processEvents();
    canvas->repaint();
    EXPECT_EQ(words->geometry(), canvas->rect());
    EXPECT_EQ(words->imageArea(), canvas->logic().mapping().contentRect());
    EXPECT_NE(words->imageArea(), area);

    // E on the canvas leaves the mode and takes the words away.
    QTest::keyClick(canvas, Qt::Key_E);
    EXPECT_FALSE(edit().editor().recognition().ocrMode());
    settle();
    EXPECT_FALSE(edit().liveTextView());
    // Back on, then the edit ends: nothing of the mode is left.
    QTest::keyClick(canvas, Qt::Key_E);
    ASSERT_TRUE(edit().liveTextView());
    controller->cancelEditing();
    settle();
    EXPECT_FALSE(controller->isEditing());
    EXPECT_EQ(analyzer.calls.size(), 2);
    EXPECT_TRUE(analyzer.calls[1].cancelled->load());
}
