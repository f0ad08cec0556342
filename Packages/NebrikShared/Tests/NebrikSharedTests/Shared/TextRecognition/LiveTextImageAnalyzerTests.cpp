// The Live Text analyser: only the newest request reaches the overlay, requests
// never overlap, clearing and cancelling void what runs, and nothing arrives
// once the analyser or the overlay is gone. Driven by an analyser that answers
// when the test says; one test runs the real recognition.
#include "NebrikShared/Shared/TextRecognition/ImageAnalyzer.h"
#include "NebrikShared/Shared/TextRecognition/LiveTextImageAnalyzer.h"
#include "NebrikShared/Shared/TextRecognition/LiveTextOverlay.h"
#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"
#include "Shared/TextRecognition/LiveTextFixtures.h"
#include "Shared/TextRecognition/RecognitionTestFixture.h"

using namespace NebrikShared;
using LiveTextFixtures::ManualAnalyzer;
using LiveTextFixtures::oneWord;

namespace {

QImage imageOfWidth(int width)
{
    QImage image(width, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

class LiveTextImageAnalyzerTest : public RecognitionTest::Fixture {
protected:
    void SetUp() override
    {
        RecognitionTest::Fixture::SetUp();
        OCRLanguagePreference::setLanguages({"en-US"});
    }
    ManualAnalyzer engine;
    LiveTextOverlay overlay;
    QStringList callbacks;
};

TEST_F(LiveTextImageAnalyzerTest, OnlyTheNewestRequestReachesTheOverlayAndRequestsNeverOverlap)
{
    LiveTextImageAnalyzer analyzer(engine);
    analyzer.analyze(imageOfWidth(1), &overlay, [&] { callbacks << "first"; });
    analyzer.analyze(imageOfWidth(2), &overlay, [&] { callbacks << "second"; });
    analyzer.analyze(imageOfWidth(3), &overlay, [&] { callbacks << "third"; });
    // The second and third wait for the first, which is told to stop.
    ASSERT_EQ(engine.calls.size(), 1);
    EXPECT_TRUE(engine.calls[0].cancelled->load());
    engine.finish(0, oneWord(QStringLiteral("first")));
    EXPECT_FALSE(overlay.analysis().has_value());

    // The second was overtaken while it waited: only the third starts.
    ASSERT_EQ(engine.calls.size(), 2);
    EXPECT_EQ(engine.calls[1].image.width(), 3);
    EXPECT_FALSE(engine.calls[1].cancelled->load());
    engine.finish(1, oneWord(QStringLiteral("third")));
    EXPECT_EQ(overlay.analysis(), oneWord(QStringLiteral("third")));
    EXPECT_EQ(callbacks, QStringList{"third"});
    EXPECT_EQ(engine.calls.size(), 2);
}

TEST_F(LiveTextImageAnalyzerTest, AnalysingEmptiesTheOverlayAtOnceAndUsesTheUsersLanguages)
{
    OCRLanguagePreference::setLanguages({"ja"});
    overlay.setAnalysis(oneWord(QStringLiteral("old")));
    LiveTextImageAnalyzer analyzer(engine);
    analyzer.analyze(imageOfWidth(1), &overlay, [&] { callbacks << "done"; });
    EXPECT_FALSE(overlay.analysis().has_value());
    ASSERT_EQ(engine.calls.size(), 1);
    EXPECT_EQ(engine.calls[0].languages, (QStringList{"ja", "en-US"}));
    engine.finish(0, oneWord(QStringLiteral("new")));
    EXPECT_EQ(overlay.analysis(), oneWord(QStringLiteral("new")));
    EXPECT_EQ(callbacks, QStringList{"done"});
}

TEST_F(LiveTextImageAnalyzerTest, ClearAndCancelVoidWhatRuns)
{
    LiveTextImageAnalyzer analyzer(engine);
    analyzer.analyze(imageOfWidth(1), &overlay, [&] { callbacks << "cleared"; });
    analyzer.clear(&overlay);
    EXPECT_TRUE(engine.calls[0].cancelled->load());
    engine.finish(0, oneWord(QStringLiteral("late")));
    EXPECT_FALSE(overlay.analysis().has_value());

    analyzer.analyze(
        imageOfWidth(2), &overlay, [&] { callbacks << "cancelled"; }, [&] { callbacks << "failed though voided"; });
    ASSERT_EQ(engine.calls.size(), 2);
    overlay.setAnalysis(oneWord(QStringLiteral("kept")));
    const qint64 before = analyzer.generation();
    analyzer.cancel();
    EXPECT_EQ(analyzer.generation(), before + 1);
    EXPECT_EQ(overlay.analysis(), oneWord(QStringLiteral("kept")));
    engine.finish(1, std::nullopt);
    EXPECT_EQ(overlay.analysis(), oneWord(QStringLiteral("kept")));
    EXPECT_TRUE(callbacks.isEmpty()) << "a voided request reports no failure";
}

TEST_F(LiveTextImageAnalyzerTest, WithoutSupportNothingChangesAndAFailureLeavesTheOverlayEmpty)
{
    overlay.setAnalysis(oneWord(QStringLiteral("kept")));
    engine.supported = false;
    LiveTextImageAnalyzer analyzer(engine);
    analyzer.analyze(imageOfWidth(1), &overlay, [&] { callbacks << "unsupported"; });
    EXPECT_EQ(overlay.analysis(), oneWord(QStringLiteral("kept")));
    EXPECT_EQ(analyzer.generation(), 0);
    EXPECT_TRUE(engine.calls.isEmpty());

    engine.supported = true;
    analyzer.analyze(
        imageOfWidth(1), &overlay, [&] { callbacks << "failed"; }, [&] { callbacks << "failure reported"; });
    engine.finish(0, std::nullopt);
    EXPECT_FALSE(overlay.analysis().has_value());
    EXPECT_EQ(callbacks, QStringList{"failure reported"});
    callbacks.clear();
    // The chain goes on after a failure.
    analyzer.analyze(imageOfWidth(2), &overlay, [&] { callbacks << "after"; });
    ASSERT_EQ(engine.calls.size(), 2);
    engine.finish(1, oneWord(QStringLiteral("after")));
    EXPECT_EQ(callbacks, QStringList{"after"});
}

TEST_F(LiveTextImageAnalyzerTest, AResultForAnAnalyserOrOverlayThatIsGoneIsDropped)
{
    auto* analyzer = new LiveTextImageAnalyzer(engine);
    analyzer->analyze(imageOfWidth(1), &overlay, [&] { callbacks << "analyser gone"; });
    delete analyzer;
    // Its work is told to stop: nobody waits for it any more.
    EXPECT_TRUE(engine.calls[0].cancelled->load());
    engine.finish(0, oneWord(QStringLiteral("late")));
    EXPECT_FALSE(overlay.analysis().has_value());

    LiveTextImageAnalyzer kept(engine);
    auto* shortLived = new LiveTextOverlay;
    kept.analyze(imageOfWidth(1), shortLived, [&] { callbacks << "overlay gone"; });
    delete shortLived;
    engine.finish(1, oneWord(QStringLiteral("late")));
    EXPECT_TRUE(callbacks.isEmpty());
}

TEST_F(LiveTextImageAnalyzerTest, RealAnalysisShowsWordsAndCodesOverTheImage)
{
    const QSize size(1100, 420);
    ASSERT_TRUE(TestSupport::RecognitionFixtures::renderText(path("text.png"), size,
                                                             {{"Scan to pay the invoice", {40, 80}}}, 40));
    ASSERT_TRUE(TestSupport::RecognitionFixtures::renderQRCode(path("code.png"), "INV-2031-0042"));
    ASSERT_TRUE(
        TestSupport::RecognitionFixtures::composite(path("text.png"), path("code.png"), {60, 140}, path("both.png")));
    const QImage image(path("both.png"));
    ASSERT_EQ(image.size(), size);

    LiveTextImageAnalyzer analyzer(ImageAnalyzer::shared());
    bool done = false;
    analyzer.analyze(image, &overlay, [&] { done = true; });
    ASSERT_TRUE(arrives(done));
    QStringList words;
    for (const LiveTextOverlay::Item& item : overlay.items())
        words.append(item.text.toLower());
    EXPECT_EQ(words, (QStringList{"scan", "to", "pay", "the", "invoice", "inv-2031-0042"}));
    EXPECT_EQ(overlay.items().last().kind, LiveTextOverlay::Item::Kind::code);
    // The code sits below the text, at the left.
    const QRectF codeRect = overlay.itemRect(int(overlay.items().size()) - 1, size);
    EXPECT_GT(codeRect.top(), 140);
    EXPECT_LT(codeRect.left(), 140);
    EXPECT_EQ(overlay.analysis()->transcript().toLower(), QStringLiteral("scan to pay the invoice"));
}

}  // namespace
