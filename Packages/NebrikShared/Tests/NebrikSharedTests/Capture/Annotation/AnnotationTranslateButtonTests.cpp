// Whether the editor can translate and what its translate button shows: the
// stand-in that says why not, an installed capability taking over Shift+T and
// the button, and the captions by the document's translations. Also the
// recognition row's status and the copied look of a copy button.
#include "AnnotationEditorFixture.h"

#include "NebrikShared/Capture/Annotation/AnnotationCopiedFeedback.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorCanvasAdapter.h"
#include "NebrikShared/Capture/Annotation/AnnotationToolbarModel.h"
#include "NebrikShared/Capture/Annotation/AnnotationTranslationUnavailable.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/TranslationAvailability.h"

namespace {

using namespace AnnotationEditorTest;
using NebrikShared::AnnotationCopiedFeedback;
using NebrikShared::AnnotationEditorCanvasAdapter;
using NebrikShared::AnnotationRecognitionRun;
using NebrikShared::AnnotationTranslationCapability;
using NebrikShared::AnnotationTranslationUnavailable;
using NebrikShared::L;
namespace Model = NebrikShared::AnnotationToolbarModel;
namespace Availability = NebrikShared::TranslationAvailability;

class FakeTranslation final : public AnnotationTranslationCapability {
public:
    FakeTranslation(QString reason, int& toggles) : m_reason(std::move(reason)), m_toggles(toggles) {}
    QString unavailableReason() const override { return m_reason; }
    void toggleTranslate() override { ++m_toggles; }

private:
    QString m_reason;
    int& m_toggles;
};

AnnotationElement translation(bool hidden)
{
    TranslatedBlock block;
    block.source = QStringLiteral("Hallo");
    block.target = QStringLiteral("Hello");
    block.targetLanguage = QStringLiteral("en");
    block.isHidden = hidden;
    return make(AnnotationKind::translatedText(block), Geometry::rect({0, 0, 80, 20}));
}

class TranslateButtonTest : public EditorTest {
protected:
    ~TranslateButtonTest() override { Availability::Testing::setAppleEngineSupported(std::nullopt); }
    const QString shiftT = QStringLiteral(" (Shift+T)");
};

}  // namespace

TEST_F(TranslateButtonTest, TheStandInSaysWhyTranslationCannotStartAndTogglesNothing)
{
    struct Case {
        bool engineReady;
        QString reason;
    };
    const QList<Case> cases{
        {false, L(Availability::unavailableReasonKey())},
        {true, L(QStringLiteral("annotation.translate.notInEditor"))},
    };
    for (const Case& c : cases) {
        AnnotationTranslationUnavailable standIn([&] { return c.engineReady; });
        EXPECT_EQ(standIn.unavailableReason(), c.reason) << c.engineReady;
        EXPECT_FALSE(standIn.unavailableReason().isEmpty());
    }
    // The editor's own stand-in asks the real availability: with the on-device
    // engine gone and no cloud key in these defaults, no engine is ready.
    Availability::Testing::setAppleEngineSupported(false);
    open({arrow({10, 10}, {90, 90})});
    EXPECT_EQ(Model::translateButton(*editor),
              (Model::TranslateButton{false, L(Availability::unavailableReasonKey())}));
    Availability::Testing::setAppleEngineSupported(true);
    EXPECT_EQ(Model::translateButton(*editor),
              (Model::TranslateButton{false, L(QStringLiteral("annotation.translate.notInEditor"))}));

    // Shift+T and the button reach the stand-in: nothing changes.
    options.supportsTranslation = true;
    open({arrow({10, 10}, {90, 90})});
    AnnotationEditorCanvasAdapter adapter(*editor);
    const QList<AnnotationElement> before = editor->document().elements;
    adapter.toggleTranslate();
    EXPECT_FALSE(editor->recognition().translateMode());
    EXPECT_EQ(editor->document().elements, before);
    EXPECT_FALSE(editor->history().stack().canUndo());
}

