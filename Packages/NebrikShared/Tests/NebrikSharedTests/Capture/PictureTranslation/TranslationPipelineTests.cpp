// The pipeline with a recogniser and a service of the test's: the requests it
// builds, how results map back to blocks, the stage lines in order, the
// partial callback, failures passed on, and results dropped once the caller
// is gone or has stopped.
#include "NebrikCore/Translation/RecognizedLine.h"
#include "NebrikShared/Capture/PictureTranslation/BackdropSampler.h"
#include "NebrikShared/Capture/PictureTranslation/TranslationPipeline.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Shared/Translation/TranslationLogFixture.h"
#include "TestSupport/TestSupport.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace NebrikShared;
using NebrikCore::RecognizedLine;
using NebrikCore::TextBlock;
using NebrikCore::TranslationError;
using NebrikCore::TranslationFailure;
using NebrikCore::TranslationRequest;
using NebrikCore::TranslationResult;

TextBlock block(QString text, QRectF box, std::optional<QString> marker = std::nullopt)
{
    TextBlock b;
    b.text = std::move(text);
    b.pixelBox = box;
    b.lineHeight = box.height();
    b.confidence = 1;
    b.marker = std::move(marker);
    return b;
}

struct RequestCase {
    const char* name;
    TextBlock block;
    QString sent;
};

class TranslationPipelineRequests : public ::testing::TestWithParam<RequestCase> {};

