// Where an image holds text: an immediate empty answer, then the regions of the
// newest request only; one run of the real recognition for the coordinates.
#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"
#include "NebrikShared/Shared/TextRecognition/TextRegionDetector.h"
#include "Shared/TextRecognition/RecognitionTestFixture.h"

using namespace NebrikShared;

namespace {

struct Call {
    QImage image;
    QStringList languages;
    Platform::TextRecognition::CancelFlag cancelled;
    TextRegionDetector::Result done;
};

class TextRegionDetectorTest : public RecognitionTest::Fixture {
protected:
    TextRegionDetector::Recognizer manual()
    {
        return [this](const QImage& image, const QStringList& languages,
                      const Platform::TextRecognition::CancelFlag& cancelled, TextRegionDetector::Result done) {
            calls.append({image, languages, cancelled, std::move(done)});
        };
    }
    static QImage image(int width)
    {
        QImage result(width, 10, QImage::Format_RGB32);
        result.fill(Qt::white);
        return result;
    }
    QList<Call> calls;
    QList<QPair<QString, QList<QRectF>>> results;
};

const QList<QRectF> kFirstRegions{QRectF(0.1, 0.8, 0.5, 0.1)};
const QList<QRectF> kSecondRegions{QRectF(0.2, 0.1, 0.3, 0.05), QRectF(0.2, 0.3, 0.3, 0.05)};

TEST_F(TextRegionDetectorTest, AnswersAtOnceThenOnlyTheNewestRequestsRegions)
{
    OCRLanguagePreference::setLanguages({"fr-FR"});
    TextRegionDetector detector(manual());
    detector.detect(image(1), [&](QList<QRectF> regions) { results.append({"first", regions}); });
    detector.detect(image(2), [&](QList<QRectF> regions) { results.append({"second", regions}); });
    EXPECT_EQ(results, (QList<QPair<QString, QList<QRectF>>>{{"first", {}}, {"second", {}}}));
    // The second waits for the first, which is told to stop.
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].languages, (QStringList{"fr-FR", "en-US"}));
    EXPECT_TRUE(calls[0].cancelled->load());
    calls[0].done(kFirstRegions);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].image.width(), 2);
    calls[1].done(kSecondRegions);
    EXPECT_EQ(results,
              (QList<QPair<QString, QList<QRectF>>>{{"first", {}}, {"second", {}}, {"second", kSecondRegions}}));
}

TEST_F(TextRegionDetectorTest, NullImageCancelAndAGoneDetectorEndAfterTheFirstAnswer)
{
    TextRegionDetector detector(manual());
    detector.detect(QImage(), [&](QList<QRectF> regions) { results.append({"null", regions}); });
    EXPECT_TRUE(calls.isEmpty());

    detector.detect(image(1), [&](QList<QRectF> regions) { results.append({"cancelled", regions}); });
    detector.cancel();
    calls[0].done(kFirstRegions);

    auto* gone = new TextRegionDetector(manual());
    gone->detect(image(1), [&](QList<QRectF> regions) { results.append({"gone", regions}); });
    delete gone;
    EXPECT_TRUE(calls[1].cancelled->load());
    calls[1].done(kFirstRegions);

    EXPECT_EQ(results, (QList<QPair<QString, QList<QRectF>>>{{"null", {}}, {"cancelled", {}}, {"gone", {}}}));
}

TEST_F(TextRegionDetectorTest, RegionsAreNormalisedWithTheOriginAtTheBottomLeft)
{
    OCRLanguagePreference::setLanguages({"en-US"});
    const QSize size(900, 600);
    const QImage picture = textImage(QStringLiteral("regions.png"), size,
                                     {{"Heading at the top", {50, 80}}, {"Footnote near the bottom", {300, 560}}});
    TextRegionDetector detector;
    QList<QRectF> regions;
    int answers = 0;
    detector.detect(picture, [&](QList<QRectF> found) {
        ++answers;
        regions = found;
    });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return answers == 2; }, RecognitionTest::kResultTimeoutMs));
    ASSERT_EQ(regions.size(), 2);
    for (const QRectF& region : regions)
        EXPECT_TRUE(QRectF(0, 0, 1, 1).contains(region));
    // The heading is near the top, so near y = 1; the footnote near y = 0.
    EXPECT_GT(regions[0].y(), 0.8);
    EXPECT_LT(regions[1].y(), 0.1);
    EXPECT_NEAR(regions[1].x(), 300.0 / size.width(), 0.02);
}

}  // namespace