TEST_F(TranslateButtonTest, AnInstalledCapabilityTakesTheButtonAndShiftT)
{
    options.supportsTranslation = true;
    open();
    AnnotationEditorCanvasAdapter adapter(*editor);
    QList<Field> published;
    QObject::connect(editor.get(), &AnnotationEditorController::changed, [&](Field f) { published.append(f); });
    int toggles = 0;
    editor->setTranslationCapability(std::make_unique<FakeTranslation>(QString(), toggles));
    EXPECT_FALSE(published.isEmpty()) << "the button reads its state again";
    adapter.toggleTranslate();
    editor->translationCapability().toggleTranslate();
    EXPECT_EQ(toggles, 2);
    EXPECT_EQ(Model::translateButton(*editor), (Model::TranslateButton{true, L("annotation.translate") + shiftT}));

    // One that is not ready says why.
    editor->setTranslationCapability(std::make_unique<FakeTranslation>(QStringLiteral("No network"), toggles));
    EXPECT_EQ(Model::translateButton(*editor), (Model::TranslateButton{false, QStringLiteral("No network")}));
    // None puts the stand-in back.
    editor->setTranslationCapability(nullptr);
    EXPECT_NE(dynamic_cast<AnnotationTranslationUnavailable*>(&editor->translationCapability()), nullptr);
}

TEST_F(TranslateButtonTest, TheCaptionFollowsTheTranslationsInTheDocument)
{
    struct Case {
        QList<AnnotationElement> elements;
        QString key;
    };
    const QList<Case> cases{
        {{}, QStringLiteral("annotation.translate")},
        {{arrow({0, 0}, {5, 5})}, QStringLiteral("annotation.translate")},
        {{translation(false)}, QStringLiteral("annotation.translate.hide")},
        {{translation(false), translation(true)}, QStringLiteral("annotation.translate.show")},
        {{translation(true)}, QStringLiteral("annotation.translate.show")},
    };
    for (const Case& c : cases) {
        open(c.elements);
        int toggles = 0;
        editor->setTranslationCapability(std::make_unique<FakeTranslation>(QString(), toggles));
        EXPECT_EQ(Model::translateCaption(*editor), L(c.key) + shiftT) << c.key.toStdString();
        EXPECT_TRUE(Model::translateButton(*editor).enabled);
    }
}

TEST_F(TranslateButtonTest, TheRecognitionStatusFollowsTheHostsState)
{
    open();
    struct Case {
        AnnotationRecognitionRun::OCRState state;
        QString key;
    };
    const QList<Case> cases{
        {AnnotationRecognitionRun::OCRIdle{}, QStringLiteral("annotation.ocr.running")},
        {AnnotationRecognitionRun::OCRRunning{}, QStringLiteral("annotation.ocr.running")},
        {AnnotationRecognitionRun::OCRReady{true}, QStringLiteral("annotation.ocr.hint")},
        {AnnotationRecognitionRun::OCRReady{false}, QStringLiteral("annotation.ocr.none")},
    };
    for (const Case& c : cases) {
        editor->recognition().setOcrState(c.state);
        EXPECT_EQ(Model::ocrStatusText(*editor), L(c.key)) << c.key.toStdString();
    }
}

TEST_F(TranslateButtonTest, TheCopiedLookLastsTwoSecondsAfterTheLatestCopy)
{
    AnnotationCopiedFeedback feedback(scheduler);
    int changesSeen = 0;
    feedback.onChange = [&] { ++changesSeen; };
    // A copy that wrote nothing, or none at all, shows nothing.
    EXPECT_FALSE(feedback.copy([] { return false; }));
    EXPECT_FALSE(feedback.copy({}));
    EXPECT_FALSE(feedback.isShown());
    EXPECT_EQ(scheduler.pendingCount(), 0);

    EXPECT_TRUE(feedback.copy([] { return true; }));
    EXPECT_TRUE(feedback.isShown());
    scheduler.advance(1.5);
    // A second copy starts the wait anew.
    feedback.copy([] { return true; });
    scheduler.advance(1.9);
    EXPECT_TRUE(feedback.isShown());
    scheduler.advance(0.1);
    EXPECT_FALSE(feedback.isShown());
    EXPECT_EQ(changesSeen, 2);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}