TEST_P(TranslationPipelineRequests, SendsTheBodyOnlyBehindTheBlocksOwnMarker)
{
    const RequestCase& c = GetParam();
    const QList<TranslationRequest> requests =
        TranslationPipeline::requests({block("Title", QRectF(0, 0, 50, 10)), c.block});
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0], (TranslationRequest{"0", "Title"}));
    EXPECT_EQ(requests[1], (TranslationRequest{"1", c.sent}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TranslationPipelineRequests,
    ::testing::Values(RequestCase{"bullet", block("\u2022 Buy milk", QRectF(0, 20, 50, 10), "\u2022"), "Buy milk"},
                      RequestCase{"number", block("2. Buy milk", QRectF(0, 20, 50, 10), "2."), "Buy milk"},
                      RequestCase{"otherMarker", block("\u2022 Buy milk", QRectF(0, 20, 50, 10), "1."),
                                  "\u2022 Buy milk"},
                      RequestCase{"noMarkerInText", block("Buy milk", QRectF(0, 20, 50, 10), "\u2022"), "Buy milk"},
                      RequestCase{"noMarker", block("\u2022 Buy milk", QRectF(0, 20, 50, 10)), "\u2022 Buy milk"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TranslationPipelineResults, MapByIdTheLaterOfTwoWinningAndMissingOnesKeepTheirSource)
{
    const QList<TranslationRequest> requests{{"0", "a"}, {"1", "b"}, {"2", "c"}};
    const auto result = [](QString id, QString target) { return TranslationResult{id, {}, target, {}, "es"}; };
    EXPECT_EQ(TranslationPipeline::translations(requests, {result("0", "A"), result("2", "C")}),
              (QStringList{"A", "b", "C"}));
    EXPECT_EQ(TranslationPipeline::translations(requests, {result("0", "A1"), result("1", "B"), result("0", "A2"),
                                                           result("2", "C")}),
              (QStringList{"A2", "B", "C"}));
    EXPECT_EQ(TranslationPipeline::translations(requests, {result("7", "X")}), (QStringList{"a", "b", "c"}));
}

// Answers the lines it was given, at once.
class FakeRecognizer final : public NebrikCore::TextRecognizing {
public:
    QList<RecognizedLine> lines;
    void recognizeText(const QByteArray&, QObject*, TextCompletion completion) const override
    {
        completion(NebrikCore::OCROutcome{});
    }
    void recognizeLines(const QImage&, QObject*, LinesCompletion completion) const override { completion(lines); }
};

// Records each call and answers it, or holds it for the test to answer.
struct FakeService {
    struct Seen {
        TranslationService::Call call;
        TranslationService::Completion done;
    };
    QList<Seen> seen;
    std::optional<TranslationService::Result> answer;

    TranslationPipeline::ServiceCall call()
    {
        return [this](TranslationService::Call call, TranslationService::Completion done) {
            seen.append({call, done});
            if (answer)
                done(*answer);
        };
    }
    // Each request answered with "es:" and its text; engine "Fake".
    static TranslationService::Result echo(const QList<TranslationRequest>& requests)
    {
        TranslationService::Outcome outcome;
        for (const TranslationRequest& r : requests)
            outcome.results.append({r.id, r.text, "es:" + r.text, "en", "es"});
        outcome.pair = {QString("en"), "es"};
        outcome.engineName = "Fake";
        outcome.providerID = "fake";
        return {outcome, nullptr};
    }
};

class TranslationPipelineTest : public ::testing::Test {
protected:
    QImage image()
    {
        QImage picture(400, 200, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        return picture;
    }
    QList<TextBlock> twoBlocks()
    {
        return {block("Hello world", QRectF(20, 20, 200, 20)), block("Far below", QRectF(20, 150, 150, 20))};
    }
    // Runs translate() and waits for its answer.
    std::optional<TranslationPipeline::Result>
    translate(const QList<TextBlock>& blocks, TranslationPipeline::Options options = {}, QObject* context = nullptr)
    {
        std::optional<TranslationPipeline::Result> got;
        TranslationPipeline::translate(blocks, image(), service.call(), std::move(options), context,
                                       [&](TranslationPipeline::Result result) { got = std::move(result); });
        TestSupport::waitUntil([&] { return got.has_value(); }, 20000);
        return got;
    }

    TranslationLogFixture log;
    Platform::ManualScheduler clock;
    FakeService service;
};

TEST_F(TranslationPipelineTest, RecognisesTranslatesAndLaysOutWritingEachStage)
{
    FakeRecognizer recognizer;
    // Normalised boxes with the origin at the bottom left.
    recognizer.lines = {{"Hello world", QRectF(0.05, 0.8, 0.5, 0.1), 0.9f},
                        {"Good bye", QRectF(0.05, 0.1, 0.4, 0.1), 0.9f}};
    const auto run = TranslationDiagnostics::begin("editor", clock);
    std::optional<QList<TextBlock>> blocks;
    {
        const TranslationDiagnostics::CurrentRunBinding binding(run);
        TranslationPipeline::recognize(image(), recognizer, {"en-US", "de"}, nullptr,
                                       [&](QList<TextBlock> found) { blocks = std::move(found); });
    }
    ASSERT_TRUE(blocks);
    ASSERT_EQ(blocks->size(), 2);

    service.answer = FakeService::echo(TranslationPipeline::requests(*blocks));
    std::optional<TranslationPipeline::Result> result;
    {
        const TranslationDiagnostics::CurrentRunBinding binding(run);
        TranslationPipeline::translate(*blocks, image(), service.call(), {}, nullptr,
                                       [&](TranslationPipeline::Result r) { result = std::move(r); });
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }, 20000));
    ASSERT_TRUE(result->output) << TranslationService::describe(result->failure).toStdString();
    const TranslationPipeline::Output& output = *result->output;
    EXPECT_EQ(output.translations, (QStringList{"es:Hello world", "es:Good bye"}));
    EXPECT_EQ(output.elements.size(), 2);
    EXPECT_EQ(output.engineName, "Fake");
    EXPECT_EQ(output.providerID, "fake");
    EXPECT_EQ(output.pair, (NebrikCore::TranslationLanguagePair{QString("en"), "es"}));

    ASSERT_EQ(service.seen.size(), 1);
    const TranslationService::Call& call = service.seen[0].call;
    EXPECT_TRUE(call.records);
    EXPECT_TRUE(call.userInitiated);
    EXPECT_EQ(call.target, std::nullopt);
    EXPECT_EQ(call.detectionSample, output.sourceText());

    EXPECT_EQ(log.stages(),
              (QStringList{"ocr.begin: 400x200px languages=en-US,de", "ocr.vision: 2 line(s)",
                           "ocr.group: 2 block(s), 19 char(s)", "service.done: 2 result(s) via Fake",
                           "layout.runs: 2 block(s) \u2192 2 element(s)", "layout: 2 element(s), 0 overflow(s)"}));
}

TEST_F(TranslationPipelineTest, NothingToTranslateFailsAtOnceWithoutAStageOrACall)
{
    const auto run = TranslationDiagnostics::begin("editor", clock);
    const TranslationDiagnostics::CurrentRunBinding binding(run);
    std::optional<TranslationPipeline::Result> result;
    TranslationPipeline::translate({}, image(), service.call(), {}, nullptr,
                                   [&](TranslationPipeline::Result r) { result = std::move(r); });
    ASSERT_TRUE(result);  // before translate() returned
    EXPECT_EQ(result->error(), TranslationError{TranslationError::NothingToTranslate{}});
    EXPECT_TRUE(service.seen.isEmpty());
    EXPECT_TRUE(log.stages().isEmpty());
}

TEST_F(TranslationPipelineTest, TheServicesFailureReachesTheCallerWithoutALayout)
{
    const auto run = TranslationDiagnostics::begin("editor", clock);
    const TranslationDiagnostics::CurrentRunBinding binding(run);
    const TranslationError missing{TranslationError::LanguagePackMissing{QString("fr"), "es"}};
    service.answer = TranslationService::Result{std::nullopt, std::make_exception_ptr(TranslationFailure(missing))};
    const auto result = translate(twoBlocks());
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->output);
    EXPECT_EQ(result->error(), missing);
    EXPECT_TRUE(log.stages().isEmpty());
}

TEST_F(TranslationPipelineTest, ThePartialCallbackGoesToTheServiceOnlyForOneBlock)
{
    const TranslationPipeline::Options options{std::nullopt, true, [](const QString&) {}, {}};
    TranslationPipeline::translate(twoBlocks(), image(), service.call(), options, nullptr, [](auto) {});
    TranslationPipeline::translate({twoBlocks()[0]}, image(), service.call(), options, nullptr, [](auto) {});
    ASSERT_EQ(service.seen.size(), 2);
    EXPECT_FALSE(service.seen[0].call.onPartial);
    EXPECT_TRUE(service.seen[1].call.onPartial);
}

TEST_F(TranslationPipelineTest, NoRunBoundWritesNoStageLines)
{
    service.answer = FakeService::echo(TranslationPipeline::requests(twoBlocks()));
    const auto result = translate(twoBlocks());
    ASSERT_TRUE(result && result->output);
    EXPECT_TRUE(log.stages().isEmpty());
}

TEST_F(TranslationPipelineTest, OneBlocksTextsAreItsRenderedSourceAndTranslation)
{
    const QList<TextBlock> one{block("\u2022 Buy milk", QRectF(20, 20, 200, 20), "\u2022")};
    service.answer = FakeService::echo(TranslationPipeline::requests(one));
    const auto result = translate(one);
    ASSERT_TRUE(result && result->output);
    EXPECT_EQ(result->output->sourceText(), "\u2022 Buy milk");
    EXPECT_EQ(result->output->translatedText(), "\u2022 es:Buy milk");
    ASSERT_EQ(result->output->elements.size(), 1);
    EXPECT_EQ(result->output->elements[0].kind.block()->target, "\u2022 es:Buy milk");
}

// The colours are sampled while the engine works, or by the layout when the
// answer comes first; either way each plate takes its own run's colours.
TEST_F(TranslationPipelineTest, EachPlateTakesItsOwnRunsColoursWhenTheAnswerComesLateOrAtOnce)
{
    QImage picture(400, 300, QImage::Format_ARGB32);
    picture.fill(QColor(0x20, 0x30, 0x70));
    {
        QPainter painter(&picture);
        painter.fillRect(QRect(0, 150, 400, 150), QColor(0xF4, 0xF0, 0xE0));
        painter.fillRect(QRect(20, 22, 200, 16), QColor(0xF0, 0xE0, 0x40));
        painter.fillRect(QRect(20, 222, 150, 16), QColor(0x20, 0x20, 0x20));
    }
    const QList<TextBlock> blocks{block("On blue", QRectF(20, 20, 200, 20)),
                                  block("On paper", QRectF(20, 220, 150, 20))};
    const QList<BackdropSampler::Colors> expected = TranslationPipeline::runColors(blocks, picture, nullptr);
    ASSERT_EQ(expected.size(), 2);
    ASSERT_NE(expected[0], expected[1]);

    for (const bool late : {true, false}) {
        SCOPED_TRACE(late ? "late answer" : "answer at once");
        service.seen.clear();
        service.answer.reset();
        if (!late)
            service.answer = FakeService::echo(TranslationPipeline::requests(blocks));
        std::optional<TranslationPipeline::Result> result;
        TranslationPipeline::translate(blocks, picture, service.call(), {}, nullptr,
                                       [&](TranslationPipeline::Result r) { result = std::move(r); });
        if (late) {
            ASSERT_EQ(service.seen.size(), 1);
            service.seen[0].done(FakeService::echo(service.seen[0].call.requests));
        }
        ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }, 20000));
        ASSERT_TRUE(result->output);
        const QList<NebrikAnnotation::AnnotationElement>& elements = result->output->elements;
        ASSERT_EQ(elements.size(), 2);
        for (qsizetype i = 0; i < 2; ++i) {
            EXPECT_EQ(elements[i].style.fillColor, expected[i].backdrop) << i;
            EXPECT_EQ(elements[i].style.strokeColor, expected[i].foreground) << i;
        }
    }
}

TEST_F(TranslationPipelineTest, AResultIsDroppedOnceTheContextIsGoneOrTheCallerStopped)
{
    bool delivered = false;
    auto context = std::make_unique<QObject>();
    TranslationPipeline::translate(twoBlocks(), image(), service.call(), {}, context.get(),
                                   [&](auto) { delivered = true; });
    context.reset();
    ASSERT_EQ(service.seen.size(), 1);
    service.seen[0].done(FakeService::echo(service.seen[0].call.requests));

    std::stop_source stop;
    TranslationPipeline::translate(twoBlocks(), image(), service.call(), {std::nullopt, true, {}, stop.get_token()},
                                   nullptr, [&](auto) { delivered = true; });
    ASSERT_EQ(service.seen.size(), 2);
    service.seen[1].done(FakeService::echo(service.seen[1].call.requests));
    stop.request_stop();  // while the layout may be running

    // A third call that is delivered shows the earlier ones had their chance.
    service.answer = FakeService::echo(TranslationPipeline::requests(twoBlocks()));
    ASSERT_TRUE(translate(twoBlocks()));
    EXPECT_FALSE(delivered);
}

}  // namespace
