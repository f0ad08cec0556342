// The pipeline as Stikto runs it: tesseract reads a drawn English picture,
// apertium translates it into Spanish through the service, and the plates lie
// over the source lines; the run's stage lines come in order.
#include "NebrikAnnotation/AnnotationKind.h"
#include "NebrikAnnotation/TranslatedBlock.h"
#include "NebrikShared/Capture/PictureTranslation/TranslationPipeline.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/TextRecognition/VisionTextRecognizer.h"
#include "NebrikShared/Shared/Translation/TranslationEngineSupport.h"
#include "NebrikShared/Shared/Translation/TranslationHistoryStore.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "NebrikShared/Shared/Translation/TranslationService.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Shared/Translation/TranslationLogFixture.h"
#include "TestSupport/TestSupport.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace NebrikShared;
using NebrikCore::TranslationProviderConfiguration;

constexpr int kWaitMs = 90000;

TEST(TranslationPipelineEngine, AnEnglishPictureComesBackInSpanishOverItsLines)
{
    if (QStandardPaths::findExecutable("apertium").isEmpty() || QStandardPaths::findExecutable("tesseract").isEmpty())
        GTEST_SKIP() << "scripts/setup installs apertium and tesseract";
#ifdef STIKTO_SANITIZED
    // GCC 12's leak checker crashes at exit reading the dynamic thread-local
    // storage of a thread this run leaves behind ("Tracer caught signal 11"),
    // whatever the program did. The sanitized scenarios translate pictures
    // through the same pipeline inside the program.
    GTEST_SKIP() << "the leak checker of this toolchain cannot end this process";
#endif
    LocalizationManager::shared().apply(AppLanguage::en);
    TranslationLogFixture log;
    TranslationPreferences::setTargetLanguage("es");

    QImage picture(900, 260, QImage::Format_ARGB32);
    picture.fill(QColor(0xFA, 0xF4, 0xE0));
    {
        QPainter painter(&picture);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(30);
        painter.setFont(font);
        painter.setPen(QColor(0x20, 0x20, 0x30));
        painter.drawText(QPointF(40, 80), QStringLiteral("The black cat sleeps in the house."));
        painter.drawText(QPointF(40, 200), QStringLiteral("My dog eats in the kitchen."));
    }

    Platform::SystemScheduler clock;
    QTemporaryDir folder;
    TranslationHistoryStore history{{folder.filePath("translation-history.jsonl"), [] { return true; }}, clock};
    TranslationEngineSupport support{CloudTranslationProvider::Services{}};
    TranslationService::Dependencies dependencies;
    dependencies.engine = [&support](const TranslationProviderConfiguration& configuration, bool userInitiated) {
        return TranslationAvailability::engine(configuration, userInitiated, support);
    };
    dependencies.history = &history;
    TranslationService service(std::move(dependencies), clock);

    const auto run = TranslationDiagnostics::begin("editor", clock);
    const VisionTextRecognizer recognizer(QStringList{QStringLiteral("en-US")});
    std::optional<QList<NebrikCore::TextBlock>> blocks;
    {
        const TranslationDiagnostics::CurrentRunBinding binding(run);
        TranslationPipeline::recognize(picture, recognizer, recognizer.resolvedLanguages(), nullptr,
                                       [&](QList<NebrikCore::TextBlock> found) { blocks = std::move(found); });
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return blocks.has_value(); }, kWaitMs));
    ASSERT_EQ(blocks->size(), 2) << TranslationPipeline::Output{{}, *blocks}.sourceText().toStdString();

    std::optional<TranslationPipeline::Result> result;
    {
        const TranslationDiagnostics::CurrentRunBinding binding(run);
        TranslationPipeline::translate(*blocks, picture, TranslationPipeline::serviceCall(service), {}, nullptr,
                                       [&](TranslationPipeline::Result r) { result = std::move(r); });
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }, kWaitMs));
    ASSERT_TRUE(result->output) << TranslationService::describe(result->failure).toStdString();
    const TranslationPipeline::Output& output = *result->output;
    EXPECT_EQ(output.pair.target, "es");
    EXPECT_TRUE(output.translatedText().contains(QStringLiteral("gato"), Qt::CaseInsensitive))
        << output.translatedText().toStdString();
    EXPECT_TRUE(output.translatedText().contains(QStringLiteral("cocina"), Qt::CaseInsensitive));
    ASSERT_EQ(output.elements.size(), 2);
    for (qsizetype i = 0; i < 2; ++i)
        EXPECT_TRUE(output.elements[i].geometry.boundingBox().intersects((*blocks)[i].pixelBox)) << i;

    // The stages this pipeline writes, in order, among the service's own.
    QStringList names;
    for (const QString& line : log.stages())
        names.append(line.section(QLatin1Char(':'), 0, 0));
    const QStringList expected{"ocr.begin",   "ocr.vision",   "ocr.group",   "service.enter", "engine.call",
                               "engine.done", "service.done", "layout.runs", "layout"};
    qsizetype at = 0;
    for (const QString& name : names)
        if (at < expected.size() && name == expected[at])
            ++at;
    EXPECT_EQ(at, expected.size()) << names.join(' ').toStdString();
}

}  // namespace
