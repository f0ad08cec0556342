// Translate mode on its own, over a plain document: a result that arrives
// while an edit is open lands as one step once it closes, and callbacks that
// come after the mode is gone touch nothing.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationTranslateMode.h"

#include "FakeDocumentAccess.h"
#include "NebrikAnnotation/Geometry.h"
#include "NebrikAnnotation/TranslatedBlock.h"
#include "Platform/Concurrency/Scheduler.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace NebrikAnnotation;
using AnnotationPartTest::FakeDocumentAccess;
using NebrikShared::AnnotationEditHistory;
using NebrikShared::AnnotationEditorField;
using NebrikShared::AnnotationRecognitionRun;
using NebrikShared::AnnotationSelection;
using NebrikShared::AnnotationTranslateMode;
using NebrikShared::AnnotationTranslationServices;
using NebrikShared::TranslationPipeline::Output;
using NebrikShared::TranslationPipeline::Result;

Output translation(const QString& target)
{
    TranslatedBlock block;
    block.source = QStringLiteral("hola");
    block.target = target;
    Output made;
    made.elements.append({QUuid::createUuid(), AnnotationKind::translatedText(block),
                          Geometry::rect(QRectF(10, 10, 80, 20)), AnnotationStyle{}});
    made.pair = {QStringLiteral("es"), QStringLiteral("en")};
    made.engineName = QStringLiteral("Engine");
    return made;
}

class TranslateModePartTest : public ::testing::Test {
protected:
    TranslateModePartTest()
    {
        document.base = QImage(120, 60, QImage::Format_ARGB32_Premultiplied);
        document.base.fill(Qt::white);
        AnnotationTranslationServices services;
        services.run = [this](const QImage&, const auto&, std::stop_token, std::function<void(Result)> done) {
            pending = std::move(done);
        };
        services.isAvailable = [] { return true; };
        services.onDeviceSupported = [] { return true; };
        services.downloadPack = [this](const auto&, const QString&, auto done) { pendingPack = std::move(done); };
        recognition.setServices(std::move(services));
        mode = std::make_unique<AnnotationTranslateMode>(editor, recognition, selection, history, scheduler, true);
    }
    qsizetype translatedCount() const
    {
        return std::count_if(document.elements.cbegin(), document.elements.cend(),
                             [](const AnnotationElement& e) { return e.kind.is(AnnotationKindCase::translatedText); });
    }

    Platform::ManualScheduler scheduler;
    AnnotationDocument document;
    std::function<void(Result)> pending;
    std::function<void(std::optional<NebrikCore::TranslationError>)> pendingPack;
    AnnotationSelection selection{[](AnnotationEditorField) {}};
    FakeDocumentAccess editor{document, selection};
    AnnotationEditHistory history{scheduler, [this] { return document.snapshot(); }, [](AnnotationEditorField) {}};
    AnnotationRecognitionRun recognition{scheduler, QStringLiteral("apple"), [](AnnotationEditorField) {}};
    std::unique_ptr<AnnotationTranslateMode> mode;
};

TEST_F(TranslateModePartTest, AResultDuringAnOpenEditLandsAsOneStepOnceTheEditCloses)
{
    mode->toggleTranslate();
    ASSERT_TRUE(pending);
    editor.midEdit = true;
    pending(Result{translation(QStringLiteral("hello")), nullptr});
    EXPECT_EQ(translatedCount(), 0) << "held while the edit is open";
    scheduler.advance(1);
    EXPECT_EQ(translatedCount(), 0);

    editor.midEdit = false;
    scheduler.advance(1);
    EXPECT_EQ(translatedCount(), 1);
    EXPECT_EQ(history.stack().pastCount(), 1);
    EXPECT_TRUE(std::holds_alternative<AnnotationRecognitionRun::TranslateReady>(recognition.translateState()));
}

TEST_F(TranslateModePartTest, CallbacksAfterTheModeIsGoneTouchNothing)
{
    mode->toggleTranslate();
    ASSERT_TRUE(pending);
    editor.midEdit = true;
    pending(Result{translation(QStringLiteral("first")), nullptr});  // held, its check scheduled
    mode->translateNow();                                            // a second run under way
    const std::function<void(Result)> late = pending;
    editor.redraws = 0;
    mode.reset();
    scheduler.advance(1);
    late(Result{translation(QStringLiteral("late")), nullptr});
    EXPECT_EQ(translatedCount(), 0);
    EXPECT_EQ(editor.redraws, 0);
}

TEST_F(TranslateModePartTest, APackInstalledAfterTheModeIsGoneStartsNoRun)
{
    recognition.setTranslateState(
        AnnotationRecognitionRun::TranslateNeedsLanguagePack{QStringLiteral("es"), QStringLiteral("en")});
    mode->downloadLanguagePackAndRetry();
    ASSERT_TRUE(pendingPack);
    pending = nullptr;
    mode.reset();
    pendingPack(std::nullopt);
    EXPECT_FALSE(pending) << "no run after the mode went";
}

}  // namespace
