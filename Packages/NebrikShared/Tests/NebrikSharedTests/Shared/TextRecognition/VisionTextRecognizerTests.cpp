// The system recogniser on images the tests render: whole text, lines with
// normalised boxes, the user's languages with missing data left out, failures,
// the timing note, and results that arrive after their requester is gone.
#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"
#include "NebrikShared/Shared/TextRecognition/VisionTextRecognizer.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "Shared/TextRecognition/RecognitionTestFixture.h"

#include <QRegularExpression>
#include <QThread>

using namespace NebrikShared;
using NebrikCore::OCROutcome;
using NebrikCore::RecognizedLine;
using TestSupport::RecognitionFixtures::lowerWords;
using TestSupport::RecognitionFixtures::TextLine;

namespace {

const QList<TextLine> kThreeLines{{"Quarterly report summary", {40, 70}},
                                  {"Revenue grew twelve percent", {40, 150}},
                                  {"Please review before Friday", {40, 230}}};

class VisionTextRecognizerTest : public RecognitionTest::Fixture {
protected:
    OCROutcome recognizeText(const VisionTextRecognizer& recognizer, const QByteArray& data)
    {
        std::optional<OCROutcome> result;
        bool done = false;
        recognizer.recognizeText(data, nullptr, [&](OCROutcome outcome) {
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            result = outcome;
            done = true;
        });
        EXPECT_TRUE(arrives(done));
        return result.value_or(OCROutcome::failed());
    }
    QList<RecognizedLine> recognizeLines(const VisionTextRecognizer& recognizer, const QImage& image)
    {
        QList<RecognizedLine> result;
        bool done = false;
        recognizer.recognizeLines(image, nullptr, [&](QList<RecognizedLine> lines) {
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            result = lines;
            done = true;
        });
        EXPECT_TRUE(arrives(done));
        return result;
    }
    static QList<QStringList> wordsPerLine(const QString& text)
    {
        QList<QStringList> lines;
        for (const QString& line : text.split(QLatin1Char('\n')))
            lines.append(lowerWords(line));
        return lines;
    }
    static QList<QStringList> wordsPerLine(const QList<TextLine>& lines)
    {
        QList<QStringList> words;
        for (const TextLine& line : lines)
            words.append(lowerWords(line.text));
        return words;
    }
};

TEST_F(VisionTextRecognizerTest, WholeTextIsTheLinesInReadingOrderJoinedByLineFeeds)
{
    const QImage image = textImage(QStringLiteral("three.png"), {1000, 280}, kThreeLines);
    const OCROutcome outcome = recognizeText(VisionTextRecognizer(QStringList{"en-US"}), pngBytes(image));
    ASSERT_NE(outcome.recognizedText(), nullptr);
    EXPECT_FALSE(outcome.recognizedText()->endsWith(QLatin1Char('\n')));
    EXPECT_EQ(wordsPerLine(*outcome.recognizedText()), wordsPerLine(kThreeLines));
}

TEST_F(VisionTextRecognizerTest, TheDefaultLanguagesReadEnglishText)
{
    // Nothing stored: Chinese (simplified, traditional) and English.
    const QImage image = textImage(QStringLiteral("default.png"), {1000, 280}, kThreeLines);
    const VisionTextRecognizer recognizer;
    EXPECT_EQ(recognizer.resolvedLanguages(), OCRLanguagePreference::defaultLanguages());
    const OCROutcome outcome = recognizeText(recognizer, pngBytes(image));
    ASSERT_NE(outcome.recognizedText(), nullptr);
    EXPECT_EQ(wordsPerLine(*outcome.recognizedText()), wordsPerLine(kThreeLines));
}

TEST_F(VisionTextRecognizerTest, StoredLanguagesWithoutDataAreLeftOutAndNoneInstalledFails)
{
    const QImage image = textImage(QStringLiteral("mixed.png"), {1000, 280}, kThreeLines);
    // Japanese and Klingon have no data here; English carries the recognition.
    OCRLanguagePreference::setLanguages({"ja", "tlh", "en-US"});
    const OCROutcome outcome = recognizeText(VisionTextRecognizer(), pngBytes(image));
    ASSERT_NE(outcome.recognizedText(), nullptr);
    EXPECT_EQ(wordsPerLine(*outcome.recognizedText()), wordsPerLine(kThreeLines));

    const VisionTextRecognizer none(QStringList{"ja", "tlh"});
    EXPECT_EQ(recognizeText(none, pngBytes(image)), OCROutcome::failed());
    EXPECT_TRUE(recognizeLines(none, image).isEmpty());
}

TEST_F(VisionTextRecognizerTest, DataThatIsNoImageFailsAndAnImageWithoutTextIsEmpty)
{
    QImage blank(800, 400, QImage::Format_RGB32);
    blank.fill(QColor(245, 245, 240));
    const QByteArray png = pngBytes(textImage(QStringLiteral("corrupt.png"), {600, 120}, {{"Broken", {20, 80}}}));
    const VisionTextRecognizer recognizer(QStringList{"en-US"});
    const struct {
        const char* name;
        QByteArray data;
    } failing[] = {
        {"empty", QByteArray()},
        {"not an image", "This is a text file, not a picture.\n"},
        {"truncated PNG", png.left(png.size() / 3)},
        {"PNG header over garbage", png.left(16) + QByteArray(4000, '\x5a')},
    };
    for (const auto& c : failing)
        EXPECT_EQ(recognizeText(recognizer, c.data), OCROutcome::failed()) << c.name;

    EXPECT_EQ(recognizeText(recognizer, pngBytes(blank)), OCROutcome::recognized(QString()));
    EXPECT_TRUE(recognizeLines(recognizer, blank).isEmpty());
}

TEST_F(VisionTextRecognizerTest, LinesCarryNormalisedBoxesWithTheOriginAtTheBottomLeft)
{
    const QSize size(1000, 280);
    const QImage image = textImage(QStringLiteral("lines.png"), size, kThreeLines);
    const QList<RecognizedLine> lines = recognizeLines(VisionTextRecognizer(QStringList{"en-US"}), image);
    ASSERT_EQ(lines.size(), kThreeLines.size());
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lowerWords(lines[i].text), lowerWords(kThreeLines[i].text)) << i;
        const QRectF box = lines[i].normalizedBox;
        EXPECT_TRUE(QRectF(0, 0, 1, 1).contains(box)) << i;
        // The baseline, turned upside down, runs along the bottom of the box.
        const double baseline = 1.0 - double(kThreeLines[i].origin.y()) / size.height();
        EXPECT_NEAR(box.top(), baseline, 0.04) << i;
        EXPECT_GT(box.bottom(), baseline) << i;
        EXPECT_NEAR(box.left(), double(kThreeLines[i].origin.x()) / size.width(), 0.01) << i;
        EXPECT_GT(lines[i].confidence, 0.5f);
    }
    // The first line is the top one: the highest y.
    EXPECT_GT(lines[0].normalizedBox.y(), lines[1].normalizedBox.y());
    EXPECT_GT(lines[1].normalizedBox.y(), lines[2].normalizedBox.y());
}

