// Recognised text while a sticker's picture is edited, driven by an analyser
// and a QR reader the test answers and a scheduler it moves: the overlay comes
// and goes with the editor's mode, the merged text and its state, the 0.8 s
// outline, copy-all, and late answers that must be dropped.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/PinnedContent/Editing/PinnedImageEditRecognition.h"
#include "NebrikShared/Shared/TextRecognition/LiveTextOverlay.h"
#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Shared/TextRecognition/LiveTextFixtures.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>

using namespace NebrikShared;
using LiveTextFixtures::ManualAnalyzer;
using LiveTextFixtures::twoLinesAndACode;
using OCRState = AnnotationRecognitionRun::OCRState;

namespace {

class EditRecognitionTest : public ::testing::Test {
protected:
    EditRecognitionTest()
    {
        Platform::UserDefaults::setStandardForTesting(&defaults);
        OCRLanguagePreference::setLanguages({"en-US"});
        NebrikAnnotation::AnnotationDocument document;
        document.base = QImage(1000, 500, QImage::Format_RGB32);
        document.base.fill(Qt::white);
        NebrikShared::AnnotationEditorOptions options;
        options.persistsDefaults = false;
        options.supportsOCR = true;
        editor = std::make_unique<AnnotationEditorController>(std::move(document), std::move(options), defaults, clock,
                                                              NebrikAnnotation::PixelBufferPool::shared());
        PinnedImageEditRecognition::OverlayHost host;
        host.show = [this]() -> LiveTextOverlay* {
            ++shown;
            overlay = std::make_unique<LiveTextOverlay>();
            return overlay.get();
        };
        host.remove = [this] {
            ++removed;
            overlay.reset();
        };
        PinnedImageEditRecognition::Services services{clock, board, &analyzer, {}};
        services.readQRPayloads = [this](const QImage&, QObject* context, std::function<void(QStringList)> done) {
            qrContexts.append(context);
            qrAnswers.append(std::move(done));
        };
        recognition = std::make_unique<PinnedImageEditRecognition>(*editor, services, host);
    }
    ~EditRecognitionTest() override
    {
        recognition.reset();
        editor.reset();
        Platform::UserDefaults::setStandardForTesting(nullptr);
    }

    void toggle() { editor->recognition().setOcrMode(!editor->recognition().ocrMode()); }
    QString boardText() const
    {
        for (const auto& r : board.representations())
            if (r.mimeType.startsWith(QStringLiteral("text/plain")))
                return QString::fromUtf8(r.data);
        return {};
    }

    Platform::UserDefaults defaults;
    Platform::ManualScheduler clock;
    Platform::Pasteboard& board = Platform::Pasteboard::withName(QStringLiteral("edit-recognition-test"));
    ManualAnalyzer analyzer;
    std::unique_ptr<LiveTextOverlay> overlay;
    int shown = 0;
    int removed = 0;
    QList<QObject*> qrContexts;
    QList<std::function<void(QStringList)>> qrAnswers;
    std::unique_ptr<AnnotationEditorController> editor;
    std::unique_ptr<PinnedImageEditRecognition> recognition;
};

}  // namespace

TEST_F(EditRecognitionTest, TurningTheModeOnRecognisesThePictureAndOutlinesTheItemsForPointEightSeconds)
{
    EXPECT_TRUE(recognition->isSupported());
    EXPECT_FALSE(recognition->copyAll()) << "nothing known yet";
    toggle();
    ASSERT_EQ(shown, 1);
    ASSERT_EQ(analyzer.calls.size(), 1);
    EXPECT_EQ(analyzer.calls[0].image.size(), QSize(1000, 500));
    EXPECT_EQ(editor->recognition().ocrState(), OCRState(AnnotationRecognitionRun::OCRRunning{}));
    EXPECT_TRUE(recognition->isRunning());

    analyzer.finish(0, twoLinesAndACode());
    EXPECT_FALSE(recognition->isRunning());
    EXPECT_EQ(overlay->analysis(), twoLinesAndACode());
    EXPECT_EQ(recognition->text(), QStringLiteral("alpha beta gamma\ndelta epsilon\nhttps://qr.example/pay"));
    EXPECT_EQ(editor->recognition().ocrState(), OCRState(AnnotationRecognitionRun::OCRReady{true}));
    EXPECT_TRUE(overlay->highlightsSelectableItems());
    clock.advance(0.79);
    EXPECT_TRUE(overlay->highlightsSelectableItems());
    clock.advance(0.01);
    EXPECT_FALSE(overlay->highlightsSelectableItems());
    EXPECT_TRUE(qrAnswers.isEmpty()) << "the analysis holds the codes";

    // Copy-all through the editor's command: the merged text as our own write.
    ASSERT_TRUE(editor->recognition().canCopyAllText());
    EXPECT_TRUE(editor->recognition().copyAllText());
    EXPECT_EQ(boardText(), *recognition->text());
    EXPECT_TRUE(board.isOwnedByThisProcess());
}

