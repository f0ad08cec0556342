// Text and QR codes of an image as one plain text: the merge rules, the QR
// codes of real images, and the whole run from image to text.
#include "NebrikShared/Capture/PinnedContent/Editing/ScreenshotTextRecognition.h"
#include "NebrikShared/Shared/TextRecognition/ImageAnalyzer.h"
#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"
#include "Shared/TextRecognition/RecognitionTestFixture.h"

using namespace NebrikShared;
namespace STR = NebrikShared::ScreenshotTextRecognition;

namespace {

struct MergeCase {
    const char* name;
    QString transcript;
    QStringList payloads;
    QString merged;
};
using TestSupport::PrintTo;

class MergedText : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergedText, TranscriptFirstThenEachNewPayload)
{
    EXPECT_EQ(STR::mergedText(GetParam().transcript, GetParam().payloads), GetParam().merged);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergedText,
    ::testing::Values(
        MergeCase{.name = "PayloadInsideTheTranscriptEmptyAndRepeatedDropped",
                  .transcript = " Wifi \n",
                  .payloads = {"Wifi", "", "guest-2024", "guest-2024"},
                  .merged = "Wifi\nguest-2024"},
        MergeCase{.name = "NoTranscript", .transcript = "", .payloads = {"A", "B"}, .merged = "A\nB"},
        MergeCase{.name = "Nothing", .transcript = "", .payloads = {}, .merged = ""},
        MergeCase{.name = "PayloadHoldingTheTranscriptIsKept",
                  .transcript = "pay",
                  .payloads = {"pay here now"},
                  .merged = "pay\npay here now"},
        MergeCase{.name = "PayloadsTrimmed",
                  .transcript = "",
                  .payloads = {"  https://a.example \n", "\thttps://a.example"},
                  .merged = "https://a.example"},
        MergeCase{.name = "PartOfAWordCountsAsContained",
                  .transcript = "Invoice 2031",
                  .payloads = {"2031", "voice"},
                  .merged = "Invoice 2031"},
        MergeCase{.name = "UnicodeSpaceTrimmed",
                  .transcript = QStringLiteral("\u3000Text\u00a0"),
                  .payloads = {QStringLiteral("\u2003y")},
                  .merged = "Text\ny"},
        MergeCase{.name = "OnlyBlankPayloads", .transcript = "  ", .payloads = {" ", "\n"}, .merged = ""}),
    [](const auto& info) { return std::string(info.param.name); });

class ScreenshotTextRecognitionTest : public RecognitionTest::Fixture {
protected:
    void SetUp() override
    {
        RecognitionTest::Fixture::SetUp();
        OCRLanguagePreference::setLanguages({"en-US"});
    }
    ImageAnalyzer analyzer;
    // A text line at the top and QR codes below it.
    QImage textAndCodes(const QString& text, const QList<QPair<QByteArray, bool>>& codes)
    {
        EXPECT_TRUE(TestSupport::RecognitionFixtures::renderText(path("base.png"), {1100, 460}, {{text, {40, 70}}}));
        QString current = path("base.png");
        for (int i = 0; i < codes.size(); ++i) {
            const QString code = path(QStringLiteral("code%1.png").arg(i));
            const QString next = path(QStringLiteral("step%1.png").arg(i));
            EXPECT_TRUE(TestSupport::RecognitionFixtures::renderQRCode(code, codes[i].first, codes[i].second));
            EXPECT_TRUE(TestSupport::RecognitionFixtures::composite(current, code, {60 + 420 * i, 120}, next));
            current = next;
        }
        return QImage(current);
    }
};

TEST_F(ScreenshotTextRecognitionTest, QRCodesWithTextPayloadsOnlyWithNormalisedBoxes)
{
    const QImage image =
        textAndCodes(QStringLiteral("Two codes below"),
                     {{"https://example.org/menu", false}, {QByteArray("\x00\xff\x10\x80\xfe", 5), true}});
    QList<STR::RecognizedQRCode> codes;
    bool done = false;
    STR::qrCodes(image, nullptr, [&](QList<STR::RecognizedQRCode> found) {
        codes = found;
        done = true;
    });
    ASSERT_TRUE(arrives(done));
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes[0].payload, QStringLiteral("https://example.org/menu"));
    // Below the text at the left: the lower half, bottom-left origin.
    EXPECT_LT(codes[0].normalizedBox.x(), 0.15);
    EXPECT_LT(codes[0].normalizedBox.bottom(), 0.75);
    EXPECT_TRUE(QRectF(0, 0, 1, 1).contains(codes[0].normalizedBox));

    QStringList payloads;
    done = false;
    STR::qrPayloads(image, nullptr, [&](QStringList found) {
        payloads = found;
        done = true;
    });
    ASSERT_TRUE(arrives(done));
    EXPECT_EQ(payloads, QStringList{"https://example.org/menu"});
}

TEST_F(ScreenshotTextRecognitionTest, PlainTextOfAnImageIsItsTextThenItsCodes)
{
    const QImage image =
        textAndCodes(QStringLiteral("Scan for the menu"), {{"https://example.org/menu", false}, {"Scan", false}});
    std::optional<QString> text;
    bool done = false;
    STR::capturePlainText(analyzer, image, nullptr, [&](std::optional<QString> found) {
        text = found;
        done = true;
    });
    ASSERT_TRUE(arrives(done));
    ASSERT_TRUE(text.has_value());
    // The second code's payload is part of the text already.
    const QStringList lines = text->split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << text->toStdString();
    EXPECT_EQ(TestSupport::RecognitionFixtures::lowerWords(lines[0]),
              TestSupport::RecognitionFixtures::lowerWords(QStringLiteral("Scan for the menu")));
    EXPECT_EQ(lines[1], QStringLiteral("https://example.org/menu"));
}

TEST_F(ScreenshotTextRecognitionTest, NothingToReadGivesNoTextAndAGoneRequesterNoAnswer)
{
    QImage blank(600, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    std::optional<QString> text = QStringLiteral("unset");
    bool done = false;
    STR::plainText(blank, std::nullopt, nullptr, [&](std::optional<QString> found) {
        text = found;
        done = true;
    });
    ASSERT_TRUE(arrives(done));
    EXPECT_FALSE(text.has_value());

    // A given analysis is used as it is; nothing is analysed again.
    ImageAnalysis analysis;
    analysis.lines.append({QStringLiteral("  from the analysis "), {}, {}});
    done = false;
    STR::plainText(blank, analysis, nullptr, [&](std::optional<QString> found) {
        text = found;
        done = true;
    });
    ASSERT_TRUE(arrives(done));
    EXPECT_EQ(text, QStringLiteral("from the analysis"));

    auto* gone = new QObject;
    int answers = 0;
    STR::analysis(analyzer, blank, gone, [&](std::optional<ImageAnalysis>) { ++answers; });
    STR::capturePlainText(analyzer, blank, gone, [&](std::optional<QString>) { ++answers; });
    STR::qrCodes(blank, gone, [&](QList<STR::RecognizedQRCode>) { ++answers; });
    delete gone;
    ASSERT_TRUE(Platform::TextRecognition::waitForIdleForTesting(RecognitionTest::kResultTimeoutMs));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(answers, 0);
}

}  // namespace