TEST_F(VisionTextRecognizerTest, EveryLineRequestWritesItsTimingNote)
{
    TranslationDiagnostics::Testing::reset();
    QList<TextLine> five;
    for (int i = 0; i < 5; ++i)
        five.append(
            {QStringLiteral("Line number %1 of the note").arg(QStringList{"one", "two", "three", "four", "five"}[i]),
             {60, 120 + 140 * i}});
    const QImage image = textImage(QStringLiteral("five.png"), {1200, 800}, five);
    ASSERT_EQ(recognizeLines(VisionTextRecognizer(QStringList{"en-US", "en-GB", "en"}), image).size(), 5);
    QImage blank(300, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    ASSERT_TRUE(recognizeLines(VisionTextRecognizer(QStringList{"en-US"}), blank).isEmpty());
    TranslationDiagnostics::Testing::reset();

    const QString log = QString::fromUtf8(
        TestSupport::readFile(home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs/translation.log")));
    const QString ms = QStringLiteral("\\d+ms");
    EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("note  tesseract recognition: queued ") + ms +
                                                QStringLiteral(" \\+ perform ") + ms +
                                                QStringLiteral(" \\(1200x800, 3 language\\(s\\), 5 line\\(s\\)\\)\n"))))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("(300x200, 1 language(s), 0 line(s))\n"))) << log.toStdString();
}

TEST_F(VisionTextRecognizerTest, ARequesterThatIsGoneHearsNothing)
{
    const QImage image = textImage(QStringLiteral("gone.png"), {1000, 280}, kThreeLines);
    const VisionTextRecognizer recognizer(QStringList{"en-US"});
    auto* sticker = new QObject;
    int delivered = 0;
    recognizer.recognizeText(pngBytes(image), sticker, [&](OCROutcome) { ++delivered; });
    recognizer.recognizeLines(image, sticker, [&](QList<RecognizedLine>) { ++delivered; });
    delete sticker;
    // One bound to a living object is still answered.
    QObject alive;
    bool answered = false;
    recognizer.recognizeLines(image, &alive, [&](QList<RecognizedLine> lines) { answered = !lines.isEmpty(); });

    ASSERT_TRUE(Platform::TextRecognition::waitForIdleForTesting(RecognitionTest::kResultTimeoutMs));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(delivered, 0);
    EXPECT_TRUE(answered);
}

}  // namespace