TEST_F(EditRecognitionTest, AQRPayloadAlreadyInTheTextIsMergedOnce)
{
    toggle();
    NebrikShared::ImageAnalysis analysis = twoLinesAndACode();
    analysis.lines[1].text = QStringLiteral("see https://qr.example/pay");
    analysis.codes.append({QStringLiteral("  second code "), {}});
    analysis.codes.append({QStringLiteral("second code"), {}});
    analyzer.finish(0, analysis);
    EXPECT_EQ(recognition->text(), QStringLiteral("alpha beta gamma\nsee https://qr.example/pay\nsecond code"));
}

TEST_F(EditRecognitionTest, LeavingTheModeRemovesTheOverlayAndDropsWhatIsStillComing)
{
    toggle();
    analyzer.finish(0, twoLinesAndACode());
    // Off within 0.8 s: the overlay goes, the pending outline reset does nothing.
    toggle();
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(overlay);
    EXPECT_FALSE(recognition->overlay());
    EXPECT_FALSE(recognition->text());
    EXPECT_EQ(editor->recognition().ocrState(), OCRState(AnnotationRecognitionRun::OCRIdle{}));
    clock.advance(1);
    EXPECT_FALSE(editor->recognition().copyAllText());

    // On, off and on again before the first answer: one overlay, one recognition.
    toggle();
    toggle();
    toggle();
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(removed, 2);
    // The chain starts the newest once the voided one has ended.
    ASSERT_EQ(analyzer.calls.size(), 2);
    EXPECT_TRUE(analyzer.calls[1].cancelled->load());
    analyzer.finish(1, twoLinesAndACode());
    EXPECT_FALSE(overlay->analysis()) << "a voided answer is dropped";
    EXPECT_EQ(editor->recognition().ocrState(), OCRState(AnnotationRecognitionRun::OCRRunning{}));
    ASSERT_EQ(analyzer.calls.size(), 3);
    analyzer.finish(2, LiveTextFixtures::oneWord(QStringLiteral("newest")));
    EXPECT_EQ(recognition->text(), QStringLiteral("newest"));

    // The same value published again changes nothing; the session's end leaves the mode.
    editor->recognition().setOcrMode(true);
    EXPECT_EQ(shown, 3);
    recognition->end();
    EXPECT_EQ(removed, 3);
    EXPECT_EQ(editor->recognition().ocrState(), OCRState(AnnotationRecognitionRun::OCRIdle{}));
}

TEST_F(EditRecognitionTest, AFailedAnalysisStillReadsTheQRCodesAndNothingFoundCopiesNothing)
{
    toggle();
    analyzer.finish(0, std::nullopt);
    ASSERT_EQ(qrAnswers.size(), 1);
    EXPECT_EQ(qrContexts[0], recognition.get());
    EXPECT_EQ(editor->recognition().ocrState(), OCRState(AnnotationRecognitionRun::OCRRunning{}));
    qrAnswers[0]({QStringLiteral("WIFI:S:home;;")});
    EXPECT_EQ(recognition->text(), QStringLiteral("WIFI:S:home;;"));
    EXPECT_EQ(editor->recognition().ocrState(), OCRState(AnnotationRecognitionRun::OCRReady{true}));

    // Again with nothing at all: none known, and copy-all leaves the board alone.
    toggle();
    toggle();
    analyzer.finish(1, NebrikShared::ImageAnalysis{});
    EXPECT_FALSE(recognition->text());
    EXPECT_EQ(editor->recognition().ocrState(), OCRState(AnnotationRecognitionRun::OCRReady{false}));
    board.clearContents();
    const qint64 count = board.changeCount();
    EXPECT_FALSE(editor->recognition().copyAllText());
    EXPECT_EQ(board.changeCount(), count);

    // A QR answer of a recognition left behind is dropped.
    toggle();
    toggle();
    analyzer.finish(2, std::nullopt);
    ASSERT_EQ(qrAnswers.size(), 2);
    toggle();
    qrAnswers[1]({QStringLiteral("late")});
    EXPECT_FALSE(recognition->text());
    EXPECT_EQ(editor->recognition().ocrState(), OCRState(AnnotationRecognitionRun::OCRIdle{}));
}

TEST_F(EditRecognitionTest, ACopyTheWindowSystemRefusesIsNoSuccess)
{
    toggle();
    analyzer.finish(0, LiveTextFixtures::oneWord(QStringLiteral("word")));
    board.setRefusingWritesForTesting(true);
    EXPECT_FALSE(editor->recognition().copyAllText());
    board.setRefusingWritesForTesting(false);
    EXPECT_TRUE(editor->recognition().copyAllText());
}
